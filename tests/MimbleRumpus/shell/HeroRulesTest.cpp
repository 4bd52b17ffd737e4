#include "MimbleRumpus/shell/ShellFixture.h"

#include "io/LevelManifest.h"
#include "model/HeroTable.h"
#include "progress/GameStats.h"
#include "progress/UserGameData.h"

#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace shelltest {
namespace {

struct MedalRun {
    int mode;
    int medal;
    int count;
};

struct LockCase {
    const char* what;
    std::vector<MedalRun> medals;
    bool zuzar;
    bool rezu;
    bool vaz;
    bool retro;
};

// Fills levels of each mode one after another with the runs' medals.
void giveMedals(UserGameData* data, const std::vector<MedalRun>& runs)
{
    int next[2] = { 0, 0 };
    for (const MedalRun& run : runs) {
        for (int i = 0; i < run.count; ++i)
            data->setMedal(run.mode, next[run.mode]++, run.medal);
    }
}

class HeroRulesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        addUser("Ann");
    }
};

TEST_F(HeroRulesTest, LocksCountMedalsOverBothModes)
{
    // The full table: two modes of 25 levels.
    m_app->setMedalSlotCount(50);
    const LockCase cases[] = {
        { "new player", {}, true, true, true, true },
        { "bronze never counts", { { 0, 1, 60 }, { 1, 1, 60 } }, true, true, true, true },
        { "14 silver", { { 0, 2, 14 } }, true, true, true, true },
        { "15 silver open retro", { { 0, 2, 15 } }, true, true, true, false },
        { "15 silver in retro alone", { { 1, 2, 15 } }, true, true, true, false },
        { "24 silver", { { 0, 2, 24 } }, true, true, true, false },
        { "24 silver and a retro gold open Zuzar", { { 0, 2, 24 }, { 1, 3, 1 } }, false, true, true, false },
        { "39 gold", { { 0, 3, 39 } }, false, true, true, false },
        { "40 gold open Rezu", { { 0, 3, 30 }, { 1, 3, 10 } }, false, false, true, false },
        { "40 gold and 49 platinum", { { 0, 3, 40 }, { 0, 4, 49 } }, false, false, true, false },
        { "50 platinum open Vaz", { { 0, 4, 25 }, { 1, 4, 25 } }, false, false, false, false },
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->getUserGameData()->load(); // back to the stored (empty) record
        giveMedals(m_app->getUserGameData(), c.medals);
        EXPECT_FALSE(m_app->isHeroLocked("Dorid"));
        EXPECT_FALSE(m_app->isHeroLocked("Vurov"));
        EXPECT_EQ(m_app->isHeroLocked("Zuzar"), c.zuzar);
        EXPECT_EQ(m_app->isHeroLocked("Rezu"), c.rezu);
        EXPECT_EQ(m_app->isHeroLocked("Vaz"), c.vaz);
        EXPECT_EQ(m_app->isRetroLocked(), c.retro);
        // Names are exact.
        EXPECT_TRUE(m_app->isHeroLocked("vurov"));
        EXPECT_TRUE(m_app->isHeroLocked(""));
    }
}

// The counts are written for 50 medal slots; fewer slots scale them down,
// rounded up, and more never raise them.
TEST_F(HeroRulesTest, UnlockCountsFollowTheMedalSlots)
{
    const struct {
        int slots;
        int zuzar, rezu, vaz;
    } cases[] = {
        { 50, 25, 40, 50 }, { 80, 25, 40, 50 }, { 40, 20, 32, 40 }, { 20, 10, 16, 20 }, { 7, 4, 6, 7 },
        { 0, 25, 40, 50 }, // no manifest read: the table as written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        m_app->setMedalSlotCount(c.slots);
        EXPECT_EQ(m_app->getHeroUnlockMedals("Dorid"), 0);
        EXPECT_EQ(m_app->getHeroUnlockMedals("Vurov"), 0);
        EXPECT_EQ(m_app->getHeroUnlockMedals("Zuzar"), c.zuzar);
        EXPECT_EQ(m_app->getHeroUnlockMedals("Rezu"), c.rezu);
        EXPECT_EQ(m_app->getHeroUnlockMedals("Vaz"), c.vaz);
    }
    // The locks follow the scaled counts: with 40 slots, 20 silver medals
    // free Zuzar.
    m_app->setMedalSlotCount(40);
    giveMedals(m_app->getUserGameData(), { { 0, 2, 19 } });
    EXPECT_TRUE(m_app->isHeroLocked("Zuzar"));
    giveMedals(m_app->getUserGameData(), { { 0, 2, 19 }, { 1, 2, 1 } });
    EXPECT_FALSE(m_app->isHeroLocked("Zuzar"));
}

