#include "level/RetroGameMgr.h"
#include "level/LevelStates.h"

#include "Korvo/UpdateContext.h"
#include "model/GameGrid.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "support/LevelPlayFixture.h"
#include "support/RecordingSoundSystem.h"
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

// Three green cages and a blue one along the top corridor, a green home at
// its east end.
//
//   +-+-+-+-+-+-+
//   |P g g g b G|
//   +-+-+-+-+-+-+
const char* const kRunLevel = R"(<level name='Run'>
  <maze gridSize='6,1' cellSize='40' gridOffset='6,6'/>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' type='0' color='Green'/>
    <cageSpawner cellLoc='2,0' type='0' color='Green'/>
    <cageSpawner cellLoc='3,0' type='0' color='Green'/>
    <cageSpawner cellLoc='4,0' type='0' color='Blue'/>
    <mimbleHome cellLoc='5,0' color='Green'/>
  </objectList>
</level>)";

// The boss in a pen, a green cage, a bomb cage and a one-up cage: a boss
// level as the retro list could hold one.
//
//   +-+-+-+-+-+
//   |P g b 1|M|
//   +-+-+-+-+-+
const char* const kBossLevel = R"(<level name='Lair'>
  <maze gridSize='5,1' cellSize='40' gridOffset='6,6'>
    <edge dir='v' edgeIndex='3,0' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' type='0' color='Green'/>
    <cageSpawner cellLoc='2,0' type='1' color='Blue'/>
    <cageSpawner cellLoc='3,0' type='2' color='Yellow'/>
    <monsterSpawner cellLoc='4,0' type='GrandMasterZoog'/>
  </objectList>
</level>)";

// A blue cage and seventeen green ones, for collections made by hand.
std::string manyCagesLevel(const std::string& type)
{
    std::string xml = "<level name='Many' type='" + type
        + "'><maze gridSize='18,2' cellSize='40' gridOffset='6,6'/><objectList>"
          "<playerSpawner cellLoc='0,0'/><cageSpawner cellLoc='1,0' type='0' color='Blue'/>";
    for (int x = 0; x < 17; ++x)
        xml += "<cageSpawner cellLoc='" + std::to_string(x) + ",1' type='0' color='Green'/>";
    return xml + "</objectList></level>";
}

// A level of three green cages, of the type given.
std::string threeGreensLevel(const std::string& type)
{
    return "<level name='Three' type='" + type
        + "'><maze gridSize='4,1' cellSize='40' gridOffset='6,6'/><objectList>"
          "<playerSpawner cellLoc='0,0'/><cageSpawner cellLoc='1,0' type='0' color='Green'/>"
          "<cageSpawner cellLoc='2,0' type='0' color='Green'/>"
          "<cageSpawner cellLoc='3,0' type='0' color='Green'/></objectList></level>";
}

class RetroPlay : public ::testing::Test {
protected:
    RetroPlay()
    {
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        EXPECT_TRUE(m_engine.addArchive(m_play.getLevelArchive().c_str()));
        m_engine.setSoundSystem(&m_sound);
        EXPECT_TRUE(m_play.loadGameData()) << m_engine.errors();
    }
    ~RetroPlay() override
    {
        m_play.endGame();
        m_mgr = nullptr;
        m_screen->setTheme(nullptr);
        m_engine.setSoundSystem(nullptr);
    }

    // What the application does for a retro game and its level.
    void start(const std::string& level, float speed = 1.0f)
    {
        m_mgr = new RetroGameMgr(m_screen.get());
        m_play.startGame(m_mgr.get(), speed);
        m_mgr->setTheme(m_play.baseTheme.get());
        ASSERT_TRUE(m_mgr->loadLevel(level)) << m_engine.errors();
        m_mgr->startLevel();
    }

    void frame(float dt = 1.0f / 30)
    {
        engine::UpdateContext context;
        context.dt = dt;
        m_mgr->update(&context);
        m_screen->update(&context);
    }

    // Frames until the count-in: the board is set up and the hero is in.
    void setUpBoard()
    {
        for (int i = 0; i < 30 * 10; ++i) {
            if (dynamic_cast<LevelStates::PrePlayState*>(m_mgr->getStateMgr().getCurrentState()))
                return;
            frame();
        }
        FAIL() << "the board was not set up";
    }

