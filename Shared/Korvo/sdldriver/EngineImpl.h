#pragma once

#include "Korvo/Application.h"
#include "Korvo/CmdLineParser.h"
#include "Korvo/Engine.h"
#include "Korvo/EngineConfig.h"
#include "Korvo/RefPtr.h"
#include "Korvo/RunningAverage.h"
#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sdldriver/FramePresenter.h"
#include "Korvo/sdldriver/SystemPort.h"
#include "Korvo/sigslot.h"

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdldriver {

class ThreadImpl;
class UnixInetUrlConnection;

// The window and icon caption, set from the configured title before the
// display sets its first mode.
extern std::string s_caption;

// SDL_SetVideoMode that also sets the caption when a mode was set. Null when
// SDL refuses the mode.
SDL_Surface* setVideoMode(int width, int height, int bitsPerPixel, uint32_t flags);

// SDL_Init of video with the given extra flags, tried a few times: an X
// server still busy with a connection that was just closed may turn the next
// one away for a moment. False when SDL cannot start video.
bool startVideo(uint32_t flags);

// Whether SDL's video driver is one that draws text art in a terminal
// ("aalib", "caca") although SDL_VIDEODRIVER (requested, may be null) did
// not name it: SDL picks one when there is no display at all.
bool isUnrequestedTextDriver(const char* driver, const char* requested);

// The engine's key code (Korvo/Keys.h) of an SDL key symbol: each named key
// by name, a symbol that is the code of another named key KEY_NONE, every
// other key its SDL symbol.
int translateKey(SDLKey key);

// The game's factory of its application object.
using ApplicationFactory = engine::Application* (*)();

// The engine bound to SDL 1.2 and the host system, with the software
// renderer: the frame loop, input translation and the platform services. It
// registers itself as the engine instance for its lifetime and can be used
// without its frame loop, so tests may use the real engine headless.
class EngineImpl : public engine::Engine, public sigslot::HasSlots {
public:
    static EngineImpl* s_instance;
    // Set from a signal handler (SIGTERM): the loop's next pass posts a quit.
    static volatile std::sig_atomic_t s_terminateRequested;
    // Set by the start function once the executable's folder is the working
    // directory; only then is the screensaver hook looked for.
    static bool s_inExecutableFolder;

    // A null port means the system's clock and SDL's queue and input state.
    explicit EngineImpl(std::unique_ptr<SystemPort> port = nullptr);
    EngineImpl(const EngineImpl&) = delete;
    EngineImpl& operator=(const EngineImpl&) = delete;
    ~EngineImpl() override;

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
    // Both format like printf and return the length of the text. Errors go
    // to standard error; debug output too when WOBBADOO_DEBUG is set.
    __attribute__((format(printf, 2, 3))) int debugPrintf(const char* format, ...) override;
    __attribute__((format(printf, 2, 3))) int errorPrintf(const char* format, ...) override;
    std::string reservedString2() override;
    int64_t getTime() override;
    int64_t getTimerFrequency() override;
    float getAverageWorkTime() override;
    float getFrameRate() override;
    int64_t getBlitRate() override;
    // Posts SDL_QUIT; the frame loop ends when it reads it. Ignored when the
    // configuration keeps the window.
    void quit(int code) override;
    void setSoundSystem(simplesound::SimpleSound* sound) override;
    const engine::Vector2<int>& getMousePosition() override;
    void warpMouse(const engine::Vector2<int>& position) override;
    void showCursor(bool visible) override;
    void grabInput(bool grab) override;
    void reservedHook() override;
    engine::Font* createFont(const char* name) override;
    engine::Font* createFontFromFile(const char* path) override;

    // The display that openDisplay makes.
    virtual AbstractDisplay* createDisplay();
    // Draws one frame into the display and presents it. With damage
    // tracking the frame presenter draws and shows only what differs from
    // the last frame; without it every frame is drawn whole and the display
    // finds what changed.
    virtual void draw();
    void setDamageTracking(bool on);
    bool isDamageTracking() const { return m_damageTracking; }
    // The operations of the last frame drawn with damage tracking (null
    // before one), and what it drew again.
    const FrameRecorder* getLastFrame() const { return m_presenter.getLastFrame(); }
    const FrameDamage& getLastDamage() const { return m_presenter.getLastDamage(); }
    // Whether the last frame was drawn whole.
    bool wasLastFrameFull() const { return m_presenter.wasLastFrameFull(); }

    void setApplicationFactory(ApplicationFactory factory) { m_applicationFactory = factory; }
    // The whole life of the application: configuration, SDL, the frame loop
    // until a quit, shut-down. Returns the process status.
    int run(int argc, char** argv);
    void setCommandLine(int argc, char** argv);
    // Makes the application and reads its configuration; throws
    // engine::Exception "Invalid configuration." for an empty title or an
    // fps of 0.
    void createApplication();
    // Runs one frame; returns the time at which the next one is due.
    int64_t tick();
    // Turns one SDL event into the engine's signals; true ends the loop.
    bool handleEvent(const SDL_Event& event);
    // Shuts the application down, empties the caches, closes the display
    // and deletes the application; nothing when there is none.
    void shutdownApplication();
    void resetFrameTimer();
    engine::Application* getApplication() const { return m_application.get(); }
    // Deletes an application that never started, without its shutdown.
    void discardApplication() { m_application.reset(); }

    void onQuitRequest();

    // Cancels every download the engine opened that is still in use and
    // waits for the threads it created to finish their bodies.
    void stopDownloads();

    const engine::EngineConfig& getConfig() const { return m_config; }
    AbstractDisplay* getDisplay() const { return m_display.get(); }

protected:
    SystemPort& port() { return *m_port; }
    // One frame through the frame presenter, or drawn whole where the
    // display keeps no picture or damage tracking is off.
    void drawFrame();
    // One frame drawn as the scene draws it and presented.
    void drawWhole();

    bool m_damageTracking = true;
    FramePresenter m_presenter;

    RefPtr<AbstractDisplay> m_display;
    engine::EngineConfig m_config;
    std::string m_version;
    // Prefix of absolute plain-file paths; empty.
    std::string m_dataRoot;
    int64_t m_lastFrameTime = 0;
    int64_t m_frameInterval = 0;
    RunningAverage<float> m_frameTimes { 30 };
    RunningAverage<float> m_workTimes { 30 };
    uint32_t m_mouseButtons = 0;
    engine::Vector2<int> m_mousePosition { 0, 0 };
    int m_argc = 0;
    char** m_argv = nullptr;
    engine::CmdLineParser m_cmdLine { "" };
    std::unique_ptr<engine::Application> m_application;

private:
    engine::Surface* decodeImage(const char* path, bool fromDisk);
    bool onKeyDown(const SDL_keysym& key);
    bool onKeyUp(const SDL_keysym& key);
    void toggleFullscreen();
    void startScreensaverHook();

    // Drops the tracked objects that only the engine still holds.
    void pruneDownloads();

    ApplicationFactory m_applicationFactory = nullptr;
    // The focus last reported; the window starts with it.
    bool m_hasFocus = true;
    std::unique_ptr<SystemPort> m_port;
    std::vector<RefPtr<UnixInetUrlConnection>> m_connections;
    std::vector<RefPtr<ThreadImpl>> m_threads;
};

} // namespace sdldriver
