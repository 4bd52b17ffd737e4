#include "KorvoShared/OnlineScore.h"
#include "KorvoShared/ScoreboardTableModel.h"
#include "KorvoShared/TypedScoreboard.h"

#include "Korvo/Mutex.h"
#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Thread.h"
#include "Korvo/UrlConnection.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Board = TypedScoreboard<OnlineScore, RankScoresDescendingOrder>;

struct Entry {
    std::string player;
    int points;
    int rank;
    bool operator==(const Entry& other) const
    {
        return player == other.player && points == other.points && rank == other.rank;
    }
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << e.player << ' ' << e.points << " #" << e.rank;
}

std::vector<Entry> entries(Scoreboard& board)
{
    std::vector<Entry> result;
    for (int i = 0; i < board.size(); ++i) {
        auto* score = static_cast<OnlineScore*>(board.getScore(i));
        result.push_back({ score->getPlayer(), score->getPoints(), score->getRank() });
    }
    return result;
}

RefPtr<Board> boardOf(int maxEntries, const std::vector<std::pair<std::string, int>>& scores)
{
    RefPtr<Board> board = new Board("test", maxEntries);
    for (const auto& s : scores) {
        RefPtr<Score> score = new OnlineScore(s.first, s.second, 1);
        EXPECT_TRUE(board->addScore(score)) << s.first;
    }
    return board;
}

