#include "Korvo/sdldriver/RegistryKey.h"

#include "Korvo/Engine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdldriver {

namespace {

// Longest path we accept for the root, a key's folder or a value's file.
// The store's own keys are far shorter; anything longer is refused.
constexpr std::size_t kMaxPath = 1023;

// Values are read in chunks of this size; a zero byte ends its own chunk.
constexpr std::size_t kChunk = 511;

// The largest value we read; a bigger file is not one of ours and reads as
// the default.
constexpr std::size_t kMaxValue = std::size_t(1) << 20;

// Writes go through a temporary beside the value; one older than this was
// left by a write that never finished.
constexpr time_t kStaleTemporarySeconds = 60;

constexpr char kTempPrefix[] = ".tmp-";

// Values written together are first listed in this file of the key's folder
// (name, zero byte, value, zero byte, and so on), then written one by one;
// the list goes last. A list found on opening is what a process that ended
// half-way had still to write.
constexpr char kJournalName[] = ".journal";

// The largest journal we read: far more than a key of ours ever holds.
constexpr std::size_t kMaxJournal = std::size_t(8) << 20;

// Set by failWritesForTesting: the error every new file and folder fails
// with.
int s_failWrites = 0;

bool isTemporaryName(const char* name)
{
    return std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) == 0;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A sub-key or value name must name exactly one entry of its key's folder.
bool isSafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".."
        && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A key path may hold several levels, but none may step out of the store.
bool isSafePath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string part = path.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string configHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home;
    const char* env = std::getenv("HOME");
    if (env && env[0] != '\0') {
        home = env;
    } else {
        const passwd* entry = ::getpwuid(::getuid());
        home = (entry && entry->pw_dir && entry->pw_dir[0] != '\0') ? entry->pw_dir : ".";
    }
    return home + "/.config";
}

// Backslashes become "/" and runs of "/" collapse, as they do in every key
// path, so a key's folder always begins with the root exactly.
std::string normalizeRoot(const std::string& raw)
{
    std::string root;
    for (char c : raw) {
        if (isSeparator(c)) {
            if (root.empty() || root.back() != '/')
                root += '/';
        } else {
            root += c;
        }
    }
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    root += "/Wobbadoo/Registry/";
    return root.size() > kMaxPath ? std::string() : root;
}

bool s_rootComputed = false;

std::string& rootStorage()
{
    static std::string root;
    return root;
}

// Makes the folder name below parentFd (AT_FDCWD for a full path) unless it
// is there; answers 0, or the error that kept a missing folder from being
// made (a read-only or full disk, no permission).
int makeFolder(int parentFd, const char* name)
{
    if (s_failWrites != 0) {
        struct stat info;
        return ::fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : s_failWrites;
    }
    return ::mkdirat(parentFd, name, 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Creates every folder on the way to path, which ends in "/"; answers the
// first error of a folder that could not be made, 0 when none.
int makeFolders(const std::string& path)
{
    int error = 0;
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const int made = makeFolder(AT_FDCWD, path.substr(0, at).c_str());
        error = error != 0 ? error : made;
    }
    return error;
}

// Opens the folder `relative` (levels separated by single "/") below the
// store's root. The root is opened as the system finds it; every level below
// it is opened one at a time without following links, so a link planted in
// the store never leads a read or a write out of it. With create, missing
// levels are made on the way. Answers the folder's descriptor, or -1 with
// errno set; when a missing level could not be made, errno is the error
// that kept it from being made, not the "no such file" of the open after.
int openBelowRoot(const std::string& root, const std::string& relative, bool create)
{
    int madeError = 0;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int openError = errno;
    if (fd < 0 && create) {
        madeError = makeFolders(root);
        fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        openError = errno;
    }
    std::size_t start = 0;
    while (fd >= 0 && start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end > start) {
            const std::string level = relative.substr(start, end - start);
            if (create && madeError == 0)
                madeError = makeFolder(fd, level.c_str());
            const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            openError = errno;
            ::close(fd);
            fd = next;
        }
        start = end + 1;
    }
    if (fd < 0)
        errno = openError == ENOENT && madeError != 0 ? madeError : openError;
    return fd;
}

