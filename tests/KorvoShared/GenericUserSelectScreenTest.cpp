#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/UserMgr.h"

#include "Korvo/ListBox.h"
#include "Korvo/RefPtr.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace storetest;

class CountingUserScreen : public GenericUserSelectScreen {
public:
    explicit CountingUserScreen(UserMgr* users)
        : GenericUserSelectScreen(users)
    {
    }
    void handleAction(const std::string& action) override
    {
        handled.push_back(action);
        GenericUserSelectScreen::handleAction(action);
    }
    std::vector<std::string> handled;
};

bool takesMouse(const engine::Component& c)
{
    return (c.getMask() & engine::COMPONENT_MASK_MOUSE) == 0;
}

class UserSelectScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_users.open("Zentarium", "Wobbadoo!"));
        for (const char* name : { "Ann", "Bob" }) {
            RefPtr<UserInfo> user = new UserInfo;
            user->setName(name);
            ASSERT_TRUE(m_users.addUser(user));
        }
        // Three rows of the fallback one-pixel row height.
        m_list->setSize(100.0f, 3.0f);
        m_screen->addChild(m_list);
        m_screen->addItem(m_list, "userList");
        m_screen->addChild(m_delete);
        m_screen->addItem(m_delete, "delete");
    }

    FreshStore m_store;
    HeadlessEngine m_engine;
    UserMgr m_users;
    RefPtr<engine::ListBox> m_list = new engine::ListBox;
    RefPtr<CheckBox> m_delete = new CheckBox;
    RefPtr<CountingUserScreen> m_screen = new CountingUserScreen(&m_users);
};

TEST_F(UserSelectScreen, ListShowsTheUsersWithTheActiveOneSelected)
{
    m_screen->init();
    m_screen->init();
    ASSERT_NE(m_list->getModel(), nullptr);
    EXPECT_EQ(m_list->getRowCount(), 2);
    EXPECT_EQ(m_list->getModel()->getRowText(1), "Bob");
    EXPECT_EQ(m_list->getSelection(), 1);
    EXPECT_EQ(m_screen->getSelectedUserName(), "Bob");
    EXPECT_TRUE(takesMouse(*m_delete));
    EXPECT_FALSE(m_screen->isUserListFull());

    m_screen->onButtonClicked("ok");
    EXPECT_EQ(m_screen->handled, (std::vector<std::string> { "ok" })) << "connected once";

    RefPtr<UserInfo> cy = new UserInfo;
    cy->setName("Cy");
    ASSERT_TRUE(m_users.addUser(cy));
    EXPECT_TRUE(m_screen->isUserListFull());
}

TEST_F(UserSelectScreen, SelectAndDelete)
{
    m_screen->init();
    m_list->setSelection(0);
    m_screen->selectUser();
    EXPECT_EQ(m_users.getActiveIndex(), 0);
    UserMgr reopened;
    ASSERT_TRUE(reopened.open("Zentarium", "Wobbadoo!"));
    EXPECT_EQ(reopened.getActiveUser()->getName(), "Ann");

    m_screen->deleteSelectedUser();
    EXPECT_EQ(m_users.getUserCount(), 1);
    EXPECT_TRUE(takesMouse(*m_delete));
    // The list is usable again: the active user is selected.
    m_list->setSelection(5);
    EXPECT_EQ(m_screen->getSelectedUserName(), "");
    m_screen->enableInput();
    EXPECT_EQ(m_list->getSelection(), 0);
    EXPECT_EQ(m_screen->getSelectedUserName(), "Bob");

    m_screen->deleteSelectedUser();
    EXPECT_EQ(m_users.getUserCount(), 0);
    EXPECT_FALSE(takesMouse(*m_delete)) << "nothing left to delete";
    m_screen->enableInput();
    EXPECT_FALSE(takesMouse(*m_delete));
}

TEST(UserSelectScreenWithoutList, DoesNothing)
{
    FreshStore store;
    HeadlessEngine engine;
    UserMgr users;
    ASSERT_TRUE(users.open("Zentarium", "Wobbadoo!"));
    RefPtr<UserInfo> ann = new UserInfo;
    ann->setName("Ann");
    ASSERT_TRUE(users.addUser(ann));
    RefPtr<GenericUserSelectScreen> screen = new GenericUserSelectScreen(&users);
    screen->init();
    screen->selectUser();
    screen->deleteSelectedUser();
    EXPECT_EQ(users.getUserCount(), 1);
    EXPECT_EQ(screen->getSelectedUserName(), "");
    EXPECT_FALSE(screen->isUserListFull());
}

} // namespace
