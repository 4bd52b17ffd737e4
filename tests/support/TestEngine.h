#pragma once

#include "Korvo/Engine.h"

#include <map>
#include <string>

namespace testsupport {

class MemoryInputStream;

// An engine for tests: it registers itself as the instance for its lifetime,
// serves files from an in-memory map (falling back to the real file system,
// e.g. a temporary folder) and captures the debug and error output.
class TestEngine : public engine::Engine {
public:
    TestEngine();
    ~TestEngine() override;

    void addFile(const std::string& path, std::string bytes);
    void removeFile(const std::string& path);

    const std::string& errors() const { return m_errors; }
    const std::string& debug() const { return m_debug; }
    void clearOutput();

    // The stream handed out by the last openFile (only valid while someone
    // holds it).
    MemoryInputStream* lastOpened = nullptr;
    int openCount = 0;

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

private:
    std::map<std::string, std::string> m_files;
    std::string m_errors;
    std::string m_debug;
};

} // namespace testsupport
