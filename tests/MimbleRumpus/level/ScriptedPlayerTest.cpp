#include "support/ScriptedPlayer.h"

#include "Korvo/UpdateContext.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "model/CollisionCircle.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/BubbleProjectile.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/pickups/TrappedPlayerPickup.h"
#include "progress/GameStats.h"
#include "support/ArchiveFixture.h"
#include "support/GridFixture.h"
#include "support/ScriptedGame.h"
#include "tools/DecodingEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Cell = engine::Vector2<int>;
using testsupport::RoutePlanner;
using testsupport::ScriptedGame;
using testsupport::ScriptedPlayer;

// --- Planning ---------------------------------------------------------------

struct PlanCase {
    const char* name;
    std::vector<std::string> drawing;
    std::vector<RoutePlanner::Hole> holes;
    std::vector<Cell> avoid;
    Cell start;
    Cell goal;
    int cost;
    int dir;
};

TEST(RoutePlanner, FollowsTheHerosMovesOverEdgesAndWarpHoles)
{
    // clang-format off
    const std::vector<PlanCase> cases {
        {"a one-way edge against the way sends the route round",
            {"+-+-+-+",
             "|.<. .|",
             "+ +-+ +",
             "|. . .|",
             "+-+-+-+"},
            {}, {}, {0, 0}, {2, 0}, 4, DIR_SOUTH},
        {"the same edge along its way is the short cut",
            {"+-+-+-+",
             "|.<. .|",
             "+ +-+ +",
             "|. . .|",
             "+-+-+-+"},
            {}, {}, {2, 0}, {0, 0}, 2, DIR_WEST},
        {"a warp hole crosses the wall; its exit is the partner's next cell",
            {"+-+-+-+-+",
             "|. W|. .|",
             "+ + + + +",
             "|. .|W .|",
             "+-+-+-+-+"},
            {{{1, 0}, {3, 1}}, {{2, 1}, {1, 1}}}, {}, {0, 0}, {3, 0}, 1 + RoutePlanner::kWarpCost + 1, DIR_EAST},
        {"a hole without a partner is no way through",
            {"+-+-+-+-+",
             "|. W|. .|",
             "+ + + + +",
             "|. .|W .|",
             "+-+-+-+-+"},
            {}, {}, {0, 0}, {3, 0}, RoutePlanner::kNoRoute, DIR_NONE},
        {"a hidden secret wall is a way: the hero reveals it",
            {"+-+-+",
             "|.s.|",
             "+-+-+"},
            {}, {}, {0, 0}, {1, 0}, 1, DIR_EAST},
        {"avoided cells are walked round",
            {"+-+-+-+",
             "|. . .|",
             "+ + + +",
             "|. . .|",
             "+ + + +",
             "|. . .|",
             "+-+-+-+"},
            {}, {{1, 0}, {1, 1}}, {0, 1}, {2, 1}, 4, DIR_SOUTH},
        {"an avoided start can still be left",
            {"+-+-+-+",
             "|. . .|",
             "+-+-+-+"},
            {}, {{0, 0}}, {0, 0}, {2, 0}, 2, DIR_EAST},
        {"an avoided cell in the only corridor leaves no route",
            {"+-+-+-+",
             "|. . .|",
             "+-+-+-+"},
            {}, {{1, 0}}, {0, 0}, {2, 0}, RoutePlanner::kNoRoute, DIR_NONE},
        {"an avoided exit is not used",
            {"+-+-+-+-+",
             "|. W|. .|",
             "+ + + + +",
             "|. .|W .|",
             "+-+-+-+-+"},
            {{{1, 0}, {3, 1}}, {{2, 1}, {1, 1}}}, {{3, 1}}, {0, 0}, {3, 0}, RoutePlanner::kNoRoute, DIR_NONE},
    };
    // clang-format on
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<GameGrid> grid = testsupport::buildGrid(c.drawing);
        RoutePlanner planner;
        planner.prepare(grid.get(), c.holes, c.avoid, c.start);
        const RoutePlanner::Step step = planner.route(c.goal);
        EXPECT_EQ(step.cost, c.cost);
        EXPECT_EQ(step.dir, c.dir);
    }
}

// --- Playing the real game ----------------------------------------------------

