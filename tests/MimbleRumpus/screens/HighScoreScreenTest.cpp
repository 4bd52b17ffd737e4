#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/Component.h"
#include "Korvo/Font.h"
#include "Korvo/Table.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/OnlineScore.h"
#include "KorvoShared/ScoreboardMgr.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "progress/RetroModeScore.h"
#include "progress/StoryModeScore.h"
#include "screens/HighScoreScreen.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace shelltest {
namespace {

struct Row {
    std::string player;
    int points;
    int level;
    int rank;
    bool operator==(const Row& o) const
    {
        return player == o.player && points == o.points && level == o.level && rank == o.rank;
    }
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.rank << ". " << row.player << " " << row.points << " (" << row.level << ")";
}

std::vector<Row> rows(const Scoreboard* board)
{
    std::vector<Row> out;
    for (int i = 0; i < board->size(); ++i) {
        auto* score = static_cast<OnlineScore*>(board->getScore(i));
        out.push_back({ score->getPlayer(), score->getPoints(), score->getLevel(), score->getRank() });
    }
    return out;
}

std::vector<Row> defaults(const std::string& player)
{
    std::vector<Row> out;
    for (int i = 0; i < 20; ++i)
        out.push_back({ player, 10000 - 500 * i, 5, i + 1 });
    return out;
}

// What the store holds for a local board, read through a fresh board.
template <class Board> std::vector<Row> stored(const char* name)
{
    RefPtr<Scoreboard> board = new Board(name, 25);
    ScoreboardMgr::getInstance()->load(board);
    return rows(board);
}

bool waitWhileLoading(Scoreboard* board)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (board->getStatus() == SB_LOADING) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ScriptedReply scoreList(const std::string& entries)
{
    ScriptedReply reply;
    reply.body = "<highscores>" + entries + "</highscores>";
    return reply;
}

// In a band of the picture: the commonest colour (the background the text
// lies on) and how many pixels stand out from it clearly enough to read.
struct Band {
    sdldriver::Pixel background;
    int standingOut = 0;
};

Band readBand(const Picture& picture, int left, int top, int right, int bottom)
{
    std::map<uint32_t, int> counts;
    auto key = [](const sdldriver::Pixel& p) {
        return (static_cast<uint32_t>(p.r) << 16) | (static_cast<uint32_t>(p.g) << 8) | p.b;
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++counts[key(picture.at(x, y))];
    Band band;
    const auto commonest = std::max_element(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const uint32_t c = commonest->first;
    band.background = sdldriver::Pixel(
        static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 255);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            band.standingOut += colourDistance(picture.at(x, y), band.background) > 150;
    return band;
}

// The shell at its main menu with the player Ann, and the score server
// scripted.
class HighScoreTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
        m_screen = m_app->getScreens().getHighScoreScreen();
        ASSERT_NE(m_screen, nullptr);
        ScoreboardMgr::getInstance()->setServerUrl(m_server.url("/scores"));
    }

    void TearDown() override
    {
        // Nothing may still be reading from the server when it goes.
        for (int mode = 0; mode < 2; ++mode)
            EXPECT_TRUE(waitWhileLoading(m_screen->getBoard(mode, true)));
        ScoreboardMgr::getInstance()->setServerUrl("");
        ShellTest::TearDown();
    }

    std::string title()
    {
        auto* text = dynamic_cast<TextItem*>(m_screen->findItem("highScoreTitle"));
        return text ? text->getString() : "(no title)";
    }

    bool captionShown() { return m_screen->findItem("onlineScoreCaption")->isVisible(); }

    ScriptedHttpServer m_server;
    HighScoreScreen* m_screen = nullptr;
};

TEST_F(HighScoreTest, AFirstStartFillsBothLocalTablesAndWritesOnlyTheStoryTable)
{
    EXPECT_EQ(rows(m_screen->getBoard(0, false)), defaults("DOCTOR UBBRA"));
    EXPECT_EQ(rows(m_screen->getBoard(1, false)), defaults("DORID UBBRA"));
    EXPECT_EQ(stored<StoryModeScoreboard>("storyModeScores"), defaults("DOCTOR UBBRA"));
    EXPECT_TRUE(stored<RetroModeScoreboard>("retroModeScores").empty());

    // The next start reads the stored table and adds nothing to it.
    RefPtr<HighScoreScreen> again = new HighScoreScreen(m_app);
    again->addDefaultScores();
    EXPECT_EQ(rows(again->getBoard(0, false)), defaults("DOCTOR UBBRA"));
}

TEST_F(HighScoreTest, ALocalScoreGoesAfterAnEqualOneAndIsWritten)
{
    ASSERT_TRUE(m_screen->addLocalScore(0, 5000, 7));
    const std::vector<Row> board = rows(m_screen->getBoard(0, false));
    ASSERT_EQ(board.size(), 21u);
    EXPECT_EQ(board[10], (Row { "DOCTOR UBBRA", 5000, 5, 11 }));
    EXPECT_EQ(board[11], (Row { "Ann", 5000, 7, 12 }));
    EXPECT_EQ(board[12], (Row { "DOCTOR UBBRA", 4500, 5, 13 }));
    EXPECT_EQ(m_screen->getBoard(0, false)->getHighlightIndex(), 11);
    EXPECT_EQ(stored<StoryModeScoreboard>("storyModeScores"), board);

    // A retro score goes to the retro table, which is then written too.
    ASSERT_TRUE(m_screen->addLocalScore(1, 20000, 15));
    EXPECT_EQ(rows(m_screen->getBoard(1, false))[0], (Row { "Ann", 20000, 15, 1 }));
    EXPECT_EQ(stored<RetroModeScoreboard>("retroModeScores").size(), 21u);
}

TEST_F(HighScoreTest, AFullTableRefusesALowScoreAndTheStoreStaysAsItWas)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(m_screen->addLocalScore(0, 20000 + i, 9));
    const std::vector<Row> before = rows(m_screen->getBoard(0, false));
    ASSERT_EQ(before.size(), 25u);
    ASSERT_EQ(before.back().points, 1000);

