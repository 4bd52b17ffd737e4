#include "Korvo/sdldriver/OpenGLDisplay.h"
#include "Korvo/DrawContext.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/SDLDrawContext.h"

#include "sdldriver/GLFixture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <string>

namespace {

using sdldriver::OpenGLDisplay;
using sdldriver::OpenGLDrawContext;
using sdldriver::OpenGLImpl;
using sdldriver::OpenGLSurface;
using sdldriver::Pixel;

const Pixel black(0, 0, 0, 255);
const Pixel red(0, 0, 255, 255);

// A display whose mode changes the test steers: it may refuse modes and
// SDL's in-place toggle.
class SteeredDisplay : public OpenGLDisplay {
public:
    using OpenGLDisplay::OpenGLDisplay;

    bool refuseFullscreen = false;
    bool refuseAll = false;
    bool toggleInPlaceWorks = true;
    bool copySubBufferWorks = true;
    int modesSet = 0;

protected:
    bool offersCopySubBuffer() override { return copySubBufferWorks && OpenGLDisplay::offersCopySubBuffer(); }
    SDL_Surface* setMode(int width, int height, uint32_t flags) override
    {
        if (refuseAll || (refuseFullscreen && (flags & SDL_FULLSCREEN)))
            return nullptr;
        ++modesSet;
        return OpenGLDisplay::setMode(width, height, flags);
    }
    bool toggleInPlace(SDL_Surface* screen) override
    {
        return toggleInPlaceWorks && OpenGLDisplay::toggleInPlace(screen);
    }
};

class SteeredEngine : public testgl::GLEngine {
public:
    SteeredEngine()
        : testgl::GLEngine(64, 48)
    {
    }
    std::function<void(SteeredDisplay&)> prepare;

    sdldriver::AbstractDisplay* createDisplay() override
    {
        auto* display = new SteeredDisplay(this);
        if (prepare)
            prepare(*display);
        return display;
    }
    SteeredDisplay* steered() { return static_cast<SteeredDisplay*>(getDisplay()); }
};

// Without a display of its own: each test opens the one it needs.
class OpenGLEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TESTGL_REQUIRE_X11();
        ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        engine = std::make_unique<SteeredEngine>();
    }
    void TearDown() override
    {
        if (engine && engine->getDisplay())
            engine->getDisplay()->close();
        engine.reset();
        SDL_Quit();
    }
    void drawRed(engine::Surface* image)
    {
        RefPtr<OpenGLDrawContext> dc = new OpenGLDrawContext(engine->getDisplay());
        dc->drawImage(image, 8, 8);
    }
    RefPtr<OpenGLSurface> redSquare()
    {
        RefPtr<OpenGLSurface> s = static_cast<OpenGLSurface*>(engine->createSurface(4, 4));
        s->fill(engine::Color(1, 0, 0, 1));
        return s;
    }

    std::unique_ptr<SteeredEngine> engine;
};

