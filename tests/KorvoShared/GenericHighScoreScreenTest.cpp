#include "KorvoShared/GenericHighScoreScreen.h"
#include "KorvoShared/OnlineScore.h"
#include "KorvoShared/TypedScoreboard.h"

#include "Korvo/RefPtr.h"
#include "Korvo/Table.h"
#include "Korvo/UpdateContext.h"

#include "WidgetTestSupport.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Board = TypedScoreboard<OnlineScore, RankScoresDescendingOrder>;

RefPtr<Board> readyBoard(int records)
{
    RefPtr<Board> board = new Board("storyModeScores", 25);
    for (int i = 0; i < records; ++i) {
        RefPtr<Score> score = new OnlineScore("P" + std::to_string(i), 1000 - i, 1);
        board->addScore(score);
    }
    board->clearHighlight();
    board->setStatus(SB_READY);
    return board;
}

class HighScoreScreen : public ::testing::Test {
protected:
    HighScoreScreen()
    {
        m_table->setVisibleRowCount(10);
        m_screen->addChild(m_table);
        m_screen->addItem(m_table, "scoreTable");
    }

    // Steps are powers of two, so the timers add up exactly.
    void step(int frames, float dt = 0.0625f)
    {
        engine::UpdateContext context;
        context.dt = dt;
        for (int i = 0; i < frames; ++i)
            m_screen->update(&context);
    }

    testsupport::TestEngine m_engine;
    RefPtr<GenericHighScoreScreen> m_screen = new GenericHighScoreScreen;
    RefPtr<engine::Table> m_table = new engine::Table;
};

TEST_F(HighScoreScreen, HeldButtonRepeatsAfterItsDelay)
{
    m_screen->setScoreboard(readyBoard(25));
    ASSERT_EQ(m_table->getRowCount(), 25);

    m_screen->onButtonPressed("scoreScrollDown");
    EXPECT_EQ(m_table->getTopRow(), 1) << "one row at once";
    step(6); // 0.375 s
    EXPECT_EQ(m_table->getTopRow(), 1);
    step(1); // 0.4375 s: past the first delay
    EXPECT_EQ(m_table->getTopRow(), 2);
    m_screen->onButtonReleased("scoreScrollDown");
    step(20);
    EXPECT_EQ(m_table->getTopRow(), 2) << "the repetition stops at once";

    // Held long enough, it stops at the last full page.
    m_screen->onButtonPressed("scoreScrollDown");
    step(100);
    EXPECT_EQ(m_table->getTopRow(), 15);
    m_screen->onButtonReleased("scoreScrollDown");
    m_screen->onButtonPressed("scoreScrollUp");
    step(100);
    EXPECT_EQ(m_table->getTopRow(), 0);
    m_screen->onButtonReleased("scoreScrollUp");

    // Other buttons do not scroll.
    m_screen->onButtonPressed("back");
    step(20);
    EXPECT_EQ(m_table->getTopRow(), 0);
}

TEST_F(HighScoreScreen, ShortOrLoadingBoardsDoNotScroll)
{
    m_screen->setScoreboard(readyBoard(6));
    m_screen->onButtonPressed("scoreScrollDown");
    step(20);
    EXPECT_EQ(m_table->getTopRow(), 0);
    m_screen->onButtonReleased("scoreScrollDown");

    RefPtr<Board> loading = readyBoard(25);
    loading->setStatus(SB_LOADING);
    m_screen->setScoreboard(loading);
    m_screen->onButtonPressed("scoreScrollDown");
    EXPECT_EQ(m_table->getTopRow(), 0);
    EXPECT_EQ(m_table->getModel()->getStatusText(), "LOADING");
}

TEST_F(HighScoreScreen, AnotherBoardReplacesBoardAndModel)
{
    RefPtr<Board> first = readyBoard(3);
    m_screen->setScoreboard(first);
    RefPtr<engine::TableModel> firstModel = m_table->getModel();
    ASSERT_NE(firstModel, nullptr);
    EXPECT_EQ(firstModel->getCellText(0, "player"), "P0");

    RefPtr<Board> second = readyBoard(5);
    m_screen->setScoreboard(second);
    EXPECT_NE(m_table->getModel(), firstModel.get());
    EXPECT_EQ(m_table->getRowCount(), 5);
    EXPECT_EQ(firstModel->getRefCount(), 1) << "the screen and the table let the old model go";
    EXPECT_EQ(m_screen->getScoreboard(), second.get());
}

TEST(HighScoreScreenFromALayout, ANegativeRowCountShowsNoRowsAndScrollsSafely)
{
    testsupport::TestEngine engine;
    widgettest::addFont(engine, "f", 10, 20);
    engine.addFile("res/screenLayouts/scores.xml",
        "<screen><table name='scoreTable' font='fonts/f.xml' rows='-2147483648'/></screen>");
    RefPtr<GenericHighScoreScreen> screen = new GenericHighScoreScreen;
    ASSERT_TRUE(screen->load("res/screenLayouts/scores.xml"));
    auto* table = dynamic_cast<engine::Table*>(screen->findItem("scoreTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getVisibleRowCount(), 0);

    screen->setScoreboard(readyBoard(3));
    screen->onButtonPressed("scoreScrollDown");
    engine::UpdateContext context;
    context.dt = 0.25f;
    for (int i = 0; i < 20; ++i)
        screen->update(&context);
    EXPECT_GE(table->getTopRow(), 0);
    EXPECT_LE(table->getTopRow(), 3);
}

TEST(HighScoreScreenWithoutTable, KeepsTheBoardAndScrollsNothing)
{
    testsupport::TestEngine engine;
    RefPtr<GenericHighScoreScreen> screen = new GenericHighScoreScreen;
    RefPtr<Board> board = readyBoard(25);
    screen->setScoreboard(board);
    EXPECT_EQ(screen->getScoreboard(), board.get());
    screen->onButtonPressed("scoreScrollDown");
    engine::UpdateContext context;
    context.dt = 1.0f;
    screen->update(&context);
}

} // namespace