    EXPECT_FALSE(m_screen->addLocalScore(0, 800, 3));
    // Equal to the lowest entry, it would go after it: outside the table.
    EXPECT_FALSE(m_screen->addLocalScore(0, 1000, 3));
    EXPECT_EQ(rows(m_screen->getBoard(0, false)), before);
    EXPECT_EQ(stored<StoryModeScoreboard>("storyModeScores"), before);

    // Nothing is recorded for no points or an unknown mode.
    EXPECT_FALSE(m_screen->addLocalScore(0, 0, 3));
    EXPECT_FALSE(m_screen->addLocalScore(0, -50, 3));
    EXPECT_FALSE(m_screen->addLocalScore(2, 50000, 3));
    EXPECT_EQ(stored<StoryModeScoreboard>("storyModeScores"), before);
}

// The player's own story table with its count damaged: a new start shows
// the player's entries, not the default table, and leaves them stored.
TEST_F(HighScoreTest, ADamagedCountNeverCostsThePlayerTheTable)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(m_screen->addLocalScore(0, 20000 + 100 * i, 4));
    const std::vector<Row> own = rows(m_screen->getBoard(0, false));
    ASSERT_EQ(own.size(), 25u);
    const std::filesystem::path count = m_dir
        / "config/Wobbadoo/Registry/HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/scoreboards/"
          "storyModeScores/count";
    ASSERT_TRUE(std::filesystem::exists(count));
    for (const char* damaged : std::vector<const char*> { "garbled", "", "0", "-1", "2147483647", nullptr }) {
        SCOPED_TRACE(damaged ? damaged : "(missing)");
        if (damaged)
            std::ofstream(count, std::ios::trunc) << damaged;
        else
            std::filesystem::remove(count);
        testing::internal::CaptureStderr();
        RefPtr<HighScoreScreen> again = new HighScoreScreen(m_app);
        again->addDefaultScores();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rows(again->getBoard(0, false)), own);
        EXPECT_EQ(stored<StoryModeScoreboard>("storyModeScores"), own);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("scoreboards/storyModeScores: its count"), std::string::npos) << errors;
    }
}

TEST_F(HighScoreTest, ResetBringsBackTheDefaultsInBothTables)
{
    ASSERT_TRUE(m_screen->addLocalScore(0, 12345, 2));
    ASSERT_TRUE(m_screen->addLocalScore(1, 12345, 2));
    m_screen->resetLocalScores();
    EXPECT_EQ(rows(m_screen->getBoard(0, false)), defaults("DOCTOR UBBRA"));
    EXPECT_EQ(rows(m_screen->getBoard(1, false)), defaults("DORID UBBRA"));
    EXPECT_EQ(stored<StoryModeScoreboard>("storyModeScores"), defaults("DOCTOR UBBRA"));
    // The retro table was written empty; its defaults live only in memory.
    EXPECT_TRUE(stored<RetroModeScoreboard>("retroModeScores").empty());
}

