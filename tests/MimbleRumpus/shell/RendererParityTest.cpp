// The game's own screens drawn by both renderers: the real application on
// the OpenGL engine in an X window, each screen drawn once through the
// OpenGL context and read back, once through the software context into a
// surface of the same size, and the two pictures compared pixel by pixel.

#include "MimbleRumpus/shell/ShellFixture.h"

#include "sdldriver/GLFixture.h"

#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"

#include "Korvo/DrawContext.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "level/GameMgr.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using sdldriver::Pixel;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// A colour byte may differ by this much and still count as the same. Where
// both copy or blend a picture on whole pixels they agree within 3 steps
// (GL's unorm blend rounds where the software takes 8-bit products); the
// bilinear weights of smoothed sprites at fractional positions are rounded
// differently by the two, which moves a channel by up to about 10 steps
// where translucent layers stack.
constexpr int kSameColour = 12;
// Pixels beyond that come only from scaled pictures and the edges of
// sub-pixel ones: GL samples each pixel's centre, the software scaler steps
// from the picture's corner, so the two can be a texel apart along edges
// and inside small scaled pictures (the tally's pulsing medal, the HUD's
// meter boxes, a hero between pixels). That is at most about 1,500 pixels
// of a game screen; a wrong backdrop, a missing layer or a misplaced
// picture is tens of thousands. One pixel in a hundred lies between.
constexpr int kMostDiffering = kWidth * kHeight / 100;

struct Difference {
    int differing = 0;
    int largest = 0;
    // The first differing pixel, to point at in a failure.
    int x = -1;
    int y = -1;
};

// The application on the OpenGL engine in a real window, started, with a
// player called Ann at the main menu. Silent, as the game flow tests are.
class RendererParityTest : public ShellTest {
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
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        if (m_hadAudioDrivers)
            setenv("ALSOFT_DRIVERS", m_audioDrivers.c_str(), 1);
        else
            unsetenv("ALSOFT_DRIVERS");
    }

    void step() { frame(1.0f / 32.0f); }

    // The scene as the OpenGL engine draws a frame, over black.
    std::vector<Pixel> drawOpenGL()
    {
        sdldriver::AbstractDisplay* display = m_engine->getDisplay();
        RefPtr<sdldriver::OpenGLDrawContext> dc = new sdldriver::OpenGLDrawContext(display);
        EXPECT_TRUE(display->beginFrame());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_engine->m_drawSignal.emit(dc.get());
        testgl::Frame frame = testgl::readFrame(kWidth, kHeight);
        display->present();
        std::vector<Pixel> pixels;
        pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(frame.at(x, y));
        return pixels;
    }

    // The same scene through the software context into a surface, over
    // black.
    std::vector<Pixel> drawSoftware()
    {
        RefPtr<engine::Surface> target = m_engine->createSurface(kWidth, kHeight);
        target->fill(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        {
            RefPtr<engine::DrawContext> dc = m_engine->createDrawContext(target.get());
            m_engine->m_drawSignal.emit(dc.get());
        }
        std::vector<Pixel> pixels;
        sdldriver::AbstractSurface* surface = sdldriver::AbstractSurface::fromSurface(target.get());
        const sdldriver::LockInfo* lock = surface->Lock();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(lock->pixels[y * lock->pitch + x]);
        surface->Unlock();
        return pixels;
    }

    Difference compare(const std::string& name)
    {
        const std::vector<Pixel> gl = drawOpenGL();
        const std::vector<Pixel> software = drawSoftware();
        Difference d;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                const int distance = testgl::colorDistance(gl[i], software[i]);
                d.largest = std::max(d.largest, distance);
                if (distance > kSameColour) {
                    if (d.differing++ == 0) {
                        d.x = x;
                        d.y = y;
                    }
                }
            }
        }
        if (const char* dir = std::getenv("WOBBADOO_PARITY_DUMP")) {
            writePpm(std::string(dir) + "/" + name + "-gl.ppm", gl);
            writePpm(std::string(dir) + "/" + name + "-sw.ppm", software);
        }
        // Both drew the screen, not an empty frame.
        int lit = 0;
        for (const Pixel& p : software)
            lit += testgl::colorDistance(p, Pixel(0, 0, 0, 255)) != 0;
        EXPECT_GT(lit, kWidth * kHeight / 2) << name << ": the software picture is mostly black";
        return d;
    }

    static void writePpm(const std::string& path, const std::vector<Pixel>& pixels)
    {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (const Pixel& p : pixels)
            out << static_cast<char>(p.r) << static_cast<char>(p.g) << static_cast<char>(p.b);
    }

    template <class S> bool runUntilState()
    {
        for (int i = 0; i < 1920; ++i) {
            if (currentStateAs<S>())
                return true;
            step();
        }
        return false;
    }

    std::string m_audioDrivers;
    bool m_hadAudioDrivers = false;
};

std::string describe(const Difference& d)
{
    return std::to_string(d.differing) + " pixels differ by more than " + std::to_string(kSameColour)
        + " (first at " + std::to_string(d.x) + "," + std::to_string(d.y) + "), largest difference "
        + std::to_string(d.largest);
}

// The main menu, a level in play with its backdrop, board, hero, zoogs and
// HUD, and the tally over it: the same picture in both renderers.
TEST_F(RendererParityTest, TheMenuALevelAndTheTallyLookTheSameInBothRenderers)
{
    const Difference menu = compare("menu");
    EXPECT_LE(menu.differing, kMostDiffering) << "main menu: " << describe(menu);

    m_app->onScreenEvent("newGame");
    m_app->onScreenEvent("heroChooseDorid");
    ASSERT_TRUE(leaveStory(1.0f / 32.0f));
    ASSERT_TRUE(runUntilState<GameplayState>());
    GameMgr* mgr = m_app->getGameMgr();
    ASSERT_NE(mgr, nullptr);
    // Into play: past the count-in, with the creatures moving.
    bool ready = false;
    for (int i = 0; i < 1920 && !ready; ++i) {
        step();
        ready = mgr->getBanners().getCountInText()
            && mgr->getBanners().getCountInText()->getString() == "READY";
    }
    ASSERT_TRUE(ready);
    for (int i = 0; i < 64; ++i)
        step();
    const Difference level = compare("level");
    EXPECT_LE(level.differing, kMostDiffering) << "level: " << describe(level);

    m_app->onScreenEvent("gameLevelClear");
    ASSERT_NE(currentStateAs<LevelEndState>(), nullptr);
    for (int i = 0; i < 40; ++i)
        step();
    const Difference tally = compare("tally");
    EXPECT_LE(tally.differing, kMostDiffering) << "tally: " << describe(tally);
}

} // namespace
} // namespace shelltest