// A level file from a drawing in the grid fixture's form ('P' the player
// spawner) and more objects. Unless told otherwise, a row sealed off below the
// drawing holds a cage the hero never reaches, so that the level is not won
// while the hero walks.
std::string levelFromDrawing(const std::string& name, const std::vector<std::string>& drawing,
    const std::string& objects, bool sealedCage = true)
{
    // The grid fixture checks the drawing's shape and characters.
    testsupport::buildGrid(drawing);
    const int rows = static_cast<int>(drawing.size() / 2);
    const int cols = static_cast<int>(drawing[0].size() / 2);
    std::string maze;
    std::string spawner;
    auto edgeType = [](char c) {
        switch (c) {
        case '|':
        case '-':
            return 0;
        case '>':
        case 'v':
            return 2;
        case '<':
        case '^':
            return 3;
        case 's':
            return 4;
        default:
            return 1;
        }
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const std::string at = std::to_string(c) + "," + std::to_string(r);
            if (drawing[2 * r + 1][2 * c + 1] == 'P')
                spawner = "<playerSpawner cellLoc='" + at + "'/>";
            const int right = edgeType(drawing[2 * r + 1][2 * c + 2]);
            if (c + 1 < cols && right != 1)
                maze += "<edge dir='v' edgeIndex='" + at + "' edgeType='" + std::to_string(right) + "'/>";
            const int below = edgeType(drawing[2 * r + 2][2 * c + 1]);
            if ((r + 1 == rows && sealedCage) || (r + 1 < rows && below != 1))
                maze += "<edge dir='h' edgeIndex='" + at + "' edgeType='" + std::to_string(below) + "'/>";
        }
    }
    const int gridRows = sealedCage ? rows + 1 : rows;
    const std::string cage = sealedCage
        ? "<cageSpawner cellLoc='0," + std::to_string(rows) + "' color='Green'/>"
        : std::string();
    return "<level name='" + name + "'><maze gridSize='" + std::to_string(cols) + ","
        + std::to_string(gridRows) + "' cellSize='40' gridOffset='6,6'>" + maze + "</maze><objectList>"
        + spawner + objects + cage + "</objectList></level>";
}

// A deadly monster that walks to and fro along a line of cells, a cell every
// secsPerCell seconds, standing still while the game pauses its monsters.
class PacingZoog : public GenericZoog {
public:
    PacingZoog(GameMgr* mgr, std::vector<Cell> beat, float secsPerCell)
        : GenericZoog(mgr)
        , m_mgr(mgr)
        , m_beat(std::move(beat))
        , m_secsPerCell(secsPerCell)
    {
        m_collisionObj = new CollisionCircle(12.0f);
        place();
    }

    const std::string& getClassName() const override { return s_classInfo.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_classInfo; }
    bool isDeadly() override { return true; }
    void update(engine::UpdateContext* context) override
    {
        if (isPaused())
            return;
        m_time += context->dt / m_secsPerCell;
        place();
    }

