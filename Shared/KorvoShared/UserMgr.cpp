#include "KorvoShared/UserMgr.h"

#include "Korvo/Engine.h"
#include "Korvo/StringUtil.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rules of a user's name, each with the reason a new user is given.
// Every new name meets the strict form of each rule. A stored user is
// skipped only by the rules with a stored form, which keep its sub-key
// inside the users' folder; names an older version let in still load.
struct NameRule {
    // Null where a stored name may break the rule.
    bool (*refusesStored)(const std::string& name);
    bool (*refusesNew)(const std::string& name);
    const char* why;
};

bool isEmpty(const std::string& name)
{
    return name.empty();
}

bool holdsSeparator(const std::string& name)
{
    return name.find_first_of("/\\") != std::string::npos;
}

bool holdsZeroByte(const std::string& name)
{
    return name.find('\0') != std::string::npos;
}

const NameRule kNameRules[] = {
    { isEmpty, isEmpty, "Type a name." },
    { nullptr, [](const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; },
        "A name cannot be only spaces." },
    // The store keeps its own files beside the users' sub-keys, and their
    // names begin with a dot (its journal and temporaries).
    { [](const std::string& name) { return name == "." || name == ".."; },
        [](const std::string& name) { return !name.empty() && name[0] == '.'; },
        "A name cannot begin with a dot." },
    { holdsSeparator, holdsSeparator, "A name cannot hold / or \\." },
    { holdsZeroByte, holdsZeroByte, "A name cannot hold a zero byte." },
    // "activeUser" is the value beside the users' folders: a user of that
    // name would need a folder where that file stands.
    { [](const std::string& name) { return name == "activeUser"; },
        [](const std::string& name) { return engine::stricmp(name, "activeUser") == 0; },
        "That name is the game's own: choose another." },
};

} // namespace

UserMgr* UserMgr::getInstance()
{
    static UserMgr* const s_instance = new UserMgr;
    return s_instance;
}

UserMgr::UserMgr()
    : m_activeIndex(0)
{
}

bool UserMgr::isValidName(const std::string& name)
{
    return std::none_of(std::begin(kNameRules), std::end(kNameRules),
        [&](const NameRule& rule) { return rule.refusesStored && rule.refusesStored(name); });
}

