#include "Korvo/sdldriver/RegistryKey.h"
#include "Korvo/RefPtr.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using sdldriver::RegistryKey;

namespace {

// Restores one environment variable when it goes out of scope.
class EnvGuard {
public:
    explicit EnvGuard(const char* name)
        : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_saved = value;
    }
    ~EnvGuard()
    {
        if (m_saved)
            setenv(m_name, m_saved->c_str(), 1);
        else
            unsetenv(m_name);
    }
    void set(const char* value)
    {
        if (value)
            setenv(m_name, value, 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Every test gets its own empty store below a fresh XDG_CONFIG_HOME.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_xdg.set((m_dir / "config").c_str());
        RegistryKey::resetRootForTesting();
    }
    void TearDown() override
    {
        RegistryKey::resetRootForTesting();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path store() const { return m_dir / "config" / "Wobbadoo" / "Registry"; }
    fs::path userSoftware() const { return store() / "HKEY_CURRENT_USER" / "Software"; }

    // Opens a fresh key of the current user and fails the test if it cannot.
    RefPtr<RegistryKey> openUserKey(const std::string& path)
    {
        RefPtr<RegistryKey> key = new RegistryKey;
        EXPECT_TRUE(key->open(1, path)) << path;
        return key;
    }

    EnvGuard m_home { "HOME" };
    EnvGuard m_xdg { "XDG_CONFIG_HOME" };
    fs::path m_dir;
};

TEST_F(RegistryKeyTest, RootFollowsXdgThenHomeThenPasswd)
{
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const std::string passwdHome = entry->pw_dir;
    const std::string longHome = "/" + std::string(1100, 'a');

    struct Case {
        const char* xdg;
        const char* home;
        std::string root;
    };
    const Case cases[] = {
        { "/x/cfg", "/h", "/x/cfg/Wobbadoo/Registry/" },
        { "/x/cfg/", "/h", "/x/cfg/Wobbadoo/Registry/" },
        { "relative/cfg", "/h", "/h/.config/Wobbadoo/Registry/" },
        { "", "/h", "/h/.config/Wobbadoo/Registry/" },
        { nullptr, "/h", "/h/.config/Wobbadoo/Registry/" },
        { nullptr, "/h/", "/h/.config/Wobbadoo/Registry/" },
        { nullptr, "/h//deep\\er/", "/h/deep/er/.config/Wobbadoo/Registry/" },
        { nullptr, nullptr, (passwdHome == "/" ? "" : passwdHome) + "/.config/Wobbadoo/Registry/" },
        { nullptr, longHome.c_str(), "" },
    };
    for (const Case& c : cases) {
        m_xdg.set(c.xdg);
        m_home.set(c.home);
        RegistryKey::resetRootForTesting();
        EXPECT_EQ(RegistryKey::rootFolder(), c.root)
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST_F(RegistryKeyTest, RootIsKeptUntilReset)
{
    const std::string first = RegistryKey::rootFolder();
    m_xdg.set("/elsewhere");
    EXPECT_EQ(RegistryKey::rootFolder(), first);
    RegistryKey::resetRootForTesting();
    EXPECT_EQ(RegistryKey::rootFolder(), "/elsewhere/Wobbadoo/Registry/");
}

TEST_F(RegistryKeyTest, TooLongRootRefusesEveryOpen)
{
    m_xdg.set(("/" + std::string(1100, 'x')).c_str());
    RegistryKey::resetRootForTesting();
    RegistryKey key;
    EXPECT_FALSE(key.open(1, "Zentarium"));
}

TEST_F(RegistryKeyTest, OpenCreatesEveryLevelOwnerOnly)
{
    RefPtr<RegistryKey> key = openUserKey("Zentarium\\Wobbadoo!\\scoreboards");
    fs::path level = m_dir / "config";
    for (const char* part : { "Wobbadoo", "Registry", "HKEY_CURRENT_USER", "Software", "Zentarium",
             "Wobbadoo!", "scoreboards" }) {
        level /= part;
        ASSERT_TRUE(fs::is_directory(level)) << level;
        EXPECT_EQ(fs::status(level).permissions(), fs::perms::owner_all) << level;
    }

    RegistryKey machine;
    EXPECT_TRUE(machine.open(0, "Zentarium"));
    EXPECT_TRUE(fs::is_directory(store() / "HKEY_LOCAL_MACHINE" / "Software" / "Zentarium"));
}

TEST_F(RegistryKeyTest, MixedAndDoubledSeparatorsOpenTheCleanFolder)
{
    RefPtr<RegistryKey> clean = openUserKey("Zentarium\\Wobbadoo!\\users");
    for (const char* messy :
        { "Zentarium\\\\Wobbadoo!/users", "Zentarium//Wobbadoo!\\/users\\", "\\Zentarium/Wobbadoo!/users" }) {
        fs::remove_all(store());
        RefPtr<RegistryKey> key = openUserKey(messy);
        EXPECT_TRUE(fs::is_directory(userSoftware() / "Zentarium" / "Wobbadoo!" / "users")) << messy;
        // Both keys address the same folder and see each other's values.
        ASSERT_TRUE(key->setString("v", messy));
        EXPECT_EQ(clean->getString("v", "none"), messy);
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(userSoftware()))
            entries.push_back(e.path().filename());
        EXPECT_EQ(entries, std::vector<std::string> { "Zentarium" }) << messy;
    }
}

TEST_F(RegistryKeyTest, UnknownRootAnswersFalseAndCreatesNothing)
{
    for (int root : { 2, -1, 3 }) {
        RegistryKey key;
        EXPECT_FALSE(key.open(root, "Zentarium\\Wobbadoo!")) << root;
        EXPECT_FALSE(key.setString("a", "b"));
    }
    EXPECT_FALSE(fs::exists(store()));
}

TEST_F(RegistryKeyTest, KeyOpensOnceAndReopensAfterClose)
{
    RegistryKey key;
    EXPECT_FALSE(key.close());
    ASSERT_TRUE(key.open(1, "A"));
    EXPECT_FALSE(key.open(1, "B"));
    EXPECT_FALSE(fs::exists(userSoftware() / "B"));
    EXPECT_TRUE(key.close());
    EXPECT_FALSE(key.close());
    EXPECT_EQ(key.getString("x", "closed"), "closed");
    EXPECT_EQ(key.getInt("x", 5), 5);
    ASSERT_TRUE(key.open(1, "B"));
    EXPECT_TRUE(key.setInt("x", 3));
    EXPECT_EQ(readFile(userSoftware() / "B" / "x"), "3");
}

TEST_F(RegistryKeyTest, SubKeysLieBelowTheirParentAndOutliveIt)
{
    RefPtr<RegistryKey> parent = openUserKey("Zentarium\\Wobbadoo!\\users");
    RegistryKey orphanParent;
    RegistryKey sub;
    EXPECT_FALSE(sub.openSubKey(&orphanParent, "Anna"));
    EXPECT_FALSE(sub.openSubKey(nullptr, "Anna"));
    ASSERT_TRUE(sub.openSubKey(parent.get(), "Anna"));
    EXPECT_FALSE(sub.openSubKey(parent.get(), "Bert"));

    EXPECT_TRUE(parent->close());
    EXPECT_TRUE(sub.setString("level", "4"));
    EXPECT_EQ(readFile(userSoftware() / "Zentarium" / "Wobbadoo!" / "users" / "Anna" / "level"), "4");

    RegistryKey grandChild;
    ASSERT_TRUE(grandChild.openSubKey(&sub, "deeper"));
    EXPECT_TRUE(fs::is_directory(userSoftware() / "Zentarium" / "Wobbadoo!" / "users" / "Anna" / "deeper"));
}

TEST_F(RegistryKeyTest, ValuesAreBareTextAndRoundTripWhole)
{
    RefPtr<RegistryKey> key = openUserKey("Values");
    std::string big;
    for (int i = 0; i < 2000; ++i)
        big += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(key->setString("big", big));
    EXPECT_EQ(key->getString("big", ""), big);
    EXPECT_EQ(readFile(userSoftware() / "Values" / "big"), big);

    ASSERT_TRUE(key->setInt("n", -42));
    EXPECT_EQ(readFile(userSoftware() / "Values" / "n"), "-42");
    EXPECT_EQ(key->getInt("n", 0), -42);

    // Overwriting replaces the whole value and leaves no temporary file.
    ASSERT_TRUE(key->setString("big", "short"));
    EXPECT_EQ(key->getString("big", ""), "short");
    std::vector<std::string> names;
    ASSERT_TRUE(key->getValueNames(names));
    EXPECT_EQ(sorted(names), (std::vector<std::string> { "big", "n" }));

    // The text is stored up to its first zero byte.
    ASSERT_TRUE(key->setString("z", std::string("ab\0cd", 5)));
    EXPECT_EQ(readFile(userSoftware() / "Values" / "z"), "ab");
}

TEST_F(RegistryKeyTest, ReadingStopsEachChunkAtItsFirstZeroByte)
{
    RefPtr<RegistryKey> key = openUserKey("Chunks");
    std::string firstChunk = "abc";
    firstChunk += '\0';
    firstChunk += std::string(511 - firstChunk.size(), 'x');
    writeFile(userSoftware() / "Chunks" / "v", firstChunk + "tail");
    EXPECT_EQ(key->getString("v", "default"), "abctail");

    writeFile(userSoftware() / "Chunks" / "empty", "");
    EXPECT_EQ(key->getString("empty", "default"), "");
    EXPECT_EQ(key->getString("missing", "default"), "default");
}

TEST_F(RegistryKeyTest, GetIntReadsLeadingDigits)
{
    RefPtr<RegistryKey> key = openUserKey("Ints");
    struct Case {
        const char* name;
        std::optional<std::string> text;
        int expected;
    };
    const Case cases[] = {
        { "letters", std::string("12abc"), 12 },
        { "missing", std::nullopt, 77 },
        { "empty", std::string(""), 0 },
        { "negative", std::string("-7"), -7 },
        { "spaces", std::string("  9"), 9 },
        { "word", std::string("abc"), 0 },
        { "huge", std::string("99999999999999999999"), INT_MAX },
        { "tiny", std::string("-99999999999"), INT_MIN },
    };
    for (const Case& c : cases) {
        if (c.text)
            writeFile(userSoftware() / "Ints" / c.name, *c.text);
        EXPECT_EQ(key->getInt(c.name, 77), c.expected) << c.name;
    }
}

TEST_F(RegistryKeyTest, ListingsAppendAndSeparateKeysFromValues)
{
    RefPtr<RegistryKey> key = openUserKey("List");
    RegistryKey sub1, sub2;
    ASSERT_TRUE(sub1.openSubKey(key.get(), "s1"));
    ASSERT_TRUE(sub2.openSubKey(key.get(), "s2"));
    ASSERT_TRUE(key->setString("v1", "a"));
    ASSERT_TRUE(key->setInt("v2", 2));

    std::vector<std::string> values { "kept" };
    ASSERT_TRUE(key->getValueNames(values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], "kept");
    EXPECT_EQ(sorted({ values[1], values[2] }), (std::vector<std::string> { "v1", "v2" }));

    std::vector<std::string> keys { "kept" };
    ASSERT_TRUE(key->getSubKeyNames(keys));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], "kept");
    EXPECT_EQ(sorted({ keys[1], keys[2] }), (std::vector<std::string> { "s1", "s2" }));

    // A temporary that an interrupted write left behind is not listed.
    writeFile(userSoftware() / "List" / ".tmp-abc123", "half");
    std::vector<std::string> afterCrash;
    ASSERT_TRUE(key->getValueNames(afterCrash));
    EXPECT_EQ(sorted(afterCrash), (std::vector<std::string> { "v1", "v2" }));

    RegistryKey closed;
    EXPECT_FALSE(closed.getValueNames(values));
    EXPECT_FALSE(closed.getSubKeyNames(keys));
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(RegistryKeyTest, DeleteSubKeyRemovesANestedTree)
{
    RefPtr<RegistryKey> key = openUserKey("Users");
    {
        RegistryKey anna, deep, deeper;
        ASSERT_TRUE(anna.openSubKey(key.get(), "Anna"));
        ASSERT_TRUE(anna.setString("name", "Anna"));
        ASSERT_TRUE(deep.openSubKey(&anna, "progress"));
        ASSERT_TRUE(deep.setInt("level", 3));
        ASSERT_TRUE(deeper.openSubKey(&deep, "world2"));
        ASSERT_TRUE(deeper.setInt("stars", 9));
    }
    RegistryKey bert;
    ASSERT_TRUE(bert.openSubKey(key.get(), "Bert"));
    ASSERT_TRUE(key->setString("activeUser", "Anna"));

    EXPECT_TRUE(key->deleteSubKey("Anna"));
    EXPECT_FALSE(fs::exists(userSoftware() / "Users" / "Anna"));
    EXPECT_TRUE(fs::is_directory(userSoftware() / "Users" / "Bert"));
    EXPECT_EQ(key->getString("activeUser", ""), "Anna");

    EXPECT_FALSE(key->deleteSubKey("Anna"));
    EXPECT_FALSE(key->deleteSubKey("activeUser")) << "a value is not a sub-key";
    EXPECT_TRUE(fs::exists(userSoftware() / "Users" / "activeUser"));
    RegistryKey closed;
    EXPECT_FALSE(closed.deleteSubKey("Bert"));
}

TEST_F(RegistryKeyTest, DeleteSubKeyNeverFollowsLinks)
{
    RefPtr<RegistryKey> key = openUserKey("Links");
    const fs::path outside = m_dir / "outside";
    fs::create_directories(outside / "inner");
    writeFile(outside / "precious", "keep me");
    writeFile(outside / "inner" / "also", "keep me too");

    // A link inside the doomed sub-key is unlinked, not descended into.
    RegistryKey victim;
    ASSERT_TRUE(victim.openSubKey(key.get(), "victim"));
    fs::create_directory_symlink(outside, userSoftware() / "Links" / "victim" / "link");
    EXPECT_TRUE(key->deleteSubKey("victim"));
    EXPECT_FALSE(fs::exists(userSoftware() / "Links" / "victim"));

    // A sub-key that is itself a link is not listed, and goes as a link.
    fs::create_directory_symlink(outside, userSoftware() / "Links" / "linked");
    std::vector<std::string> keys;
    ASSERT_TRUE(key->getSubKeyNames(keys));
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(key->deleteSubKey("linked"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(userSoftware() / "Links" / "linked")));

    EXPECT_EQ(readFile(outside / "precious"), "keep me");
    EXPECT_EQ(readFile(outside / "inner" / "also"), "keep me too");
}

TEST_F(RegistryKeyTest, OnlyPlainFilesAreReadAsValues)
{
    RefPtr<RegistryKey> key = openUserKey("Hostile");
    const fs::path folder = userSoftware() / "Hostile";
    const fs::path outside = m_dir / "outside";
    writeFile(outside, "secret");
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_symlink("/dev/urandom", folder / "random");
    fs::create_symlink(outside, folder / "link");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    {
        std::ofstream big(folder / "big", std::ios::binary);
        big << std::string((1 << 20) + 1, '7');
    }
    writeFile(folder / "edge", std::string(1 << 20, '8'));
    ASSERT_TRUE(key->setString("plain", "ok"));

    // Each of these used to hang, grow without bound or read outside the store.
    for (const char* name : { "zero", "random", "link", "fifo", "big" }) {
        EXPECT_EQ(key->getString(name, "default"), "default") << name;
        EXPECT_EQ(key->getInt(name, 3), 3) << name;
    }
    EXPECT_EQ(key->getString("edge", "").size(), std::size_t(1) << 20);
    std::vector<std::string> names;
    ASSERT_TRUE(key->getValueNames(names));
    EXPECT_EQ(sorted(names), (std::vector<std::string> { "big", "edge", "plain" }));
    EXPECT_EQ(readFile(outside), "secret");
}

TEST_F(RegistryKeyTest, LinkedKeyFoldersAreNeverFollowed)
{
    const fs::path outside = m_dir / "outside";
    fs::create_directories(outside);
    RefPtr<RegistryKey> parent = openUserKey("Game");
    RegistryKey sub;
    ASSERT_TRUE(sub.openSubKey(parent.get(), "users"));

    // The sub-key's folder is swapped for a link after it was opened, and a
    // second key's folder is a link from the start.
    fs::remove_all(userSoftware() / "Game" / "users");
    fs::create_directory_symlink(outside, userSoftware() / "Game" / "users");
    fs::create_directory_symlink(outside, userSoftware() / "Elsewhere");
    EXPECT_FALSE(sub.setString("name", "evil"));
    EXPECT_EQ(sub.getString("name", "default"), "default");
    std::vector<std::string> names;
    EXPECT_FALSE(sub.getValueNames(names));
    RegistryKey again, linked, below;
    EXPECT_FALSE(again.openSubKey(parent.get(), "users"));
    EXPECT_FALSE(linked.open(1, "Elsewhere"));
    EXPECT_FALSE(below.open(1, "Elsewhere\\Deeper"));

    // A link higher up, between the root and the key, counts as well.
    fs::rename(userSoftware() / "Game", m_dir / "moved");
    fs::create_directory_symlink(m_dir / "moved", userSoftware() / "Game");
    EXPECT_FALSE(parent->setString("name", "evil"));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(m_dir / "moved" / "name"));
}

TEST_F(RegistryKeyTest, StaleTemporariesGoAndTemporaryNamesAreRefused)
{
    fs::create_directories(userSoftware() / "Temp");
    const fs::path stale = userSoftware() / "Temp" / ".tmp-1234-1-1";
    const fs::path fresh = userSoftware() / "Temp" / ".tmp-1234-2-2";
    writeFile(stale, "half");
    writeFile(fresh, "being written");
    fs::last_write_time(stale, fs::last_write_time(stale) - std::chrono::hours(1));

    RefPtr<RegistryKey> key = openUserKey("Temp");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)) << "another writer may still be at work";

    EXPECT_FALSE(key->setString(".tmp-x", "v"));
    EXPECT_EQ(key->getString(".tmp-1234-2-2", "default"), "default");
    EXPECT_FALSE(fs::exists(userSoftware() / "Temp" / ".tmp-x"));
    ASSERT_TRUE(key->setString("a", "1"));
    ASSERT_TRUE(key->setString("a", "2"));
    std::vector<std::string> names;
    ASSERT_TRUE(key->getValueNames(names));
    EXPECT_EQ(names, std::vector<std::string> { "a" });
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(userSoftware() / "Temp"))
        ++files;
    EXPECT_EQ(files, 2u) << "the value and the fresh temporary only";
}

