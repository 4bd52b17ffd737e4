// A bonus level on the real game manager with the game's own themes, HUD and
// level-start banners: its start, its countdown and how it is lost.
#include "level/BonusStates.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"

#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/TextItem.h"
#include "fx/InOutFx.h"
#include "objects/board/CageSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"
#include "progress/GameStats.h"
#include "support/ArchiveFixture.h"
#include "support/RecordingSoundSystem.h"
#include "support/ScriptedGame.h"
#include "tools/DecodingEngine.h"
#include "view/GameHudNormal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ScriptedGame;
using Cell = engine::Vector2<int>;

// A level on an open board of 6 x 4 cells, the player spawner at (0,0).
std::string bonusLevel(const std::string& type, int seconds, const std::string& objects)
{
    return "<level name='Vault' type='" + type + "' time='" + std::to_string(seconds)
        + "'><maze gridSize='6,4' cellSize='40' gridOffset='6,6'/><objectList>"
          "<playerSpawner cellLoc='0,0'/>"
        + objects + "</objectList></level>";
}

// Ordinary cages in a row that can swap, a bomb, a cage of a type the game
// does not know (an ordinary one), an extra life and a monster.
const char* const kTimelineObjects = "<cageSpawner cellLoc='1,1' color='Green'/>"
                                     "<cageSpawner cellLoc='2,1' color='Blue'/>"
                                     "<cageSpawner cellLoc='5,0' type='1'/>"
                                     "<cageSpawner cellLoc='3,1' color='Green'/>"
                                     "<cageSpawner cellLoc='4,1' color='Yellow' type='7'/>"
                                     "<cageSpawner cellLoc='5,3' type='2'/>"
                                     "<mimbleHome cellLoc='0,3' color='Green'/>"
                                     "<mimbleHome cellLoc='1,3' color='Blue'/>"
                                     "<mimbleHome cellLoc='2,3' color='Yellow'/>"
                                     "<monsterSpawner cellLoc='3,3' type='SimpleZoog'/>";

// Two bombs and an extra life around one cage, nothing that moves.
const char* const kSpecialsObjects = "<cageSpawner cellLoc='5,0' type='1'/>"
                                     "<cageSpawner cellLoc='3,2' color='Green'/>"
                                     "<cageSpawner cellLoc='5,3' type='2'/>"
                                     "<cageSpawner cellLoc='4,0' type='1'/>"
                                     "<mimbleHome cellLoc='0,3' color='Green'/>";

class BonusLevelTest : public ::testing::Test {
protected:
    BonusLevelTest()
    {
        m_engine.setSoundSystem(&m_sound);
        EXPECT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        std::ofstream(m_levels, std::ios::binary) << testsupport::buildArchive({
            { "res/levels/timeline.xml", bonusLevel("bonus", 20, kTimelineObjects) },
            { "res/levels/specials.xml", bonusLevel("bonus", 12, kSpecialsObjects) },
            { "res/levels/empty.xml", bonusLevel("bonus", 30, "") },
            { "res/levels/normal.xml", bonusLevel("normal", 60, kTimelineObjects) },
        });
        EXPECT_TRUE(m_engine.addArchive(m_levels.c_str()));
        m_game = std::make_unique<ScriptedGame>();
    }
    ~BonusLevelTest() override
    {
        m_game.reset();
        m_engine.setSoundSystem(nullptr);
        std::remove(m_levels.c_str());
    }

    GameMgr* mgr() const { return m_game->getMgr(); }
    template <class S> S* state() const { return dynamic_cast<S*>(mgr()->getStateMgr().getCurrentState()); }

    void start(const std::string& level)
    {
        ASSERT_TRUE(m_game->load(level)) << m_game->getError() << m_engine.errors();
        m_game->start();
        m_time = 0.0f;
    }

    // A frame; the short sounds of the frame before have ended.
    void frame()
    {
        for (testsupport::RecordingSoundHandle* handle : m_sound.handles())
            if (!handle->looping)
                handle->playing = false;
        m_game->frame();
        m_time += ScriptedGame::kFrame;
    }

    // Frames until the test holds, at most the bound in seconds; the seconds
    // it took, or a negative number when it did not hold in time.
    float runUntil(const std::function<bool()>& done, float bound)
    {
        const float from = m_time;
        while (!done()) {
            if (m_time - from > bound)
                return -1.0f;
            frame();
        }
        return m_time - from;
    }
    template <class S> float runUntilState(float bound)
    {
        return runUntil([this] { return state<S>() != nullptr; }, bound);
    }

