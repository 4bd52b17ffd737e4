#include "KorvoShared/GenericUserSelectScreen.h"

#include "KorvoShared/UserListModel.h"
#include "KorvoShared/UserMgr.h"

#include "Korvo/ListBox.h"
#include "Korvo/RefPtr.h"

GenericUserSelectScreen::GenericUserSelectScreen(UserMgr* users)
    : m_users(users ? users : UserMgr::getInstance())
    , m_list(nullptr)
    , m_actionsConnected(false)
{
}

GenericUserSelectScreen::~GenericUserSelectScreen() = default;

void GenericUserSelectScreen::init()
{
    m_list = dynamic_cast<engine::ListBox*>(findItem("userList"));
    if (m_list)
        m_list->setModel(RefPtr<UserListModel>(new UserListModel(m_users)));
    if (!m_actionsConnected) {
        m_actionSignal.connect(this, &GenericUserSelectScreen::handleAction);
        m_actionsConnected = true;
    }
    if (m_list)
        m_list->setSelection(m_users->getActiveIndex());
    updateButtons();
}

void GenericUserSelectScreen::selectUser()
{
    if (m_list)
        m_users->setActiveUser(m_list->getSelection());
}

void GenericUserSelectScreen::deleteSelectedUser()
{
    if (m_list)
        m_users->removeUser(m_list->getSelection());
    updateButtons();
}

bool GenericUserSelectScreen::isUserListFull()
{
    return m_list && m_users->getUserCount() >= m_list->getVisibleRowCount();
}

void GenericUserSelectScreen::handleAction(const std::string&)
{
}

void GenericUserSelectScreen::updateButtons()
{
    engine::Component* deleteButton = findItem("delete");
    if (!deleteButton)
        return;
    if (m_list && m_list->getRowCount() > 0)
        deleteButton->enableInput();
    else
        deleteButton->disableInput();
}

void GenericUserSelectScreen::enableInput()
{
    GenericScreen::enableInput();
    if (m_list)
        m_list->setSelection(m_users->getActiveIndex());
    updateButtons();
}

std::string GenericUserSelectScreen::getSelectedUserName()
{
    const UserInfo* user = m_list ? m_users->getUser(m_list->getSelection()) : nullptr;
    return user ? user->getName() : std::string();
}
