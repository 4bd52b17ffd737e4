#pragma once

#include "Korvo/Engine.h"

namespace rzqpack {

// The engine as a command-line tool needs it: plain files through the
// platform's file stream and diagnostics on standard error. It has no display,
// clock or sound. It registers itself as the instance for its lifetime.
class ToolEngine : public engine::Engine {
public:
    ToolEngine();
    ~ToolEngine() override;

    std::string getVersion() override;
    bool openDisplay(bool fullscreen) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() override;
    int getWidth() override;
    int getHeight() override;
    int reservedInt1() override;
    int reservedInt2() override;
    bool fileExists(const std::string& path) override;
    engine::RandomAccessInputStream* openFile(const std::string& path) override;
    std::string getString(int id) override;
    std::string reservedString1() override;
    __attribute__((format(printf, 2, 3))) int debugPrintf(const char* format, ...) override;
    __attribute__((format(printf, 2, 3))) int errorPrintf(const char* format, ...) override;
    std::string reservedString2() override;
    int64_t getTime() override;
    int64_t getTimerFrequency() override;
    float getAverageWorkTime() override;
    float getFrameRate() override;
    int64_t getBlitRate() override;
    void quit(int code) override;
    void reservedHook() override;
};

} // namespace rzqpack
