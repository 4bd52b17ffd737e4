#include "KorvoShared/ScoreboardMgr.h"
#include "KorvoShared/OnlineScore.h"
#include "KorvoShared/ScoreboardTableModel.h"
#include "KorvoShared/TypedScoreboard.h"

#include "Korvo/RefPtr.h"

#include "StoreTestSupport.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace storetest;
using Board = TypedScoreboard<OnlineScore, RankScoresDescendingOrder>;

const char* const kBoards = "Zentarium/Wobbadoo!/scoreboards";

std::vector<std::string> players(Scoreboard& board)
{
    std::vector<std::string> names;
    for (int i = 0; i < board.size(); ++i)
        names.push_back(static_cast<OnlineScore*>(board.getScore(i))->getPlayer());
    return names;
}

std::vector<int> ranks(Scoreboard& board)
{
    std::vector<int> result;
    for (int i = 0; i < board.size(); ++i)
        result.push_back(board.getScore(i)->getRank());
    return result;
}

void add(Scoreboard& board, const std::string& player, int points, int level = 1)
{
    RefPtr<Score> score = new OnlineScore(player, points, level);
    ASSERT_TRUE(board.addScore(score));
}

class ScoreboardStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_mgr.open("Zentarium", "Wobbadoo!")); }

    fs::path boardKey(const std::string& name) const { return m_store.userKey(kBoards) / name; }

    FreshStore m_store;
    HeadlessEngine m_engine;
    ScoreboardMgr m_mgr;
};

TEST_F(ScoreboardStore, SaveAndLoadRoundTrip)
{
    RefPtr<Board> board = new Board("storyModeScores", 25);
    add(*board, "Ann", 300, 4);
    add(*board, "Bo", 500, 6);
    add(*board, "Cy", 100, 2);
    ASSERT_TRUE(m_mgr.save(board));

    const fs::path key = boardKey("storyModeScores");
    EXPECT_EQ(readFile(key / "count"), "3");
    EXPECT_EQ(readFile(key / "000player"), "Bo");
    EXPECT_EQ(readFile(key / "000points"), "500");
    EXPECT_EQ(readFile(key / "000level"), "6");
    EXPECT_EQ(readFile(key / "000rank"), "1");
    EXPECT_EQ(readFile(key / "002player"), "Cy");
    EXPECT_EQ(readFile(key / "002rank"), "3");
    int values = 0;
    for (const auto& entry : fs::directory_iterator(key))
        values += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(values, 13);

    // A load replaces what the board holds.
    RefPtr<Board> loaded = new Board("storyModeScores", 25);
    add(*loaded, "stale", 900);
    ASSERT_TRUE(m_mgr.load(loaded));
    EXPECT_EQ(players(*loaded), (std::vector<std::string> { "Bo", "Ann", "Cy" }));
    EXPECT_EQ(ranks(*loaded), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(static_cast<OnlineScore*>(loaded->getScore(1))->getLevel(), 4);
    EXPECT_EQ(loaded->getStatus(), SB_READY);
    EXPECT_EQ(loaded->getHighlightIndex(), -1);

    // Loading twice still gives the stored board once.
    ASSERT_TRUE(m_mgr.load(loaded));
    EXPECT_EQ(loaded->size(), 3);

    // An empty board saves a count of 0 and blanks the old records, which
    // would otherwise be read back.
    RefPtr<Board> empty = new Board("storyModeScores", 25);
    ASSERT_TRUE(m_mgr.save(empty));
    EXPECT_EQ(readFile(key / "count"), "0");
    EXPECT_EQ(readFile(key / "000player"), "");
    EXPECT_EQ(readFile(key / "002points"), "");
    EXPECT_FALSE(fs::exists(key / "003points")) << "only stored records are blanked";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_mgr.load(loaded));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(loaded->isEmpty());
    EXPECT_EQ(loaded->getStatus(), SB_READY);
}