    // Followers of the class.
    int count(const std::string& className) const
    {
        int n = 0;
        for (const RefPtr<FollowMimble>& follower : mgr()->getLists().getFollowers())
            n += follower->getClassName() == className ? 1 : 0;
        return n;
    }
    int ordinary() const { return count("FollowMimble"); }

    bool timerShown() const
    {
        engine::Component* group = mgr()->getHud()->findItem(GameHudNormal::kTimerGroup);
        return group && group->isVisible();
    }
    std::string timerText() const
    {
        auto* text = dynamic_cast<TextItem*>(mgr()->getHud()->findItem(GameHudNormal::kTimerText));
        return text ? text->getString() : std::string("(none)");
    }
    int plays(const std::string& sound) const
    {
        int n = 0;
        for (const testsupport::RecordingSoundHandle* handle : m_sound.handles())
            if (handle->name == sound)
                n += handle->plays;
        return n;
    }
    const std::vector<std::string>& events() { return m_game->getApp().events; }

    const std::string m_levels = (std::filesystem::temp_directory_path()
        / ("wobbadoo-bonuslevel-" + std::to_string(getpid()) + ".rzq"))
                                     .string();
    testsupport::RecordingSoundSystem m_sound;
    tooltest::DecodingEngine m_engine;
    std::unique_ptr<ScriptedGame> m_game;
    float m_time = 0.0f;
};

const float kFrameSlack = 2.5f * ScriptedGame::kFrame;

