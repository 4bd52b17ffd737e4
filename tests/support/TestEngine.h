#pragma once

#include "Korvo/Engine.h"
#include "Korvo/Vector2.h"
#include "ToolEngine.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class MemoryInputStream;

// An engine for tests. On top of the tool engine (which registers itself as
// the instance and refuses what a headless tool has no use for) it serves files from an in-memory map
// (falling back to the real file system, e.g. a temporary folder) and captures the debug and error output.
// Images "decode" into memory surfaces of the sizes a test declares; draw contexts record; fonts load from
// font XML like the platform's. It has no settings store, threads or HTTP (those answer null). Destroying it
// uninstalls any sound system a test installed.
class TestEngine : public rzqpack::ToolEngine {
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
    // The pointer: warpMouse moves it and records the move.
    engine::Vector2<int> mousePosition { 0, 0 };
    std::vector<engine::Vector2<int>> warps;
    // -1 until first asked; then 0 or 1.
    int cursorVisible = -1;
    int inputGrabbed = -1;

    engine::Surface* loadImage(const char* path) override;
    engine::Surface* loadImageFromDisk(const char* path) override;
    engine::Surface* createSurface(int width, int height) override;
    engine::DrawContext* createDrawContext(engine::Surface* target) override;
    bool fileExists(const std::string& path) override;
    engine::RandomAccessInputStream* openFile(const std::string& path) override;
    __attribute__((format(printf, 2, 3))) int debugPrintf(const char* format, ...) override;
    __attribute__((format(printf, 2, 3))) int errorPrintf(const char* format, ...) override;
    const engine::Vector2<int>& getMousePosition() override;
    void warpMouse(const engine::Vector2<int>& position) override;
    void showCursor(bool visible) override;
    void grabInput(bool grab) override;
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