    // The pitch of the last pickup sound played, -1 for none; then every
    // sound stops, so that the pickup's few handles are free again.
    float takePickupPitch()
    {
        float pitch = -1.0f;
        for (const std::string& line : m_sound.log) {
            if (line.compare(0, 5, "play ") != 0)
                continue;
            const int id = std::stoi(line.substr(5));
            for (const testsupport::RecordingSoundHandle* handle : m_sound.handles())
                if (handle->id == id && handle->name.find("jewelPickup") != std::string::npos)
                    pitch = handle->pitch;
        }
        m_sound.log.clear();
        m_sound.stopAll();
        return pitch;
    }

    tooltest::DecodingEngine m_engine;
    testsupport::RecordingSoundSystem m_sound;
    testsupport::TestGameApp m_app;
    RefPtr<GameScreen> m_screen = new GameScreen();
    testsupport::LevelPlayFixture m_play { "retro",
        {
            { "res/levels/run.xml", kRunLevel },
            { "res/levels/many.xml", manyCagesLevel("normal") },
            { "res/levels/three.xml", threeGreensLevel("normal") },
            { "res/levels/threeBonus.xml", threeGreensLevel("bonus") },
            { "res/levels/bossRetro.xml", kBossLevel },
        } };
    RefPtr<RetroGameMgr> m_mgr;
};

TEST(RetroGameMgr, SpeedRisesEveryFiveLevelsUpToItsCap)
{
    testsupport::TestGameApp app;
    struct Case {
        float heroFactor;
        int level;
        float speed;
    };
    const Case cases[] = {
        { 1.0f, 1, 1.0f },
        { 1.0f, 4, 1.0f },
        { 1.0f, 5, 1.05f },
        { 1.0f, 9, 1.05f },
        { 1.0f, 10, 1.1f },
        { 1.2f, 4, 1.2f },
        { 1.2f, 29, 1.25f * 1.2f },
        { 1.2f, 30, 1.55f },
        { 1.2f, 80, 1.55f },
        { 2.0f, 1, 1.55f },
        // The stored factor is never below 1.
        { 0.5f, 5, 1.05f },
        // A level tried from the editor keeps the first level's pace.
        { 1.0f, 9999, 1.0f },
        { 1.2f, 9999, 1.2f },
        { 1.0f, 9998, 1.55f },
    };
    RefPtr<RetroGameMgr> mgr = new RetroGameMgr(nullptr);
    for (const Case& c : cases) {
        mgr->setSpeedFactor(c.heroFactor);
        app.levelNumber = c.level;
        EXPECT_FLOAT_EQ(mgr->getSpeedFactor(), c.speed) << c.heroFactor << " at level " << c.level;
    }
    // The combo timer runs by the hero's own factor.
    mgr->setSpeedFactor(1.2f);
    app.levelNumber = 30;
    EXPECT_FLOAT_EQ(mgr->getBaseSpeedFactor(), 1.2f);
}

TEST(RetroGameMgr, HasItsOwnRulesForLettersTailAndChainBonus)
{
    RefPtr<RetroGameMgr> mgr = new RetroGameMgr(nullptr);
    EXPECT_EQ(mgr->getMaxLetterCount(), 2);
    EXPECT_FLOAT_EQ(mgr->getLetterDelayRange().min, 10.0f);
    EXPECT_FLOAT_EQ(mgr->getLetterDelayRange().max, 25.0f);
    EXPECT_FLOAT_EQ(mgr->getTailSpacing(), 35.0f);
    EXPECT_EQ(mgr->getChainBonusPerMimble(), 100);
    EXPECT_EQ(mgr->getLastColor(), MC_NONE);
    // Colour changers do nothing in this mode.
    mgr->changeHeroColor(MC_BLUE);
    EXPECT_EQ(mgr->getHero(), nullptr);
}

