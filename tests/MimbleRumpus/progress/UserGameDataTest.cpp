#include "progress/UserGameData.h"
#include "progress/Base64.h"
#include "progress/GameStats.h"

#include "KorvoShared/UserMgr.h"

#include "Korvo/RefPtr.h"

#include "KorvoShared/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace storetest;

TEST(Base64, EncodesAndRefusesWhatIsNotBase64)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foobar", "Zm9vYmFy" },
        { "\xff\xfe\xfd", "//79" }, { "\xfb\xef", "++8=" } };
    for (const auto& c : cases) {
        const std::string bytes(c.bytes);
        EXPECT_EQ(base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), c.text);
        std::vector<unsigned char> out;
        ASSERT_TRUE(base64Decode(c.text, out)) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    }
    std::vector<unsigned char> out;
    for (const char* bad : { "Zg=", "Zg", "Z===", "Zg=a", "Zg==Zg==", "Zm9v!", "Zm 9", "Zm9\xc3" })
        EXPECT_FALSE(base64Decode(bad, out)) << bad;
}

TEST(MedalText, PairsOfMedalsPerCharacter)
{
    using Medals = std::vector<uint8_t>;
    const struct {
        Medals medals;
        std::string text;
    } cases[] = {
        { {}, "" },
        { { 1, 2, 3 }, std::string { char(49), char(35) } },
        { { 4, 0 }, std::string { char(36) } },
        { { 2, 0, 0 }, std::string { char(34) } }, // the odd zero at the end is left out
        { { 0, 0 }, std::string { char(32) } },
        { { 4, 4, 1 }, std::string { char(68), char(33) } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserGameData::encodeMedals(c.medals), c.text);
        Medals back = UserGameData::decodeMedals(c.text);
        // Read back in pairs: trailing zeros stand for missing medals.
        Medals expected = c.medals;
        expected.resize((expected.size() + 1) / 2 * 2, 0);
        if (c.medals.size() % 2 == 1 && c.medals.back() == 0)
            expected.resize(expected.size() - 2);
        EXPECT_EQ(back, expected);
    }
    // Text from the store that no encoder wrote: every medal held in 0..4.
    for (unsigned char c : std::string("\x01\x7f\xff ~~"))
        for (uint8_t medal : UserGameData::decodeMedals(std::string(1, static_cast<char>(c))))
            EXPECT_LE(medal, 4) << int(c);
}

// Progress kept in a real settings store, for a user list of its own.
struct Progress : ::testing::Test {
    void SetUp() override
    {
        reopen();
        RefPtr<UserInfo> ann = new UserInfo;
        ann->setName("Ann");
        ASSERT_TRUE(users->addUser(ann));
        data = new UserGameData(users.get());
        data->load();
    }
    void TearDown() override
    {
        data = nullptr;
        users.reset();
    }

    // A restart: the users read again from the store.
    void reopen()
    {
        users = std::make_unique<UserMgr>();
        ASSERT_TRUE(users->open("Zentarium", "Wobbadoo!"));
    }
    fs::path value(const std::string& name) const
    {
        return store.userKey("Zentarium/Wobbadoo!/users") / "Ann" / name;
    }
    // A restart with a fresh record.
    void reload()
    {
        data = nullptr;
        reopen();
        data = new UserGameData(users.get());
        data->load();
    }
    // Letters as bits of U, B, B, R, A; the second B only with the first.
    void saveGame(int mode, int level, int score, int lives, int letters)
    {
        data->setLastLevel(mode, level);
        data->setLastScore(mode, score);
        data->setLastLifeCount(mode, lives);
        GameStats stats;
        for (int i = 0; i < 5; ++i)
            if (letters >> i & 1)
                stats.addLetter("UBBRA"[i]);
        data->setLetterState(mode, stats);
    }

    FreshStore store;
    HeadlessEngine engine;
    std::unique_ptr<UserMgr> users;
    RefPtr<UserGameData> data;
};

TEST_F(Progress, AFreshUserHasTheDefaults)
{
    EXPECT_EQ(data->getUserName(), "Ann");
    for (int mode : { GAME_MODE_NORMAL, GAME_MODE_RETRO }) {
        EXPECT_EQ(data->getLastLevel(mode), -1);
        EXPECT_EQ(data->getLastScore(mode), -1);
        EXPECT_EQ(data->getMaxLevel(mode), 0);
        EXPECT_EQ(data->getLastSpeed(mode), 1.0f);
        EXPECT_EQ(data->getMedal(mode, 0), 0);
        EXPECT_EQ(data->countMedals(mode, 0), 0);
        EXPECT_FALSE(data->hasSavedGame(mode));
    }
}

