#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Reads until the text appears, the pipe ends or the deadline passes.
bool waitForOutput(int fd, const std::string& text, std::string& output, Clock::time_point deadline)
{
    while (output.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p { fd, POLLIN, 0 };
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// False when the child is still running at the deadline.
bool waitForExit(pid_t pid, int& status, Clock::time_point deadline)
{
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 || Clock::now() >= deadline)
            return false;
        poll(nullptr, 0, 10);
    }
}

std::string nameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildRun runUntilOutput(const std::string& path, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment, const std::string& text, bool terminate,
    std::chrono::seconds timeout)
{
    ChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : environment)
            replaced = replaced || nameOf(own) == nameOf(entry);
        if (!replaced)
            env.push_back(entry);
    }
    for (const std::string& own : environment) {
        if (own.find('=') != std::string::npos)
            env.push_back(own);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args { path };
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        run.output = "spawn failed";
        return run;
    }

    const auto deadline = Clock::now() + timeout;
    run.sawText = waitForOutput(pipeFds[0], text, run.output, deadline);
    if (terminate)
        kill(pid, SIGTERM);
    run.exited = waitForExit(pid, run.status, deadline);
    if (!run.exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    // Whatever else it wrote (sanitizer reports included).
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    return run;
}

} // namespace testsupport
