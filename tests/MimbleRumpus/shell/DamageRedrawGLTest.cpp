// The OpenGL engine drawing only what changed, held against the whole scene
// drawn every frame into a framebuffer of the test's own, over its last
// picture as the old way drew: the real application plays the main menu
// under a sweeping pointer, then a level with the hero steered about, and
// every frame the picture the engine keeps (and shows) must look as the
// whole redraw, within the renderers' parity tolerance. Both ways of keeping
// the picture are played: in the back buffer, copied to the window in parts,
// and in a framebuffer of its own; and mid-level the display is opened again
// at another window size, which makes a new context.
//
// And what the window shows, read back from the X server, after full screen
// is toggled (left Alt + Return) over the options dialog, the pause menu and
// a level's tally, each of which changes only a little from frame to frame.

#include "MimbleRumpus/shell/ShellFixture.h"

#include "sdldriver/GLFixture.h"

#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/PopupState.h"

#include "Korvo/DrawContext.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLDisplay.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/SystemPort.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace shelltest {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The parity test's tolerance for one colour.
constexpr int kSameColour = 12;

enum class Keeping { BackBuffer, Framebuffer };

// A display whose GLX offers no copy of parts of the back buffer, so that
// it keeps the frames in a framebuffer.
class FramebufferDisplay : public sdldriver::OpenGLDisplay {
public:
    using OpenGLDisplay::OpenGLDisplay;

protected:
    bool offersCopySubBuffer() override { return false; }
};

// SDL's own machine, with keys the test holds down added to the keyboard's
// state: SDL counts only keys the window system reported as held.
class HeldKeysPort : public sdldriver::SystemPort {
public:
    std::set<SDLKey> held;

    bool isKeyDown(SDLKey key) override { return held.count(key) != 0 || SystemPort::isKeyDown(key); }
};

class KeepingEngine : public sdldriver::OpenGLImpl {
public:
    KeepingEngine(Keeping keeping, std::unique_ptr<HeldKeysPort> port)
        : OpenGLImpl(std::move(port))
        , m_keeping(keeping)
    {
    }
    sdldriver::AbstractDisplay* createDisplay() override
    {
        if (m_keeping == Keeping::Framebuffer)
            return new FramebufferDisplay(this);
        return OpenGLImpl::createDisplay();
    }

private:
    Keeping m_keeping;
};

class DamageRedrawGLTest : public ShellTest, public testing::WithParamInterface<Keeping> {
protected:
    std::unique_ptr<sdldriver::EngineImpl> makeEngine() override
    {
        auto port = std::make_unique<HeldKeysPort>();
        m_port = port.get();
        return std::make_unique<KeepingEngine>(GetParam(), std::move(port));
    }

    void SetUp() override
    {
        TESTGL_REQUIRE_X11();
        ShellTest::SetUp();
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        m_audioDrivers = drivers ? drivers : "";
        m_hadAudioDrivers = drivers != nullptr;
        setenv("ALSOFT_DRIVERS", "none", 1);
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
        ASSERT_TRUE(m_engine->isDamageTracking());
        load(m_genFramebuffers, "glGenFramebuffers");
        load(m_deleteFramebuffers, "glDeleteFramebuffers");
        load(m_bindFramebuffer, "glBindFramebuffer");
        load(m_genRenderbuffers, "glGenRenderbuffers");
        load(m_deleteRenderbuffers, "glDeleteRenderbuffers");
        load(m_bindRenderbuffer, "glBindRenderbuffer");
        load(m_renderbufferStorage, "glRenderbufferStorage");
        load(m_framebufferRenderbuffer, "glFramebufferRenderbuffer");
        ASSERT_TRUE(m_genFramebuffers && m_deleteFramebuffers && m_bindFramebuffer && m_genRenderbuffers
            && m_deleteRenderbuffers && m_bindRenderbuffer && m_renderbufferStorage
            && m_framebufferRenderbuffer);
        makeWholeFramebuffer(kWidth, kHeight);
    }

    template <class F> static void load(F& f, const char* name)
    {
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        if (m_hadAudioDrivers)
            setenv("ALSOFT_DRIVERS", m_audioDrivers.c_str(), 1);
        else
            unsetenv("ALSOFT_DRIVERS");
    }