TEST_F(RegistryKeyTest, NamesThatLeaveTheKeyAreRefused)
{
    RefPtr<RegistryKey> key = openUserKey("Safe\\Inner");
    ASSERT_TRUE(key->setString("outerValue", "untouched"));
    RegistryKey outerSub;
    ASSERT_TRUE(outerSub.openSubKey(key.get(), "sibling"));

    const std::string bad[] = { "", ".", "..", "a/b", "a\\b", "../outerValue", std::string("x\0y", 3) };
    for (const std::string& name : bad) {
        EXPECT_FALSE(key->setString(name, "evil")) << name;
        EXPECT_FALSE(key->setInt(name, 1)) << name;
        EXPECT_EQ(key->getString(name, "default"), "default") << name;
        EXPECT_EQ(key->getInt(name, 5), 5) << name;
        EXPECT_FALSE(key->deleteSubKey(name)) << name;
        RegistryKey sub;
        EXPECT_FALSE(sub.openSubKey(key.get(), name)) << name;
    }
    for (const char* path : { "..", "Safe\\..\\..", "a/./b", "Safe\\..", "." }) {
        RegistryKey other;
        EXPECT_FALSE(other.open(1, path)) << path;
    }
    EXPECT_TRUE(fs::is_directory(userSoftware() / "Safe" / "Inner" / "sibling"));
    EXPECT_EQ(readFile(userSoftware() / "Safe" / "Inner" / "outerValue"), "untouched");
    std::vector<std::string> names;
    ASSERT_TRUE(key->getValueNames(names));
    EXPECT_EQ(names, std::vector<std::string> { "outerValue" });
    EXPECT_FALSE(fs::exists(userSoftware() / "a"));
}

