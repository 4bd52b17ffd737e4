// The OpenGL engine skipping the frames in which nothing changed, held
// against the whole scene drawn every frame into a framebuffer of the
// test's own, over its last picture as the old way drew: the real
// application plays the main menu under a sweeping pointer, then a level
// with the hero steered about, and every frame the engine did not show
// again must look, drawn whole, as the last one it showed (within the
// renderers' parity tolerance).

#include "MimbleRumpus/shell/ShellFixture.h"

#include "sdldriver/GLFixture.h"

#include "shell/GameStates.h"

#include "Korvo/DrawContext.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLImpl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using sdldriver::Pixel;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The parity test's tolerance for one colour.
constexpr int kSameColour = 12;

class DamageRedrawGLTest : public ShellTest {
protected:
    std::unique_ptr<sdldriver::EngineImpl> makeEngine() override
    {
        return std::make_unique<sdldriver::OpenGLImpl>();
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
        load(m_bindFramebuffer, "glBindFramebuffer");
        load(m_genRenderbuffers, "glGenRenderbuffers");
        load(m_bindRenderbuffer, "glBindRenderbuffer");
        load(m_renderbufferStorage, "glRenderbufferStorage");
        load(m_framebufferRenderbuffer, "glFramebufferRenderbuffer");
        ASSERT_TRUE(m_genFramebuffers && m_bindFramebuffer && m_genRenderbuffers && m_bindRenderbuffer
            && m_renderbufferStorage && m_framebufferRenderbuffer);
        GLuint colour = 0;
        m_genRenderbuffers(1, &colour);
        m_bindRenderbuffer(GL_RENDERBUFFER, colour);
        m_renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        m_genFramebuffers(1, &m_whole);
        m_bindFramebuffer(GL_FRAMEBUFFER, m_whole);
        m_framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_bindFramebuffer(GL_FRAMEBUFFER, 0);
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

    // One frame through the engine, then the scene drawn whole into the
    // test's framebuffer; answers the pixels beyond the tolerance.
    int frameAndCompare(const std::string& where, int index)
    {
        frame(1.0f / 30.0f);
        m_engine->draw();
        if (!m_engine->wasLastFrameFull())
            ++m_partFrames;
        sdldriver::AbstractDisplay* display = m_engine->getDisplay();
        m_bindFramebuffer(GL_FRAMEBUFFER, m_whole);
        {
            RefPtr<sdldriver::OpenGLDrawContext> dc = new sdldriver::OpenGLDrawContext(display);
            m_engine->m_drawSignal.emit(dc.get());
            sdldriver::OpenGLBatch::flushPending();
        }
        const testgl::Frame whole = testgl::readFrame(kWidth, kHeight);
        m_bindFramebuffer(GL_FRAMEBUFFER, 0);
        if (m_engine->wasLastFrameFull()) {
            // Drawn whole and shown: the old way's frame.
            m_shown = whole;
            return 0;
        }
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Pixel& p = m_shown.at(x, y);
                if (testgl::colorDistance(p, whole.at(x, y)) > kSameColour && differing++ == 0)
                    ADD_FAILURE() << where << " frame " << index << ": first difference at " << x << "," << y
                                  << " shown " << int(p.r) << "," << int(p.g) << "," << int(p.b) << " whole "
                                  << int(whole.at(x, y).r) << "," << int(whole.at(x, y).g) << ","
                                  << int(whole.at(x, y).b);
            }
        }
        return differing;
    }

    std::string m_audioDrivers;
    bool m_hadAudioDrivers = false;
    // Frames the engine skipped.
    int m_partFrames = 0;
    GLuint m_whole = 0;
    // The whole redraw of the last frame the engine showed.
    testgl::Frame m_shown { {}, kWidth };
    PFNGLGENFRAMEBUFFERSPROC m_genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC m_bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC m_genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC m_bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC m_renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC m_framebufferRenderbuffer = nullptr;
};

TEST_F(DamageRedrawGLTest, EveryFrameOfAMenuAndALevelMatchesAWholeRedraw)
{
    for (int i = 0; i < 90; ++i) {
        if (i >= 20)
            movePointer((i * 23) % 640, 120 + (i * 7) % 320);
        ASSERT_EQ(frameAndCompare("menu", i), 0);
    }
    EXPECT_GT(m_partFrames, 0) << "every frame of the menu was shown again";

    m_app->onScreenEvent("newGame");
    m_app->onScreenEvent("heroChooseDorid");
    ASSERT_TRUE(leaveStory());
    for (int i = 0; i < 1920 && !currentStateAs<GameplayState>(); ++i)
        ASSERT_EQ(frameAndCompare("into the level", i), 0);
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);

    const SDLKey keys[] = { SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP };
    for (int f = 0; f < 180; ++f) {
        if (f % 30 == 0) {
            if (f > 0)
                sendKey(SDL_KEYUP, keys[(f / 30 - 1) % 4]);
            sendKey(SDL_KEYDOWN, keys[(f / 30) % 4]);
        }
        ASSERT_EQ(frameAndCompare("level", f), 0);
    }
}

} // namespace
} // namespace shelltest
