#pragma once

#include "Korvo/ListModel.h"
#include "Korvo/sigslot.h"

#include <string>

class UserMgr;

// The users' names for the engine's list box. Emits the model's changed
// signal whenever the user list does.
class UserListModel : public engine::ListModel, public sigslot::HasSlots {
public:
    // The instance unless told otherwise; the list outlives the model.
    explicit UserListModel(UserMgr* users = nullptr);
    ~UserListModel() override;

    int getRowCount() override;
    // ">_<" for a row outside the list.
    std::string getRowText(int row) override;

private:
    void onUsersChanged();

    UserMgr* m_users;
};