// The player's own table with a damaged count: every stored entry is read
// (never more than the table holds, never a blank row), and the count is
// reported once.
TEST_F(ScoreboardStore, EveryStoredEntryIsReadWhateverTheCountSays)
{
    const fs::path key = boardKey("storyModeScores");
    const struct {
        const char* name;
        const char* count; // null: no count stored
        int records;
        int expectedSize;
        const char* report;
    } cases[] = {
        { "garbled", "j\x01nk", 20, 20, "its count \"j?nk\" is damaged; the 20 entries stored are read" },
        { "missing", nullptr, 20, 20, "its count is missing; the 20 entries stored are read" },
        { "zero", "0", 20, 20, "its count \"0\" is damaged" },
        { "negative", "-1", 20, 20, "its count \"-1\" is damaged" },
        { "huge", "2147483647", 20, 20, "its count \"2147483647\" is damaged" },
        { "too short", "12", 20, 20, "its count \"12\" is damaged" },
        { "more than the table holds", "30", 30, 25, "its count \"30\" is damaged; the 25 entries" },
        { "right", "20", 20, 20, nullptr },
        { "nothing stored", nullptr, 0, 0, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(key);
        if (c.count)
            writeFile(key / "count", c.count);
        for (int i = 0; i < c.records; ++i) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%03d", i);
            writeFile(key / (std::string(prefix) + "player"), "Ann" + std::to_string(i));
            writeFile(key / (std::string(prefix) + "points"), std::to_string(10000 - 100 * i));
            writeFile(key / (std::string(prefix) + "level"), "7");
            writeFile(key / (std::string(prefix) + "rank"), std::to_string(i + 1));
        }
        RefPtr<Board> board = new Board("storyModeScores", 25);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(m_mgr.load(board));
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(board->size(), c.expectedSize);
        for (int i = 0; i < board->size(); ++i) {
            auto* score = static_cast<OnlineScore*>(board->getScore(i));
            EXPECT_EQ(score->getPlayer(), "Ann" + std::to_string(i));
            EXPECT_EQ(score->getPoints(), 10000 - 100 * i);
            EXPECT_EQ(score->getRank(), i + 1);
        }
        if (c.report) {
            EXPECT_EQ(errors.rfind("Score table Zentarium/Wobbadoo!/scoreboards/storyModeScores: ", 0), 0u)
                << errors;
            EXPECT_NE(errors.find(c.report), std::string::npos) << errors;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
    }
}

// A record with some of its fields stored takes the defaults for the rest;
// a record with none stored is not there.
TEST_F(ScoreboardStore, MissingFieldsTakeTheirDefaults)
{
    const fs::path key = boardKey("retroModeScores");
    writeFile(key / "count", "2");
    writeFile(key / "000player", "Ann");
    writeFile(key / "000points", "40");
    writeFile(key / "002points", "30");
    RefPtr<Board> board = new Board("retroModeScores", 25);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_mgr.load(board));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(board->size(), 2);
    auto* second = static_cast<OnlineScore*>(board->getScore(1));
    EXPECT_EQ(second->getPlayer(), "");
    EXPECT_EQ(second->getPoints(), 30);
    EXPECT_EQ(second->getLevel(), 0);
    EXPECT_EQ(second->getRank(), 2);
}

TEST_F(ScoreboardStore, FailuresAreReported)
{
    RefPtr<Board> board = new Board("storyModeScores", 25);
    add(*board, "Ann", 300);
    // A folder where a value's file belongs makes that write fail.
    fs::create_directories(boardKey("storyModeScores") / "000player");
    EXPECT_FALSE(m_mgr.save(board));
    EXPECT_EQ(readFile(boardKey("storyModeScores") / "000points"), "300")
        << "the other values are still written";

    RefPtr<Board> badName = new Board("..", 25);
    EXPECT_FALSE(m_mgr.save(badName));
    EXPECT_FALSE(m_mgr.load(badName));
    EXPECT_EQ(badName->getStatus(), SB_CREATED);

    EXPECT_TRUE(m_mgr.close());
    EXPECT_FALSE(m_mgr.close());
    EXPECT_FALSE(m_mgr.save(board));
    EXPECT_FALSE(m_mgr.load(board));
    EXPECT_EQ(board->size(), 1);
}

TEST(ScoreboardMgrOnline, UrlEncoding)
{
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        { "Jo & Al%+", "Jo%20%26%20Al%25%2B" },
        { "Zo\xc3\xab", "Zo%C3%AB" },
        { "a-b.c_d~09AZ", "a-b.c_d~09AZ" },
        { "x=1?y/z#", "x%3D1%3Fy%2Fz%23" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScoreboardMgr::urlEncode(c.plain), c.encoded) << c.plain;
}