TEST(RetroGameMgr, ComboPointsClimbByTenUpToTheCap)
{
    const int expected[] = { 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 120, 120 };
    for (int combo = 0; combo < static_cast<int>(std::size(expected)); ++combo)
        EXPECT_EQ(RetroGameMgr::comboPoints(combo), expected[combo]) << combo;
}

TEST_F(RetroPlay, EveryMimbleIsPlacedAtOnceAtHalfSizeAndTheRunIsCollectedByTouch)
{
    start("res/levels/run.xml");
    ASSERT_NE(dynamic_cast<LevelStates::SetupRetroState*>(m_mgr->getStateMgr().getCurrentState()), nullptr);
    EXPECT_EQ(m_mgr->getLetters().getSpawned(), 0);
    frame();
    // The first frame brings every cage in.
    ASSERT_EQ(m_mgr->getLists().getFollowers().size(), 4u);
    for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers())
        EXPECT_FLOAT_EQ(follower->getScale(), 0.5f);
    setUpBoard();
    ASSERT_NE(m_mgr->getHero(), nullptr);

    // The player holds East to the end of the corridor.
    std::vector<int> scores;
    std::vector<float> pitches;
    int lastScore = 0;
    m_mgr->onKeyDown(39);
    for (int i = 0; i < 30 * 20 && m_app.events.size() < 2; ++i) {
        frame();
        HeroMimble* hero = m_mgr->getHero();
        // Nothing ever joins the tail, and the home frees nothing.
        ASSERT_TRUE(!hero || !hero->getChild());
        if (m_mgr->getStats()->getScore() != lastScore) {
            scores.push_back(m_mgr->getStats()->getScore() - lastScore);
            pitches.push_back(takePickupPitch());
            lastScore = m_mgr->getStats()->getScore();
        }
    }
    m_mgr->onKeyUp(39);

    EXPECT_EQ(scores, (std::vector<int> { 10, 20, 30, 10 }));
    ASSERT_EQ(pitches.size(), 4u);
    const float expectedPitch[]
        = { 1.0f + 10.0f / 120, 1.0f + 20.0f / 120, 1.0f + 30.0f / 120, 1.0f + 10.0f / 120 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(pitches[i], expectedPitch[i]) << i;
    EXPECT_EQ(m_mgr->getLastColor(), MC_BLUE);
    EXPECT_EQ(m_mgr->getStats()->getBestRunLength(), 3);
    // Par is each colour in one combo: 10 + 20 + 30 for green, 10 for blue.
    EXPECT_EQ(m_mgr->getStats()->getThreshold(MEDAL_PLATINUM), 70);
    EXPECT_EQ(m_mgr->getStats()->getMedal(), MEDAL_PLATINUM);
    EXPECT_EQ(m_app.events, (std::vector<std::string> { "levelClearPreNotify", "gameLevelClear" }));
}

TEST_F(RetroPlay, TheComboRestartsOnAnotherColourAndWhenItsTimerLapses)
{
    start("res/levels/many.xml", 2.0f);
    setUpBoard();
    std::vector<FollowMimble*> greens;
    FollowMimble* blue = nullptr;
    for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers()) {
        if (follower->getColor() == MC_BLUE)
            blue = follower.get();
        else
            greens.push_back(follower.get());
    }
    ASSERT_EQ(greens.size(), 17u);
    ASSERT_NE(blue, nullptr);

    size_t next = 0;
    float pitch = 0.0f;
    auto collect = [this, &pitch](FollowMimble* mimble) {
        const int before = m_mgr->getStats()->getScore();
        m_mgr->onFollowerTouched(mimble);
        pitch = takePickupPitch();
        return m_mgr->getStats()->getScore() - before;
    };
    EXPECT_EQ(collect(greens[next++]), 10);
    EXPECT_EQ(collect(greens[next++]), 20);
    // A collected mimble cannot be collected again.
    EXPECT_EQ(collect(greens[0]), 0);
    EXPECT_EQ(m_mgr->getCombo(), 2);
    EXPECT_EQ(collect(blue), 10);
    EXPECT_FLOAT_EQ(pitch, 1.0f + 10.0f / 120);
    EXPECT_EQ(collect(greens[next++]), 10);

    // The combo waits 8.5 s divided by the hero's factor of 2.
    EXPECT_FLOAT_EQ(m_mgr->getComboTimer(), 4.25f);
    engine::UpdateContext context;
    context.dt = 4.0f;
    m_mgr->onPlayUpdate(&context);
    EXPECT_EQ(collect(greens[next++]), 20);
    context.dt = 4.3f;
    m_mgr->onPlayUpdate(&context);
    EXPECT_EQ(m_mgr->getCombo(), 0);
    // It lapsed: the timer starts over and never stays below 0.
    EXPECT_FLOAT_EQ(m_mgr->getComboTimer(), 4.25f);

    // From the twelfth of a run on, each earns the cap.
    std::vector<int> run;
    while (next < greens.size())
        run.push_back(collect(greens[next++]));
    const std::vector<int> expected { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 120 };
    EXPECT_EQ(run, expected);
    EXPECT_FLOAT_EQ(pitch, 2.0f);
    EXPECT_EQ(m_mgr->getStats()->getBestRunLength(), 13);
}

