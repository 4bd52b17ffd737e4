#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace tooltest {

struct ToolRun {
    int status;
    std::string output; // standard output and error together
};

// Runs a built tool with arguments (already quoted as the shell needs).
inline ToolRun run(const std::string& tool, const std::string& args)
{
    const std::string command = tool + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun result { -1, "" };
    if (!pipe)
        return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder for each test below the test process's own HOME.
inline std::filesystem::path testFolder()
{
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME"))
        / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace tooltest