TEST(Scoreboard, RankingAndInsertion)
{
    const struct {
        const char* what;
        int maxEntries;
        std::vector<std::pair<std::string, int>> before;
        int newPoints;
        int expectedRank;
        std::vector<Entry> after;
        int highlight;
    } cases[] = {
        { "a tie goes after the equal entry and the last one drops", 3,
            { { "A", 100 }, { "B", 80 }, { "C", 50 } }, 80, 3,
            { { "A", 100, 1 }, { "B", 80, 2 }, { "new", 80, 3 } }, 2 },
        { "a new best moves everyone down", 3, { { "A", 100 }, { "B", 80 }, { "C", 50 } }, 120, 1,
            { { "new", 120, 1 }, { "A", 100, 2 }, { "B", 80, 3 } }, 0 },
        { "a tie with the last place of a full board stays out", 3,
            { { "A", 100 }, { "B", 80 }, { "C", 50 } }, 50, 0,
            { { "A", 100, 1 }, { "B", 80, 2 }, { "C", 50, 3 } }, -1 },
        { "a board with room appends", 3, { { "A", 100 }, { "B", 80 } }, 10, 3,
            { { "A", 100, 1 }, { "B", 80, 2 }, { "new", 10, 3 } }, 2 },
        { "an empty board gives rank 1", 25, {}, -7, 1, { { "new", -7, 1 } }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Board> board = boardOf(c.maxEntries, c.before);
        board->clearHighlight();
        RefPtr<OnlineScore> score = new OnlineScore("new", c.newPoints, 1);
        EXPECT_EQ(board->getRankFor(score), c.expectedRank);
        EXPECT_EQ(board->addScore(score), c.expectedRank > 0);
        EXPECT_EQ(entries(*board), c.after);
        EXPECT_EQ(board->getHighlightIndex(), c.highlight);
        EXPECT_LE(board->size(), c.maxEntries);
    }
}

TEST(Scoreboard, RecordsWithRanksAreInsertedByRank)
{
    RefPtr<Board> board = new Board("online", 10);
    const std::pair<const char*, int> arriving[]
        = { { "first", 1 }, { "second", 2 }, { "third", 2 }, { "fourth", 4 } };
    for (const auto& a : arriving) {
        RefPtr<OnlineScore> score = new OnlineScore(a.first, 0, 0);
        score->setRank(a.second);
        EXPECT_TRUE(board->insert(score));
    }
    // The second record of rank 2 goes before the first one.
    EXPECT_EQ(entries(*board),
        (std::vector<Entry> {
            { "first", 0, 1 }, { "third", 0, 2 }, { "second", 0, 3 }, { "fourth", 0, 4 } }));

    board->setHighlightRank(3);
    EXPECT_EQ(board->getHighlightIndex(), 2);
    board->setHighlightRank(9);
    EXPECT_EQ(board->getHighlightIndex(), -1);
}

TEST(Scoreboard, InsertBeyondTheLengthIsRefusedAndHugeRanksDoNotOverflow)
{
    RefPtr<Board> full = boardOf(2, { { "A", 100 }, { "B", 80 } });
    RefPtr<OnlineScore> late = new OnlineScore("late", 1, 1);
    late->setRank(7);
    EXPECT_FALSE(full->insert(late));
    EXPECT_EQ(late->getRefCount(), 1) << "the caller keeps a refused record";
    EXPECT_EQ(full->size(), 2);

    // A rank from the server at the top of the range renumbers the entries
    // after it without wrapping.
    RefPtr<Board> board = new Board("online", 5);
    for (const char* name : { "x", "y" }) {
        RefPtr<OnlineScore> score = new OnlineScore(name, 0, 0);
        score->setRank(INT_MAX);
        EXPECT_TRUE(board->insert(score));
    }
    EXPECT_EQ(entries(*board), (std::vector<Entry> { { "y", 0, INT_MAX }, { "x", 0, INT_MAX } }));
}

TEST(Scoreboard, DownloadWithoutConnectionEndsInError)
{
    RefPtr<Board> board = new Board("S", 201);
    EXPECT_EQ(board->getStatus(), SB_CREATED);
    EXPECT_FALSE(board->startDownload(nullptr));
    EXPECT_EQ(board->getStatus(), SB_ERROR);
}

// Runs every thread inside start(), so a download that is let through
// completes at once.
class InlineThread : public engine::Thread {
public:
    explicit InlineThread(engine::Runnable* body)
        : engine::Thread(body)
    {
    }
    bool start() override
    {
        run();
        return true;
    }
    int32_t run() override { return m_runnable ? m_runnable->run() : 0; }
};

class InlineThreadEngine : public testsupport::TestEngine {
public:
    engine::Thread* createThread(engine::Runnable* body) override { return new InlineThread(body); }
};

class CountingConnection : public engine::UrlConnection {
public:
    bool connect() override
    {
        ++connects;
        return false;
    }
    engine::InputStream* getInputStream() override { return nullptr; }
    int connects = 0;
};

TEST(Scoreboard, WithoutItsLockNoDownloadStarts)
{
    InlineThreadEngine engine;
    engine::Mutex::setCreateFunctionForTesting([]() -> SDL_mutex* { return nullptr; });
    RefPtr<Board> board = new Board("S", 201);
    engine::Mutex::setCreateFunctionForTesting(nullptr);
    EXPECT_NE(engine.errors().find("Unable to create a mutex"), std::string::npos) << engine.errors();

    RefPtr<CountingConnection> connection = new CountingConnection;
    EXPECT_FALSE(board->startDownload(connection.get()));
    EXPECT_EQ(board->getStatus(), SB_ERROR);
    EXPECT_EQ(connection->connects, 0) << "a download ran without the lock";

    // With its lock, the same board downloads (and fails on this connection).
    RefPtr<Board> locked = new Board("S", 201);
    EXPECT_TRUE(locked->startDownload(connection.get()));
    EXPECT_EQ(connection->connects, 1);
    EXPECT_EQ(locked->getStatus(), SB_ERROR);
}

TEST(OnlineScore, FieldMaps)
{
    OnlineScore score("Ann Lee", 12345, 3);
    score.setRank(2);

    engine::Params stored;
    score.write(stored);
    EXPECT_EQ(stored.getString("rank", ""), "2");
    EXPECT_EQ(stored.getString("player", ""), "Ann Lee");
    EXPECT_EQ(stored.getString("points", ""), "12345");
    EXPECT_EQ(stored.getString("level", ""), "3");

    engine::Params shown;
    score.writeDisplay(shown);
    EXPECT_EQ(shown.getString("rank", ""), "2. ");
    EXPECT_EQ(shown.getString("points", ""), "12,345");
    EXPECT_EQ(shown.getString("level", ""), "(3)");

    OnlineScore copy;
    copy.read(stored);
    EXPECT_EQ(copy.getPlayer(), "Ann Lee");
    EXPECT_EQ(copy.getPoints(), 12345);
    EXPECT_EQ(copy.getLevel(), 3);
    EXPECT_EQ(copy.getRank(), 2);

    // Missing fields keep what the record had.
    engine::Params partial;
    partial.set("points", "7");
    copy.read(partial);
    EXPECT_EQ(copy.getPlayer(), "Ann Lee");
    EXPECT_EQ(copy.getPoints(), 7);

    engine::Params defaults;
    copy.writeDefaults(defaults);
    EXPECT_EQ(defaults.getString("player", "x"), "");
    EXPECT_EQ(defaults.getString("points", ""), "0");
    EXPECT_EQ(defaults.getString("rank", ""), "0");
}

TEST(ScoreboardTableModel, StatusTextsAndNoRowsUnlessReady)
{
    RefPtr<Board> board = boardOf(25, { { "A", 100 } });
    RefPtr<ScoreboardTableModel> model = new ScoreboardTableModel(board);
    const struct {
        ScoreboardStatus status;
        const char* text;
        bool ready;
    } cases[]
        = { { SB_CREATED, "CREATED", false }, { SB_LOADING, "LOADING", false }, { SB_ERROR, "ERROR", false },
              { static_cast<ScoreboardStatus>(7), ">_<", false }, { SB_READY, "READY", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        board->setStatus(c.status);
        EXPECT_EQ(model->getStatusText(), c.text);
        EXPECT_EQ(model->isReady(), c.ready);
        EXPECT_EQ(model->getRowCount(), c.ready ? 1 : 0);
        EXPECT_EQ(model->getCellText(0, "player"), c.ready ? "A" : "O_o");
        EXPECT_EQ(model->getHighlightRow(), c.ready ? 0 : -1);
    }

    RefPtr<Board> empty = new Board("empty", 25);
    empty->setStatus(SB_READY);
    RefPtr<ScoreboardTableModel> emptyModel = new ScoreboardTableModel(empty);
    EXPECT_TRUE(emptyModel->isReady());
    EXPECT_EQ(emptyModel->getRowCount(), 0);
}

TEST(ScoreboardTableModel, CellsAndTheirCache)
{
    RefPtr<Board> board = boardOf(25, { { "Ann", 12345 }, { "Bo", 800 } });
    board->setStatus(SB_READY);
    RefPtr<ScoreboardTableModel> model = new ScoreboardTableModel(board);

    EXPECT_EQ(model->getCellText(0, "rank"), "1. ");
    EXPECT_EQ(model->getCellText(0, "player"), "Ann");
    EXPECT_EQ(model->getCellText(0, "points"), "12,345");
    EXPECT_EQ(model->getCellText(0, "level"), "(1)");
    EXPECT_EQ(model->getCellText(0, "bonus"), "O_o");
    EXPECT_EQ(model->getCellText(1, "player"), "Bo");
    EXPECT_EQ(model->getCellText(2, "player"), "O_o");
    EXPECT_EQ(model->getCellText(-1, "rank"), "O_o");

    // The board changes under a cached row: the row shows the new record.
    EXPECT_EQ(model->getCellText(0, "player"), "Ann");
    board->clear();
    RefPtr<OnlineScore> other = new OnlineScore("Cy", 5, 2);
    ASSERT_TRUE(board->addScore(other));
    EXPECT_EQ(model->getCellText(0, "player"), "Cy");
    EXPECT_EQ(model->getCellText(0, "points"), "5");
    board->clear();
    EXPECT_EQ(model->getCellText(0, "player"), "O_o");
}

} // namespace
