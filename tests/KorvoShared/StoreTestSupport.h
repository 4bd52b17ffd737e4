#pragma once

// Shared by the options, score and user tests: a fresh settings store per
// test and the real engine headless, with a hook on its HTTP connections.

#include "KorvoShared/Scoreboard.h"

#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "Korvo/sdldriver/UnixInetUrlConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace storetest {

namespace fs = std::filesystem;

// Points XDG_CONFIG_HOME at a new empty folder for its lifetime, so that
// each test starts from an empty store even when the tests of this program
// run in one process.
class FreshStore {
public:
    FreshStore()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            m_hadOld = true;
            m_old = old;
        }
        std::string tmpl = (fs::temp_directory_path() / "store-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            m_dir = tmpl;
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        sdldriver::RegistryKey::resetRootForTesting();
    }
    ~FreshStore()
    {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        sdldriver::RegistryKey::resetRootForTesting();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    const fs::path& dir() const { return m_dir; }
    // The folder of a key of the current user, path with "/" separators.
    fs::path userKey(const std::string& path) const
    {
        return m_dir / "Wobbadoo" / "Registry" / "HKEY_CURRENT_USER" / "Software" / path;
    }

private:
    fs::path m_dir;
    bool m_hadOld = false;
    std::string m_old;
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The real engine without its frame loop; it records the addresses it opens,
// can shorten the connections' time-outs, and keeps its full-screen mode in
// a flag since it has no display.
class HeadlessEngine : public sdldriver::EngineImpl {
public:
    void setFullscreen(bool on) override
    {
        fullscreen = on;
        fullscreenRequests.push_back(on);
    }
    bool isFullscreen() override { return fullscreen; }

    engine::UrlConnection* openUrl(const std::string& url) override
    {
        engine::UrlConnection* connection = EngineImpl::openUrl(url);
        urls.push_back(url);
        if (transferTimeoutMs > 0)
            static_cast<sdldriver::UnixInetUrlConnection*>(connection)
                ->setTimeouts(transferTimeoutMs, transferTimeoutMs);
        return connection;
    }

    std::vector<std::string> urls;
    long transferTimeoutMs = 0;
    bool fullscreen = false;
    std::vector<bool> fullscreenRequests;
};

// Waits, within the limit, until the board has left SB_LOADING; the status
// read under the board's mutex is what makes its entries safe to read.
inline bool waitUntilSettled(Scoreboard* board, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (board->getStatus() == SB_LOADING) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace storetest
