#include "progress/GameStats.h"

#include "Korvo/RefPtr.h"
#include "support/TestGameApp.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

std::string letters(const GameStats& stats)
{
    std::string held;
    for (int i = -1; i <= GameStats::LETTER_COUNT; ++i)
        held += stats.hasLetter(i) ? '1' : '0';
    return held;
}

TEST(GameStats, LettersFillTheWordWithItsTwoBs)
{
    GameStats stats;
    stats.addLetter('b');
    stats.addLetter('B');
    stats.addLetter('b');
    stats.addLetter('x');
    stats.addLetter('\0');
    // Indexes -1 and 5 always answer false.
    EXPECT_EQ(letters(stats), "0011000");
    EXPECT_FALSE(stats.hasAllLetters());

    for (const char* word : { "ubbra", "ARBBU", "BrAbU" }) {
        GameStats s;
        for (const char* c = word; *c; ++c)
            s.addLetter(*c);
        EXPECT_TRUE(s.hasAllLetters()) << word;
        s.clearLetters();
        EXPECT_EQ(letters(s), "0000000");
    }
}

TEST(GameStats, ScoreLivesRunsAndTime)
{
    GameStats stats;
    EXPECT_EQ(stats.getLives(), 3);
    stats.addScore(100, false);
    stats.addScore(50, true);
    EXPECT_EQ(stats.getScore(), 150);
    EXPECT_EQ(stats.getLevelScore(), 50);

    for (int i = 0; i < 5; ++i)
        stats.loseLife();
    EXPECT_EQ(stats.getLives(), 0);
    stats.addLives(2);
    EXPECT_EQ(stats.getLives(), 2);

    stats.recordRun(1, 4);
    stats.recordRun(2, 4); // equal: the first colour stays
    stats.recordRun(3, 2);
    EXPECT_EQ(stats.getBestRunLength(), 4);
    EXPECT_EQ(stats.getBestRunColor(), 1);
    stats.recordRun(2, 5);
    EXPECT_EQ(stats.getBestRunColor(), 2);

    stats.setLevelTime(-2.5f);
    EXPECT_EQ(stats.getLevelTime(), 0.0f);
    stats.setLevelTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(stats.getLevelTime(), 0.0f);
    stats.setLevelTime(12.5f);
    EXPECT_EQ(stats.getLevelTime(), 12.5f);

    stats.setThreshold(0, 7);
    stats.setThreshold(5, 7);
    stats.setThreshold(4, 900);
    EXPECT_EQ(stats.getThreshold(4), 900);
    EXPECT_EQ(stats.getThreshold(0), 0);
    EXPECT_EQ(stats.getThreshold(5), 0);
}

TEST(GameStats, ScoreArithmeticSaturates)
{
    const int max = GameStats::MAX_SCORE;
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    const struct {
        int score, points, expected;
    } cases[] = {
        { 0, 100, 100 },
        { max - 50, 100, max },
        { intMax, 100, max },
        { 100, intMax, max },
        { max, intMax, max },
        { 800, -500, 300 },
        { 100, -500, 0 },
        { intMin, -1, 0 },
        { 0, intMin, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameStats::addPoints(c.score, c.points), c.expected) << c.score << " + " << c.points;

    GameStats stats;
    stats.addScore(intMax, true);
    stats.addScore(intMax, true);
    EXPECT_EQ(stats.getScore(), max);
    EXPECT_EQ(stats.getLevelScore(), max);
    stats.addScore(intMin, false);
    EXPECT_EQ(stats.getScore(), 0);
    EXPECT_EQ(stats.getLevelScore(), max);
}

TEST(GameStats, ResetsKeepWhatTheyShould)
{
    RefPtr<GameStats> stats = new GameStats;
    stats->addScore(500, true);
    stats->loseLife();
    stats->addLetter('U');
    stats->recordRun(2, 6);
    stats->setMedal(3);
    stats->setThreshold(2, 40);
    stats->setUnlockedHero("Vaz");
    stats->setRetroUnlocked(true);
    stats->setLevelTime(30.0f);

    {
        testsupport::TestGameApp app;
        app.levelMedal = MEDAL_SILVER;
        stats->resetForLevel();
    }
    EXPECT_EQ(stats->getLevelStartScore(), 500);
    EXPECT_EQ(stats->getScore(), 500);
    EXPECT_EQ(stats->getLevelScore(), 0);
    EXPECT_EQ(stats->getBestRunLength(), 0);
    EXPECT_EQ(stats->getBestRunColor(), 2);
    EXPECT_EQ(stats->getMedal(), 0);
    EXPECT_EQ(stats->getPreviousMedal(), 2);
    EXPECT_EQ(stats->getUnlockedHero(), "");
    EXPECT_FALSE(stats->isRetroUnlocked());
    EXPECT_EQ(stats->getLives(), 2);
    EXPECT_TRUE(stats->hasLetter(0));
    EXPECT_EQ(stats->getLevelTime(), 30.0f);

    // Without an application there is no stored medal.
    stats->setMedal(MEDAL_GOLD);
    stats->resetForLevel();
    EXPECT_EQ(stats->getPreviousMedal(), MEDAL_NONE);

    stats->recordRun(1, 3);
    stats->setUnlockedHero("Rezu");
    stats->setRetroUnlocked(true);
    stats->setMedal(4);
    stats->resetForGame();
    EXPECT_EQ(stats->getScore(), 0);
    EXPECT_EQ(stats->getLives(), 3);
    EXPECT_EQ(stats->getLevelTime(), 0.0f);
    EXPECT_EQ(stats->getLevelStartScore(), 0);
    EXPECT_EQ(stats->getMedal(), 0);
    EXPECT_EQ(stats->getPreviousMedal(), 0);
    EXPECT_FALSE(stats->hasLetter(0));
    // Left for the level-end screens of the game just ended.
    EXPECT_EQ(stats->getBestRunLength(), 3);
    EXPECT_EQ(stats->getUnlockedHero(), "Rezu");
    EXPECT_TRUE(stats->isRetroUnlocked());
    EXPECT_EQ(stats->getThreshold(2), 40);
}

} // namespace
