#pragma once

#include "KorvoShared/UserInfo.h"

#include "Korvo/PersistKey.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

// The player profiles, kept in the settings store under base\game\users: one
// sub-key per user holding its values, and "activeUser" naming the active
// one. Users are sorted by name without regard to case, and two names that
// differ only in case cannot both exist.
//
// The active user is stored every time it changes (adding, removing or
// selecting a user), so a restart comes back to the same user. Main thread
// only.
class UserMgr {
public:
    // The process-wide list, created on first use and never deleted.
    static UserMgr* getInstance();

    // The game uses the instance; a separate one is only for tests.
    UserMgr();
    UserMgr(const UserMgr&) = delete;
    UserMgr& operator=(const UserMgr&) = delete;

    // Opens the users' key and reads every user afresh. Without a stored
    // active user (or one that names nobody) the user whose sub-key name
    // sorts last byte by byte is active.
    bool open(const std::string& base, const std::string& game);
    // False when no key was open.
    bool close();

    int getUserCount() const { return static_cast<int>(m_users.size()); }
    // Null outside the list.
    UserInfo* getUser(int index) const;
    int getActiveIndex() const { return m_activeIndex; }
    // Null when the active index is outside the list.
    UserInfo* getActiveUser() const { return getUser(m_activeIndex); }
    // The index of the user with exactly that name (case included), or -1.
    int findUser(const std::string& name) const;

    // Ignores the current index and indexes outside the list.
    void setActiveUser(int index);
    // Saves the new user and makes it active. False, leaving the list and
    // the store as they were, for a refused name (whyRefused) or a failed
    // save; the caller keeps its object.
    bool addUser(UserInfo* user);
    // Lists the user and makes it active without writing anything: when the
    // store cannot take a new user, the player plays on without saving.
    // False for a refused name (whyRefused).
    bool addUnsavedUser(UserInfo* user);
    // Deletes the user's stored data with it; false (keeping the user) when
    // that fails.
    bool removeUser(int index);
    // Writes the user's values to its sub-key; false at the first failed
    // write, and at once for a user kept in memory only.
    bool saveUser(UserInfo* user);
    bool deleteUserKey(UserInfo* user);

    // A name that is empty, ".", "..", "activeUser", or holds "\", "/" or a
    // zero byte could reach outside its own sub-key: a stored user of such a
    // name is skipped, and none is saved.
    static bool isValidName(const std::string& name);
    // The most characters a new user's name may have.
    static const int kMaxNameLength = 16;
    // Why a new user may not take the name, empty when it may. Beside the
    // users' sub-keys the store keeps its own files, whose names begin with
    // "." (its journal and temporaries), and this list keeps "activeUser";
    // a new name may not collide with them (in any case), be blank, hold
    // "/", "\" or a zero byte, be longer than kMaxNameLength, or differ only
    // in case from a user's. Users stored under such names by an older
    // version still load.
    std::string whyRefused(const std::string& name) const;

    // Emitted when users are added or removed or the active user changes.
    sigslot::signal0 m_changedSignal;

private:
    // Reads one user's sub-key; inserted users become active in turn.
    void readUser(const std::string& name);
    // The first index whose name is not below the given one, ignoring case.
    size_t sortedPlace(const std::string& name) const;
    // Writes "activeUser": the active user's name, empty when there is none.
    bool storeActiveUser();

    RefPtr<engine::PersistKey> m_key;
    std::vector<RefPtr<UserInfo>> m_users;
    int32_t m_activeIndex;
};