TEST_F(RetroPlay, ParIsEachColourInOneComboAndABonusLevelRatesGold)
{
    struct Case {
        int score;
        int medal;
    };
    // Three greens: par 10 + 20 + 30 = 60, gold from 48, silver from 39.
    const Case cases[] = { { 60, MEDAL_PLATINUM }, { 48, MEDAL_GOLD }, { 47, MEDAL_SILVER },
        { 39, MEDAL_SILVER }, { 38, MEDAL_BRONZE } };
    start("res/levels/three.xml");
    for (const Case& c : cases) {
        m_mgr->getStats()->resetForLevel();
        m_mgr->getStats()->addScore(c.score, true);
        EXPECT_EQ(m_mgr->computeRating(), c.medal) << c.score;
        EXPECT_EQ(m_mgr->getStats()->getThreshold(MEDAL_PLATINUM), 60);
        EXPECT_EQ(m_mgr->getStats()->getThreshold(MEDAL_GOLD), 48);
        EXPECT_EQ(m_mgr->getStats()->getThreshold(MEDAL_SILVER), 39);
    }
    ASSERT_TRUE(m_mgr->loadLevel("res/levels/threeBonus.xml"));
    for (int score : { 0, 60 }) {
        m_mgr->getStats()->resetForLevel();
        m_mgr->getStats()->addScore(score, true);
        EXPECT_EQ(m_mgr->computeRating(), MEDAL_GOLD) << score;
    }
}

} // namespace

namespace {

// The retro start brings the boss like any monster but keeps the retro
// letters (two, every 10 to 25 s), not the boss's many; and, like a normal
// level, it leaves the bomb and one-up cages empty, as the bonus rules say.
TEST_F(RetroPlay, ABossLevelKeepsTheRetroLettersAndTheBonusCagesStayEmpty)
{
    std::srand(5);
    start("res/levels/bossRetro.xml");
    ASSERT_EQ(m_mgr->getLists().getCageSpawners().size(), 3u);
    setUpBoard();
    ASSERT_EQ(m_mgr->getLists().getMonsters().size(), 1u);
    EXPECT_TRUE(m_mgr->getLists().getMonsters()[0]->isBoss());
    EXPECT_TRUE(m_mgr->getLists().getMonsters()[0]->isSpawned());
    EXPECT_EQ(m_mgr->getMaxLetterCount(), 2);
    EXPECT_FLOAT_EQ(m_mgr->getLetterDelayRange().min, 10.0f);
    EXPECT_FLOAT_EQ(m_mgr->getLetterDelayRange().max, 25.0f);
    // Only the ordinary cage brought its mimble.
    ASSERT_EQ(m_mgr->getLists().getFollowers().size(), 1u);
    EXPECT_EQ(m_mgr->getLists().getFollowers()[0]->getColor(), MC_GREEN);
    ASSERT_NE(m_mgr->getLists().getFollowers()[0]->getSpawner(), nullptr);
    EXPECT_EQ(m_mgr->getLists().getFollowers()[0]->getSpawner()->getCellLoc(), engine::Vector2<int>(1, 0));
    m_mgr->clearLevel();
}

} // namespace