    sdldriver::OpenGLDisplay* display()
    {
        return dynamic_cast<sdldriver::OpenGLDisplay*>(m_engine->getDisplay());
    }

    // The test's framebuffer of the window's size, in the current context.
    void makeWholeFramebuffer(int width, int height)
    {
        if (m_whole != 0 && m_wholeContext == sdldriver::OpenGLImpl::contextCount()) {
            m_deleteFramebuffers(1, &m_whole);
            m_deleteRenderbuffers(1, &m_wholeColour);
        }
        m_windowWidth = width;
        m_windowHeight = height;
        m_wholeContext = sdldriver::OpenGLImpl::contextCount();
        m_genRenderbuffers(1, &m_wholeColour);
        m_bindRenderbuffer(GL_RENDERBUFFER, m_wholeColour);
        m_renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        m_genFramebuffers(1, &m_whole);
        m_bindFramebuffer(GL_FRAMEBUFFER, m_whole);
        m_framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_wholeColour);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_bindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // One frame through the engine, then the scene drawn whole into the
    // test's framebuffer; answers the pixels of the kept picture beyond the
    // tolerance.
    int frameAndCompare(const std::string& where, int index)
    {
        frame(1.0f / 30.0f);
        m_engine->draw();
        if (!m_engine->wasLastFrameFull() && !m_engine->getLastDamage().isEmpty())
            ++m_partFrames;
        sdldriver::OpenGLDisplay* gl = display();
        // What the engine shows: the kept picture, or (a frame drawn as the
        // scene went) the back buffer it was drawn into.
        const bool inFramebuffer = !gl->keepsInBackBuffer() && m_engine->getLastFrame();
        if (inFramebuffer)
            m_bindFramebuffer(GL_READ_FRAMEBUFFER, gl->getKeptFramebuffer());
        readColours(m_shown);
        m_bindFramebuffer(GL_FRAMEBUFFER, m_whole);
        {
            RefPtr<sdldriver::OpenGLDrawContext> dc = new sdldriver::OpenGLDrawContext(gl);
            m_engine->m_drawSignal.emit(dc.get());
            sdldriver::OpenGLBatch::flushPending();
        }
        readColours(m_drawnWhole);
        m_bindFramebuffer(GL_FRAMEBUFFER, 0);
        // Alike to the byte, as nearly every frame is: no pixel to look at.
        if (m_shown == m_drawnWhole)
            return 0;
        int differing = 0;
        for (size_t i = 0; i < m_shown.size(); i += 3) {
            int distance = 0;
            for (size_t c = 0; c < 3; ++c)
                distance = std::max(distance, std::abs(int(m_shown[i + c]) - int(m_drawnWhole[i + c])));
            if (distance > kSameColour && differing++ == 0) {
                const int pixel = static_cast<int>(i / 3);
                // Rows come from the bottom; colours as blue, green, red.
                ADD_FAILURE() << where << " frame " << index << ": first difference at "
                              << pixel % m_windowWidth << "," << m_windowHeight - 1 - pixel / m_windowWidth
                              << " shown " << int(m_shown[i + 2]) << "," << int(m_shown[i + 1]) << ","
                              << int(m_shown[i]) << " whole " << int(m_drawnWhole[i + 2]) << ","
                              << int(m_drawnWhole[i + 1]) << "," << int(m_drawnWhole[i]);
            }
        }
        return differing;
    }

    // With WOBBADOO_TEST_PICTURES set, the last frame as shown and as
    // drawn whole, to look at.
    void keepLastFrame(const std::string& name) const
    {
        auto picture = [&](const std::vector<uint8_t>& colours) {
            Picture p;
            p.width = m_windowWidth;
            p.height = m_windowHeight;
            p.pixels.resize(colours.size() / 3);
            for (size_t i = 0; i < p.pixels.size(); ++i) {
                // Rows come from the bottom.
                const size_t x = i % static_cast<size_t>(m_windowWidth);
                const size_t y
                    = static_cast<size_t>(m_windowHeight) - 1 - i / static_cast<size_t>(m_windowWidth);
                const uint8_t* c = &colours[(y * static_cast<size_t>(m_windowWidth) + x) * 3];
                p.pixels[i] = sdldriver::Pixel(c[0], c[1], c[2], 255);
            }
            return p;
        };
        const std::string keeping = GetParam() == Keeping::BackBuffer ? "back-buffer" : "framebuffer";
        keepPicture(picture(m_shown), name + "-" + keeping + "-shown");
        keepPicture(picture(m_drawnWhole), name + "-" + keeping + "-whole");
    }