TEST_F(HighScoreTest, TheListsAndTheirTitles)
{
    m_server.addReply(scoreList("<entry><name>Zed</name><score>700</score><level>4</level></entry>"));
    const struct {
        int mode;
        bool global;
        const char* key;
    } cases[] = {
        { 0, false, "highScoreTitleNormal" },
        { 1, false, "highScoreTitleRetro" },
        { 1, true, "highScoreTitleRetroGlobal" },
        { 0, true, "highScoreTitleNormalGlobal" },
        { 7, false, "highScoreTitleNormal" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m_screen->showScores(c.mode, c.global);
        EXPECT_EQ(title(), m_app->getString(c.key));
        EXPECT_EQ(captionShown(), c.global);
        EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(c.mode, c.global));
        EXPECT_TRUE(waitWhileLoading(m_screen->getScoreboard()));
    }
    m_screen->setMode(1);
    EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(1, false));
    m_screen->setGlobal(true);
    EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(1, true));
    m_screen->setMode(0);
    EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(0, true));
}

TEST_F(HighScoreTest, AnOnlineListIsDownloadedOnceWhenFirstShown)
{
    m_server.addReply(scoreList("<entry><name>Zed</name><score>700</score><level>4</level></entry>"));
    m_screen->showScores(1, true);
    Scoreboard* retro = m_screen->getBoard(1, true);
    ASSERT_TRUE(waitWhileLoading(retro));
    ASSERT_EQ(retro->getStatus(), SB_READY);
    EXPECT_EQ(rows(retro), (std::vector<Row> { { "Zed", 700, 4, 1 } }));
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_EQ(m_server.requests()[0], "GET /scores/globalhs.jsp?game=WBDO&mode=R HTTP/1.1");

    m_screen->setGlobal(false);
    m_screen->setGlobal(true);
    m_screen->showScores(1, true);
    EXPECT_EQ(m_server.connectionCount(), 1u);
    EXPECT_EQ(rows(retro).size(), 1u);
}

TEST_F(HighScoreTest, AFailedDownloadIsTriedAgainOnTheNextShowing)
{
    ScriptedReply failure;
    failure.status = 500;
    failure.reason = "Internal Server Error";
    m_server.addReply(failure);
    m_server.addReply(scoreList("<entry><name>Zed</name><score>700</score></entry>"));
    Scoreboard* story = m_screen->getBoard(0, true);
    m_screen->showScores(0, true);
    ASSERT_TRUE(waitWhileLoading(story));
    EXPECT_EQ(story->getStatus(), SB_ERROR);
    m_screen->showScores(0, true);
    ASSERT_TRUE(waitWhileLoading(story));
    EXPECT_EQ(story->getStatus(), SB_READY);
    EXPECT_EQ(m_server.connectionCount(), 2u);
}

TEST_F(HighScoreTest, AnUploadOfNoPointsSendsNothing)
{
    m_server.addReply(scoreList("<entry><name>Ann</name><score>300</score><level>2</level></entry>"));
    m_screen->uploadScore(0, 0, 2);
    m_screen->uploadScore(1, -10, 2);
    m_screen->uploadScore(3, 300, 2);
    EXPECT_EQ(m_screen->getWaitingUploadCount(), 0);
    EXPECT_EQ(m_screen->getBoard(0, true)->getStatus(), SB_CREATED);
    EXPECT_EQ(m_screen->getBoard(1, true)->getStatus(), SB_CREATED);

    m_screen->uploadScore(1, 300, 2);
    Scoreboard* retro = m_screen->getBoard(1, true);
    ASSERT_TRUE(waitWhileLoading(retro));
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_EQ(m_server.connectionCount(), 1u);
    const std::string request = m_server.requests()[0];
    EXPECT_EQ(request.find("GET /scores/addglobalhs.jsp?game=WBDO&mode=R&name=Ann&score="), 0u) << request;
    EXPECT_NE(request.find("&s=300 HTTP/1.1"), std::string::npos) << request;
    EXPECT_EQ(rows(retro), (std::vector<Row> { { "Ann", 300, 2, 1 } }));
    // The local tables are not touched by a post.
    EXPECT_EQ(rows(m_screen->getBoard(1, false)), defaults("DORID UBBRA"));
}