TEST_F(RegistryKeyTest, OverlongPathsAreRefused)
{
    RefPtr<RegistryKey> key = openUserKey("Long");
    const std::string longName(1100, 'n');
    RegistryKey other;
    EXPECT_FALSE(other.open(1, longName));
    EXPECT_FALSE(other.openSubKey(key.get(), longName));
    EXPECT_FALSE(key->setString(longName, "v"));
    EXPECT_EQ(key->getString(longName, "default"), "default");
}

TEST_F(RegistryKeyTest, FailedWritesAnswerFalse)
{
    RefPtr<RegistryKey> key = openUserKey("Fail");
    // A value cannot replace a sub-key of the same name.
    RegistryKey sub;
    ASSERT_TRUE(sub.openSubKey(key.get(), "taken"));
    ASSERT_TRUE(sub.setString("inside", "x"));
    EXPECT_FALSE(key->setString("taken", "x"));
    EXPECT_EQ(key->getString("taken", "default"), "default");
    EXPECT_EQ(readFile(userSoftware() / "Fail" / "taken" / "inside"), "x");

    // A key whose folder went away cannot be written.
    fs::remove_all(userSoftware() / "Fail" / "taken");
    EXPECT_FALSE(sub.setString("inside", "x"));

    std::vector<std::string> names;
    ASSERT_TRUE(key->getValueNames(names));
    EXPECT_TRUE(names.empty()) << "no temporary file may remain";
}

