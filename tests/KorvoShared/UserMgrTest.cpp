#include "KorvoShared/UserMgr.h"
#include "KorvoShared/UserListModel.h"

#include "Korvo/RefPtr.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace storetest;

const char* const kUsers = "Zentarium/Wobbadoo!/users";

struct ChangeCounter : sigslot::HasSlots {
    void onChanged() { ++count; }
    int count = 0;
};

class Users : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }

    // A restart: a new list read from the store.
    void reopen()
    {
        m_users = std::make_unique<UserMgr>();
        ASSERT_TRUE(m_users->open("Zentarium", "Wobbadoo!"));
        m_users->m_changedSignal.connect(&m_changes, &ChangeCounter::onChanged);
        m_changes.count = 0;
    }

    bool add(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values = {})
    {
        RefPtr<UserInfo> user = new UserInfo;
        user->setName(name);
        for (const auto& v : values)
            user->getValues().set(v.first, v.second);
        return m_users->addUser(user);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (int i = 0; i < m_users->getUserCount(); ++i)
            result.push_back(m_users->getUser(i)->getName());
        return result;
    }

    std::string activeName() const
    {
        const UserInfo* user = m_users->getActiveUser();
        return user ? user->getName() : "<none>";
    }

    fs::path usersKey() const { return m_store.userKey(kUsers); }

    FreshStore m_store;
    HeadlessEngine m_engine;
    ChangeCounter m_changes;
    std::unique_ptr<UserMgr> m_users;
};

TEST_F(Users, SortedWithoutRegardToCaseAndNoDuplicates)
{
    EXPECT_TRUE(add("Bob"));
    EXPECT_FALSE(add("bob"));
    EXPECT_FALSE(add("BOB"));
    EXPECT_TRUE(add("alice"));
    EXPECT_TRUE(add("Carl"));
    EXPECT_EQ(names(), (std::vector<std::string> { "alice", "Bob", "Carl" }));
    EXPECT_EQ(m_users->getActiveIndex(), 2);
    EXPECT_EQ(m_changes.count, 3);

    EXPECT_EQ(m_users->findUser("Bob"), 1);
    EXPECT_EQ(m_users->findUser("bob"), -1);
    EXPECT_EQ(m_users->getUser(3), nullptr);
    EXPECT_EQ(m_users->getUser(-1), nullptr);

    UserListModel model(m_users.get());
    EXPECT_EQ(model.getRowCount(), 3);
    EXPECT_EQ(model.getRowText(0), "alice");
    EXPECT_EQ(model.getRowText(3), ">_<");
    ChangeCounter modelChanges;
    model.m_changedSignal.connect(&modelChanges, &ChangeCounter::onChanged);
    EXPECT_TRUE(add("Dora"));
    EXPECT_EQ(modelChanges.count, 1);
}

TEST_F(Users, RefusedNamesLeaveNoTrace)
{
    ASSERT_TRUE(add("Ann"));
    m_changes.count = 0;
    const std::string dot = "A name cannot begin with a dot.";
    const std::string separator = "A name cannot hold / or \\.";
    const std::string reserved = "That name is the game's own: choose another.";
    const std::string blank = "A name cannot be only spaces.";
    const struct {
        std::string name;
        std::string why;
    } refused[] = {
        { "", "Type a name." },
        { ".", dot },
        { "..", dot },
        // The store's own files beside the users.
        { ".journal", dot },
        { ".tmp-1-2-3", dot },
        { ".Ann", dot },
        { "a/b", separator },
        { "a\\b", separator },
        { "/", separator },
        { "\\", separator },
        { std::string("a\0b", 3), "A name cannot hold a zero byte." },
        { "activeUser", reserved },
        { "ACTIVEuser", reserved },
        { " ", blank },
        { "  ", blank },
        { "12345678901234567890", "A name has at most 16 characters." },
        { "Abcdefghijklmnopq", "A name has at most 16 characters." },
        { "ANN", "There is already a player called Ann." },
    };
    for (const auto& c : refused) {
        EXPECT_EQ(m_users->whyRefused(c.name), c.why) << c.name;
        EXPECT_FALSE(add(c.name)) << c.name;
        RefPtr<UserInfo> user = new UserInfo;
        user->setName(c.name);
        EXPECT_FALSE(m_users->addUnsavedUser(user)) << c.name;
    }
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann" }));
    EXPECT_EQ(m_changes.count, 0);
    for (const auto& entry : fs::directory_iterator(usersKey()))
        EXPECT_TRUE(entry.path().filename() == "Ann" || entry.path().filename() == "activeUser")
            << entry.path();

    // Good names, up to sixteen characters (not bytes).
    for (const std::string name : { "Bo", "Zo\xc3\xab", "a.b", " Cy", "Abcdefghijklmnop",
             "\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab"
             "\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab",
             "%s%n" }) {
        EXPECT_EQ(m_users->whyRefused(name), "") << name;
        EXPECT_TRUE(add(name)) << name;
        EXPECT_TRUE(fs::is_directory(usersKey() / name)) << name;
    }
}

// Users that an older version let in under names a new user may no longer
// have still load, with their progress, and keep being saved.
TEST_F(Users, StoredUsersUnderNowRefusedNamesStillLoad)
{
    const std::string stored[] = { ".tmp-1-2-3", "  ", "12345678901234567890", "ACTIVEUSER" };
    for (const std::string& name : stored)
        writeFile(usersKey() / name / "level", "5");
    reopen();
    ASSERT_EQ(m_users->getUserCount(), 4);
    for (const std::string& name : stored) {
        const int index = m_users->findUser(name);
        ASSERT_GE(index, 0) << name;
        UserInfo* user = m_users->getUser(index);
        EXPECT_EQ(user->getValues().getString("level", ""), "5") << name;
        user->getValues().set("level", "6");
        EXPECT_TRUE(m_users->saveUser(user)) << name;
        EXPECT_EQ(readFile(usersKey() / name / "level"), "6") << name;
    }
}