TEST_F(OpenGLEngineTest, OpensAnOpenGLWindowOfTheLogicalSize)
{
    ASSERT_TRUE(engine->openDisplay(false));
    sdldriver::AbstractDisplay* display = engine->getDisplay();
    ASSERT_NE(dynamic_cast<OpenGLDisplay*>(display), nullptr);
    EXPECT_EQ(display->getWidth(), 64);
    EXPECT_EQ(display->getHeight(), 48);
    EXPECT_EQ(display->getScreenWidth(), 64);
    EXPECT_EQ(display->getScreenHeight(), 48);
    EXPECT_FALSE(display->isFullscreen());
    SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->flags & SDL_OPENGL);
    // No pixel access through the display.
    EXPECT_EQ(display->Lock(), nullptr);
    EXPECT_EQ(display->Lock(engine::Rect<int>(0, 0, 1, 1)), nullptr);

    display->close();
    EXPECT_EQ(display->getWidth(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(OpenGLEngineTest, AWindowLargerThanTheLogicalSizeStretchesIt)
{
    ASSERT_TRUE(engine->openDisplay(false));
    sdldriver::AbstractDisplay* display = engine->getDisplay();
    ASSERT_EQ(display->open(32, 24, 64, 48), 0);
    EXPECT_EQ(display->getWidth(), 32);
    EXPECT_EQ(display->getScreenWidth(), 64);
    RefPtr<OpenGLDrawContext> dc = new OpenGLDrawContext(display);
    dc->setColor(1, 0, 0, 1);
    dc->fillRect(engine::Rect<int>(0, 0, 1, 1));
    const testgl::Frame f = testgl::readFrame(64, 48);
    EXPECT_EQ(f.countDiffering(black), 4);
    EXPECT_EQ(f.at(1, 1), red);
}

TEST_F(OpenGLEngineTest, AFailedFirstOpenIsReported)
{
    engine->prepare = [](SteeredDisplay& d) { d.refuseAll = true; };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine->openDisplay(false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("OpenGLDisplay::open - no OpenGL video mode 64x48"), std::string::npos) << err;
    EXPECT_EQ(engine->getDisplay()->getWidth(), 0);
    EXPECT_FALSE(OpenGLImpl::hasContext());
}

TEST_F(OpenGLEngineTest, FactoriesGiveOpenGLOnTheDisplayAndSoftwareOffScreen)
{
    RefPtr<engine::DrawContext> none = engine->createDrawContext(nullptr);
    EXPECT_NE(dynamic_cast<OpenGLDrawContext*>(none.get()), nullptr);

    ASSERT_TRUE(engine->openDisplay(false));
    RefPtr<engine::DrawContext> onDisplay = engine->createDrawContext(engine->getDisplay());
    EXPECT_NE(dynamic_cast<OpenGLDrawContext*>(onDisplay.get()), nullptr);

    RefPtr<OpenGLSurface> surface = static_cast<OpenGLSurface*>(engine->createSurface(8, 8));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->getWidth(), 8);
    drawRed(surface);
    ASSERT_NE(surface->getTexture(), 0u);
    RefPtr<engine::DrawContext> offScreen = engine->createDrawContext(surface);
    ASSERT_NE(dynamic_cast<sdldriver::SDLDrawContext*>(offScreen.get()), nullptr);
    offScreen->setColor(1, 0, 0, 1);
    offScreen->fillRect(engine::Rect<int>(0, 0, 8, 8));
    // The software drawing dropped the stale texture; the next draw shows it.
    EXPECT_EQ(surface->getTexture(), 0u);
    drawRed(surface);
    EXPECT_EQ(testgl::readFrame(64, 48).at(15, 15), red);
}

// Records what the frame's draw signal hands out and what it drew.
struct FrameProbe : sigslot::HasSlots {
    int frames = 0;
    bool openGLContext = false;
    bool readNow = true;
    Pixel drawn;
    void onDraw(engine::DrawContext* context)
    {
        ++frames;
        openGLContext = dynamic_cast<OpenGLDrawContext*>(context) != nullptr;
        context->setColor(1, 0, 0, 1);
        context->fillRect(engine::Rect<int>(0, 0, 64, 48));
        if (readNow)
            drawn = testgl::readFrame(64, 48).at(30, 30);
    }
};

// Drawn whole, the frame draws through an OpenGL context as the scene
// draws; with damage tracking the scene's operations are recorded and
// drawn after it, and a frame in which nothing changed is not shown again.
TEST_F(OpenGLEngineTest, AFrameDrawsThroughAnOpenGLContextAndPresents)
{
    ASSERT_TRUE(engine->openDisplay(false));
    for (bool tracking : { false, true }) {
        SCOPED_TRACE(tracking ? "drawing what changed" : "drawing whole");
        engine->setDamageTracking(tracking);
        FrameProbe probe;
        probe.readNow = !tracking;
        engine->m_drawSignal.connect(&probe, &FrameProbe::onDraw);
        testing::internal::CaptureStdout();
        engine->draw();
        const bool firstFull = engine->wasLastFrameFull();
        engine->draw();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(probe.frames, 2);
        EXPECT_EQ(probe.openGLContext, !tracking);
        EXPECT_TRUE(firstFull);
        // The second frame drew the same: shown again only when drawn whole.
        EXPECT_EQ(engine->wasLastFrameFull(), !tracking);
        // What the recorded frame draws is held against the whole redraw
        // by the game's damage test.
        if (!tracking) {
            EXPECT_EQ(probe.drawn, red);
        }
        engine->m_drawSignal.disconnect(&probe);
    }
}

// A scene whose parts an update cuts badly: under a moving square lie a
// see-through fill and a see-through turned picture, which drawn once more
// outside the damage would blend over themselves there.
struct CrossingScene : sigslot::HasSlots {
    int frame = 0;
    RefPtr<OpenGLSurface> picture;
    void onDraw(engine::DrawContext* dc)
    {
        dc->setColor(0.5f, 0.5f, 0.5f, 1.0f);
        dc->fillRect(engine::Rect<int>(0, 0, 64, 48));
        dc->setColor(0.0f, 0.0f, 1.0f, 0.5f);
        dc->fillRect(engine::Rect<int>(0, 20, 64, 28));
        dc->pushState();
        dc->setPosition(32.0f, 24.0f);
        dc->rotate(0.5f);
        dc->setAlpha(0.5f);
        dc->drawImage(picture.get());
        dc->popState();
        dc->setColor(0.0f, 1.0f, 0.0f, 1.0f);
        dc->fillRect(engine::Rect<int>(2 + 3 * frame, 18, 8 + 3 * frame, 24));
    }
};

// Drawn only where it changed, every frame of the scene matches the whole
// redraw exactly, whether the picture is kept in the back buffer or in a
// framebuffer.
TEST_F(OpenGLEngineTest, DrawingOnlyWhatChangedMatchesTheWholeRedraw)
{
    for (bool inBackBuffer : { true, false }) {
        SCOPED_TRACE(inBackBuffer ? "kept in the back buffer" : "kept in a framebuffer");
        // Closing the last display ended video.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        }
        engine = std::make_unique<SteeredEngine>();
        engine->prepare = [&](SteeredDisplay& d) { d.copySubBufferWorks = inBackBuffer; };
        ASSERT_TRUE(engine->openDisplay(false));
        CrossingScene scene;
        scene.picture = static_cast<OpenGLSurface*>(engine->createSurface(16, 16));
        scene.picture->fill(engine::Color(1, 0, 0, 1));
        scene.picture->setPivotMode(engine::Surface::PIVOT_CENTER);
        engine->m_drawSignal.connect(&scene, &CrossingScene::onDraw);
        auto bindFramebuffer
            = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        ASSERT_NE(bindFramebuffer, nullptr);
        auto* display = static_cast<OpenGLDisplay*>(engine->getDisplay());
        int inParts = 0;
        for (scene.frame = 0; scene.frame < 18; ++scene.frame) {
            SCOPED_TRACE(scene.frame);
            engine->draw();
            if (scene.frame == 0) {
                ASSERT_EQ(display->keepsInBackBuffer(), inBackBuffer);
            }
            inParts += !engine->wasLastFrameFull() && !engine->getLastDamage().isEmpty();
            if (!inBackBuffer)
                bindFramebuffer(GL_READ_FRAMEBUFFER, display->getKeptFramebuffer());
            const testgl::Frame kept = testgl::readFrame(64, 48);
            bindFramebuffer(GL_FRAMEBUFFER, 0);
            {
                RefPtr<OpenGLDrawContext> dc = new OpenGLDrawContext(display);
                scene.onDraw(dc.get());
            }
            const testgl::Frame whole = testgl::readFrame(64, 48);
            int differing = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    differing += testgl::colorDistance(kept.at(x, y), whole.at(x, y)) != 0;
            ASSERT_EQ(differing, 0);
        }
        EXPECT_GT(inParts, 12);
        engine->m_drawSignal.disconnect(&scene);
        engine->getDisplay()->close();
        engine.reset();
    }
}

// A scene that draws a picture, paints it over and draws it again.
struct RepaintingScene : sigslot::HasSlots {
    int frames = 0;
    RefPtr<OpenGLSurface> picture;
    void onDraw(engine::DrawContext* dc)
    {
        ++frames;
        picture->fill(engine::Color(1, 0, 0, 1));
        dc->drawImage(picture.get(), 0.0f, 0.0f);
        picture->fill(engine::Color(0, 1, 0, 1));
        dc->drawImage(picture.get(), 8.0f, 0.0f);
    }
};

// A picture painted over within the frame after the scene drew it shows
// both states, and the scene is drawn once a frame.
TEST_F(OpenGLEngineTest, APicturePaintedOverWithinTheFrameIsDrawnOnce)
{
    ASSERT_TRUE(engine->openDisplay(false));
    RepaintingScene scene;
    scene.picture = static_cast<OpenGLSurface*>(engine->createSurface(4, 4));
    engine->m_drawSignal.connect(&scene, &RepaintingScene::onDraw);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        engine->draw();
        EXPECT_EQ(scene.frames, frame);
        EXPECT_NE(engine->getLastFrame(), nullptr) << "drawn as the scene went";
        const testgl::Frame shown = testgl::readFrame(64, 48);
        EXPECT_EQ(shown.at(1, 1), red);
        EXPECT_EQ(shown.at(9, 1), Pixel(0, 255, 0, 255));
    }
    engine->m_drawSignal.disconnect(&scene);
}

