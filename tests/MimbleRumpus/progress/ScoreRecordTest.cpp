#include "progress/RetroModeScore.h"
#include "progress/StoryModeScore.h"

#include "KorvoShared/TypedScoreboard.h"

#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoreRecords, ShowAndReadLikeOnlineScores)
{
    RefPtr<RetroModeScore> retro = new RetroModeScore("Ann", 12345, 7);
    engine::Params shown;
    retro->writeDisplay(shown);
    EXPECT_EQ(shown.getString("points", ""), "12,345");
    EXPECT_EQ(shown.getString("level", ""), "(7)");
    EXPECT_EQ(shown.getString("player", ""), "Ann");

    // A table row without a level reads as level 0.
    RefPtr<StoryModeScore> story = new StoryModeScore;
    engine::Params row;
    story->writeDefaults(row);
    row.set("player", "Bob");
    row.set("points", "900");
    story->read(row);
    EXPECT_EQ(story->getPlayer(), "Bob");
    EXPECT_EQ(story->getPoints(), 900);
    EXPECT_EQ(story->getLevel(), 0);
}

TEST(ScoreRecords, EachModeBoardMakesItsOwnRecords)
{
    TypedScoreboard<StoryModeScore, RankScoresDescendingOrder> storyBoard("story", 10);
    TypedScoreboard<RetroModeScore, RankScoresDescendingOrder> retroBoard("retro", 10);
    RefPtr<Score> a = storyBoard.createScore();
    RefPtr<Score> b = retroBoard.createScore();
    EXPECT_NE(dynamic_cast<StoryModeScore*>(a.get()), nullptr);
    EXPECT_EQ(dynamic_cast<RetroModeScore*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<RetroModeScore*>(b.get()), nullptr);
}

} // namespace