TEST_F(HighScoreTest, APostWaitsForTheDownloadInFlightAndNoSecondDownloadStarts)
{
    ScriptedReply held = scoreList("<entry><name>Zed</name><score>900</score><level>8</level></entry>");
    held.holdBody = true;
    m_server.addReply(held);
    m_server.addReply(scoreList("<entry><name>Zed</name><score>900</score></entry>"
                                "<entry><name>Ann</name><score>400</score><level>3</level></entry>"));
    Scoreboard* story = m_screen->getBoard(0, true);

    m_screen->showScores(0, true);
    ASSERT_TRUE(m_server.waitForRequests(1));
    ASSERT_EQ(story->getStatus(), SB_LOADING);

    // Showing the list again and switching back and forth start nothing new
    // while the first download is running, and the post waits for it.
    m_screen->setGlobal(false);
    m_screen->setGlobal(true);
    m_screen->uploadScore(0, 400, 3);
    frame();
    EXPECT_EQ(m_screen->getWaitingUploadCount(), 1);
    EXPECT_EQ(m_server.connectionCount(), 1u);

    m_server.releaseHeld();
    ASSERT_TRUE(waitWhileLoading(story));
    EXPECT_EQ(rows(story), (std::vector<Row> { { "Zed", 900, 8, 1 } }));

    // The next frame sends the post; its reply becomes the list.
    frame();
    EXPECT_EQ(m_screen->getWaitingUploadCount(), 0);
    ASSERT_TRUE(m_server.waitForRequests(2));
    ASSERT_TRUE(waitWhileLoading(story));
    EXPECT_EQ(m_server.requests()[1].find("GET /scores/addglobalhs.jsp?game=WBDO&mode=S&name=Ann&"), 0u);
    EXPECT_EQ(rows(story), (std::vector<Row> { { "Zed", 900, 0, 1 }, { "Ann", 400, 3, 2 } }));
}

// The menu's and the popups' ways to the screen.
TEST_F(HighScoreTest, TheMenuShowsAndSwitchesTheLists)
{
    m_server.addReply(scoreList(""));
    m_app->onScreenEvent("scores");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_screen);
    EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(0, false));

    const struct {
        const char* event;
        int mode;
        bool global;
    } steps[] = {
        { "highScoreRetro", 1, false },
        { "highScoreGlobal", 1, true },
        { "highScoreNormal", 0, true },
        { "highScoreLocal", 0, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event);
        m_app->onScreenEvent(step.event);
        EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(step.mode, step.global));
        EXPECT_EQ(title(),
            m_app->getString(step.global
                    ? (step.mode ? "highScoreTitleRetroGlobal" : "highScoreTitleNormalGlobal")
                    : (step.mode ? "highScoreTitleRetro" : "highScoreTitleNormal")));
        EXPECT_TRUE(waitWhileLoading(m_screen->getScoreboard()));
    }

    // The reset asks first; confirmed, both tables hold the defaults again
    // and the menu comes back to the scores.
    ASSERT_TRUE(m_screen->addLocalScore(0, 99999, 4));
    m_app->onScreenEvent("highScoreReset");
    settle();
    ASSERT_NE(currentStateAs<PopupState>(), nullptr);
    m_app->onScreenEvent("highScoreResetConfirm");
    settle();
    frame();
    settle();
    EXPECT_EQ(rows(m_screen->getBoard(0, false)), defaults("DOCTOR UBBRA"));
    ASSERT_NE(currentStateAs<MenuState>(), nullptr);
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_screen);

    m_app->onScreenEvent("highScoreDone");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
}

TEST_F(HighScoreTest, AfterAPostTheMenuOpensOnTheOnlineListOfTheMode)
{
    m_server.addReply(scoreList(""));
    m_app->setGameMode(GAME_MODE_RETRO);
    m_app->setHighScoreFlag(2);
    m_app->getStateMgr().changeState(new MenuState(m_app));
    EXPECT_EQ(m_app->getHighScoreFlag(), 0);
    EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(1, true));
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_screen);

    m_app->setGameMode(GAME_MODE_NORMAL);
    m_app->setHighScoreFlag(1);
    m_app->getStateMgr().changeState(new MenuState(m_app));
    EXPECT_EQ(m_screen->getScoreboard(), m_screen->getBoard(0, false));
}

TEST_F(HighScoreTest, WithoutARunningGameNothingIsRecordedOrPosted)
{
    EXPECT_FALSE(m_app->addLocalHighScore(GAME_MODE_NORMAL));
    m_app->postOnlineHighScore(GAME_MODE_NORMAL);
    EXPECT_EQ(m_screen->getWaitingUploadCount(), 0);
    EXPECT_EQ(m_server.connectionCount(), 0u);
    EXPECT_EQ(rows(m_screen->getBoard(0, false)), defaults("DOCTOR UBBRA"));
}