    // The colours of the framebuffer bound for reading, without alpha: the
    // window has none.
    void readColours(std::vector<uint8_t>& into) const
    {
        sdldriver::OpenGLBatch::flushPending();
        into.resize(static_cast<size_t>(m_windowWidth) * m_windowHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_windowWidth, m_windowHeight, GL_BGR, GL_UNSIGNED_BYTE, into.data());
    }

    // A few seconds of the hero steered round in the level.
    void steer(const std::string& where, int frames)
    {
        const SDLKey keys[] = { SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP };
        for (int f = 0; f < frames; ++f) {
            if (f % 30 == 0) {
                if (f > 0)
                    sendKey(SDL_KEYUP, keys[(f / 30 - 1) % 4]);
                sendKey(SDL_KEYDOWN, keys[(f / 30) % 4]);
            }
            ASSERT_EQ(frameAndCompare(where, f), 0);
        }
        sendKey(SDL_KEYUP, keys[(frames / 30) % 4]);
    }

    // Left Alt held and Return pressed, through the engine's own event
    // handling, as a player toggles full screen.
    void toggleFullscreen()
    {
        const bool on = !m_engine->isFullscreen();
        m_port->held.insert(SDLK_LALT);
        sendKey(SDL_KEYDOWN, SDLK_LALT);
        sendKey(SDL_KEYDOWN, SDLK_RETURN);
        sendKey(SDL_KEYUP, SDLK_RETURN);
        m_port->held.erase(SDLK_LALT);
        sendKey(SDL_KEYUP, SDLK_LALT);
        ASSERT_EQ(m_engine->isFullscreen(), on);
    }

    // What SDL has queued (exposes, activity), handed to the engine.
    void deliverEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            m_engine->handleEvent(event);
    }

    // Pixels of what the window shows that differ beyond the tolerance from
    // the same frame drawn whole and shown; the next frame is drawn whole.
    int windowDiffersFromWholeRedraw(const std::string& where)
    {
        const testgl::Frame shown = testgl::readWindow(kWidth, kHeight);
        m_engine->setDamageTracking(false);
        m_engine->draw();
        m_engine->setDamageTracking(true);
        const testgl::Frame whole = testgl::readWindow(kWidth, kHeight);
        Picture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.pixels.push_back(shown.at(x, y));
        keepPicture(picture, where + (GetParam() == Keeping::BackBuffer ? "-back-buffer" : "-framebuffer"));
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (testgl::colorDistance(shown.at(x, y), whole.at(x, y)) > kSameColour && differing++ == 0)
                    ADD_FAILURE() << where << ": first difference at " << x << "," << y;
        return differing;
    }

    // Some frames of the dialog drawn in parts, full screen toggled, and
    // the window read after the next frame; twice, on and off again.
    void toggleOver(const std::string& where)
    {
        for (int turn = 0; turn < 2; ++turn) {
            const std::string name = where + (m_engine->isFullscreen() ? "-to-window" : "-to-full-screen");
            int inParts = 0;
            for (int i = 0; i < 10; ++i) {
                frame(1.0f / 30.0f);
                m_engine->draw();
                inParts += !m_engine->wasLastFrameFull();
            }
            EXPECT_GT(inParts, 0) << name << ": the dialog was drawn whole every frame";
            toggleFullscreen();
            deliverEvents();
            frame(1.0f / 30.0f);
            m_engine->draw();
            EXPECT_EQ(windowDiffersFromWholeRedraw(name), 0) << name;
        }
    }

    // Owned by the engine.
    HeldKeysPort* m_port = nullptr;
    std::string m_audioDrivers;
    bool m_hadAudioDrivers = false;
    // Frames the engine drew in parts.
    int m_partFrames = 0;
    int m_windowWidth = kWidth;
    int m_windowHeight = kHeight;
    std::vector<uint8_t> m_shown;
    std::vector<uint8_t> m_drawnWhole;
    GLuint m_whole = 0;
    GLuint m_wholeColour = 0;
    uint64_t m_wholeContext = 0;
    PFNGLGENFRAMEBUFFERSPROC m_genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC m_deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC m_bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC m_genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC m_deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC m_bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC m_renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC m_framebufferRenderbuffer = nullptr;
};

