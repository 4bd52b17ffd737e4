#include "KorvoShared/UserListModel.h"

#include "KorvoShared/UserMgr.h"

UserListModel::UserListModel(UserMgr* users)
    : m_users(users ? users : UserMgr::getInstance())
{
    m_users->m_changedSignal.connect(this, &UserListModel::onUsersChanged);
}

UserListModel::~UserListModel() = default;

int UserListModel::getRowCount()
{
    return m_users->getUserCount();
}

std::string UserListModel::getRowText(int row)
{
    const UserInfo* user = m_users->getUser(row);
    return user ? user->getName() : ">_<";
}

void UserListModel::onUsersChanged()
{
    m_changedSignal.emit();
}