// The first level of folder that is not a folder the store can use: up to
// the root links are followed as the system follows them, below it none is.
// Empty when every level is a folder.
// A level that is missing because it could not be made (error) is told as
// its folder, which could not take it, with that error.
std::string firstUnusableLevel(
    const std::string& root, const std::string& folder, int error, std::string& why)
{
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string level = folder.substr(0, at);
        const bool belowRoot = level.size() >= root.size();
        struct stat info;
        const int result = belowRoot ? ::lstat(level.c_str(), &info) : ::stat(level.c_str(), &info);
        if (result != 0) {
            const int missing = errno;
            if (missing == ENOENT && error != 0 && error != ENOENT) {
                why = std::strerror(error);
                const std::size_t slash = level.rfind('/');
                return slash == 0 ? std::string("/") : level.substr(0, slash);
            }
            why = std::strerror(missing);
            return level;
        }
        if (S_ISLNK(info.st_mode)) {
            why = "it is a link, and the settings store follows none";
            return level;
        }
        if (!S_ISDIR(info.st_mode)) {
            why = "it is a file, not a folder";
            return level;
        }
        if (at == std::string::npos)
            return std::string();
    }
}

// Says once per folder why settings cannot be kept there: the player is
// told where to look, and a game that saves often does not repeat it.
void reportUnwritable(const std::string& root, const std::string& folder, int error)
{
    std::string why;
    std::string level = firstUnusableLevel(root, folder, error, why);
    if (level.empty()) {
        level = folder;
        why = std::strerror(error);
    }
    static std::set<std::string> s_reported;
    engine::Engine* engine = engine::Engine::getInstance();
    if (engine && s_reported.insert(level).second)
        engine->errorPrintf("Settings cannot be saved in %s: %s\n", level.c_str(), why.c_str());
}