// What the shipped game lets a player free, over the slots of both modes:
// every hero's count fits the slots, one medal short of it keeps the hero
// locked and the count itself frees him, and the heroes open in order, Vaz
// (on platinum alone) last: when a hero opens, those before him are open too.
TEST_F(HeroRulesTest, TheShippedLevelsCanFreeEveryHeroAndVazComesLast)
{
    ASSERT_TRUE(runToMenu());
    int levels[2] = { 0, 0 };
    const char* const manifests[2]
        = { "res/levels/levelManifestNormal.xml", "res/levels/levelManifestRetro.xml" };
    for (int mode = 0; mode < 2; ++mode) {
        LevelManifest manifest;
        ASSERT_TRUE(manifest.load(manifests[mode]));
        for (int i = 0; i < manifest.getEntryCount(); ++i)
            levels[mode] += manifest.getEntryKind(i) == LevelManifestEntry::LEVEL;
    }
    const int slots = levels[0] + levels[1];
    ASSERT_GT(slots, 0);
    EXPECT_EQ(m_app->getMedalSlotCount(), slots);

    int before = 0;
    for (int h = 0; h < kHeroCount; ++h) {
        const HeroRow& hero = kHeroTable[h];
        SCOPED_TRACE(hero.name);
        const int needed = m_app->getHeroUnlockMedals(hero.name);
        if (hero.unlockCount == 0) {
            EXPECT_EQ(needed, 0);
            EXPECT_FALSE(m_app->isHeroLocked(hero.name)) << "always free";
            continue;
        }
        EXPECT_GE(needed, before) << "opens before the hero ahead of him";
        EXPECT_LE(needed, slots) << "needs more medals than the shipped levels hold";
        before = needed;
        for (int given : { needed - 1, needed }) {
            SCOPED_TRACE(given);
            UserGameData* data = m_app->getUserGameData();
            data->load(); // back to the stored (empty) record
            const int normal = std::min(given, levels[0]);
            giveMedals(data, { { 0, hero.unlockMedal, normal }, { 1, hero.unlockMedal, given - normal } });
            EXPECT_EQ(m_app->isHeroLocked(hero.name), given < needed);
            if (given == needed) {
                for (int earlier = 0; earlier < h; ++earlier)
                    EXPECT_FALSE(m_app->isHeroLocked(kHeroTable[earlier].name)) << kHeroTable[earlier].name;
            }
        }
    }
}

// The hero's own row; any other name, however close, gets the first hero's
// speed and bonuses.
TEST_F(HeroRulesTest, SpeedsAndBonusesFollowTheHero)
{
    struct Case {
        const char* hero;
        const HeroRow& row;
    };
    std::vector<Case> cases;
    for (const HeroRow& row : kHeroTable)
        cases.push_back({ row.name, row });
    cases.push_back({ "Nobody", kHeroTable[0] });
    cases.push_back({ "vaz", kHeroTable[0] });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        EXPECT_EQ(MimbleRumpusApp::getHeroSpeedFactor(c.hero), c.row.speed);
        m_app->setHeroName(c.hero);
        EXPECT_EQ(m_app->getBossHeroBonus(), c.row.bossBonus);
        EXPECT_EQ(m_app->getRetroHeroBonus(), c.row.retroBonus);
    }
}

TEST_F(HeroRulesTest, TheLevelMedalIsTheStoredBestOfTheModeAndLevel)
{
    UserGameData* data = m_app->getUserGameData();
    data->setMedal(GAME_MODE_NORMAL, 2, 3);
    data->setMedal(GAME_MODE_RETRO, 2, 1);
    m_app->setLevelNumber(3);
    EXPECT_EQ(m_app->getLevelMedal(), 3);
    m_app->setGameMode(GAME_MODE_RETRO);
    EXPECT_EQ(m_app->getLevelMedal(), 1);
    m_app->setLevelNumber(0);
    EXPECT_EQ(m_app->getLevelMedal(), 0) << "no slot below level 1";
    m_app->setLevelNumber(40);
    EXPECT_EQ(m_app->getLevelMedal(), 0);
}

