#include "shell/UrlLauncher.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

void XdgUrlLauncher::open(const std::string& url)
{
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                         [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
        m_children.end());

    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = { program.data(), argument.data(), nullptr };
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return;
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv, environ) == 0)
        m_children.push_back(pid);
    posix_spawnattr_destroy(&attributes);
}