std::string UserMgr::whyRefused(const std::string& name) const
{
    for (const NameRule& rule : kNameRules) {
        if (rule.refusesNew(name))
            return rule.why;
    }
    // Characters, not bytes: a byte 10xxxxxx continues one.
    const auto length = std::count_if(
        name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (length > kMaxNameLength)
        return "A name has at most " + std::to_string(kMaxNameLength) + " characters.";
    const size_t place = sortedPlace(name);
    if (place < m_users.size() && engine::stricmp(m_users[place]->getName(), name) == 0)
        return "There is already a player called " + m_users[place]->getName() + ".";
    return std::string();
}

bool UserMgr::open(const std::string& base, const std::string& game)
{
    m_key = engine::Engine::getInstance()->openPersistKey(1, base + "\\" + game + "\\users");
    m_users.clear();
    m_activeIndex = 0;
    if (!m_key)
        return false;
    std::vector<std::string> names;
    if (!m_key->getSubKeyNames(names))
        return false;
    // The folder lists its entries in no fixed order; reading them sorted
    // makes the fallback choice of the active user the same every time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        readUser(name);
    const int stored = findUser(m_key->getString("activeUser", std::string()));
    if (stored >= 0)
        m_activeIndex = stored;
    return true;
}

bool UserMgr::close()
{
    if (!m_key)
        return false;
    const bool closed = m_key->close();
    m_key = nullptr;
    return closed;
}

void UserMgr::readUser(const std::string& name)
{
    if (!isValidName(name))
        return;
    RefPtr<engine::PersistKey> key = engine::Engine::getInstance()->openPersistSubKey(m_key, name);
    if (!key)
        return;
    RefPtr<UserInfo> user = new UserInfo;
    user->setName(name);
    std::vector<std::string> valueNames;
    if (key->getValueNames(valueNames)) {
        for (const std::string& valueName : valueNames)
            user->getValues().set(valueName, key->getString(valueName, std::string()));
    }
    key->close();

    const size_t place = sortedPlace(name);
    if (place < m_users.size() && engine::stricmp(m_users[place]->getName(), name) == 0)
        return;
    m_users.insert(m_users.begin() + static_cast<std::ptrdiff_t>(place), user);
    m_activeIndex = static_cast<int32_t>(place);
}

size_t UserMgr::sortedPlace(const std::string& name) const
{
    const auto it = std::lower_bound(
        m_users.begin(), m_users.end(), name, [](const RefPtr<UserInfo>& user, const std::string& key) {
            return engine::stricmp(user->getName(), key) < 0;
        });
    return static_cast<size_t>(it - m_users.begin());
}

UserInfo* UserMgr::getUser(int index) const
{
    if (index < 0 || index >= getUserCount())
        return nullptr;
    return m_users[static_cast<size_t>(index)].get();
}

int UserMgr::findUser(const std::string& name) const
{
    for (size_t i = 0; i < m_users.size(); ++i) {
        if (m_users[i]->getName() == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool UserMgr::storeActiveUser()
{
    const UserInfo* user = getActiveUser();
    // A user kept in memory is not there to be found at the next start.
    if (user && user->isUnsaved())
        return false;
    return m_key && m_key->setString("activeUser", user ? user->getName() : std::string());
}

void UserMgr::setActiveUser(int index)
{
    if (index == m_activeIndex || index < 0 || index >= getUserCount())
        return;
    m_activeIndex = index;
    storeActiveUser();
    m_changedSignal.emit();
}

bool UserMgr::addUser(UserInfo* user)
{
    if (!user || !whyRefused(user->getName()).empty())
        return false;
    const size_t place = sortedPlace(user->getName());
    if (!saveUser(user)) {
        // Whatever the failed save wrote goes again: no half profile may
        // turn up as a user at the next start.
        deleteUserKey(user);
        return false;
    }
    m_users.insert(m_users.begin() + static_cast<std::ptrdiff_t>(place), RefPtr<UserInfo>(user));
    m_activeIndex = static_cast<int32_t>(place);
    storeActiveUser();
    m_changedSignal.emit();
    return true;
}

bool UserMgr::addUnsavedUser(UserInfo* user)
{
    if (!user || !whyRefused(user->getName()).empty())
        return false;
    const size_t place = sortedPlace(user->getName());
    user->setUnsaved(true);
    m_users.insert(m_users.begin() + static_cast<std::ptrdiff_t>(place), RefPtr<UserInfo>(user));
    m_activeIndex = static_cast<int32_t>(place);
    m_changedSignal.emit();
    return true;
}

bool UserMgr::removeUser(int index)
{
    UserInfo* user = getUser(index);
    if (!user || (!user->isUnsaved() && !deleteUserKey(user)))
        return false;
    m_users.erase(m_users.begin() + index);

    const int active = m_activeIndex;
    const int count = getUserCount();
    if (index < active) {
        // The same user stays active one place up.
        m_activeIndex = active - 1;
    } else if (index == active && active == count) {
        // The active user was the last one: the new last one takes over.
        m_activeIndex = std::max(active - 1, 0);
    }
    // Otherwise the index stays: when the removed user was active, the one
    // that followed it is active now.
    if (index <= active)
        storeActiveUser();
    m_changedSignal.emit();
    return true;
}

bool UserMgr::saveUser(UserInfo* user)
{
    if (!m_key || !user || user->isUnsaved() || !isValidName(user->getName()))
        return false;
    RefPtr<engine::PersistKey> key = engine::Engine::getInstance()->openPersistSubKey(m_key, user->getName());
    if (!key)
        return false;
    // As one change: a saved game is checked against its signature, so a
    // save cut short must not leave half of the new values with the old ones.
    std::vector<std::pair<std::string, std::string>> values(
        user->getValues().begin(), user->getValues().end());
    const bool ok = key->setStrings(values);
    key->close();
    return ok;
}

bool UserMgr::deleteUserKey(UserInfo* user)
{
    return m_key && user && m_key->deleteSubKey(user->getName());
}