// The line under an online list says what it waits for.
TEST_F(HighScoreTest, TheOnlineListSaysWhatItWaitsFor)
{
    auto* status = dynamic_cast<TextItem*>(m_screen->findItem("onlineStatusText"));
    ASSERT_NE(status, nullptr);
    m_app->onScreenEvent("scores");
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_screen);
    auto shows = [&](const char* key) {
        frame();
        EXPECT_EQ(m_screen->onlineStatusKey(), key);
        if (!*key)
            return !status->isVisible();
        return status->isVisible() && status->getString() == m_app->getString(key);
    };

    ScriptedReply held = scoreList("<entry><name>Zed</name><score>900</score></entry>");
    held.holdBody = true;
    m_server.addReply(held);
    ScriptedReply failure;
    failure.status = 500;
    failure.reason = "Internal Server Error";
    m_server.addReply(failure);
    m_server.addReply(scoreList(""));

    m_screen->showScores(0, false);
    EXPECT_TRUE(shows("")) << "a local list";

    m_screen->showScores(0, true);
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_TRUE(shows("onlineStatusLoading"));
    m_server.releaseHeld();
    ASSERT_TRUE(waitWhileLoading(m_screen->getBoard(0, true)));
    EXPECT_TRUE(shows("")) << "a list with scores";

    m_screen->showScores(1, true);
    ASSERT_TRUE(waitWhileLoading(m_screen->getBoard(1, true)));
    EXPECT_TRUE(shows("onlineStatusError"));
    m_screen->showScores(1, true);
    ASSERT_TRUE(waitWhileLoading(m_screen->getBoard(1, true)));
    EXPECT_TRUE(shows("onlineStatusEmpty"));

    ScoreboardMgr::getInstance()->setServerUrl("");
    m_screen->showScores(0, true);
    EXPECT_TRUE(shows("onlineStatusNoServer"));
    EXPECT_FALSE(m_app->getString("onlineStatusNoServer").empty());
    m_screen->showScores(0, false);
    EXPECT_TRUE(shows(""));
}

