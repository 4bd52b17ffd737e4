#pragma once

#include "Korvo/sdldriver/AbstractDisplay.h"

#include <string>
#include <vector>

// A display without a screen that logs what the engine asks of it.
class RecordingDisplay : public sdldriver::AbstractDisplay {
public:
    explicit RecordingDisplay(std::vector<std::string>& log)
        : m_log(log)
    {
    }

    // When set, a change of the full-screen mode is refused and nothing changes.
    bool refuseModeChange = false;
    bool opened = false;

    sdldriver::LockInfo* Lock() override { return nullptr; }
    sdldriver::LockInfo* Lock(const engine::Rect<int>&) override { return nullptr; }
    void Unlock() override { }
    int getWidth() override { return opened ? 64 : 0; }
    int getHeight() override { return opened ? 48 : 0; }

    void present() override { m_log.push_back("present"); }
    int getScreenWidth() override { return getWidth(); }
    int getScreenHeight() override { return getHeight(); }
    void expose() override { m_log.push_back("expose"); }
    void setFullscreen(bool on) override
    {
        m_log.push_back(on ? "setFullscreen 1" : "setFullscreen 0");
        if (!refuseModeChange)
            m_fullscreen = on;
    }
    bool isFullscreen() override { return m_fullscreen; }
    int open(int, int, int, int) override
    {
        opened = true;
        return 0;
    }
    void close() override
    {
        m_log.push_back("close");
        opened = false;
    }
    void onSpareSignal() override { }
    void onFullscreenEntered() override { }
    void onFullscreenLeft() override { }

private:
    std::vector<std::string>& m_log;
    bool m_fullscreen = false;
};