TEST_F(OpenGLEngineTest, AFrameWithAGLErrorWritesOneLine)
{
    ASSERT_TRUE(engine->openDisplay(false));
    // Two errors of different kinds in one frame.
    glEnable(0x7FFF);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    testing::internal::CaptureStdout();
    engine->getDisplay()->present();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Glimmerdeep: OpenGL error this frame!\n");
    testing::internal::CaptureStdout();
    engine->getDisplay()->present();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

bool videoIsFullscreen()
{
    SDL_Surface* screen = SDL_GetVideoSurface();
    return screen && (screen->flags & SDL_FULLSCREEN);
}

TEST_F(OpenGLEngineTest, FullScreenToggleInPlaceKeepsTheContext)
{
    ASSERT_TRUE(engine->openDisplay(false));
    RefPtr<OpenGLSurface> square = redSquare();
    drawRed(square);
    const uint32_t texture = square->getTexture();
    const int modes = engine->steered()->modesSet;

    engine->setFullscreen(true);
    EXPECT_TRUE(engine->isFullscreen());
    if (engine->steered()->modesSet != modes)
        GTEST_SKIP() << "This X server does not toggle windows in place";
    EXPECT_TRUE(videoIsFullscreen());
    EXPECT_EQ(square->getTexture(), texture);
    EXPECT_TRUE(glIsTexture(texture));
    engine->setFullscreen(false);
    EXPECT_FALSE(engine->isFullscreen());
    EXPECT_FALSE(videoIsFullscreen());
}

TEST_F(OpenGLEngineTest, FullScreenByANewModeRebuildsTexturesAndInputSettings)
{
    engine->prepare = [](SteeredDisplay& d) { d.toggleInPlaceWorks = false; };
    ASSERT_TRUE(engine->openDisplay(false));
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(200, 30);
    SDL_ShowCursor(SDL_DISABLE);
    RefPtr<OpenGLSurface> square = redSquare();
    drawRed(square);
    ASSERT_NE(square->getTexture(), 0u);

    engine->setFullscreen(true);
    EXPECT_TRUE(engine->isFullscreen());
    EXPECT_TRUE(videoIsFullscreen());
    EXPECT_TRUE(OpenGLImpl::hasContext());
    // Every live surface has a texture of the new context at once.
    ASSERT_NE(square->getTexture(), 0u);
    EXPECT_TRUE(glIsTexture(square->getTexture()));
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    int delay = 0;
    int interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 200);
    EXPECT_EQ(interval, 30);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // The same value again does nothing.
    SDL_Surface* screen = SDL_GetVideoSurface();
    const uint32_t texture = square->getTexture();
    const int modes = engine->steered()->modesSet;
    engine->setFullscreen(true);
    EXPECT_EQ(engine->steered()->modesSet, modes);
    EXPECT_EQ(SDL_GetVideoSurface(), screen);
    EXPECT_EQ(square->getTexture(), texture);

    // The new context draws in the logical coordinates.
    drawRed(square);
    const testgl::Frame f = testgl::readFrame(64, 48);
    EXPECT_EQ(f.at(8, 8), red);
    EXPECT_EQ(f.at(11, 11), red);
    EXPECT_EQ(f.countDiffering(black), 16);

    engine->setFullscreen(false);
    EXPECT_FALSE(videoIsFullscreen());
    EXPECT_NE(square->getTexture(), 0u);
}