// Without a score server the online list says in the player's words that
// online scores are off, and its table shows nothing (no board status); in
// the local and the online list alike the title, the table and the buttons
// stay on the backdrop's panel.
TEST_F(HighScoreTest, WithoutAServerOnlineScoresAreOffAndEveryListFitsThePanel)
{
    ScoreboardMgr::getInstance()->setServerUrl("");
    m_app->onScreenEvent("scores");
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_screen);
    auto* table = dynamic_cast<engine::Table*>(m_screen->findItem("scoreTable"));
    auto* status = dynamic_cast<TextItem*>(m_screen->findItem("onlineStatusText"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(status, nullptr);

    const struct {
        const char* event;
        int mode;
        bool online;
    } cases[] = {
        { "highScoreLocal", 0, false },
        { "highScoreGlobal", 0, true },
        { "highScoreRetro", 1, true },
        { "highScoreLocal", 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " mode " + std::to_string(c.mode));
        m_app->onScreenEvent(c.event);
        frame();
        const Picture shown = drawFrame();
        keepPicture(shown, "high-scores-" + std::to_string(c.mode) + (c.online ? "-online" : "-local"));
        m_screen->setVisible(false);
        const Picture backdrop = drawFrame();
        m_screen->setVisible(true);
        EXPECT_EQ(changedOutside(shown, backdrop, kMenuPanel), 0) << "items off the panel";

        const engine::Vector2<float> origin = m_screen->getPosition()
            + engine::Vector2<float>(table->getBounds().left, table->getBounds().top);
        const int left = static_cast<int>(origin.x);
        const int top = static_cast<int>(origin.y);
        const Band rows = readBand(shown, left, top, left + static_cast<int>(table->getBounds().getWidth()),
            top + table->getFont()->getHeight() * table->getVisibleRowCount());
        if (!c.online) {
            EXPECT_GT(rows.standingOut, 40) << "the local table shows its scores";
            EXPECT_FALSE(status->isVisible());
            continue;
        }
        // The line stands in the table's place; without it nothing is there.
        EXPECT_TRUE(status->isVisible());
        status->setVisible(false);
        const Picture unsaid = drawFrame();
        status->setVisible(true);
        EXPECT_EQ(readBand(unsaid, left, top, left + static_cast<int>(table->getBounds().getWidth()),
                      top + table->getFont()->getHeight() * table->getVisibleRowCount())
                      .standingOut,
            0)
            << "the table shows a status such as ERROR";
        EXPECT_GT(rows.standingOut, 40) << "the line is drawn";
        EXPECT_EQ(status->getString(), m_app->getString("onlineStatusNoServer"));
        EXPECT_EQ(status->getString().find("ScoreServerURL"), std::string::npos)
            << "a setting's name is no word of the player's";
        EXPECT_EQ(m_server.connectionCount(), 0u);
    }
}

// The post prompt at the end of a game offers the post only with a score
// server; without one it says the score stays local, and its Enter or Y
// posts nothing.
TEST_F(HighScoreTest, ThePostIsOfferedOnlyWithAScoreServer)
{
    GenericScreen* prompt = m_app->getScreens().getPostOnlinePrompt();
    ASSERT_NE(prompt, nullptr);
    for (const bool server : { true, false }) {
        SCOPED_TRACE(server ? "with a server" : "without a server");
        ScoreboardMgr::getInstance()->setServerUrl(server ? m_server.url("/scores") : std::string());
        m_app->setHighScoreFlag(0);
        m_app->getStateMgr().changeState(new PopupState(m_app, prompt, new MenuState(m_app)));
        settle();
        ASSERT_EQ(currentPopupScreen(), prompt);
        const struct {
            const char* item;
            bool shown;
            bool button;
        } items[] = {
            { "messageText", server, false },
            { "postOnlineScoreYesBtn", server, true },
            { "postOnlineScoreNoBtn", server, true },
            { "localOnlyText", !server, false },
            { "localOnlyOkBtn", !server, true },
        };
        for (const auto& item : items) {
            SCOPED_TRACE(item.item);
            engine::Component* component = prompt->findItem(item.item);
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->isVisible(), item.shown);
            if (item.button) {
                EXPECT_EQ(component->isMouseEnabled(), item.shown) << "a hidden button takes no clicks";
            }
        }
        m_app->onScreenEvent("postOnlineScoreYes");
        EXPECT_EQ(m_app->getHighScoreFlag(), server ? 2 : 0);
        settle();
        frame();
        settle();
        ASSERT_NE(currentStateAs<MenuState>(), nullptr);
    }
}

// Every row the table holds is drawn in colours that stand out from the
// table's background, in the local and the online lists, the highlighted
// row (the player's new score) included; rows past the list's end are
// empty.
TEST_F(HighScoreTest, TheTablesRowsAreReadableOnTheirBackground)
{
    ASSERT_TRUE(m_screen->addLocalScore(0, 9700, 6));
    ASSERT_TRUE(m_screen->addLocalScore(0, 8200, 4));
    m_server.addReply(scoreList("<entry><name>Zed</name><score>900</score><level>8</level></entry>"
                                "<entry><name>Ann</name><score>400</score><level>3</level></entry>"
                                "<entry><name>Bo</name><score>350</score><level>2</level></entry>"));
    m_app->onScreenEvent("scores");
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_screen);
    auto* table = dynamic_cast<engine::Table*>(m_screen->findItem("scoreTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->getFont(), nullptr);

    const struct {
        const char* event;
        int filledRows;
    } cases[] = { { "highScoreLocal", 10 }, { "highScoreGlobal", 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        m_app->onScreenEvent(c.event);
        ASSERT_TRUE(waitWhileLoading(m_screen->getScoreboard()));
        ASSERT_EQ(m_screen->getScoreboard()->getStatus(), SB_READY);
        frame();
        const Picture picture = drawFrame();
        // The table's bounds lie in the screen's frame, which is at rest.
        const engine::Vector2<float> origin = m_screen->getPosition()
            + engine::Vector2<float>(table->getBounds().left, table->getBounds().top);
        const int rowHeight = table->getFont()->getHeight();
        const int left = static_cast<int>(origin.x);
        const int right = left + static_cast<int>(table->getBounds().getWidth());
        for (int row = 0; row < table->getVisibleRowCount(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const int top = static_cast<int>(origin.y) + row * rowHeight;
            const Band band = readBand(picture, left, top, right, top + rowHeight);
            if (row < c.filledRows)
                EXPECT_GT(band.standingOut, 40) << "a row with a score shows no readable text";
            else
                EXPECT_EQ(band.standingOut, 0) << "a row past the list's end is not empty";
        }
    }
}

} // namespace
} // namespace shelltest