TEST_F(Users, ValuesRoundTrip)
{
    ASSERT_TRUE(add("Ann", { { "level", "7" }, { "signature", "abc" } }));
    m_users->getActiveUser()->getValues().set("level", "8");
    EXPECT_TRUE(m_users->saveUser(m_users->getActiveUser()));
    reopen();
    ASSERT_EQ(m_users->getUserCount(), 1);
    EXPECT_EQ(m_users->getUser(0)->getValues().getString("level", ""), "8");
    EXPECT_EQ(m_users->getUser(0)->getValues().getString("signature", ""), "abc");
}

TEST_F(Users, ActiveUserSurvivesARestart)
{
    ASSERT_TRUE(add("Ann"));
    ASSERT_TRUE(add("Bob"));
    reopen();
    EXPECT_EQ(activeName(), "Bob") << "the newest user";

    m_users->setActiveUser(0);
    EXPECT_EQ(m_changes.count, 1);
    m_users->setActiveUser(0);
    m_users->setActiveUser(2);
    m_users->setActiveUser(-1);
    EXPECT_EQ(m_changes.count, 1) << "no change, no signal";
    reopen();
    EXPECT_EQ(activeName(), "Ann");

    // Adding a user that sorts first makes it active, and it stays so.
    ASSERT_TRUE(add("Aaron"));
    EXPECT_EQ(activeName(), "Aaron");
    reopen();
    EXPECT_EQ(activeName(), "Aaron");
}

TEST_F(Users, RemovalKeepsAndStoresTheActiveUser)
{
    for (const char* name : { "Ann", "Bob", "Cy", "Dee" })
        ASSERT_TRUE(add(name));
    m_users->setActiveUser(2); // Cy
    m_changes.count = 0;

    // Before the active one: the same user stays active.
    ASSERT_TRUE(m_users->removeUser(0));
    EXPECT_EQ(activeName(), "Cy");
    EXPECT_GE(m_changes.count, 1);
    reopen();
    EXPECT_EQ(names(), (std::vector<std::string> { "Bob", "Cy", "Dee" }));
    EXPECT_EQ(activeName(), "Cy");

    // The active one in the middle: the one after it takes over.
    ASSERT_TRUE(m_users->removeUser(1));
    EXPECT_EQ(activeName(), "Dee");
    reopen();
    EXPECT_EQ(activeName(), "Dee");

    // The active last one: the new last one takes over.
    ASSERT_TRUE(m_users->removeUser(1));
    EXPECT_EQ(activeName(), "Bob");
    reopen();
    EXPECT_EQ(activeName(), "Bob");

    // After the active one: nothing changes for it.
    ASSERT_TRUE(add("Zed"));
    m_users->setActiveUser(0);
    ASSERT_TRUE(m_users->removeUser(1));
    EXPECT_EQ(activeName(), "Bob");

    // The only user: none is left, and none comes back.
    ASSERT_TRUE(m_users->removeUser(0));
    EXPECT_EQ(m_users->getUserCount(), 0);
    EXPECT_EQ(m_users->getActiveUser(), nullptr);
    EXPECT_FALSE(m_users->removeUser(0));
    reopen();
    EXPECT_EQ(m_users->getUserCount(), 0);
    EXPECT_FALSE(fs::exists(usersKey() / "Bob"));
}

TEST_F(Users, WithoutAStoredActiveUserTheChoiceIsFixed)
{
    // Profiles as another run left them, without "activeUser".
    for (const char* name : { "Zed", "adam", "Mia" })
        writeFile(usersKey() / name / "level", "1");
    reopen();
    EXPECT_EQ(names(), (std::vector<std::string> { "adam", "Mia", "Zed" }));
    // Read in byte order ("Mia", "Zed", "adam"): the last read is active.
    EXPECT_EQ(activeName(), "adam");
    for (int i = 0; i < 3; ++i) {
        reopen();
        EXPECT_EQ(activeName(), "adam");
    }

    // A stored name that differs in case names nobody.
    writeFile(usersKey() / "activeUser", "mia");
    reopen();
    EXPECT_EQ(activeName(), "adam");
    writeFile(usersKey() / "activeUser", "Mia");
    reopen();
    EXPECT_EQ(activeName(), "Mia");
}

TEST_F(Users, FailedSaveLeavesNoGhostUser)
{
    ASSERT_TRUE(add("Ann"));
    m_changes.count = 0;
    // "level" is written, then the bad value name fails.
    EXPECT_FALSE(add("Eve", { { "level", "3" }, { "z/bad", "1" } }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann" }));
    EXPECT_EQ(activeName(), "Ann");
    EXPECT_EQ(m_changes.count, 0);
    EXPECT_FALSE(fs::exists(usersKey() / "Eve"));
    reopen();
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann" }));
    EXPECT_EQ(activeName(), "Ann");
}

TEST(UsersWithoutStore, NothingCanBeAdded)
{
    FreshStore store;
    HeadlessEngine engine;
    // A plain file where the store's folder belongs: no key opens.
    writeFile(store.dir() / "Wobbadoo", "not a folder");
    UserMgr users;
    EXPECT_FALSE(users.open("Zentarium", "Wobbadoo!"));
    EXPECT_EQ(users.getUserCount(), 0);
    RefPtr<UserInfo> user = new UserInfo;
    user->setName("Ann");
    EXPECT_FALSE(users.addUser(user));
    EXPECT_FALSE(users.close());
}

} // namespace
