#pragma once

#include "screens/HeroChooserScr.h"
#include "screens/HighScoreScreen.h"
#include "screens/MapScreen.h"
#include "screens/MapScreenTrophy.h"
#include "shell/MimbleRumpusApp.h"
#include "shell/UrlLauncher.h"

#include "Korvo/Rect.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/Pixel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class GenericScreen;

namespace shelltest {

// The engine with the application it made in view.
class HeadlessEngine : public sdldriver::EngineImpl {
public:
    using sdldriver::EngineImpl::EngineImpl;
    engine::Application* application() { return m_application.get(); }
};

class RecordingUrlLauncher : public UrlLauncher {
public:
    explicit RecordingUrlLauncher(std::vector<std::string>* opened)
        : m_opened(opened)
    {
    }
    void open(const std::string& url) override { m_opened->push_back(url); }

private:
    std::vector<std::string>* m_opened;
};

// A frame read back from a renderer, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<sdldriver::Pixel> pixels;
    const sdldriver::Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The sum of the three colour channels' differences.
int colourDistance(const sdldriver::Pixel& a, const sdldriver::Pixel& b);

// The menu backdrop's panel, where every menu screen writes (its picture's
// source draws it from (110, 24) to (530, 456)).
const engine::Rect<int> kMenuPanel(110, 24, 530, 456);

// How many pixels outside the rectangle differ between two pictures of the
// same size, pixels inside any of the exempt rectangles not counted.
int changedOutside(const Picture& a, const Picture& b, const engine::Rect<int>& inside,
    const std::vector<engine::Rect<int>>& exempt = {});

// A folder with the game's archive (and, when asked, splash files) as the
// working directory, its own settings store, and the real application on a
// headless engine, started but not yet run. Frames are handed out by hand.
class ShellTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Splash files beside the archive: a layout with a "loadBar" group and a
    // load bar picture of that width.
    void writeSplash(int barWidth);
    // The engine start() runs the application on: the software one unless
    // a test asks for another.
    virtual std::unique_ptr<sdldriver::EngineImpl> makeEngine();
    void start();
    // One frame of dt seconds: the engine's update signal, as its loop sends.
    void frame(float dt = 1.0f / 30.0f);
    // Frames until the state is a menu with the screens at rest; false when
    // that does not happen within a minute of game time.
    bool runToMenu();
    // Frames until neither screen manager is busy.
    void settle();
    // A key event (SDL_KEYDOWN or SDL_KEYUP of an SDL key) and a pointer
    // move, through the engine's own event translation.
    void sendKey(int type, int sdlKey);
    // Types the text through the engine's event translation, a key for
    // each character (testsupport::typeKeys).
    void typeKeys(const std::string& text);
    void movePointer(int x, int y);
    // Waits for the story the manifest walk has reached to come in, then
    // leaves it with Escape, as a player would; false when no story comes
    // in within a minute of frames of dt seconds.
    bool leaveStory(float dt = 1.0f / 30.0f);
    // A user made and made active through the user list.
    void addUser(const std::string& name);
    template <class T> T* currentStateAs() { return dynamic_cast<T*>(m_app->getCurrentState()); }
    GenericScreen* currentPopupScreen();
    // The scene as the software renderer draws a frame of the window, over
    // black (or the grey level given: 1 is white). Where two grounds show
    // through, nothing drew: the display would keep its last frame there.
    Picture drawFrame(float ground = 0.0f);
    // With WOBBADOO_TEST_PICTURES naming a folder, writes the picture there
    // as NAME.png, to look at what a test saw; nothing otherwise.
    static void keepPicture(const Picture& picture, const std::string& name);

    std::filesystem::path m_dir;
    std::filesystem::path m_cwd;
    // Milliseconds of game time the frames have sent; the sound system's
    // clock while the application runs.
    double m_soundClockMs = 0.0;
    std::unique_ptr<sdldriver::EngineImpl> m_engine;
    MimbleRumpusApp* m_app = nullptr;
    std::vector<std::string> m_openedUrls;
};

} // namespace shelltest