TEST_F(Progress, RoundTripWithSignature)
{
    saveGame(GAME_MODE_NORMAL, 3, 4500, 2, 0b10011);
    data->raiseMaxLevel(GAME_MODE_NORMAL, 7);
    data->raiseMaxLevel(GAME_MODE_NORMAL, 5);
    data->setLastHero(GAME_MODE_NORMAL, 4);
    data->setLastSpeed(GAME_MODE_NORMAL, 1.25f);
    data->setMedal(GAME_MODE_NORMAL, 0, 3);
    data->setMedal(GAME_MODE_NORMAL, 2, 4);
    saveGame(GAME_MODE_RETRO, 0, 10, 1, 0);
    ASSERT_TRUE(data->save());
    EXPECT_EQ(readFile(value("mode0Sign")).size(), 24u);

    reload();
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_EQ(data->getLastLevel(GAME_MODE_NORMAL), 3);
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), 4500);
    EXPECT_EQ(data->getLastLifeCount(GAME_MODE_NORMAL), 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data->hasLetter(GAME_MODE_NORMAL, i), i == 0 || i == 1 || i == 4) << i;
    EXPECT_EQ(data->getMaxLevel(GAME_MODE_NORMAL), 7);
    EXPECT_EQ(data->getLastHero(GAME_MODE_NORMAL), 4);
    EXPECT_EQ(data->getLastSpeed(GAME_MODE_NORMAL), 1.25f);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 0), 3);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 1), 0);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 2), 4);
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_RETRO));
    EXPECT_EQ(data->getLastScore(GAME_MODE_RETRO), 10);

    // A resumed game takes score, lives and letters from the record.
    GameStats stats;
    stats.addScore(99, true);
    stats.loadFromSave(*data, GAME_MODE_NORMAL);
    EXPECT_EQ(stats.getScore(), 4500);
    EXPECT_EQ(stats.getLevelStartScore(), 4500);
    EXPECT_EQ(stats.getLives(), 2);
    EXPECT_TRUE(stats.hasLetter(0));
    EXPECT_TRUE(stats.hasLetter(1));
    EXPECT_FALSE(stats.hasLetter(2));
    EXPECT_TRUE(stats.hasLetter(4));
}

TEST_F(Progress, ATamperedValueResetsTheSavedGameAndKeepsTheRest)
{
    saveGame(GAME_MODE_NORMAL, 3, 4500, 2, 1);
    data->raiseMaxLevel(GAME_MODE_NORMAL, 6);
    data->setMedal(GAME_MODE_NORMAL, 1, 2);
    saveGame(GAME_MODE_RETRO, 2, 800, 3, 0);
    ASSERT_TRUE(data->save());
    const std::string retroSign = readFile(value("mode1Sign"));

    writeFile(value("mode0LastScore"), "999999");
    // Not covered by the signature: taken as stored.
    writeFile(value("mode0MaxLevel"), "9");
    reload();
    EXPECT_FALSE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_EQ(data->getLastLevel(GAME_MODE_NORMAL), -1);
    EXPECT_EQ(data->getLastLifeCount(GAME_MODE_NORMAL), 0);
    EXPECT_FALSE(data->hasLetter(GAME_MODE_NORMAL, 0));
    EXPECT_EQ(data->getMaxLevel(GAME_MODE_NORMAL), 9);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 1), 2);
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_RETRO));

    // The reset reached the store at once; the other mode is as it was.
    EXPECT_EQ(readFile(value("mode0LastLevel")), "-1");
    EXPECT_EQ(readFile(value("mode0LastScore")), "-1");
    EXPECT_EQ(readFile(value("mode1LastScore")), "800");
    EXPECT_EQ(readFile(value("mode1Sign")), retroSign);
    reload();
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_RETRO));
}

// Signatures stored by earlier versions of the game must keep working: the
// seed is a check value that never changes.
TEST_F(Progress, ASignatureStoredEarlierIsStillAccepted)
{
    writeFile(value("mode0LastLevel"), "3");
    writeFile(value("mode0LastScore"), "4500");
    writeFile(value("mode0LastLifeCount"), "2");
    writeFile(value("mode0LastLetterState"), "19");
    writeFile(value("mode0Sign"), "F9bZkbpDPbdBYWksonnfJQ==");
    reload();
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), 4500);
}

