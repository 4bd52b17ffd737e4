#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// What became of a program started by runUntilOutput.
struct ChildRun {
    bool sawText = false; // the awaited text appeared in its output
    bool exited = false; // it ended by itself within the time (else killed)
    int status = 0; // waitpid status
    std::string output; // all it wrote to standard output and error
};

// Starts the program with the arguments and this process's environment, in
// which each "NAME=value" of `environment` replaces its namesake (a bare
// "NAME" removes it), and reads
// its standard output and error (one pipe) until `text` appears or it ends.
// Then, when `terminate`, sends SIGTERM; waits for the end. A program still
// running at the deadline is killed.
ChildRun runUntilOutput(const std::string& path, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment, const std::string& text, bool terminate,
    std::chrono::seconds timeout);

} // namespace testsupport
