// What the window shows, read back from the X server, after each
// thing that can lose it: full screen toggled, part of the window covered
// and uncovered, the window hidden and shown again, the display opened
// again at the same size. The scene is a dialog over a still background
// that changes only a small widget from one frame to the next, so a frame
// after the event is drawn in parts unless the engine knows better; each
// is held against the whole scene drawn and shown, in both renderers.

#include "Korvo/DrawContext.h"
#include "Korvo/sdldriver/AbstractSurface.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLDisplay.h"

#include "sdldriver/GLFixture.h"
#include "sdldriver/PictureLosses.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace {

using sdldriver::OpenGLDisplay;
using sdldriver::Pixel;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A display that keeps its frames in a framebuffer of its own when told
// that GLX cannot copy parts of the back buffer.
class KeepingDisplay : public OpenGLDisplay {
public:
    KeepingDisplay(sdldriver::OpenGLImpl* engine, bool inBackBuffer)
        : OpenGLDisplay(engine)
        , m_inBackBuffer(inBackBuffer)
    {
    }

protected:
    bool offersCopySubBuffer() override { return m_inBackBuffer && OpenGLDisplay::offersCopySubBuffer(); }

private:
    bool m_inBackBuffer;
};

class KeepingEngine : public testgl::GLEngine {
public:
    explicit KeepingEngine(bool inBackBuffer)
        : testgl::GLEngine(kWidth, kHeight)
        , m_inBackBuffer(inBackBuffer)
    {
    }
    sdldriver::AbstractDisplay* createDisplay() override { return new KeepingDisplay(this, m_inBackBuffer); }

private:
    bool m_inBackBuffer;
};

// The software renderer in an X window of the same size.
class SoftwareEngine : public sdldriver::EngineImpl {
public:
    SoftwareEngine()
    {
        m_config.title = "Software window test";
        m_config.fps = 30;
        m_config.width = kWidth;
        m_config.height = kHeight;
    }
};

// Where the picture is kept between frames.
enum class Keeping { GLBackBuffer, GLFramebuffer, Software };

// A still background with a dialog on it whose tick box alone changes with
// each step, as the options dialog's "Full screen" tick does.
struct DialogScene : sigslot::HasSlots {
    RefPtr<sdldriver::AbstractSurface> background;
    int step = 0;
    void onDraw(engine::DrawContext* dc)
    {
        dc->drawImage(background.get(), 0.0f, 0.0f);
        dc->setColor(0.2f, 0.3f, 0.8f, 1.0f);
        dc->fillRect(engine::Rect<int>(30, 20, 130, 100));
        if (step % 2)
            dc->setColor(1.0f, 1.0f, 0.0f, 1.0f);
        else
            dc->setColor(0.1f, 0.1f, 0.1f, 1.0f);
        dc->fillRect(engine::Rect<int>(40, 30, 48, 38));
    }
};

// The X window SDL draws into and its connection.
struct XWindow {
    Display* display = nullptr;
    Window window = 0;
    Window frame = 0;
};

XWindow sdlWindow()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindow w;
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11) {
        w.display = info.info.x11.display;
        w.window = info.info.x11.window;
        w.frame = info.info.x11.wmwindow;
    }
    return w;
}

testgl::Frame windowImage()
{
    return testgl::readWindow(kWidth, kHeight);
}

class WindowPictureTest : public ::testing::TestWithParam<Keeping> {
protected:
    void SetUp() override
    {
        TESTGL_REQUIRE_X11();
        ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        if (GetParam() == Keeping::Software)
            engine = std::make_unique<SoftwareEngine>();
        else
            engine = std::make_unique<KeepingEngine>(GetParam() == Keeping::GLBackBuffer);
        ASSERT_TRUE(engine->openDisplay(false));
        ASSERT_NE(sdlWindow().display, nullptr);
        scene.background = dynamic_cast<sdldriver::AbstractSurface*>(engine->createSurface(kWidth, kHeight));
        ASSERT_NE(scene.background, nullptr);
        sdldriver::LockInfo* lock = scene.background->Lock();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lock->pixels[y * lock->pitch + x] = Pixel(static_cast<uint8_t>(x * 255 / kWidth),
                    static_cast<uint8_t>(y * 255 / kHeight), static_cast<uint8_t>(96 + (x ^ y) % 64), 255);
        scene.background->Unlock();
        engine->m_drawSignal.connect(&scene, &DialogScene::onDraw);
    }

