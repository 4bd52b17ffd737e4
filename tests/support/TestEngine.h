#pragma once

#include "Korvo/Engine.h"
#include "Korvo/Vector2.h"

#include <map>
#include <string>

namespace testsupport {

class MemoryInputStream;

// An engine for tests: it registers itself as the instance for its lifetime,
// serves files from an in-memory map (falling back to the real file system,
// e.g. a temporary folder) and captures the debug and error output. Images
// "decode" into memory surfaces of the sizes a test declares; draw contexts
// record; fonts load from font XML like the platform's. It has no settings store, threads or HTTP (those answer null).
// Destroying it uninstalls any sound system a test installed.
class TestEngine : public engine::Engine {
public:
    TestEngine();
    ~TestEngine() override;

    void addFile(const std::string& path, std::string bytes);
    void removeFile(const std::string& path);
    // loadImage and loadImageFromDisk of the name answer a new memory surface
    // of that size and alpha mode; other names throw engine::Exception.
    void addImage(const std::string& name, int width, int height, int alphaMode = 0);

    // The operation the platform calls before it closes its display.
    using engine::Engine::releaseCaches;

    const std::string& errors() const { return m_errors; }
    const std::string& debug() const { return m_debug; }
    void clearOutput();

    // The stream handed out by the last openFile (only valid while someone
    // holds it).
    MemoryInputStream* lastOpened = nullptr;
    // Set when the stream of the last openFile is deleted.
    bool lastOpenedDestroyed = false;
    int openCount = 0;
    // Surfaces decoded by loadImage or loadImageFromDisk.
    int imageLoads = 0;
    // Fonts made by createFont or createFontFromFile.
    int fontLoads = 0;
    engine::Vector2<int> mousePosition{0, 0};

    std::string getVersion() override;
    bool openDisplay(bool fullscreen) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() override;
    int getWidth() override;
    int getHeight() override;
    int reservedInt1() override;
    int reservedInt2() override;
    engine::Surface* loadImage(const char* path) override;
    engine::Surface* loadImageFromDisk(const char* path) override;
    engine::Surface* createSurface(int width, int height) override;
    engine::DrawContext* createDrawContext(engine::Surface* target) override;
    bool fileExists(const std::string& path) override;
    engine::RandomAccessInputStream* openFile(const std::string& path) override;
    engine::UrlConnection* openUrl(const std::string& url) override;
    std::string getString(int id) override;
    std::string reservedString1() override;
    engine::PersistKey* openPersistKey(int root, const std::string& path) override;
    engine::PersistKey* openPersistSubKey(engine::PersistKey* parent, const std::string& name) override;
    engine::Thread* createThread(engine::Runnable* body) override;
    __attribute__((format(printf, 2, 3))) int debugPrintf(const char* format, ...) override;
    __attribute__((format(printf, 2, 3))) int errorPrintf(const char* format, ...) override;
    std::string reservedString2() override;
    int64_t getTime() override;
    int64_t getTimerFrequency() override;
    float getAverageWorkTime() override;
    float getFrameRate() override;
    int64_t getBlitRate() override;
    void quit(int code) override;
    const engine::Vector2<int>& getMousePosition() override;
    void reservedHook() override;
    engine::Font* createFont(const char* name) override;
    engine::Font* createFontFromFile(const char* path) override;

private:
    struct ImageSpec {
        int width;
        int height;
        int alphaMode;
    };

    engine::Surface* decode(const char* name);

    std::map<std::string, std::string> m_files;
    std::map<std::string, ImageSpec> m_images;
    std::string m_errors;
    std::string m_debug;
};

} // namespace testsupport
