#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/Container.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/TextItem.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "progress/GameStats.h"
#include "support/LevelPlayFixture.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"
#include "view/GameHudNormal.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A level without cages or monsters: nothing to rescue, so it is won as soon
// as play starts.
//
//   +-+-+-+-+
//   |P . . .|
//   + +-+-+ +
//   |. . . .|
//   +-+-+-+-+
const char* const kLevel = R"(<level name='Field'>
  <maze gridSize='4,2' cellSize='40' gridOffset='6,6'>
    <edge dir='h' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,0' edgeType='0'/>
  </maze>
  <objectList><playerSpawner cellLoc='0,0'/></objectList>
</level>)";

// Two green cages and a blue one along the top corridor, the way down at the
// east end, and a home of each colour along the bottom corridor.
//
//   +-+-+-+-+-+-+
//   |P g g b . .|
//   +-+-+-+-+-+ +
//   |. . G . B .|
//   +-+-+-+-+-+-+
const char* const kTailLevel = R"(<level name='Homes'>
  <maze gridSize='6,2' cellSize='40' gridOffset='6,6'>
    <edge dir='h' edgeIndex='0,0' edgeType='0'/>
    <edge dir='h' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,0' edgeType='0'/>
    <edge dir='h' edgeIndex='3,0' edgeType='0'/>
    <edge dir='h' edgeIndex='4,0' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' type='0' color='Green'/>
    <cageSpawner cellLoc='2,0' type='0' color='Green'/>
    <cageSpawner cellLoc='3,0' type='0' color='Blue'/>
    <mimbleHome cellLoc='2,1' color='Green'/>
    <mimbleHome cellLoc='4,1' color='Blue'/>
  </objectList>
</level>)";

class LevelPlay : public ::testing::Test {
protected:
    LevelPlay()
    {
        // The game's own layouts and pictures, and the level beside them.
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        EXPECT_TRUE(m_engine.addArchive(m_play.getLevelArchive().c_str()));
    }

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

    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    testsupport::LevelPlayFixture m_play { "levelplay",
        { { "res/levels/field.xml", kLevel }, { "res/levels/homes.xml", kTailLevel },
            { "sfx/loop.wav", "RIFF" } } };
    RefPtr<GameMgr> m_mgr;
    std::vector<std::string> m_states;
};