    static const GameObjClassInfo s_classInfo;

private:
    void place()
    {
        const float span = static_cast<float>(m_beat.size() - 1);
        float s = std::fmod(m_time, 2.0f * span);
        if (s > span)
            s = 2.0f * span - s;
        const size_t i = static_cast<size_t>(s);
        const size_t j = std::min(i + 1, m_beat.size() - 1);
        const float f = s - static_cast<float>(i);
        GameGrid* grid = m_mgr->getGrid();
        const engine::Vector2<float> a = grid->getCellCenter(m_beat[i]);
        const engine::Vector2<float> b = grid->getCellCenter(m_beat[j]);
        m_collisionObj->setPosition(engine::Vector2<float>(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
        setCellLoc(f < 0.5f ? m_beat[i] : m_beat[j]);
    }

    GameMgr* m_mgr;
    std::vector<Cell> m_beat;
    float m_secsPerCell;
    float m_time = 0.0f;
};

const GameObjClassInfo PacingZoog::s_classInfo = { "PacingZoog", nullptr, CAT_MONSTER };

// The hero at the far side of a wall that only a warp hole crosses, behind
// one-way edges that let it reach the goal cell (6,0) from below only.
const std::vector<std::string> kWarpMaze {
    "+-+-+-+-+-+-+-+",
    "|P . .|. . .<.|",
    "+ + + + + + +^+",
    "|. . .|. . . .|",
    "+ + + + + + + +",
    "|. . .|. . . .|",
    "+-+-+-+-+-+-+-+",
};
const char* const kWarpHoles = "<warpHole cellLoc='2,2' id='1' emergeDir='3'/>"
                               "<warpHole cellLoc='4,0' id='1' emergeDir='2'/>";

// A hidden secret wall is the only way from the left half to the right.
const std::vector<std::string> kSecretMaze {
    "+-+-+-+-+",
    "|P .|. .|",
    "+ + + + +",
    "|. .s. .|",
    "+-+-+-+-+",
};

// A ring round a walled block: the way over the top is shorter than the way
// round the bottom.
const std::vector<std::string> kRingMaze {
    "+-+-+-+-+-+",
    "|. . . . .|",
    "+ +-+-+-+ +",
    "|P|. . .|.|",
    "+ + + + + +",
    "|.|. . .|.|",
    "+ +-+-+-+ +",
    "|. . . . .|",
    "+-+-+-+-+-+",
};

// A corridor from West to East crossed in its middle by one from North to
// South.
const std::vector<std::string> kCrossMaze {
    "+-+-+-+-+-+",
    "|.|.|.|.|.|",
    "+-+-+ +-+-+",
    "|.|.|.|.|.|",
    "+-+-+ +-+-+",
    "|P . . . .|",
    "+-+-+ +-+-+",
    "|.|.|.|.|.|",
    "+-+-+ +-+-+",
    "|.|.|.|.|.|",
    "+-+-+-+-+-+",
};

// A corridor from West to East with one way off it, northwards from its
// middle cell.
const std::vector<std::string> kJunctionMaze {
    "+-+-+-+-+-+",
    "|.|.|.|.|.|",
    "+-+-+ +-+-+",
    "|P . . . .|",
    "+-+-+-+-+-+",
};

// Two colours and two warp pairs on a small board, with a mimble pop: a
// level the player used to lose by turning back on the first frame of a
// step, over and over, between a cell and a warp hole.
const std::vector<std::string> kWarpPairsMaze {
    "+-+-+-+-+-+-+",
    "|.|. . . .|.|",
    "+ + +-+ + + +",
    "|. . .|. .|.|",
    "+ + + +-+-+ +",
    "|. . . . . .|",
    "+ + +-+ +-+ +",
    "|. .|P .|. .|",
    "+-+-+-+-+-+-+",
};
const char* const kWarpPairsObjects = "<warpHole cellLoc='3,3' id='1' emergeDir='1'/>"
                                      "<warpHole cellLoc='1,3' id='1' emergeDir='0'/>"
                                      "<warpHole cellLoc='5,3' id='2' emergeDir='0'/>"
                                      "<warpHole cellLoc='2,1' id='2' emergeDir='3'/>"
                                      "<cageSpawner cellLoc='0,3' color='Green'/>"
                                      "<cageSpawner cellLoc='1,0' color='Green'/>"
                                      "<mimbleHome cellLoc='4,0' color='Green'/>"
                                      "<cageSpawner cellLoc='5,0' color='Green'/>"
                                      "<mimblePop cellLoc='0,0' color='Green'/>"
                                      "<cageSpawner cellLoc='0,2' color='Blue'/>"
                                      "<cageSpawner cellLoc='0,1' color='Blue'/>"
                                      "<mimbleHome cellLoc='3,2' color='Blue'/>"
                                      "<cageSpawner cellLoc='3,0' color='Blue'/>";

// Two colours on either side of a wall that warp holes cross, each colour's
// home on the other side from its cage, and a one-way edge into the last.
const std::vector<std::string> kRescueMaze {
    "+-+-+-+-+-+-+",
    "|P . .|. . .|",
    "+ + + + + + +",
    "|. . .|. . .|",
    "+ + + + + +^+",
    "|. . .|. . .|",
    "+-+-+-+-+-+-+",
};
const char* const kRescueObjects = "<warpHole cellLoc='2,0' id='1' emergeDir='2'/>"
                                   "<warpHole cellLoc='3,2' id='1' emergeDir='0'/>"
                                   "<cageSpawner cellLoc='1,1' color='Green'/>"
                                   "<cageSpawner cellLoc='4,1' color='Blue'/>"
                                   "<mimbleHome cellLoc='5,2' color='Green'/>"
                                   "<mimbleHome cellLoc='0,2' color='Blue'/>";

// A guard walks its rounds across the middle of an open board; a cage and
// a home of each colour lie at the sides.
const std::vector<std::string> kWatchMaze {
    "+-+-+-+-+-+-+",
    "|P . . . . .|",
    "+ + + + + + +",
    "|. . . . . .|",
    "+ + + + + + +",
    "|. . . . . .|",
    "+ + + + + + +",
    "|. . . . . .|",
    "+-+-+-+-+-+-+",
};
const char* const kWatchObjects = "<monsterSpawner cellLoc='1,1' type='GuardZoog' spawnParams='E4,S1,W4,N1'/>"
                                  "<cageSpawner cellLoc='5,3' color='Green'/>"
                                  "<mimbleHome cellLoc='0,3' color='Green'/>"
                                  "<cageSpawner cellLoc='0,2' color='Blue'/>"
                                  "<mimbleHome cellLoc='5,0' color='Blue'/>";
// A shooter on the same board.
const char* const kShooterObjects = "<monsterSpawner cellLoc='3,3' type='ShooterZoog'/>"
                                    "<cageSpawner cellLoc='5,3' color='Green'/>"
                                    "<mimbleHome cellLoc='0,3' color='Green'/>";

// A zoog three cells from the hero's start; the same zoog walled off in the
// board's other half; a bomb shooter in that half, whose bombs fly over
// walls.
const char* const kCloseZoogObjects = "<monsterSpawner cellLoc='3,0' type='SimpleZoog'/>"
                                      "<cageSpawner cellLoc='5,3' color='Green'/>"
                                      "<mimbleHome cellLoc='0,3' color='Green'/>";
const std::vector<std::string> kWalledMaze {
    "+-+-+-+-+-+-+",
    "|P . .|. . .|",
    "+ + + + + + +",
    "|. . .|. . .|",
    "+ + + + + + +",
    "|. . .|. . .|",
    "+ + + + + + +",
    "|. . .|. . .|",
    "+-+-+-+-+-+-+",
};
const char* const kWalledZoogObjects = "<monsterSpawner cellLoc='3,0' type='SimpleZoog'/>"
                                       "<cageSpawner cellLoc='2,3' color='Green'/>"
                                       "<mimbleHome cellLoc='0,3' color='Green'/>";
const char* const kWalledShooterObjects = "<monsterSpawner cellLoc='4,2' type='BombShooterZoog'/>"
                                          "<cageSpawner cellLoc='2,3' color='Green'/>"
                                          "<mimbleHome cellLoc='0,3' color='Green'/>";

class ScriptedPlayerGame : public ::testing::Test {
protected:
    ScriptedPlayerGame()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        std::ofstream(m_levels, std::ios::binary) << testsupport::buildArchive({
            { "res/levels/warp.xml", levelFromDrawing("Warp", kWarpMaze, kWarpHoles) },
            { "res/levels/secret.xml", levelFromDrawing("Secret", kSecretMaze, "") },
            { "res/levels/ring.xml", levelFromDrawing("Ring", kRingMaze, "") },
            { "res/levels/cross.xml", levelFromDrawing("Cross", kCrossMaze, "") },
            { "res/levels/junction.xml", levelFromDrawing("Junction", kJunctionMaze, "") },
            { "res/levels/warpPairs.xml",
                levelFromDrawing("Warp pairs", kWarpPairsMaze, kWarpPairsObjects, false) },
            { "res/levels/rescue.xml", levelFromDrawing("Rescue", kRescueMaze, kRescueObjects, false) },
            { "res/levels/watch.xml", levelFromDrawing("Watch", kWatchMaze, kWatchObjects, false) },
            { "res/levels/shooter.xml", levelFromDrawing("Shooter", kWatchMaze, kShooterObjects, false) },
            { "res/levels/trap.xml", levelFromDrawing("Trap", kWatchMaze, kShooterObjects) },
            { "res/levels/close.xml", levelFromDrawing("Close", kWatchMaze, kCloseZoogObjects, false) },
            { "res/levels/walled.xml", levelFromDrawing("Walled", kWalledMaze, kWalledZoogObjects, false) },
            { "res/levels/bombed.xml",
                levelFromDrawing("Bombed", kWalledMaze, kWalledShooterObjects, false) },
        });
        EXPECT_TRUE(m_engine.addArchive(m_levels.c_str()));
        m_game = std::make_unique<ScriptedGame>();
    }
    ~ScriptedPlayerGame() override
    {
        m_player.reset();
        m_game.reset();
        std::remove(m_levels.c_str());
    }

    void start(const std::string& level)
    {
        ASSERT_TRUE(m_game->load(level)) << m_game->getError() << m_engine.errors();
        m_game->start();
        m_player = std::make_unique<ScriptedPlayer>(m_game->getMgr());
    }

    // Frames with the player until the hero stands on the cell; the seconds
    // of play it took, or a negative number when it does not get there
    // within the bound.
    float walkTo(const Cell& cell, float bound)
    {
        m_player->setDestination(cell);
        float played = 0.0f;
        for (float time = 0.0f; time < bound; time += ScriptedGame::kFrame) {
            m_player->think(ScriptedGame::kFrame);
            m_game->frame();
            GameMgr* mgr = m_game->getMgr();
            HeroMimble* hero = mgr->getHero();
            if (dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState()))
                played += ScriptedGame::kFrame;
            if (dynamic_cast<LevelStates::KillHeroState*>(mgr->getStateMgr().getCurrentState()) && !m_dying)
                ++m_deaths;
            m_dying
                = dynamic_cast<LevelStates::KillHeroState*>(mgr->getStateMgr().getCurrentState()) != nullptr;
            if (!hero)
                continue;
            if (dynamic_cast<HeroMimble::WarpState*>(hero->getState()))
                m_warped = true;
            m_visited.insert(std::make_pair(hero->getCellLoc().x, hero->getCellLoc().y));
            if (hero->getCellLoc() == cell && hero->getTargetCell() == cell && hero->getDir() == DIR_NONE)
                return played;
        }
        return -1.0f;
    }

