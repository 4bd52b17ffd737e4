#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/UpdateContext.h"
#include "io/MonsterManifest.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "progress/GameStats.h"
#include "support/LevelPlayFixture.h"
#include "support/PathSteering.h"
#include "support/RecordingSoundSystem.h"
#include "support/ScriptedGame.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using V2i = engine::Vector2<int>;

// A wandering zoog shut in a pen that the hero can enter through a one-way
// edge but neither of them can leave; a green cage and its home below.
//
//   +-+-+-+-+-+
//   |P . . . .|
//   +       v-+
//   |. . .|Z .|
//   +     +-+-+
//   |C . H . .|
//   +-+-+-+-+-+
const char* const kLevel = R"(<level name='Pen'>
  <maze gridSize='5,3' cellSize='40' gridOffset='6,6'>
    <edge dir='h' edgeIndex='3,0' edgeType='2'/>
    <edge dir='h' edgeIndex='4,0' edgeType='0'/>
    <edge dir='v' edgeIndex='2,1' edgeType='0'/>
    <edge dir='h' edgeIndex='3,1' edgeType='0'/>
    <edge dir='h' edgeIndex='4,1' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <monsterSpawner cellLoc='4,1' type='SimpleZoog'/>
    <cageSpawner cellLoc='0,2' color='Green'/>
    <mimbleHome cellLoc='2,2' color='Green'/>
  </objectList>
</level>)";

// Open boards of 8 x 5 cells with four mimbles of two colours to rescue
// round a monster of the kind: a bomb shooter, or a tunnel zoog.
std::string openLevel(const char* name, const char* monster, const char* at)
{
    return std::string("<level name='") + name
        + "'>"
          "<maze gridSize='8,5' cellSize='40' gridOffset='6,6'/>"
          "<objectList>"
          "<playerSpawner cellLoc='0,0'/>"
          "<monsterSpawner cellLoc='"
        + at + "' type='" + monster
        + "'/>"
          "<cageSpawner cellLoc='0,4' color='Green'/>"
          "<cageSpawner cellLoc='2,2' color='Green'/>"
          "<cageSpawner cellLoc='7,0' color='Blue'/>"
          "<cageSpawner cellLoc='7,4' color='Blue'/>"
          "<mimbleHome cellLoc='7,2' color='Green'/>"
          "<mimbleHome cellLoc='0,2' color='Blue'/>"
          "</objectList>"
          "</level>";
}

// The real game manager with the game's themes and monster manifest, played
// by a scripted player through arrow keys on a hand-advanced clock.
class ZoogLevelPlay : public ::testing::Test {
protected:
    ZoogLevelPlay()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        EXPECT_TRUE(m_engine.addArchive(m_play.getLevelArchive().c_str()));
        std::srand(11);
    }
    ~ZoogLevelPlay() override { m_play.endGame(); }

    void frame(float dt = 1.0f / 30)
    {
        engine::UpdateContext context;
        context.dt = dt;
        m_mgr->update(&context);
        m_screen->update(&context);
        if (GameMgr::GameState* state = m_mgr->getStateMgr().getCurrentState()) {
            const std::string name = typeid(*state).name();
            if (m_states.empty() || m_states.back() != name)
                m_states.push_back(name);
        }
    }

    template <class S> bool in()
    {
        return dynamic_cast<S*>(m_mgr->getStateMgr().getCurrentState()) != nullptr;
    }

    // Frames, steering along the path, until the condition holds; false
    // when it never did within the time.
    template <class F> bool playUntil(const std::vector<V2i>& path, F condition, float seconds)
    {
        return m_steering.playUntil(
            m_mgr.get(), path, [this] { frame(); }, condition, seconds);
    }

    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    testsupport::LevelPlayFixture m_play { "zooglevel",
        {
            { "res/levels/pen.xml", kLevel },
            { "res/levels/bombs.xml", openLevel("Bombs", "BombShooterZoog", "4,2") },
            { "res/levels/tunnel.xml", openLevel("Tunnel", "TunnelZoog", "4,1") },
        } };
    RefPtr<GameMgr> m_mgr;
    std::vector<std::string> m_states;
    testsupport::PathSteering m_steering;
};