TEST_P(DamageRedrawGLTest, EveryFrameOfAMenuAndALevelMatchesAWholeRedraw)
{
    ASSERT_EQ(frameAndCompare("menu", 0), 0);
    if (GetParam() == Keeping::BackBuffer && !display()->keepsInBackBuffer())
        GTEST_SKIP() << "This GLX cannot copy parts of the back buffer to the window";
    ASSERT_EQ(display()->getKeptFramebuffer() != 0, GetParam() == Keeping::Framebuffer);
    for (int i = 1; i < 150; ++i) {
        if (i >= 20)
            movePointer((i * 23) % 640, 120 + (i * 7) % 320);
        ASSERT_EQ(frameAndCompare("menu", i), 0);
    }
    EXPECT_GT(m_partFrames, 0) << "no frame of the menu was drawn in parts";

    m_app->onScreenEvent("newGame");
    m_app->onScreenEvent("heroChooseDorid");
    ASSERT_TRUE(leaveStory());
    int intoLevel = 0;
    for (; intoLevel < 1920 && !currentStateAs<GameplayState>(); ++intoLevel)
        ASSERT_EQ(frameAndCompare("into the level", intoLevel), 0);
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);

    m_partFrames = 0;
    steer("level", 180);
    EXPECT_GT(m_partFrames, 90) << "the level was mostly drawn whole";
    keepLastFrame("damage-gl-level");

    // A new mode: a new context and window size, so a new kept picture,
    // drawn whole first and then in parts again.
    const uint64_t context = sdldriver::OpenGLImpl::contextCount();
    ASSERT_EQ(display()->open(kWidth, kHeight, 800, 600), 0);
    ASSERT_NE(sdldriver::OpenGLImpl::contextCount(), context);
    makeWholeFramebuffer(800, 600);
    m_partFrames = 0;
    ASSERT_EQ(frameAndCompare("level, new mode", -1), 0);
    EXPECT_TRUE(m_engine->wasLastFrameFull());
    steer("level, new mode", 120);
    EXPECT_GT(m_partFrames, 60) << "the level was mostly drawn whole in the new mode";
}

// Left Alt + Return over a dialog that changes only its tick or a little
// animation: the window shows all of the picture, not the changed parts on
// black.
TEST_P(DamageRedrawGLTest, FullScreenToggledOverADialogShowsTheWholePicture)
{
    m_app->onScreenEvent("options");
    settle();
    toggleOver("options");
    m_app->onScreenEvent("done");
    settle();

    m_app->onScreenEvent("newGame");
    m_app->onScreenEvent("heroChooseDorid");
    ASSERT_TRUE(leaveStory());
    for (int i = 0; i < 1920 && !currentStateAs<GameplayState>(); ++i)
        frame(1.0f / 30.0f);
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);
    for (int i = 0; i < 30; ++i)
        frame(1.0f / 30.0f);
    m_app->onScreenEvent("gamePause");
    settle();
    ASSERT_NE(currentStateAs<PopupState>(), nullptr);
    toggleOver("pause-menu");
    m_app->onScreenEvent("pauseResume");
    settle();

    m_app->onScreenEvent("gameLevelClear");
    ASSERT_NE(currentStateAs<LevelEndState>(), nullptr);
    for (int i = 0; i < 40; ++i)
        frame(1.0f / 30.0f);
    toggleOver("tally");
}

INSTANTIATE_TEST_SUITE_P(Keepings, DamageRedrawGLTest,
    testing::Values(Keeping::BackBuffer, Keeping::Framebuffer),
    [](const testing::TestParamInfo<Keeping>& param) {
        return param.param == Keeping::BackBuffer ? std::string("InTheBackBuffer")
                                                  : std::string("InAFramebuffer");
    });

} // namespace
} // namespace shelltest