    bool visited(int x, int y) const { return m_visited.count(std::make_pair(x, y)) != 0; }

    const std::string m_levels = (std::filesystem::temp_directory_path()
        / ("wobbadoo-scriptedplayer-" + std::to_string(getpid()) + ".rzq"))
                                     .string();
    tooltest::DecodingEngine m_engine;
    std::unique_ptr<ScriptedGame> m_game;
    std::unique_ptr<ScriptedPlayer> m_player;
    std::set<std::pair<int, int>> m_visited;
    bool m_warped = false;
    bool m_dying = false;
    int m_deaths = 0;
};

TEST_F(ScriptedPlayerGame, WalksOverOneWayEdgesAndThroughAWarpHoleByKeys)
{
    start("res/levels/warp.xml");
    const float played = walkTo(Cell(6, 0), 30.0f);
    ASSERT_GT(played, 0.0f) << "the hero stands at (" << m_game->getMgr()->getHero()->getCellLoc().x << ","
                            << m_game->getMgr()->getHero()->getCellLoc().y << "), going "
                            << m_player->getGoal();
    EXPECT_TRUE(m_warped);
    // Four cells to the hole, the warp, three cells from its exit: the
    // shortest way, with a cell's time to spare.
    const float cell = HeroMimble::kBaseSecsPerCell;
    EXPECT_LT(played, 8.0f * cell + 0.25f + 0.2f + cell);
    // The one-way edge into the goal from the West was never tried, and the
    // hero never stood on the far side of the wall before warping.
    EXPECT_FALSE(visited(5, 0));
    EXPECT_EQ(m_deaths, 0);
    // Once there, it stays.
    for (int i = 0; i < 30; ++i) {
        m_player->think(ScriptedGame::kFrame);
        m_game->frame();
    }
    EXPECT_EQ(m_game->getMgr()->getHero()->getCellLoc(), Cell(6, 0));
    EXPECT_TRUE(m_game->getMgr()->getDirectionQueue().empty());
}