TEST_F(OpenGLEngineTest, ARefusedFullScreenModeGoesBackToTheWindow)
{
    engine->prepare = [](SteeredDisplay& d) {
        d.toggleInPlaceWorks = false;
        d.refuseFullscreen = true;
    };
    ASSERT_TRUE(engine->openDisplay(false));
    RefPtr<OpenGLSurface> square = redSquare();
    testing::internal::CaptureStderr();
    engine->setFullscreen(true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("OpenGLDisplay::setFullscreen - mode change refused"), std::string::npos) << err;
    EXPECT_FALSE(engine->isFullscreen());
    EXPECT_FALSE(videoIsFullscreen());
    ASSERT_TRUE(OpenGLImpl::hasContext()) << err;
    drawRed(square);
    EXPECT_EQ(testgl::readFrame(64, 48).at(9, 9), red);
}

TEST_F(OpenGLEngineTest, FullScreenRequestedBeforeOpeningOpensFullScreen)
{
    ASSERT_TRUE(engine->openDisplay(true));
    EXPECT_TRUE(engine->isFullscreen());
    EXPECT_TRUE(videoIsFullscreen());
}

TEST(OpenGLWithoutX, NoOpenGLModeMeansNoDisplay)
{
    // The dummy driver has no OpenGL: the failure is reported, not hidden.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
    {
        testgl::GLEngine engine(64, 48);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(engine.openDisplay(false));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("no OpenGL video mode"), std::string::npos);
        engine.getDisplay()->close();
    }
    SDL_Quit();
}

} // namespace
