#pragma once

#include "Korvo/Engine.h"

namespace rzqpack {

// The engine as a command-line tool needs it: plain files through the
// platform's file stream and diagnostics on standard error. It has no display,
// clock or sound: images, fonts, surfaces, settings, threads and HTTP are
// refused. It registers itself as the instance for its lifetime.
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
    engine::Vector2<int> m_mousePosition { 0, 0 };
};

} // namespace rzqpack