TEST_F(ScriptedPlayerGame, WalksThroughAHiddenSecretWallAndRevealsIt)
{
    start("res/levels/secret.xml");
    ASSERT_GT(walkTo(Cell(3, 0), 20.0f), 0.0f) << m_player->getGoal();
    EXPECT_EQ(m_game->getMgr()->getGrid()->getEdgeType(Cell(1, 1), Cell(2, 1)), EDGE_SECRET_REVEALED);
}

TEST_F(ScriptedPlayerGame, TakesTheLongWayRoundAMonsterOnTheShortOne)
{
    start("res/levels/ring.xml");
    GameMgr* mgr = m_game->getMgr();
    mgr->addObject(new PacingZoog(mgr, { Cell(1, 0), Cell(2, 0), Cell(3, 0) }, 0.5f));
    ASSERT_GT(walkTo(Cell(4, 1), 30.0f), 0.0f) << m_player->getGoal();
    EXPECT_EQ(m_deaths, 0);
    EXPECT_FALSE(visited(0, 0));
    EXPECT_TRUE(visited(0, 3));
}

TEST_F(ScriptedPlayerGame, WaitsForAMonsterToPassBeforeCrossingItsWay)
{
    start("res/levels/cross.xml");
    GameMgr* mgr = m_game->getMgr();
    mgr->addObject(new PacingZoog(mgr, { Cell(2, 0), Cell(2, 1), Cell(2, 2), Cell(2, 3), Cell(2, 4) }, 0.6f));
    ASSERT_GT(walkTo(Cell(4, 2), 30.0f), 0.0f) << m_player->getGoal();
    EXPECT_EQ(m_deaths, 0);
    EXPECT_GT(m_player->getFleeFrames(), 0);
}