// Removes the temporaries that interrupted writes left in the folder.
void removeStaleTemporaries(int folderFd)
{
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat info;
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && now - info.st_mtime > kStaleTemporarySeconds)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Creates a new temporary in the folder for writing; answers its descriptor
// and name, or -1.
int createTemporary(int folderFd, std::string& name)
{
    // Unique within the process by the counter and across processes by the
    // id; the clock only spreads names apart. rand() is left to the game,
    // whose sequences must not depend on settings being written.
    static unsigned s_counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        char text[64];
        std::snprintf(text, sizeof text, "%s%ld-%u-%ld", kTempPrefix, static_cast<long>(::getpid()),
            ++s_counter, static_cast<long>(now.tv_nsec));
        if (s_failWrites != 0) {
            errno = s_failWrites;
            return -1;
        }
        const int fd = ::openat(folderFd, text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = text;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the file name of the folder whole or not at all: the text goes to a
// temporary beside it that is renamed over it. On failure error is set.
bool replaceFile(int folderFd, const char* name, const char* text, std::size_t size, int& error)
{
    std::string temp;
    const int fd = createTemporary(folderFd, temp);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = writeAll(fd, text, size);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(folderFd, temp.c_str(), folderFd, name) == 0;
    if (!ok) {
        error = errno;
        ::unlinkat(folderFd, temp.c_str(), 0);
    }
    return ok;
}

// Fills buffer as far as the file allows; answers the byte count, 0 at the end
// or on a read error.
std::size_t readChunk(int fd, char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// Removes the folder name below parentFd with everything in it. Nothing is
// followed: links inside are unlinked, and a folder swapped for a link while
// we work makes the open fail.
bool removeTree(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (ok) {
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info;
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            ok = false;
        else if (S_ISDIR(info.st_mode))
            ok = removeTree(fd, entry->d_name);
        else
            ok = ::unlinkat(fd, entry->d_name, 0) == 0;
    }
    ::closedir(dir);
    return ok && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

RegistryKey::~RegistryKey() = default;

const std::string& RegistryKey::rootFolder()
{
    if (!s_rootComputed) {
        rootStorage() = normalizeRoot(configHome());
        s_rootComputed = true;
    }
    return rootStorage();
}

void RegistryKey::failWritesForTesting(int error)
{
    s_failWrites = error;
}

void RegistryKey::resetRootForTesting()
{
    s_rootComputed = false;
    rootStorage().clear();
}

bool RegistryKey::open(int root, const std::string& path)
{
    const char* base = root == 1 ? "HKEY_CURRENT_USER" : root == 0 ? "HKEY_LOCAL_MACHINE" : nullptr;
    if (!base || !isSafePath(path))
        return false;
    return openFolder(base, "Software\\" + path);
}

bool RegistryKey::openSubKey(engine::PersistKey* parent, const std::string& name)
{
    const RegistryKey* key = dynamic_cast<RegistryKey*>(parent);
    if (!key || !key->isOpen() || !isSafeName(name))
        return false;
    return openFolder(key->m_path, name);
}

bool RegistryKey::openFolder(const std::string& base, const std::string& name)
{
    if (isOpen())
        return false;
    const std::string& root = rootFolder();
    if (root.empty())
        return false;

    std::string path = root;
    path += base.compare(0, root.size(), root) == 0 ? base.substr(root.size()) : base;
    if (!isSeparator(path.back()))
        path += '/';
    path += name;
    if (path.size() > kMaxPath)
        return false;

    // Separators of either kind become "/" and runs of them collapse into one.
    std::string folder;
    folder.reserve(path.size());
    for (char c : path) {
        if (!isSeparator(c))
            folder += c;
        else if (folder.empty() || folder.back() != '/')
            folder += '/';
    }
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.size() <= root.size())
        return false;

    const int fd = openBelowRoot(root, folder.substr(root.size()), true);
    if (fd < 0) {
        reportUnwritable(root, folder, errno);
        return false;
    }
    m_path = folder;
    int error = 0;
    if (!finishJournal(fd, error))
        reportUnwritable(root, folder, error);
    removeStaleTemporaries(fd);
    ::close(fd);
    return true;
}

int RegistryKey::openFolderFd() const
{
    const std::string& root = rootFolder();
    if (!isOpen() || root.empty() || m_path.size() <= root.size()
        || m_path.compare(0, root.size(), root) != 0)
        return -1;
    return openBelowRoot(root, m_path.substr(root.size()), false);
}

bool RegistryKey::close()
{
    if (!isOpen())
        return false;
    m_path.clear();
    return true;
}

bool RegistryKey::listEntries(std::vector<std::string>& names, bool folders) const
{
    const int fd = openFolderFd();
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info;
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Links are neither: nothing outside the store is reached through them.
        // A temporary left behind by a write that never finished is no value.
        // Nor is the list of values still to be written.
        if (folders ? S_ISDIR(info.st_mode)
                    : S_ISREG(info.st_mode) && !isTemporaryName(entry->d_name)
                    && std::strcmp(entry->d_name, kJournalName) != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

bool RegistryKey::getSubKeyNames(std::vector<std::string>& names)
{
    return listEntries(names, true);
}

bool RegistryKey::getValueNames(std::vector<std::string>& names)
{
    return listEntries(names, false);
}

bool RegistryKey::deleteSubKey(const std::string& name)
{
    if (!isOpen() || !isSafeName(name))
        return false;
    const int parentFd = openFolderFd();
    if (parentFd < 0)
        return false;

    bool ok = false;
    struct stat info;
    if (::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ok = removeTree(parentFd, name.c_str());
        } else if (S_ISLNK(info.st_mode)) {
            // A linked sub-key goes as a link: what it points to is not ours.
            struct stat target;
            ok = ::fstatat(parentFd, name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)
                && ::unlinkat(parentFd, name.c_str(), 0) == 0;
        }
    }
    ::close(parentFd);
    return ok;
}

bool RegistryKey::isValueName(const std::string& name) const
{
    return isOpen() && isSafeName(name) && !isTemporaryName(name.c_str()) && name != kJournalName
        && m_path.size() + 1 + name.size() <= kMaxPath;
}

bool RegistryKey::setString(const std::string& name, const std::string& value)
{
    return setStrings({ { name, value } });
}

bool RegistryKey::setStrings(const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& value : values)
        if (!isValueName(value.first))
            return false;
    const int folderFd = openFolderFd();
    if (folderFd < 0)
        return false;

    // What an earlier change left unwritten goes first, so that changes land
    // in the order they were made. A single value is whole by its rename;
    // several are listed in the journal, which is then written out.
    int error = 0;
    bool ok = finishJournal(folderFd, error) || error == EISDIR;
    if (ok && values.size() == 1) {
        const char* text = values[0].second.c_str();
        ok = replaceFile(folderFd, values[0].first.c_str(), text, std::strlen(text), error);
    } else if (ok && values.size() > 1) {
        std::string journal;
        for (const auto& value : values) {
            journal += value.first;
            journal += '\0';
            journal += value.second.c_str();
            journal += '\0';
        }
        ok = replaceFile(folderFd, kJournalName, journal.data(), journal.size(), error)
            && finishJournal(folderFd, error);
    }
    ::close(folderFd);
    if (!ok)
        reportUnwritable(rootFolder(), m_path, error);
    return ok;
}

bool RegistryKey::finishJournal(int folderFd, int& error) const
{
    const int fd = ::openat(folderFd, kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return true;
    struct stat info;
    std::string journal;
    bool readable = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && info.st_size <= static_cast<off_t>(kMaxJournal);
    if (readable) {
        journal.resize(static_cast<std::size_t>(info.st_size));
        readable = readChunk(fd, journal.data(), journal.size()) == journal.size();
    }
    if (fd >= 0)
        ::close(fd);

    // Pairs of names and values; a journal that is not one of ours (a link,
    // something else, a name no value may have) is dropped unwritten.
    std::vector<std::pair<std::string, std::string>> values;
    std::size_t at = 0;
    while (readable && at < journal.size()) {
        const std::size_t nameEnd = journal.find('\0', at);
        const std::size_t valueEnd = nameEnd == std::string::npos ? nameEnd : journal.find('\0', nameEnd + 1);
        if (valueEnd == std::string::npos) {
            readable = false;
            break;
        }
        values.emplace_back(
            journal.substr(at, nameEnd - at), journal.substr(nameEnd + 1, valueEnd - nameEnd - 1));
        readable = isValueName(values.back().first);
        at = valueEnd + 1;
    }
    if (!readable) {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf(
                "Settings in %s: dropped a damaged list of unwritten values\n", m_path.c_str());
        values.clear();
    }
    // A sub-key where a value would go: that value can never be written and
    // must not hold up the key's later writes, so the journal goes all the
    // same (and the answer is false). Any other failure keeps the journal.
    bool all = true;
    for (const auto& value : values) {
        if (!replaceFile(folderFd, value.first.c_str(), value.second.data(), value.second.size(), error)) {
            if (error != EISDIR)
                return false;
            all = false;
        }
    }
    if (::unlinkat(folderFd, kJournalName, 0) != 0 && errno != ENOENT) {
        error = errno;
        return false;
    }
    return all;
}

std::string RegistryKey::getString(const std::string& name, const std::string& defaultValue)
{
    if (!isValueName(name))
        return defaultValue;
    const int folderFd = openFolderFd();
    if (folderFd < 0)
        return defaultValue;
    // Never a link, and never waiting on a pipe.
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(folderFd);
    if (fd < 0)
        return defaultValue;
    // Only a plain file is a value: a folder of that name is a sub-key, and a
    // device could be read for ever.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kMaxValue)) {
        ::close(fd);
        return defaultValue;
    }

    std::string result;
    std::size_t total = 0;
    char chunk[kChunk];
    while (const std::size_t got = readChunk(fd, chunk, sizeof chunk)) {
        total += got;
        if (total > kMaxValue)
            break;
        result.append(chunk, ::strnlen(chunk, got));
    }
    ::close(fd);
    return total > kMaxValue ? defaultValue : result;
}

bool RegistryKey::setInt(const std::string& name, int value)
{
    return setString(name, std::to_string(value));
}

int RegistryKey::getInt(const std::string& name, int defaultValue)
{
    if (!isOpen())
        return defaultValue;
    const std::string text = getString(name, std::to_string(defaultValue));
    // As atoi, but an out-of-range number saturates instead of being undefined.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace sdldriver