TEST_F(ZoogLevelPlay, AWanderingZoogKillsTheHeroWhoRespawnsAndClearsTheLevel)
{
    ASSERT_TRUE(m_play.loadGameData()) << m_engine.errors();
    ASSERT_NE(m_play.monsters->findEntry("SimpleZoog"), nullptr) << m_engine.errors();

    m_mgr = new GameMgr(m_screen.get());
    m_play.startGame(m_mgr.get());
    m_mgr->setTheme(m_play.baseTheme.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/pen.xml")) << m_engine.errors();
    m_mgr->startLevel();

    // Board set-up brings the zoog out; it stands still through the count-in.
    ASSERT_TRUE(playUntil(
        {}, [this] { return in<LevelStates::PrePlayState>(); }, 20.0f));
    ASSERT_EQ(m_mgr->getLists().getMonsters().size(), 1u);
    auto* zoog = dynamic_cast<GenericZoog*>(m_mgr->getLists().getMonsters()[0].get());
    ASSERT_NE(zoog, nullptr);
    EXPECT_EQ(zoog->getClassName(), "SimpleZoog");
    EXPECT_TRUE(zoog->isSpawned());
    EXPECT_TRUE(zoog->isPaused());
    const engine::Vector2<float> waiting = zoog->getCollisionObj()->getPosition();
    ASSERT_TRUE(playUntil(
        {}, [this] { return in<LevelStates::PlayState>(); }, 3.0f));
    EXPECT_EQ(zoog->getCollisionObj()->getPosition(), waiting);
    EXPECT_FALSE(zoog->isPaused());
    // The level's banner has slid away and does not come back over the board.
    playUntil(
        {}, [] { return false; }, 1.5f);
    ASSERT_NE(m_mgr->getBanners().getNormalLevelStartScreen(), nullptr);
    EXPECT_FALSE(m_mgr->getBanners().getNormalLevelStartScreen()->isVisible());

    // The player walks into the pen and is caught.
    const int lives = m_mgr->getStats()->getLives();
    const std::vector<V2i> intoPen = { V2i(0, 0), V2i(1, 0), V2i(2, 0), V2i(3, 0), V2i(3, 1) };
    ASSERT_TRUE(playUntil(
        intoPen, [this] { return in<LevelStates::KillHeroState>(); }, 30.0f));
    EXPECT_EQ(m_mgr->getStats()->getLives(), lives - 1);
    EXPECT_EQ(m_app.gameLog.back(), "Player Killed/SimpleZoog");

    // The hero comes back at its spawner and play goes on.
    ASSERT_TRUE(playUntil(
        {}, [this] { return in<LevelStates::PlayState>(); }, 10.0f));
    EXPECT_EQ(m_mgr->getHero()->getCellLoc(), V2i(0, 0));
    EXPECT_TRUE(zoog->isDeadly());

    // It breaks the cage open and brings its mimble home.
    const std::vector<V2i> rescue = { V2i(0, 0), V2i(0, 1), V2i(0, 2), V2i(1, 2), V2i(2, 2) };
    ASSERT_TRUE(playUntil(
        rescue, [this] { return in<LevelStates::LevelClearState>(); }, 60.0f));
    auto* clear = dynamic_cast<LevelStates::LevelClearState*>(m_mgr->getStateMgr().getCurrentState());
    ASSERT_NE(clear->getTitle(), nullptr);
    EXPECT_TRUE(playUntil(
        {}, [clear] { return clear->hasBurst(); }, 10.0f));
    EXPECT_TRUE(playUntil(
        {}, [this] { return m_app.events.size() >= 2; }, 10.0f));
    EXPECT_EQ(m_app.events.back(), "gameLevelClear");
    // The zoog stays shut in its pen the whole time, and stands still now.
    EXPECT_TRUE(zoog->isPaused());
    const V2i penned = zoog->getCellLoc();
    EXPECT_TRUE(penned == V2i(3, 1) || penned == V2i(4, 1));
}

// Each of the later kinds in a small level, cleared by the scripted player
// while the monster does its worst: bombs go off, the tunneller goes down
// and comes up again.
TEST_F(ZoogLevelPlay, TheScriptedPlayerClearsASmallLevelOfEachLaterKind)
{
    struct Case {
        const char* level;
        const char* monster;
        const char* sound; // heard once the monster has acted
    };
    const Case cases[] = {
        { "res/levels/bombs.xml", "BombShooterZoog", "bombShoot" },
        { "res/levels/tunnel.xml", "TunnelZoog", "drillerIn" },
    };
    for (const Case& c : cases) {
        testsupport::RecordingSoundSystem sound;
        m_engine.setSoundSystem(&sound);
        {
            testsupport::ScriptedGame game;
            ASSERT_TRUE(game.load(c.level)) << game.getError() << m_engine.errors();
            const testsupport::ScriptedGame::Outcome outcome = game.play(3, 180.0f);
            EXPECT_TRUE(outcome.cleared) << c.level << "\n" << outcome.report;
            EXPECT_EQ(outcome.monsters, 1) << c.level;
            ASSERT_EQ(game.getMgr()->getLists().getMonsters().size(), 1u);
            EXPECT_EQ(game.getMgr()->getLists().getMonsters()[0]->getClassName(), c.monster);
            int heard = 0;
            for (const testsupport::RecordingSoundHandle* handle : sound.handles())
                if (handle->name == c.sound)
                    heard += handle->plays;
            EXPECT_GT(heard, 0) << c.level << ": the monster never acted; " << outcome.report;
            game.getMgr()->clearLevel();
        }
        m_engine.setSoundSystem(nullptr);
    }
}

} // namespace