TEST_F(ScriptedPlayerGame, TurnsBackForAGoalBehindRightAfterSettingOutFromAJunction)
{
    // The goal moves behind the hero in the frame it leaves the junction: the
    // way there is back to the junction and round the corner. Turned back at
    // once, the hero would be on the junction again within that frame and
    // carried on past it by the key that turned it.
    start("res/levels/junction.xml");
    m_player->setDestination(Cell(4, 1));
    const Cell junction(2, 1);
    HeroMimble* hero = nullptr;
    bool settingOut = false;
    for (int frame = 0; frame < 300 && !settingOut; ++frame) {
        m_player->think(ScriptedGame::kFrame);
        m_game->frame();
        hero = m_game->getMgr()->getHero();
        settingOut = hero && hero->getCellLoc() == junction && hero->getTargetCell() == Cell(3, 1);
    }
    ASSERT_TRUE(settingOut) << m_player->getGoal();
    ASSERT_LE(hero->getProgress(), ScriptedGame::kFrame / hero->getSecsPerCell());

    const float played = walkTo(Cell(2, 0), 10.0f);
    ASSERT_GT(played, 0.0f) << "the hero is between (" << hero->getCellLoc().x << "," << hero->getCellLoc().y
                            << ") and (" << hero->getTargetCell().x << "," << hero->getTargetCell().y
                            << "), going " << m_player->getGoal();
    // Back to the junction and one cell north, with a few frames to spare.
    EXPECT_LT(played, 2.0f * HeroMimble::kBaseSecsPerCell);
    // It never went on past the junction the other way.
    EXPECT_FALSE(visited(1, 1));
}

TEST_F(ScriptedPlayerGame, WinsALevelOfWarpPairsWithoutPacingBetweenTwoCells)
{
    ASSERT_TRUE(m_game->load("res/levels/warpPairs.xml")) << m_game->getError() << m_engine.errors();
    std::srand(1);
    const ScriptedGame::Outcome outcome = m_game->play(1, 60.0f);
    EXPECT_TRUE(outcome.cleared) << outcome.report;
    EXPECT_EQ(outcome.deaths, 0);
}

TEST_F(ScriptedPlayerGame, RescuesMimblesOfTwoColoursToAllClear)
{
    ASSERT_TRUE(m_game->load("res/levels/rescue.xml")) << m_game->getError() << m_engine.errors();
    const ScriptedGame::Outcome outcome = m_game->play(1, 120.0f);
    EXPECT_TRUE(outcome.cleared) << outcome.report;
    EXPECT_EQ(outcome.deaths, 0);
    EXPECT_EQ(m_game->getApp().completions.size(), 1u);
    // Both runs were scored: one mimble each, freed at its own home.
    ASSERT_FALSE(m_game->getApp().completions.empty());
    EXPECT_GE(m_game->getApp().completions.back().score, 200);
}

TEST_F(ScriptedPlayerGame, ClearsALevelPatrolledByAGuard)
{
    std::srand(3);
    ASSERT_TRUE(m_game->load("res/levels/watch.xml")) << m_game->getError() << m_engine.errors();
    const ScriptedGame::Outcome outcome = m_game->play(3, 120.0f);
    EXPECT_TRUE(outcome.cleared) << outcome.report;
    EXPECT_EQ(outcome.monsters, 1);
    ASSERT_EQ(m_game->getMgr()->getLists().getMonsters().size(), 1u);
    EXPECT_EQ(m_game->getMgr()->getLists().getMonsters()[0]->getClassName(), "GuardZoog");
}