TEST_F(RegistryKeyTest, ReadOnlyFolderRefusesWritesAndKeepsOldValue)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    RefPtr<RegistryKey> key = openUserKey("Fail");
    ASSERT_TRUE(key->setString("old", "1"));
    fs::permissions(userSoftware() / "Fail", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(key->setString("old", "2"));
    EXPECT_FALSE(key->setString("new", "2"));
    fs::permissions(userSoftware() / "Fail", fs::perms::owner_all);
    EXPECT_EQ(key->getString("old", ""), "1");
}

TEST_F(RegistryKeyTest, OpenFailsWhereAFileBlocksTheFolder)
{
    fs::create_directories(userSoftware());
    writeFile(userSoftware() / "Blocked", "file");
    RegistryKey key;
    EXPECT_FALSE(key.open(1, "Blocked"));
    EXPECT_FALSE(key.open(1, "Blocked\\Below"));
    EXPECT_EQ(readFile(userSoftware() / "Blocked"), "file");
}

// A folder of the store that is no folder is named once, with the reason,
// however often keys below it are opened or written.
TEST_F(RegistryKeyTest, AFolderThatIsNoFolderIsReportedOnceWithTheReason)
{
    testsupport::TestEngine engine;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* key;
        fs::path level;
        std::string why;
    };
    const Case cases[] = {
        { "the store's own folder is a file",
            [this] {
                fs::create_directories(store().parent_path());
                writeFile(store(), "file");
            },
            "Game\\users", store(), "it is a file, not a folder" },
        { "a key's folder is a file",
            [this] {
                fs::create_directories(userSoftware());
                writeFile(userSoftware() / "Game", "file");
            },
            "Game\\users", userSoftware() / "Game", "it is a file, not a folder" },
        { "a key's folder is a link out of the store",
            [this] {
                fs::create_directories(userSoftware());
                fs::create_directories(m_dir / "outside");
                fs::create_directory_symlink(m_dir / "outside", userSoftware() / "Linked");
            },
            "Linked\\users", userSoftware() / "Linked", "it is a link, and the settings store follows none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(m_dir / "config", ignored);
        fs::remove_all(m_dir / "outside", ignored);
        c.spoil();
        engine.clearOutput();
        for (int i = 0; i < 3; ++i) {
            RegistryKey key;
            EXPECT_FALSE(key.open(1, c.key));
        }
        EXPECT_EQ(engine.errors(), "Settings cannot be saved in " + c.level.string() + ": " + c.why + "\n");
    }
    EXPECT_FALSE(fs::exists(m_dir / "outside" / "users"));
}