// A level played: the statistics the game manager hands over.
RefPtr<GameStats> played(int medal, int startScore = 0, int levelPoints = 0)
{
    RefPtr<GameStats> stats = new GameStats;
    stats->addScore(startScore, false);
    stats->resetForLevel();
    stats->addScore(levelPoints, true);
    stats->setMedal(medal);
    return stats;
}

TEST_F(HeroRulesTest, ALevelResultNeverLowersTheStoredMedal)
{
    UserGameData* data = m_app->getUserGameData();
    m_app->setLevelNumber(3);
    m_app->onLevelComplete(played(3));
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 2), 3);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 0), 0) << "the list grows with zeros";
    m_app->onLevelComplete(played(1));
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 2), 3);
    m_app->onLevelComplete(played(0)); // a level start, a continue or an exit
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 2), 3);
    m_app->onLevelComplete(played(4));
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 2), 4);
    EXPECT_EQ(data->getMedal(GAME_MODE_RETRO, 2), 0) << "the other mode keeps its own";

    // Level 0 has no slot: nothing stored, nothing read.
    m_app->setLevelNumber(0);
    m_app->onLevelComplete(played(4));
    EXPECT_EQ(data->countMedals(GAME_MODE_NORMAL, 4), 1);
}

TEST_F(HeroRulesTest, TheLevelThatOpensAHeroOrRetroModeAnnouncesIt)
{
    UserGameData* data = m_app->getUserGameData();
    m_app->setMedalSlotCount(50);
    // 39 gold levels: Zuzar is open, Rezu one gold short.
    for (int i = 0; i < 39; ++i)
        data->setMedal(GAME_MODE_NORMAL, i, 3);
    ASSERT_FALSE(m_app->isHeroLocked("Zuzar"));
    ASSERT_TRUE(m_app->isHeroLocked("Rezu"));

    m_app->setLevelNumber(40);
    RefPtr<GameStats> silver = played(2);
    m_app->onLevelComplete(silver);
    EXPECT_EQ(silver->getUnlockedHero(), "");
    EXPECT_FALSE(silver->isRetroUnlocked()) << "retro opened long ago";

    RefPtr<GameStats> gold = played(3);
    m_app->onLevelComplete(gold);
    EXPECT_EQ(gold->getUnlockedHero(), "Rezu");

    RefPtr<GameStats> again = played(3);
    m_app->onLevelComplete(again);
    EXPECT_EQ(again->getUnlockedHero(), "") << "announced once";
}

TEST_F(HeroRulesTest, TheFifteenthSilverLevelOpensRetroMode)
{
    UserGameData* data = m_app->getUserGameData();
    for (int i = 0; i < 14; ++i)
        data->setMedal(GAME_MODE_RETRO, i, 2);
    m_app->setGameMode(GAME_MODE_RETRO);
    m_app->setLevelNumber(15);
    RefPtr<GameStats> bronze = played(1);
    m_app->onLevelComplete(bronze);
    EXPECT_FALSE(bronze->isRetroUnlocked()) << "bronze never counts";
    RefPtr<GameStats> silver = played(2);
    m_app->onLevelComplete(silver);
    EXPECT_TRUE(silver->isRetroUnlocked());
    EXPECT_FALSE(m_app->isRetroLocked());
    RefPtr<GameStats> again = played(2);
    m_app->onLevelComplete(again);
    EXPECT_FALSE(again->isRetroUnlocked());
}

TEST_F(HeroRulesTest, EveryRecordWritesTheSavedGame)
{
    UserGameData* data = m_app->getUserGameData();
    m_app->setHeroName("Zuzar");
    m_app->setLevelNumber(7);
    RefPtr<GameStats> stats = played(0, 1000, 500);
    stats->addLetter('U');
    m_app->onLevelComplete(stats);

    m_app->setLevelNumber(3);
    m_app->onLevelComplete(played(0, 200));

    // Read back from the store.
    ASSERT_TRUE(data->load());
    EXPECT_EQ(data->getLastLevel(GAME_MODE_NORMAL), 3);
    EXPECT_EQ(data->getMaxLevel(GAME_MODE_NORMAL), 7) << "the maximum only grows";
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), 200) << "the score at the level's start";
    EXPECT_FLOAT_EQ(data->getLastSpeed(GAME_MODE_NORMAL), 1.25f);
    EXPECT_EQ(data->getLastLifeCount(GAME_MODE_NORMAL), GameStats::START_LIVES);
    EXPECT_EQ(data->getLastHero(GAME_MODE_NORMAL), 0);
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_FALSE(data->hasSavedGame(GAME_MODE_RETRO));
}

} // namespace
} // namespace shelltest
