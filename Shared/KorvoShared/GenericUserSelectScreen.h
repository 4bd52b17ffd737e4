#pragma once

#include "KorvoShared/GenericScreen.h"

#include <string>

class UserMgr;

namespace engine {
class ListBox;
}

// The profile screen: the list box "userList" shows the users, the button
// "delete" takes input only while there is a user. Its actions (OK, new,
// delete) go to the application through the action signal, which then calls
// selectUser or deleteSelectedUser. Each time the screen becomes usable the
// active user is selected.
class GenericUserSelectScreen : public GenericScreen {
public:
    // The process-wide users unless told otherwise; they outlive the screen.
    explicit GenericUserSelectScreen(UserMgr* users = nullptr);
    ~GenericUserSelectScreen() override;

    // Binds the list box to the users; the layout must be loaded before.
    virtual void init();
    // Makes the selected row the active user.
    virtual void selectUser();
    virtual void deleteSelectedUser();
    // As many users as the list box shows rows.
    virtual bool isUserListFull();
    // Nothing here: the application handles the actions.
    virtual void handleAction(const std::string& action);
    virtual void updateButtons();

    void enableInput() override;

    // Empty when the selected row holds no user.
    std::string getSelectedUserName();

private:
    // Not held: the application (or the process) owns the users, which
    // outlive the screen.
    UserMgr* m_users;
    // A layout item; the layout's tree holds it. Null when missing.
    engine::ListBox* m_list;
    bool m_actionsConnected;
};