// A record forged with its signature and a score no game reaches: the
// score is held at the greatest one and said once, and the resumed game
// scores on from there without overflowing.
TEST_F(Progress, AForgedScoreIsBoundedWhereItIsRead)
{
    saveGame(GAME_MODE_NORMAL, 3, 2147483647, 2, 0);
    ASSERT_TRUE(data->save());
    ASSERT_EQ(readFile(value("mode0LastScore")), "2147483647");
    testing::internal::CaptureStderr();
    reload();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), GameStats::MAX_SCORE);
    EXPECT_EQ(errors,
        "Progress of Ann, mode 0: the saved score 2147483647 is above 999999999; 999999999 is used\n");

    GameStats stats;
    stats.loadFromSave(*data, GAME_MODE_NORMAL);
    stats.addScore(100, true);
    EXPECT_EQ(stats.getScore(), GameStats::MAX_SCORE);
    EXPECT_EQ(stats.getLevelScore(), 100);

    // A score set after reading is held as well when a game resumes it.
    data->setLastScore(GAME_MODE_NORMAL, 2147483647);
    stats.loadFromSave(*data, GAME_MODE_NORMAL);
    EXPECT_EQ(stats.getScore(), GameStats::MAX_SCORE);
}

TEST_F(Progress, BadOrMissingSignaturesAreMismatchesAtEveryLevel)
{
    for (const char* sign : { "", "not base64 at all!!!!!!", "AAAA", "AAAAAAAAAAAAAAAAAAAAAA==" }) {
        for (int level : { 0, 4 }) {
            saveGame(GAME_MODE_RETRO, level, 50, 1, 0);
            ASSERT_TRUE(data->save());
            writeFile(value("mode1Sign"), sign);
            reload();
            EXPECT_FALSE(data->hasSavedGame(GAME_MODE_RETRO)) << "'" << sign << "' at level " << level;
        }
    }
}

TEST_F(Progress, TheOverrideTextIsAcceptedOnlyWhenSet)
{
    saveGame(GAME_MODE_NORMAL, 2, 100, 1, 0);
    ASSERT_TRUE(data->save());
    writeFile(value("mode0LastScore"), "5000");
    writeFile(value("mode0Sign"), "tester-override-text-23");

    data = nullptr;
    reopen();
    data = new UserGameData(users.get());
    data->setSignatureOverride("tester-override-text-23");
    data->load();
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), 5000);

    // Empty (the default) accepts nothing.
    data->setSignatureOverride("");
    writeFile(value("mode0Sign"), "");
    data->load();
    EXPECT_FALSE(data->hasSavedGame(GAME_MODE_NORMAL));
}

TEST_F(Progress, MedalsAndClearingTheSavedGame)
{
    data->setMedal(GAME_MODE_NORMAL, 9, 3);
    data->setMedal(GAME_MODE_NORMAL, 4, 9); // held at platinum
    data->setMedal(GAME_MODE_NORMAL, -1, 2); // ignored
    EXPECT_EQ(data->countMedals(GAME_MODE_NORMAL, 0), 8);
    EXPECT_EQ(data->countMedals(GAME_MODE_NORMAL, 3), 1);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 4), 4);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 10), 0);
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, -1), 0);
    EXPECT_EQ(data->getMedal(7, 0), 0);

    saveGame(GAME_MODE_NORMAL, 5, 700, 2, 3);
    ASSERT_TRUE(data->clearSavedGame(GAME_MODE_NORMAL));
    reload();
    EXPECT_FALSE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_FALSE(data->hasLetter(GAME_MODE_NORMAL, 0));
    EXPECT_EQ(data->getMedal(GAME_MODE_NORMAL, 9), 3);
}

TEST_F(Progress, WithoutAnActiveUserTheRecordIsEmptyAndSavesFail)
{
    saveGame(GAME_MODE_NORMAL, 2, 100, 1, 0);
    ASSERT_TRUE(data->save());
    ASSERT_TRUE(users->removeUser(0));
    EXPECT_EQ(users->getActiveUser(), nullptr);
    EXPECT_FALSE(data->load());
    EXPECT_EQ(data->getUserName(), "");
    EXPECT_FALSE(data->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_FALSE(data->save());
}

TEST_F(Progress, FollowsTheActiveUser)
{
    saveGame(GAME_MODE_NORMAL, 2, 100, 1, 0);
    ASSERT_TRUE(data->save());
    data->init(); // back to defaults, then the active user again
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), 100);

    RefPtr<UserInfo> bob = new UserInfo;
    bob->setName("Bob");
    ASSERT_TRUE(users->addUser(bob)); // Bob becomes active
    EXPECT_EQ(data->getUserName(), "Bob");
    EXPECT_FALSE(data->hasSavedGame(GAME_MODE_NORMAL));
    users->setActiveUser(users->findUser("Ann"));
    EXPECT_EQ(data->getUserName(), "Ann");
    EXPECT_EQ(data->getLastScore(GAME_MODE_NORMAL), 100);
}

} // namespace
