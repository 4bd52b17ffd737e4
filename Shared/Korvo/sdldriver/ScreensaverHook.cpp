#include "Korvo/sdldriver/ScreensaverHook.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace sdldriver {

pid_t startScreensaverInstaller(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/')
        return -1;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += "install_screensaver.sh";

    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0)
        return -1;

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return -1;
    // Its own session: the script outlives neither more nor less of the
    // game's terminal than it should, and gets none of its signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* const argv[] = { path.data(), nullptr };
    pid_t pid = -1;
    const int result = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return result == 0 ? pid : -1;
}

} // namespace sdldriver