TEST(ScoreboardMgrOnline, CheckValueVectors)
{
    // Pinned: the server applies the same mixing.
    const struct {
        int salt;
        const char* player;
        const char* game;
        int level;
        int points;
        const char* check;
    } cases[] = {
        { 1, "", "", 0, 0, "001A-1906426969A-1685897992" },
        { 7, "Jo & Al%+", "WBDO", 3, 12345, "007A-531784986A142420270" },
        { 999, "Zo\xc3\xab", "WBDO", 12, 2147483647, "999A2001461854A-2141806866" },
        { 500, "Bob", "WBDO", 1, -5, "500A1616418106A1992543201" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScoreboardMgr::makeCheckValue(c.salt, c.player, c.game, c.level, c.points), c.check)
            << c.player;
}

class ScoreboardOnline : public ::testing::Test {
protected:
    ScoreboardOnline()
    {
        m_mgr.setGameId("WBDO");
        m_mgr.setServerUrl(m_server.url("/scores"));
        m_engine->transferTimeoutMs = 5000;
    }

    static ScriptedReply list(const std::string& body, int status = 200)
    {
        ScriptedReply reply;
        reply.status = status;
        reply.reason = status == 200 ? "OK" : "Internal Server Error";
        reply.body = body;
        return reply;
    }

    // Downloads into the board and waits for the thread to finish.
    void downloadAndWait(Scoreboard* board)
    {
        ASSERT_TRUE(m_mgr.download(board));
        ASSERT_TRUE(waitUntilSettled(board));
    }

    FreshStore m_store;
    ScriptedHttpServer m_server;
    std::unique_ptr<HeadlessEngine> m_engine = std::make_unique<HeadlessEngine>();
    ScoreboardMgr m_mgr;
};

TEST_F(ScoreboardOnline, GoodListIsReadIntoTheBoard)
{
    m_server.addReply(
        list("<?xml version=\"1.0\"?>\n<highscores>"
             "<entry><name>Low</name><score>10</score><level>1</level></entry>"
             "<entry><name>High</name><score> 900</score><level>5</level><extra>x</extra></entry>"
             "<highlight>2</highlight></highscores>"));
    RefPtr<Board> board = new Board("S", 201);
    add(*board, "stale", 1);
    downloadAndWait(board);

    EXPECT_EQ(board->getStatus(), SB_READY);
    EXPECT_EQ(players(*board), (std::vector<std::string> { "High", "Low" }));
    EXPECT_EQ(ranks(*board), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(static_cast<OnlineScore*>(board->getScore(0))->getPoints(), 900);
    EXPECT_EQ(board->getHighlightIndex(), 1);
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_EQ(m_server.requests()[0], "GET /scores/globalhs.jsp?game=WBDO&mode=S HTTP/1.1");
}

TEST_F(ScoreboardOnline, RankedEntriesAndAFullBoard)
{
    m_server.addReply(list("<highscores><entry><name>A</name><score>9</score><rank>1</rank></entry>"
                           "<entry><name>B</name><score>8</score><rank>5</rank></entry>"
                           "<entry><name>C</name><score>7</score><rank>6</rank></entry>"
                           "<highlight>4</highlight></highscores>"));
    RefPtr<Board> board = new Board("R", 2);
    downloadAndWait(board);
    // B keeps its rank 5 on a board with room; C comes after a full board.
    EXPECT_EQ(board->getStatus(), SB_READY);
    EXPECT_EQ(players(*board), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(ranks(*board), (std::vector<int> { 1, 5 }));
    EXPECT_EQ(board->getHighlightIndex(), -1);
}

TEST_F(ScoreboardOnline, BadRepliesEndInError)
{
    const std::string goodBody = "<highscores><entry><name>A</name><score>9</score></entry></highscores>";
    ScriptedReply serverError = list(goodBody, 500);
    ScriptedReply otherRoot = list("<error><entry><name>A</name><score>9</score></entry></error>");
    ScriptedReply broken = list("<highscores><entry><name>A</name><score>9</score></entry>");
    ScriptedReply garbage = list("Service unavailable");
    ScriptedReply cut = list(goodBody);
    cut.bodyBytesToSend = goodBody.size() - 3;
    const struct {
        const char* what;
        ScriptedReply reply;
    } cases[] = { { "a 500 with a list as its body", serverError },
        { "a root other than highscores", otherRoot }, { "a list without its end", broken },
        { "no XML at all", garbage }, { "a reply cut short", cut } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.addReply(c.reply);
        RefPtr<Board> board = new Board("S", 201);
        downloadAndWait(board);
        EXPECT_EQ(board->getStatus(), SB_ERROR);
        if (c.reply.status != 200 || c.reply.body.compare(0, 7, "<error>") == 0) {
            EXPECT_TRUE(board->isEmpty());
        }
    }
}

TEST_F(ScoreboardOnline, EmptyListIsReady)
{
    m_server.addReply(list("<highscores/>"));
    RefPtr<Board> board = new Board("S", 201);
    downloadAndWait(board);
    EXPECT_EQ(board->getStatus(), SB_READY);
    EXPECT_TRUE(board->isEmpty());
}

TEST_F(ScoreboardOnline, RefusedConnectionAndStalledReply)
{
    RefPtr<Board> board = new Board("S", 201);
    m_mgr.setServerUrl("http://127.0.0.1:" + std::to_string(ScriptedHttpServer::closedPort()) + "/");
    downloadAndWait(board);
    EXPECT_EQ(board->getStatus(), SB_ERROR);

    ScriptedReply stalled = list("<highscores/>");
    stalled.holdBody = true;
    m_server.addReply(stalled);
    m_mgr.setServerUrl(m_server.url("/"));
    m_engine->transferTimeoutMs = 300;
    downloadAndWait(board);
    EXPECT_EQ(board->getStatus(), SB_ERROR);
    EXPECT_TRUE(board->isEmpty());
}

TEST_F(ScoreboardOnline, NoServerUrlSendsNothing)
{
    m_mgr.setServerUrl("");
    RefPtr<Board> board = new Board("S", 201);
    add(*board, "stale", 1);
    EXPECT_FALSE(m_mgr.download(board));
    EXPECT_EQ(board->getStatus(), SB_ERROR);
    EXPECT_TRUE(board->isEmpty());
    RefPtr<OnlineScore> score = new OnlineScore("Ann", 10, 1);
    EXPECT_FALSE(m_mgr.upload(board, score));
    EXPECT_EQ(board->getStatus(), SB_ERROR);
    EXPECT_TRUE(m_engine->urls.empty());
    EXPECT_EQ(m_server.connectionCount(), 0u);
}

TEST(ScoreboardOnlineWithoutThreads, RequestsThatCannotStartAnswerFalse)
{
    // The engine hands out no download thread.
    struct NoThreadEngine : HeadlessEngine {
        engine::Thread* createThread(engine::Runnable*) override { return nullptr; }
    };
    FreshStore store;
    NoThreadEngine engine;
    ScoreboardMgr mgr;
    mgr.setGameId("WBDO");
    mgr.setServerUrl("http://127.0.0.1:" + std::to_string(ScriptedHttpServer::closedPort()) + "/");

    RefPtr<Board> board = new Board("S", 201);
    EXPECT_FALSE(mgr.download(board));
    EXPECT_EQ(board->getStatus(), SB_ERROR);
    RefPtr<OnlineScore> score = new OnlineScore("Ann", 10, 1);
    EXPECT_FALSE(mgr.upload(board, score));
    EXPECT_EQ(board->getStatus(), SB_ERROR);
}

TEST_F(ScoreboardOnline, UploadCarriesNameCheckValueAndPoints)
{
    m_server.addReply(list("<highscores><entry><name>Jo &amp; Al%+</name><score>12345</score><level>3</level>"
                           "<rank>1</rank></entry><highlight>1</highlight></highscores>"));
    RefPtr<Board> board = new Board("S", 201);
    RefPtr<OnlineScore> score = new OnlineScore("Jo & Al%+", 12345, 3);
    ASSERT_TRUE(m_mgr.upload(board, score));
    ASSERT_TRUE(waitUntilSettled(board));
    ASSERT_TRUE(m_server.waitForRequests(1));

    const std::string request = m_server.requests()[0];
    const std::string prefix = "GET /scores/addglobalhs.jsp?game=WBDO&mode=S&name=Jo%20%26%20Al%25%2B&score=";
    ASSERT_EQ(request.compare(0, prefix.size(), prefix), 0) << request;
    const std::string rest = request.substr(prefix.size());
    const size_t end = rest.find("&s=");
    ASSERT_NE(end, std::string::npos) << request;
    const std::string check = rest.substr(0, end);
    EXPECT_EQ(rest.substr(end), "&s=12345 HTTP/1.1");
    // The salt is fresh per posting; the rest follows from it and the
    // unencoded name.
    const int salt = std::stoi(check.substr(0, 3));
    EXPECT_GE(salt, 1);
    EXPECT_LE(salt, 999);
    EXPECT_EQ(check, ScoreboardMgr::makeCheckValue(salt, "Jo & Al%+", "WBDO", 3, 12345));

    EXPECT_EQ(board->getStatus(), SB_READY);
    EXPECT_EQ(players(*board), (std::vector<std::string> { "Jo & Al%+" }));
    EXPECT_EQ(board->getHighlightIndex(), 0);
}

TEST_F(ScoreboardOnline, LoadingBoardIsLeftAloneAndShowsNoRows)
{
    // Entries arrive in pieces while the main thread keeps asking the model.
    std::string body = "<highscores>";
    for (int i = 0; i < 40; ++i)
        body += "<entry><name>P" + std::to_string(i) + "</name><score>" + std::to_string(1000 - i)
            + "</score></entry>";
    body += "</highscores>";
    ScriptedReply reply = list(body);
    reply.holdBody = true;
    reply.bodyPieces = { 200, 200, 200, 200, 200, 200 };
    m_server.addReply(reply);

    RefPtr<Board> board = new Board("S", 201);
    RefPtr<ScoreboardTableModel> model = new ScoreboardTableModel(board);
    ASSERT_TRUE(m_mgr.download(board));
    ASSERT_EQ(board->getStatus(), SB_LOADING);

    // Refused while loading: nothing is sent, stored or cleared.
    EXPECT_FALSE(m_mgr.download(board));
    RefPtr<OnlineScore> score = new OnlineScore("Ann", 10, 1);
    EXPECT_FALSE(m_mgr.upload(board, score));
    EXPECT_TRUE(m_mgr.open("Zentarium", "Wobbadoo!"));
    EXPECT_FALSE(m_mgr.save(board));
    EXPECT_FALSE(m_mgr.load(board));
    EXPECT_EQ(m_engine->urls.size(), 1u);

    m_server.releaseHeld();
    // The status never goes back to SB_LOADING: whatever the model shows
    // must be matched by a board that is ready by now.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int polls = 0;
    while (board->getStatus() == SB_LOADING && std::chrono::steady_clock::now() < deadline) {
        ++polls;
        const bool rows = model->getRowCount() != 0;
        const bool cell = model->getCellText(0, "player") != "O_o";
        const bool highlight = model->getHighlightRow() != -1;
        if (rows || cell || highlight) {
            EXPECT_EQ(board->getStatus(), SB_READY) << "rows shown while loading";
            break;
        }
    }
    EXPECT_GT(polls, 0);
    ASSERT_TRUE(waitUntilSettled(board));
    EXPECT_EQ(model->getStatusText(), "READY");
    EXPECT_EQ(model->getRowCount(), 40);
    EXPECT_EQ(model->getCellText(39, "player"), "P39");
    EXPECT_EQ(m_server.connectionCount(), 1u);
}

TEST_F(ScoreboardOnline, ShutDownCancelsAndJoinsADownloadInFlight)
{
    ScriptedReply stalled = list("<highscores/>");
    stalled.holdBody = true;
    m_server.addReply(stalled);
    m_engine->transferTimeoutMs = 0; // the default 30 s: only the cancel ends it
    RefPtr<Board> board = new Board("S", 201);
    ASSERT_TRUE(m_mgr.download(board));
    ASSERT_TRUE(m_server.waitForRequests(1));

    const auto start = std::chrono::steady_clock::now();
    m_engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The thread has ended: the status is final and the board is ours alone.
    EXPECT_EQ(board->getStatus(), SB_ERROR);
    EXPECT_EQ(board->getRefCount(), 1);
}

} // namespace