// Values written together land together: the journal they pass through is
// no value, and one that a process left behind (it ended between writing the
// journal and removing it) is written out by the next open of the key or
// before the next write, so later writes are never undone by it.
TEST_F(RegistryKeyTest, ValuesWrittenTogetherLandTogether)
{
    testsupport::TestEngine engine;
    RefPtr<RegistryKey> key = openUserKey("Group");
    ASSERT_TRUE(key->setStrings({ { "a", "1" }, { "b", "2" }, { "c", std::string("3\0cut", 5) } }));
    EXPECT_EQ(readFile(userSoftware() / "Group" / "a"), "1");
    EXPECT_EQ(readFile(userSoftware() / "Group" / "c"), "3");
    std::vector<std::string> names;
    ASSERT_TRUE(key->getValueNames(names));
    EXPECT_EQ(sorted(names), (std::vector<std::string> { "a", "b", "c" }));
    // Nothing is written when one name may not be a value's.
    EXPECT_FALSE(key->setStrings({ { "a", "9" }, { ".journal", "x" } }));
    EXPECT_FALSE(key->setString(".journal", "x"));
    EXPECT_EQ(key->getString("a", ""), "1");

    const fs::path journal = userSoftware() / "Group" / ".journal";
    const std::string pending = std::string("a\0new a\0d\0new d\0", 16);
    struct Case {
        const char* what;
        // The key is open before the journal turns up.
        bool openFirst;
        std::function<void(RegistryKey&)> next;
        std::string a;
    };
    const Case cases[] = {
        { "finished by the next open", false, [](RegistryKey&) {}, "new a" },
        { "finished before a later write, which stands", true,
            [](RegistryKey& k) { EXPECT_TRUE(k.setString("a", "later")); }, "later" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryKey again;
        if (c.openFirst) {
            ASSERT_TRUE(again.open(1, "Group"));
        }
        writeFile(journal, pending);
        if (!c.openFirst) {
            ASSERT_TRUE(again.open(1, "Group"));
        }
        c.next(again);
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(again.getString("a", ""), c.a);
        EXPECT_EQ(again.getString("d", ""), "new d");
        EXPECT_EQ(again.getString("b", ""), "2");
        ASSERT_TRUE(again.setStrings({ { "a", "1" } }));
        fs::remove(userSoftware() / "Group" / "d");
    }
    EXPECT_EQ(engine.errors(), "");

    // A journal that none of ours wrote is dropped with a word, unwritten.
    for (const std::string& damaged : { std::string("a\0only a name", 13), std::string("../x\0v\0", 7) }) {
        engine.clearOutput();
        writeFile(journal, damaged);
        RegistryKey again;
        ASSERT_TRUE(again.open(1, "Group"));
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(again.getString("a", ""), "1");
        EXPECT_EQ(engine.errors(),
            "Settings in " + (userSoftware() / "Group").string()
                + ": dropped a damaged list of unwritten values\n");
    }

    // A value that can never be written (a sub-key holds its name) does not
    // hold up the others, nor any later write.
    RegistryKey sub;
    ASSERT_TRUE(sub.openSubKey(key.get(), "folder"));
    EXPECT_FALSE(key->setStrings({ { "a", "5" }, { "folder", "x" }, { "b", "6" } }));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(key->getString("a", ""), "5");
    EXPECT_EQ(key->getString("b", ""), "6");
    EXPECT_TRUE(key->setStrings({ { "a", "7" }, { "b", "8" } }));
    EXPECT_EQ(key->getString("a", ""), "7");
}

// A full disk or a folder that cannot be written: the writes answer false,
// the player is told once where and why, and what was stored is kept.
TEST_F(RegistryKeyTest, AWriteThatFailsKeepsTheStoredValuesAndSaysWhy)
{
    testsupport::TestEngine engine;
    const struct {
        const char* key;
        int error;
    } cases[] = { { "Full", ENOSPC }, { "ReadOnly", EROFS }, { "TooBig", EFBIG } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine.clearOutput();
        RefPtr<RegistryKey> key = openUserKey(c.key);
        ASSERT_TRUE(key->setStrings({ { "a", "1" }, { "b", "2" } }));
        RegistryKey::failWritesForTesting(c.error);
        EXPECT_FALSE(key->setString("a", "9"));
        EXPECT_FALSE(key->setStrings({ { "a", "9" }, { "b", "9" } }));
        RegistryKey::failWritesForTesting(0);
        EXPECT_EQ(key->getString("a", ""), "1");
        EXPECT_EQ(key->getString("b", ""), "2");
        EXPECT_FALSE(fs::exists(userSoftware() / c.key / ".journal"));
        EXPECT_EQ(engine.errors(),
            "Settings cannot be saved in " + (userSoftware() / c.key).string() + ": " + std::strerror(c.error)
                + "\n");
        EXPECT_TRUE(key->setStrings({ { "a", "3" }, { "b", "4" } }));
        EXPECT_EQ(key->getString("b", ""), "4");
    }
}

// A settings folder that cannot be made (a read-only disk, no permission):
// the player is told the folder that could not take it and the error of
// making it, not the "no such file" of the open that followed.
TEST_F(RegistryKeyTest, AFolderThatCannotBeMadeIsToldWithTheRealReason)
{
    testsupport::TestEngine engine;
    const auto failedOpen = [&engine](const char* path, int error) {
        engine.clearOutput();
        RegistryKey::failWritesForTesting(error);
        RegistryKey key;
        EXPECT_FALSE(key.open(1, path)) << path;
        RegistryKey::failWritesForTesting(0);
        return engine.errors();
    };
    // No store yet: the settings folder itself cannot be made.
    EXPECT_EQ(failedOpen("Group", EROFS),
        "Settings cannot be saved in " + m_dir.string() + ": " + std::strerror(EROFS) + "\n");
    // A new key in a store that exists.
    openUserKey("Made");
    EXPECT_EQ(failedOpen("New\\Deeper", EACCES),
        "Settings cannot be saved in " + userSoftware().string() + ": " + std::strerror(EACCES) + "\n");
    // A key whose folders are all there opens as ever.
    RegistryKey made;
    RegistryKey::failWritesForTesting(EROFS);
    EXPECT_TRUE(made.open(1, "Made"));
    RegistryKey::failWritesForTesting(0);
}

// Past a file-size limit (as the game runs, with SIGXFSZ ignored) a write
// fails like one on a full disk: the process goes on and the stored values
// stay as they were.
TEST_F(RegistryKeyTest, PastAFileSizeLimitWritesFailAndTheProcessGoesOn)
{
    RefPtr<RegistryKey> key = openUserKey("Limit");
    ASSERT_TRUE(key->setStrings({ { "a", "1" }, { "b", "2" } }));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 0, 0 };
        const bool refused = setrlimit(RLIMIT_FSIZE, &limit) == 0 && !key->setString("a", "22")
            && !key->setStrings({ { "a", "33" }, { "b", "44" } });
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(key->getString("a", ""), "1");
    EXPECT_EQ(key->getString("b", ""), "2");
    EXPECT_FALSE(fs::exists(userSoftware() / "Limit" / ".journal"));
}

} // namespace
