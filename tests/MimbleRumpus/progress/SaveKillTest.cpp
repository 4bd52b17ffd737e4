// The game's saves ended by SIGKILL at random points: a child process saves
// progress, options and the local score table over and over, as the game
// does, and tells the test after each save that returned; the test kills it
// at a random moment, then reads the store as the next start of the game
// would. Whatever was saved before the kill is still there (or the save in
// flight, whole), and every value still reads.
#include "progress/MimbleRumpusGameOptions.h"
#include "progress/StoryModeScore.h"
#include "progress/UserGameData.h"
#include "screens/HighScoreScreen.h"

#include "KorvoShared/ScoreboardMgr.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"

#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"

#include "KorvoShared/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace storetest;

const char* const kPublisher = "Zentarium";
const char* const kProduct = "Wobbadoo!";
const char* const kPlayer = "Kim";
const int kMode = 0;

// What the save of generation g stores; every field tells its generation.
int scoreOf(int g)
{
    return g * 10;
}
int livesOf(int g)
{
    return g % 5 + 1;
}
int pointsOf(int g)
{
    return g * 100 + 7;
}
bool mouseOf(int g)
{
    return (g & 1) != 0;
}
bool tipsOf(int g)
{
    return (g & 2) != 0;
}
bool arrowsOf(int g)
{
    return (g & 4) != 0;
}

// The child: opens the store as the game does and saves generation after
// generation from the one after what it finds, writing each generation's
// number to `out` once all of its saves returned. It never returns.
[[noreturn]] void saveForever(int out)
{
    HeadlessEngine engine;
    UserMgr* users = UserMgr::getInstance();
    users->open(kPublisher, kProduct);
    ScoreboardMgr::getInstance()->open(kPublisher, kProduct);
    RefPtr<UserGameData> data = new UserGameData(users);
    data->load();
    RefPtr<MimbleRumpusGameOptions> options = new MimbleRumpusGameOptions(kProduct);
    options->load();
    RefPtr<HighScoreScreen> scores = new HighScoreScreen(nullptr);

    for (int g = std::max(data->getLastLevel(kMode), 0) + 1;; ++g) {
        data->setLastLevel(kMode, g);
        data->setLastScore(kMode, scoreOf(g));
        data->setLastLifeCount(kMode, livesOf(g));
        data->raiseMaxLevel(kMode, g);
        const bool saved = data->save();
        options->setMouseEnabled(mouseOf(g));
        options->setTipsEnabled(tipsOf(g));
        options->setHelperArrowsEnabled(arrowsOf(g));
        const bool optionsSaved = options->save();
        const bool scored = scores->addLocalScore(kMode, pointsOf(g), g);
        if (!saved || !optionsSaved || !scored || write(out, &g, sizeof g) != sizeof g)
            _exit(3);
    }
}

// What the store holds, as the game reads it.
struct Stored {
    int game = -1; // the saved game's generation, -1 for none
    std::vector<int> scores; // the score table's generations, top first
    bool mouse = true;
    bool tips = true;
    bool arrows = true;
};

class SaveKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        RefPtr<UserInfo> user = new UserInfo;
        user->setName(kPlayer);
        ASSERT_TRUE(UserMgr::getInstance()->open(kPublisher, kProduct));
        ASSERT_TRUE(UserMgr::getInstance()->addUser(user));
        UserMgr::getInstance()->close();
    }

    // Reads the store as the next start does; each part must be whole.
    Stored read()
    {
        Stored stored;
        testing::internal::CaptureStderr();
        UserMgr* users = UserMgr::getInstance();
        EXPECT_TRUE(users->open(kPublisher, kProduct));
        EXPECT_EQ(users->getUserCount(), 1);
        UserInfo* user = users->getActiveUser();
        EXPECT_TRUE(user && user->getName() == kPlayer);

        // The saved game is signed as one: its fields are of one generation.
        RefPtr<UserGameData> data = new UserGameData(users);
        data->load();
        stored.game = data->getLastLevel(kMode);
        if (stored.game > 0) {
            EXPECT_EQ(data->getLastScore(kMode), scoreOf(stored.game));
            EXPECT_EQ(data->getLastLifeCount(kMode), livesOf(stored.game));
            EXPECT_EQ(data->getMaxLevel(kMode), stored.game);
        }

        RefPtr<MimbleRumpusGameOptions> options = new MimbleRumpusGameOptions(kProduct);
        options->load();
        stored.mouse = options->isMouseEnabled();
        stored.tips = options->isTipsEnabled();
        stored.arrows = options->isHelperArrowsEnabled();

        // Every record of the score table is whole.
        ScoreboardMgr* scores = ScoreboardMgr::getInstance();
        EXPECT_TRUE(scores->open(kPublisher, kProduct));
        RefPtr<StoryModeScoreboard> board = new StoryModeScoreboard("storyModeScores", 25);
        EXPECT_TRUE(scores->load(board.get()));
        for (int i = 0; i < board->size(); ++i) {
            RefPtr<engine::Params> fields = new engine::Params;
            board->getScore(i)->write(*fields);
            const int level = fields->getInt("level", -1);
            EXPECT_EQ(fields->getInt("points", -1), pointsOf(level)) << "row " << i;
            EXPECT_EQ(fields->getString("player", ""), kPlayer) << "row " << i;
            stored.scores.push_back(level);
        }
        scores->close();
        users->close();

        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Nothing is left to finish: the opens above wrote out any journal.
        for (const auto& entry : fs::recursive_directory_iterator(store.dir()))
            EXPECT_NE(entry.path().filename(), ".journal") << entry.path();
        return stored;
    }

    FreshStore store;
    HeadlessEngine engine;
};

TEST_F(SaveKill, EverySaveThatReturnedSurvivesAKillAtAnyPoint)
{
    unsigned seed = std::random_device()();
    if (const char* text = std::getenv("WOBBADOO_KILL_SEED"))
        seed = static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    std::printf("SaveKill seed %u (WOBBADOO_KILL_SEED repeats it)\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    Stored before;
    int kills = 0;
    int committedSaves = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            saveForever(pipeFds[1]);
        }
        close(pipeFds[1]);
        // The kill lands after a few whole generations, somewhere within the
        // next one (a generation's saves take a millisecond or so); the pause
        // only picks that point.
        const int generations = std::uniform_int_distribution<int>(0, 3)(random);
        int last = -1;
        for (int i = 0, g = 0; i < generations && ::read(pipeFds[0], &g, sizeof g) == sizeof g; ++i)
            last = g;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // All the child said before it died was committed.
        for (int g = 0; ::read(pipeFds[0], &g, sizeof g) == sizeof g;)
            last = g;
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;
        ++kills;

        // Each part holds the last generation whose saves returned (what
        // was there before when none did) or the one in flight, whole.
        const int first = std::max(before.game, 0) + 1;
        const int inFlight = last < 0 ? first : last + 1;
        Stored committed = before;
        if (last >= 0) {
            committedSaves += last - first + 1;
            committed.game = last;
            committed.mouse = mouseOf(last);
            committed.tips = tipsOf(last);
            committed.arrows = arrowsOf(last);
            for (int g = first; g <= last; ++g)
                committed.scores.insert(committed.scores.begin(), g);
            if (committed.scores.size() > 25)
                committed.scores.resize(25);
        }
        std::vector<int> newer = committed.scores;
        newer.insert(newer.begin(), inFlight);
        if (newer.size() > 25)
            newer.resize(25);

        const Stored now = read();
        EXPECT_TRUE(now.game == committed.game || now.game == inFlight)
            << "saved game of generation " << now.game << "; committed " << committed.game;
        EXPECT_TRUE(now.scores == committed.scores || now.scores == newer)
            << "score table topped by generation " << (now.scores.empty() ? 0 : now.scores[0]);
        EXPECT_TRUE(now.mouse == committed.mouse || now.mouse == mouseOf(inFlight));
        EXPECT_TRUE(now.tips == committed.tips || now.tips == tipsOf(inFlight));
        EXPECT_TRUE(now.arrows == committed.arrows || now.arrows == arrowsOf(inFlight));
        if (HasFailure())
            break;
        before = now;
    }
    std::printf("SaveKill: %d kills, %d saves committed before them\n", kills, committedSaves);
    // Not every kill landed before the first save.
    EXPECT_GT(committedSaves, 0);
}

} // namespace