TEST_F(ScriptedPlayerGame, ClearsALevelWithAShooter)
{
    std::srand(3);
    ASSERT_TRUE(m_game->load("res/levels/shooter.xml")) << m_game->getError() << m_engine.errors();
    const ScriptedGame::Outcome outcome = m_game->play(3, 120.0f);
    EXPECT_TRUE(outcome.cleared) << outcome.report;
    ASSERT_EQ(m_game->getMgr()->getLists().getMonsters().size(), 1u);
    EXPECT_EQ(m_game->getMgr()->getLists().getMonsters()[0]->getClassName(), "ShooterZoog");
}

// The fair-start check names what reaches a hero left standing where it
// appeared, and passes a level where nothing can.
TEST_F(ScriptedPlayerGame, NamesWhatReachesAnIdleHeroInItsFirstSeconds)
{
    ASSERT_TRUE(m_game->load("res/levels/close.xml")) << m_game->getError() << m_engine.errors();
    const std::string close = m_game->harshStart(4.0f, 3);
    EXPECT_NE(close.find("a SimpleZoog from"), std::string::npos) << close;
    EXPECT_NE(close.find("reaches the hero at (0,0)"), std::string::npos) << close;

    ASSERT_TRUE(m_game->load("res/levels/walled.xml")) << m_game->getError() << m_engine.errors();
    EXPECT_EQ(m_game->harshStart(4.0f, 3), "");
    // The wall keeps the zoog off, but not a bomb once the shooter has
    // waited its delay and thrown.
    ASSERT_TRUE(m_game->load("res/levels/bombed.xml")) << m_game->getError() << m_engine.errors();
    EXPECT_EQ(m_game->harshStart(2.0f, 3), "");
    const std::string bombed = m_game->harshStart(12.0f, 3);
    EXPECT_NE(bombed.find("a bomb goes off on the hero"), std::string::npos) << bombed;
}

// A bubble caught the hero away from its spawner: the player brings the
// respawned hero to the bubble that holds it, which gives the life back.
// (The level's cage is sealed off, so the level is not won meanwhile.)
TEST_F(ScriptedPlayerGame, RescuesTheTrappedHeroFromItsBubble)
{
    std::srand(3);
    start("res/levels/trap.xml");
    GameMgr* mgr = m_game->getMgr();
    ASSERT_GT(walkTo(Cell(3, 1), 30.0f), 0.0f) << m_player->getGoal();
    const int lives = mgr->getStats()->getLives();
    RefPtr<BubbleProjectile> shot = new BubbleProjectile(mgr);
    mgr->addObject(shot.get());
    shot->setGameMgr(mgr);
    shot->launch(Cell(0, 1), DIR_EAST);
    m_player->releaseKeys();
    m_player->clearDestination();
    RefPtr<TrappedPlayerPickup> held;
    for (int i = 0; i < 60 && !held; ++i) {
        m_game->frame();
        for (const RefPtr<Powerup>& pickup : mgr->getLists().getPickups())
            if (auto* bubble = dynamic_cast<TrappedPlayerPickup*>(pickup.get()))
                held = bubble;
    }
    ASSERT_NE(held, nullptr) << "the hero was not trapped";
    EXPECT_EQ(held->getCellLoc(), Cell(3, 1));
    EXPECT_EQ(mgr->getStats()->getLives(), lives - 1);
    EXPECT_TRUE(shot->isFinished());

    bool rescued = false;
    int caughtAgain = 0;
    bool dying = true;
    for (float time = 0.0f; time < 60.0f && !rescued; time += ScriptedGame::kFrame) {
        m_player->think(ScriptedGame::kFrame);
        m_game->frame();
        const bool dies
            = dynamic_cast<LevelStates::KillHeroState*>(mgr->getStateMgr().getCurrentState()) != nullptr;
        caughtAgain += dies && !dying;
        dying = dies;
        rescued = !dynamic_cast<TrappedPlayerPickup::Active*>(held->getState());
    }
    std::string log;
    for (const std::string& line : m_player->getLog())
        log += "  " + line + "\n";
    ASSERT_TRUE(rescued) << log;
    // The life comes back (less any the shooter took on the way).
    EXPECT_EQ(mgr->getStats()->getLives() + caughtAgain, lives);
}

} // namespace