TEST_F(BonusLevelTest, TheStartShowsTheNumberThenCagesThenSpecialsThenMonstersThenShuffles)
{
    std::srand(3);
    start("res/levels/timeline.xml");
    ASSERT_NE(state<LevelStates::SetupBonusState>(), nullptr);
    // The banner fades in and the time limit pops up over it; the HUD's
    // countdown waits.
    EXPECT_EQ(
        mgr()->getBanners().getCurrentLevelStartScreen(), mgr()->getBanners().getBonusLevelStartScreen());
    ASSERT_NE(mgr()->getBanners().getBonusTimerFx(), nullptr);
    frame();
    EXPECT_TRUE(mgr()->getBanners().getBonusLevelStartScreen()->isVisible());
    EXPECT_TRUE(mgr()->getBanners().getBonusTimerFx()->isVisible());
    EXPECT_EQ(mgr()->getBanners().getBonusTimerText()->getString(), "20");
    EXPECT_FALSE(timerShown());
    EXPECT_FLOAT_EQ(mgr()->getBonusCountdown(), 20.0f);
    EXPECT_FLOAT_EQ(mgr()->getStats()->getLevelTime(), 20.0f);
    EXPECT_EQ(mgr()->getBanners().getCountInText()->getString(), "");
    EXPECT_TRUE(mgr()->getLists().getFollowers().empty());

    // Nothing else for a second and a half.
    EXPECT_NEAR(runUntilState<LevelStates::SpawnBonusCages>(3.0f) + ScriptedGame::kFrame, 1.5f, kFrameSlack);
    EXPECT_TRUE(mgr()->getLists().getFollowers().empty());

    // The ordinary cages one by one (the unknown type among them), never a
    // bomb or an extra life.
    std::vector<int> counts;
    while (state<LevelStates::SpawnBonusCages>() && m_time < 10.0f) {
        if (counts.empty() || counts.back() != ordinary())
            counts.push_back(ordinary());
        EXPECT_EQ(mgr()->getLists().getSpecialFollowers().size(), 0u);
        frame();
    }
    EXPECT_EQ(counts, (std::vector<int> { 0, 1, 2, 3, 4 }));
    ASSERT_NE(state<LevelStates::SpawnBonusBombs>(), nullptr);
    EXPECT_EQ(mgr()->getBanners().getBonusLevelStartScreen()->getTransState(), SCREEN_HIDING);

    // The specials wait for the number to land on the HUD.
    const float landed = runUntil([this] { return !mgr()->getLists().getSpecialFollowers().empty(); }, 2.0f);
    EXPECT_NEAR(landed, 0.5f, kFrameSlack);
    EXPECT_FALSE(mgr()->getBanners().getBonusTimerFx()->isVisible());
    EXPECT_TRUE(timerShown());
    EXPECT_EQ(timerText(), "20");
    ASSERT_EQ(count("BombMimble"), 1);
    EXPECT_EQ(count("OneUpMimble"), 0) << "one at a time";
    // Specials are followers too, filed apart.
    EXPECT_EQ(mgr()->getLists().getFollowers().size(), 5u);
    // Each pops in and blinks into its cage (a frame more per blink at
    // most) before the next comes.
    const float blinks = 9 * ScriptedGame::kFrame;
    const float bombTime = runUntil([this] { return count("OneUpMimble") == 1; }, 5.0f);
    EXPECT_GE(bombTime, 0.65f + 1.35f - kFrameSlack);
    EXPECT_LE(bombTime, 0.65f + 1.35f + blinks + kFrameSlack);
    EXPECT_TRUE(mgr()->getLists().getSpecialFollowers()[0]->isSpawned());
    EXPECT_TRUE(mgr()->getLists().getMonsters().empty());

    const float oneUpTime = runUntilState<LevelStates::SpawnBonusMonsters>(5.0f);
    EXPECT_GE(oneUpTime, 0.85f + 1.35f - kFrameSlack);
    EXPECT_LE(oneUpTime, 0.85f + 1.35f + blinks + kFrameSlack);
    EXPECT_EQ(mgr()->getLists().getSpecialFollowers().size(), 2u);
    EXPECT_TRUE(timerShown());
    EXPECT_EQ(timerText(), "20");
    ASSERT_GT(runUntilState<LevelStates::SwapBonusMimbles>(10.0f), 0.0f);
    EXPECT_EQ(mgr()->getLists().getMonsters().size(), 1u);

    // Five rounds of swaps shuffle the ordinary mimbles; the specials stay.
    std::vector<Cell> before;
    for (const RefPtr<FollowMimble>& follower : mgr()->getLists().getFollowers())
        before.push_back(follower->getCellLoc());
    auto* swaps = state<LevelStates::SwapBonusMimbles>();
    ASSERT_NE(swaps, nullptr);
    EXPECT_EQ(swaps->getRoundsLeft(), 5);
    const float shuffle = runUntilState<LevelStates::SpawnPlayerState>(10.0f);
    // 0.5 s, then four times 0.6 s, and the slides of 0.3 s of the rounds
    // that swapped.
    EXPECT_GE(shuffle, 0.5f + 4 * 0.6f + 0.3f - kFrameSlack);
    EXPECT_LE(shuffle, 0.5f + 4 * 0.6f + 5 * 0.3f + 5 * kFrameSlack);
    std::vector<Cell> after;
    for (const RefPtr<FollowMimble>& follower : mgr()->getLists().getFollowers())
        after.push_back(follower->getCellLoc());
    EXPECT_NE(before, after);
    for (const RefPtr<FollowMimble>& special : mgr()->getLists().getSpecialFollowers())
        EXPECT_TRUE(special->getCellLoc() == Cell(5, 0) || special->getCellLoc() == Cell(5, 3));
    // The ordinary mimbles keep to the cells of the ordinary cages.
    std::vector<Cell> cages { Cell(1, 1), Cell(2, 1), Cell(3, 1), Cell(4, 1) };
    std::vector<Cell> held;
    for (const RefPtr<FollowMimble>& follower : mgr()->getLists().getFollowers())
        if (follower->getClassName() == "FollowMimble")
            held.push_back(follower->getCellLoc());
    std::sort(held.begin(), held.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
    EXPECT_EQ(held, cages);

    // The countdown runs only in play.
    ASSERT_GT(runUntilState<LevelStates::PlayStateBonus>(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(mgr()->getBonusCountdown(), 20.0f);
    runUntil([] { return false; }, 1.0f);
    EXPECT_NEAR(mgr()->getBonusCountdown(), 19.0f, kFrameSlack);
    EXPECT_EQ(timerText(), "18");
}

TEST_F(BonusLevelTest, ASkipBringsTheOrdinaryCagesAtOnceButNeverTheSpecials)
{
    start("res/levels/timeline.xml");
    ASSERT_GT(runUntilState<LevelStates::SpawnBonusCages>(3.0f), 0.0f);
    frame();
    ASSERT_EQ(ordinary(), 1);
    mgr()->onKeyDown(32);
    mgr()->onKeyUp(32);
    runUntil([this] { return ordinary() > 1; }, 1.0f);
    EXPECT_EQ(ordinary(), 4);
    EXPECT_TRUE(mgr()->getLists().getSpecialFollowers().empty());
    std::vector<float> delays;
    for (const RefPtr<FollowMimble>& follower : mgr()->getLists().getFollowers())
        delays.push_back(follower->getSpawnDelay());
    EXPECT_EQ(delays, (std::vector<float> { 0.05f, 0.1f, 0.1f, 0.1f }));
    ASSERT_GT(runUntilState<LevelStates::SpawnBonusBombs>(2.0f), 0.0f);
    ASSERT_GT(runUntilState<LevelStates::SpawnBonusMonsters>(8.0f), 0.0f);
    EXPECT_EQ(mgr()->getLists().getSpecialFollowers().size(), 2u);
}

TEST_F(BonusLevelTest, WithoutCagesTheNumberStillLandsAndFiveEmptyRoundsPass)
{
    start("res/levels/empty.xml");
    ASSERT_GT(runUntilState<LevelStates::SpawnBonusBombs>(3.0f), 0.0f);
    // No monsters either: the wait for the number is all there is.
    EXPECT_NEAR(runUntilState<LevelStates::SwapBonusMimbles>(3.0f), 0.5f, kFrameSlack);
    EXPECT_NEAR(runUntilState<LevelStates::SpawnPlayerState>(5.0f), 0.5f + 4 * 0.6f, kFrameSlack);
}

TEST_F(BonusLevelTest, BombAndOneUpCagesStayEmptyInANormalLevel)
{
    start("res/levels/normal.xml");
    ASSERT_NE(state<LevelStates::SetupBoardState>(), nullptr);
    ASSERT_GT(runUntilState<LevelStates::SpawnPlayerState>(20.0f), 0.0f);
    EXPECT_EQ(ordinary(), 4);
    EXPECT_TRUE(mgr()->getLists().getSpecialFollowers().empty());
    EXPECT_EQ(mgr()->getLists().getFollowers().size(), 4u);
}

// The hero stands still: the countdown warns for its last ten seconds, runs
// out, and the bombs and the extra life go off one after another before
// "SORRY!" and the report.
TEST_F(BonusLevelTest, TheCountdownWarnsThenRunsOutAndTheSpecialsGoOffOneByOne)
{
    start("res/levels/specials.xml");
    ASSERT_GT(runUntilState<LevelStates::PlayStateBonus>(30.0f), 0.0f);
    ASSERT_EQ(mgr()->getLists().getSpecialFollowers().size(), 3u);
    RefPtr<BombMimble> first = dynamic_cast<BombMimble*>(mgr()->getLists().getSpecialFollowers()[0].get());
    RefPtr<OneUpMimble> oneUp = dynamic_cast<OneUpMimble*>(mgr()->getLists().getSpecialFollowers()[1].get());
    RefPtr<BombMimble> second = dynamic_cast<BombMimble*>(mgr()->getLists().getSpecialFollowers()[2].get());
    ASSERT_TRUE(first && oneUp && second);
    const int lives = mgr()->getStats()->getLives();

    // A warning for each second shown from 10 down to 0.
    std::vector<std::string> warned;
    int warnings = plays("bonusWarningSound");
    const float played = runUntil(
        [&] {
            if (plays("bonusWarningSound") != warnings) {
                warnings = plays("bonusWarningSound");
                warned.push_back(timerText());
            }
            return state<LevelStates::BonusFailedState>() != nullptr;
        },
        15.0f);
    EXPECT_NEAR(played, 12.0f, kFrameSlack);
    EXPECT_EQ(warned, (std::vector<std::string> { "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0" }));
    EXPECT_EQ(events(), (std::vector<std::string> { "gameOverPreNotify" }));

    // Set off in list order, each once the one before is done.
    float firstLit = -1.0f, oneUpLet = -1.0f, secondLit = -1.0f, reported = -1.0f;
    const float lost = m_time;
    runUntil(
        [&] {
            const float t = m_time - lost;
            if (firstLit < 0.0f && first->isIgnited())
                firstLit = t;
            if (oneUpLet < 0.0f && oneUp->isReleased())
                oneUpLet = t;
            if (secondLit < 0.0f && second->isIgnited())
                secondLit = t;
            if (reported < 0.0f && events().size() > 1)
                reported = t;
            // Bombs going off here do not lose the level a second time.
            EXPECT_NE(state<LevelStates::BonusFailedState>(), nullptr);
            return reported >= 0.0f;
        },
        15.0f);
    EXPECT_NEAR(firstLit, 0.0f, kFrameSlack);
    EXPECT_NEAR(oneUpLet, 0.9f, kFrameSlack);
    EXPECT_NEAR(secondLit, 0.9f + 1.5f, 2 * kFrameSlack);
    EXPECT_NEAR(reported, 0.9f + 1.5f + 0.9f + 2.0f + 2.0f, 3 * kFrameSlack);
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(second->isFinished());
    EXPECT_TRUE(oneUp->wasLetGo());
    EXPECT_EQ(mgr()->getStats()->getLives(), lives) << "a one-up let go gives no life";
    EXPECT_TRUE(mgr()->getLists().getSpecialFollowers().empty());
    EXPECT_EQ(events(), (std::vector<std::string> { "gameOverPreNotify", "bonusLevelFailed" }));
}

} // namespace
