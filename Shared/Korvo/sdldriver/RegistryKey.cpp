#include "Korvo/sdldriver/RegistryKey.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

bool isSeparator(char c) { return c == '/' || c == '\\'; }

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

    // Create every level on the way; separators of either kind become "/"
    // and runs of them collapse into one.
    std::string folder;
    folder.reserve(path.size());
    for (char c : path) {
        if (!isSeparator(c)) {
            folder += c;
        } else if (folder.empty() || folder.back() != '/') {
            if (!folder.empty())
                ::mkdir(folder.c_str(), 0700);
            folder += '/';
        }
    }
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ::mkdir(folder.c_str(), 0700);

    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    m_path = folder;
    return true;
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
    if (!isOpen())
        return false;
    DIR* dir = ::opendir(m_path.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
            continue;
        if (S_ISDIR(info.st_mode) == folders)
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
    const size_t first = names.size();
    if (!listEntries(names, false))
        return false;
    // A temporary left behind by a write that never finished is not a value.
    names.erase(std::remove_if(names.begin() + static_cast<std::ptrdiff_t>(first), names.end(),
                    [](const std::string& name) { return name.compare(0, 5, ".tmp-") == 0; }),
        names.end());
    return true;
}

bool RegistryKey::deleteSubKey(const std::string& name)
{
    if (!isOpen() || !isSafeName(name))
        return false;
    const int parentFd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool RegistryKey::setString(const std::string& name, const std::string& value)
{
    if (!isOpen() || !isSafeName(name))
        return false;
    const std::string path = m_path + "/" + name;
    if (path.size() > kMaxPath)
        return false;

    // Write beside the value and rename over it, so a reader or a crash never
    // sees half a value.
    std::string temp = m_path + "/.tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const char* text = value.c_str();
    bool ok = writeAll(fd, text, std::strlen(text));
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::string RegistryKey::getString(const std::string& name, const std::string& defaultValue)
{
    if (!isOpen() || !isSafeName(name))
        return defaultValue;
    const std::string path = m_path + "/" + name;
    if (path.size() > kMaxPath)
        return defaultValue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return defaultValue;
    // A folder of that name is a sub-key, not a value.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return defaultValue;
    }

    std::string result;
    char chunk[kChunk];
    while (const std::size_t got = readChunk(fd, chunk, sizeof chunk))
        result.append(chunk, ::strnlen(chunk, got));
    ::close(fd);
    return result;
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