    void TearDown() override
    {
        if (engine) {
            engine->m_drawSignal.disconnect(&scene);
            scene.background = nullptr;
            if (engine->getDisplay())
                engine->getDisplay()->close();
        }
        engine.reset();
        SDL_Quit();
    }

    // Hands what SDL has queued to the engine, as its frame loop does.
    void deliverEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            engine->handleEvent(event);
    }

    // The next step of the scene, drawn as the engine draws it.
    void nextFrame()
    {
        deliverEvents();
        ++scene.step;
        engine->draw();
    }

    // Pixels of the window that differ from the same step drawn whole and
    // shown; the frame after is drawn whole again.
    int differingFromWholeRedraw()
    {
        const testgl::Frame shown = windowImage();
        engine->setDamageTracking(false);
        engine->draw();
        engine->setDamageTracking(true);
        const testgl::Frame whole = windowImage();
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differing += testgl::colorDistance(shown.at(x, y), whole.at(x, y)) != 0;
        return differing;
    }

    DialogScene scene;
    std::unique_ptr<sdldriver::EngineImpl> engine;
};

TEST_P(WindowPictureTest, TheWindowShowsTheWholeSceneAfterItMayHaveLostIt)
{
    const std::vector<testsdl::PictureLoss> losses = {
        { "full screen on", [&] { engine->setFullscreen(true); } },
        { "full screen off", [&] { engine->setFullscreen(false); } },
        { "covered and uncovered",
            [&] {
                // A window of another client over part of ours, then gone.
                const XWindow w = sdlWindow();
                int x = 0;
                int y = 0;
                Window child = 0;
                XTranslateCoordinates(
                    w.display, w.window, DefaultRootWindow(w.display), 0, 0, &x, &y, &child);
                XSetWindowAttributes attributes;
                attributes.override_redirect = True;
                attributes.background_pixel = WhitePixel(w.display, DefaultScreen(w.display));
                const Window cover = XCreateWindow(w.display, DefaultRootWindow(w.display), x + 20, y + 10,
                    100, 60, 0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                    &attributes);
                XMapRaised(w.display, cover);
                XSync(w.display, False);
                XUnmapWindow(w.display, cover);
                XDestroyWindow(w.display, cover);
                XSync(w.display, False);
            } },
        { "hidden and shown again",
            [&] {
                const XWindow w = sdlWindow();
                const Window top = w.frame ? w.frame : w.window;
                XUnmapWindow(w.display, top);
                XSync(w.display, False);
                deliverEvents();
                XMapWindow(w.display, top);
                XSync(w.display, False);
            } },
        { "opened again at the same size",
            [&] { ASSERT_EQ(engine->getDisplay()->open(kWidth, kHeight, 0, 0), 0); } },
    };
    for (int i = 0; i < 4; ++i)
        nextFrame();
    ASSERT_EQ(differingFromWholeRedraw(), 0) << "before anything happened";
    // The window was read: the dialog stands out from the background.
    const testgl::Frame first = windowImage();
    ASSERT_NE(testgl::colorDistance(first.at(35, 25), first.at(5, 5)), 0) << "the window could not be read";
    testsdl::expectWholePictureAfterEach(
        losses, *engine, [&] { nextFrame(); }, [&] { return differingFromWholeRedraw(); });
}

INSTANTIATE_TEST_SUITE_P(Keepings, WindowPictureTest,
    testing::Values(Keeping::GLBackBuffer, Keeping::GLFramebuffer),
    [](const testing::TestParamInfo<Keeping>& param) {
        return param.param == Keeping::GLBackBuffer ? std::string("InTheBackBuffer")
                                                    : std::string("InAFramebuffer");
    });
// In a process of its own: the software window after GL contexts have come
// and gone in the same process trips LeakSanitizer's exit check in Mesa.
INSTANTIATE_TEST_SUITE_P(Software, WindowPictureTest, testing::Values(Keeping::Software));

} // namespace