TEST_F(LevelPlay, ALevelWithoutCagesIsPlayedFromLoadToAllClear)
{
    m_play.loadGameData(false);
    m_mgr = new GameMgr(m_screen.get());
    // What the application does once per game...
    m_play.startGame(m_mgr.get());
    ASSERT_NE(m_mgr->getHud(), nullptr);
    EXPECT_EQ(m_mgr->getHud()->getParent(), m_screen->getLayer(9));
    EXPECT_EQ(m_mgr->getBanners().getNormalLevelStartScreen()->getParent(), m_screen->getLayer(11));
    EXPECT_EQ(m_mgr->getBanners().getBonusLevelStartScreen()->getParent(), m_screen->getLayer(11));
    EXPECT_NE(m_mgr->getBanners().getBonusLevelStartScreen()->getTransState(), SCREEN_SHOWN);

    // ...and for the level.
    m_mgr->setTheme(m_play.baseTheme.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/field.xml")) << m_engine.errors();
    ASSERT_NE(dynamic_cast<LevelStates::PauseState*>(m_mgr->getStateMgr().getCurrentState()), nullptr);
    m_mgr->setMouseControl(false);
    m_mgr->startLevel();
    EXPECT_EQ(
        m_mgr->getBanners().getCurrentLevelStartScreen(), m_mgr->getBanners().getNormalLevelStartScreen());
    auto* header = dynamic_cast<TextItem*>(
        m_mgr->getBanners().getNormalLevelStartScreen()->findItem("levelHeaderText"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "Level:1");

    // The player holds East through the count-in and lets go in play.
    std::vector<std::string> countIn;
    bool pressed = false;
    for (int i = 0; i < 30 * 20 && m_app.events.size() < 2; ++i) {
        frame();
        if (!pressed && dynamic_cast<LevelStates::PrePlayState*>(m_mgr->getStateMgr().getCurrentState())) {
            m_mgr->onKeyDown(39);
            pressed = true;
        }
        if (TextItem* text = m_mgr->getBanners().getCountInText())
            if (!text->getString().empty() && (countIn.empty() || countIn.back() != text->getString()))
                countIn.push_back(text->getString());
        if (dynamic_cast<LevelStates::LevelClearState*>(m_mgr->getStateMgr().getCurrentState()))
            m_mgr->onKeyUp(39);
    }
    EXPECT_TRUE(pressed);
    EXPECT_EQ(countIn, (std::vector<std::string> { "READY", "SET", "GO!" }));
    EXPECT_EQ(m_states,
        (std::vector<std::string> { typeid(LevelStates::SetupBoardState).name(),
            typeid(LevelStates::SpawnPlayerState).name(), typeid(LevelStates::PrePlayState).name(),
            typeid(LevelStates::PlayState).name(), typeid(LevelStates::LevelClearState).name() }));
    EXPECT_EQ(m_app.events, (std::vector<std::string> { "levelClearPreNotify", "gameLevelClear" }));
    ASSERT_EQ(m_app.completions.size(), 1u);
    ASSERT_NE(m_mgr->getHero(), nullptr);
    EXPECT_EQ(m_engine.cursorVisible, 0);

    // The application leaves the level: the next frames report nothing more.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(m_app.events.size(), 2u);
    m_mgr->setMouseControl(true);
    m_play.endGame();
    EXPECT_TRUE(m_screen->getLayer(9)->getChildren().empty());
    m_mgr = nullptr;
}

TEST_F(LevelPlay, RebuildingTheBoardDrawsAnOpenedWallAsOpen)
{
    RefPtr<GameTheme> level = new GameTheme();
    level->load("res/Themes/baseTheme.xml");
    m_mgr = new GameMgr(m_screen.get());
    m_mgr->setTheme(level.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/field.xml")) << m_engine.errors();
    const size_t withWall = m_screen->getBoardImages().size();
    // The wall below the second cell opens, as a revealed secret wall does.
    m_mgr->getGrid()->setEdgeType(engine::Vector2<int>(1, 0), engine::Vector2<int>(1, 1), EDGE_OPEN);
    EXPECT_EQ(m_screen->getBoardImages().size(), withWall);
    m_mgr->rebuildBoard();
    EXPECT_LT(m_screen->getBoardImages().size(), withWall);
    m_mgr = nullptr;
}

TEST_F(LevelPlay, TheShrinkSoundsAreTakenAgainFromEachLevelsTheme)
{
    testsupport::RecordingSoundSystem sound;
    m_engine.setSoundSystem(&sound);
    auto themeWithLoops = [] {
        RefPtr<GameTheme> theme = new GameTheme();
        theme->addSound("shrinkLoop", "sfx/loop.wav", 1, 1.0f, 1.0f, 0);
        theme->addSound("shrinkWarningLoop", "sfx/loop.wav", 1, 1.0f, 1.0f, 0);
        return theme;
    };
    {
        RefPtr<GameTheme> first = themeWithLoops();
        m_mgr = new GameMgr(m_screen.get());
        m_mgr->setTheme(first.get());
        ASSERT_TRUE(m_mgr->loadLevel("res/levels/field.xml"));
        m_mgr->startLevel();
    }
    auto* loop = static_cast<testsupport::RecordingSoundHandle*>(m_mgr->getFallIn().getLoop());
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->looping);
    const int firstId = loop->id;
    // A reloaded theme replaces the first, which goes with its handles once
    // the manager lets go: the next level's handles come from the new one.
    RefPtr<GameTheme> second = themeWithLoops();
    m_mgr->setTheme(second.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/field.xml"));
    m_mgr->startLevel();
    auto* again = static_cast<testsupport::RecordingSoundHandle*>(m_mgr->getFallIn().getLoop());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->id, firstId);
    EXPECT_TRUE(again->looping);
    m_mgr->stopShrinkEffects();
    EXPECT_FALSE(again->playing);
    m_mgr = nullptr;
    // The screen keeps the level theme too; its sounds go before the system.
    m_screen->setTheme(nullptr);
    second = nullptr;
    m_engine.setSoundSystem(nullptr);
}

// The whole game of one level on the real screen: the cages pop in, the hero
// breaks them open on its way east, the freed mimbles follow it down and
// back west, and each home frees the run of its colour. Bringing every colour
// home in one run scores par: platinum.
TEST_F(LevelPlay, ATailOfTwoColoursIsBroughtHomeFromLoadToAllClear)
{
    m_play.loadGameData(false);
    m_mgr = new GameMgr(m_screen.get());
    m_play.startGame(m_mgr.get());
    m_mgr->setTheme(m_play.baseTheme.get());
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/homes.xml")) << m_engine.errors();
    m_mgr->setMouseControl(false);
    m_mgr->startLevel();

    const engine::Vector2<int> eastEnd(5, 0);
    const engine::Vector2<int> southEast(5, 1);
    int key = 0;
    auto press = [this, &key](int next) {
        if (key)
            m_mgr->onKeyUp(key);
        key = next;
        m_mgr->onKeyDown(key);
    };
    size_t longestTail = 0;
    std::vector<int> runScores;
    int lastScore = 0;
    int hudOnFirstFree = -1;
    for (int i = 0; i < 30 * 40 && m_app.events.size() < 2; ++i) {
        frame();
        GameMgr::GameState* state = m_mgr->getStateMgr().getCurrentState();
        HeroMimble* hero = m_mgr->getHero();
        if (dynamic_cast<LevelStates::PrePlayState*>(state) && key == 0)
            press(39);
        if (hero && key == 39 && hero->getCellLoc() == eastEnd)
            press(40);
        if (hero && key == 40 && hero->getCellLoc() == southEast)
            press(37);
        if (hero) {
            size_t length = 0;
            for (MimbleBase* link = hero->getChild(); link; link = link->getChild())
                ++length;
            longestTail = std::max(longestTail, length);
        }
        if (m_mgr->getStats()->getScore() != lastScore) {
            // The statistics have the points at once, the HUD only when
            // their splats arrive.
            if (lastScore == 0)
                hudOnFirstFree = m_mgr->getHud()->getTargetScore();
            runScores.push_back(m_mgr->getStats()->getScore() - lastScore);
            lastScore = m_mgr->getStats()->getScore();
        }
    }
    if (key)
        m_mgr->onKeyUp(key);

    EXPECT_EQ(longestTail, 3u);
    // The blue one at the blue home, then both greens in one run: 100, then
    // two splats of 200.
    EXPECT_EQ(runScores, (std::vector<int> { 100, 400 }));
    EXPECT_EQ(hudOnFirstFree, 0);
    EXPECT_EQ(m_mgr->getStats()->getScore(), 500);
    EXPECT_EQ(m_mgr->getStats()->getLevelScore(), 500);
    EXPECT_EQ(m_mgr->getStats()->getBestRunLength(), 2);
    EXPECT_EQ(m_mgr->getStats()->getMedal(), MEDAL_PLATINUM);
    EXPECT_EQ(m_mgr->getStats()->getThreshold(MEDAL_GOLD), 400);
    EXPECT_EQ(m_mgr->getStats()->getThreshold(MEDAL_SILVER), 325);
    EXPECT_TRUE(m_mgr->getLists().getFollowers().empty());
    ASSERT_NE(dynamic_cast<LevelStates::LevelClearState*>(m_mgr->getStateMgr().getCurrentState()), nullptr);
    EXPECT_EQ(m_app.events, (std::vector<std::string> { "levelClearPreNotify", "gameLevelClear" }));
    ASSERT_EQ(m_app.completions.size(), 1u);
    EXPECT_EQ(m_app.completions[0].score, 500);

    // The splats have flown to the HUD by now: it shows what was earned.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(m_mgr->getHud()->getTargetScore(), 500);

    m_mgr->setMouseControl(true);
    m_play.endGame();
    m_mgr = nullptr;
}

} // namespace
