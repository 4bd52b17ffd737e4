#include "Korvo/sdldriver/SDLDisplay.h"
#include "Korvo/DrawContext.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineImpl.h"

#include "sdldriver/PictureLosses.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using sdldriver::LockInfo;
using sdldriver::Pixel;
using sdldriver::SDLDisplay;

namespace {

const uint32_t kMarker = 0xFFFFFF; // painted straight onto the screen
const int kWidth = 64;
const int kHeight = 48;

// A display whose mode changes can be refused and are recorded.
class ScriptedDisplay : public SDLDisplay {
public:
    explicit ScriptedDisplay(engine::Engine* engine)
        : SDLDisplay(engine)
    {
    }

    bool refuseFullscreen = false;
    std::vector<uint32_t> modeFlags;
    std::vector<int> modeDepths;

protected:
    SDL_Surface* setMode(int width, int height, int bitsPerPixel, uint32_t flags) override
    {
        modeFlags.push_back(flags);
        modeDepths.push_back(bitsPerPixel);
        if (refuseFullscreen && (flags & SDL_FULLSCREEN)) {
            // As SDL does: a refused mode leaves no screen behind.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        // The dummy driver's own depth is 8 bits with a palette that the
        // 32-bit back buffer does not map onto exactly; compare true colours.
        return SDLDisplay::setMode(width, height, bitsPerPixel == 0 ? 32 : bitsPerPixel, flags);
    }
};

class SDLDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_display = new ScriptedDisplay(&m_engine);
    }
    void TearDown() override
    {
        m_display = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void open() { ASSERT_EQ(m_display->open(kWidth, kHeight, 0, 0), 0); }

    // The screen's colour at a point as 0xRRGGBB, whatever its depth.
    static uint32_t screenColor(int x, int y)
    {
        SDL_Surface* screen = SDL_GetVideoSurface();
        const int bpp = screen->format->BytesPerPixel;
        const Uint8* p = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch + x * bpp;
        Uint32 value = 0;
        switch (bpp) {
        case 1:
            value = *p;
            break;
        case 2:
            value = *reinterpret_cast<const Uint16*>(p);
            break;
        case 3:
            value = p[0] | (p[1] << 8) | (p[2] << 16);
            break;
        default:
            value = *reinterpret_cast<const Uint32*>(p);
            break;
        }
        Uint8 r, g, b;
        SDL_GetRGB(value, screen->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }

    static void paintScreen(uint32_t rgb)
    {
        SDL_Surface* screen = SDL_GetVideoSurface();
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }

    // Locks the rectangle of the back buffer and fills it with a pure colour.
    void fill(const engine::Rect<int>& rect, uint32_t rgb, bool unlock = true)
    {
        LockInfo* lock = m_display->Lock(rect);
        ASSERT_NE(lock, nullptr);
        ASSERT_EQ(lock->width, rect.getWidth());
        ASSERT_EQ(lock->height, rect.getHeight());
        const Pixel pixel(rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 255);
        for (int y = 0; y < lock->height; ++y)
            for (int x = 0; x < lock->width; ++x)
                lock->pixels[y * lock->pitch + x] = pixel;
        if (unlock)
            m_display->Unlock();
    }

    // The screen's colours, row after row.
    static std::vector<uint32_t> screenColors()
    {
        std::vector<uint32_t> colors;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                colors.push_back(screenColor(x, y));
        return colors;
    }

    // What the screen should show: the marker with the given rectangles.
    static std::vector<uint32_t> expected(
        uint32_t background, const std::vector<std::pair<engine::Rect<int>, uint32_t>>& rects)
    {
        std::vector<uint32_t> colors(kWidth * kHeight, background);
        for (const auto& r : rects)
            for (int y = r.first.top; y < r.first.bottom; ++y)
                for (int x = r.first.left; x < r.first.right; ++x)
                    colors[y * kWidth + x] = r.second;
        return colors;
    }

    testsupport::TestEngine m_engine;
    RefPtr<ScriptedDisplay> m_display;
};

TEST_F(SDLDisplayTest, OpensBlackAtTheLogicalSize)
{
    EXPECT_EQ(m_display->getWidth(), 0);
    EXPECT_EQ(m_display->getHeight(), 0);
    EXPECT_EQ(m_display->Lock(), nullptr);
    m_display->present();

    open();
    EXPECT_EQ(m_display->getWidth(), kWidth);
    EXPECT_EQ(m_display->getHeight(), kHeight);
    EXPECT_EQ(m_display->getScreenWidth(), kWidth);
    EXPECT_EQ(screenColors(), expected(0, {}));
    ASSERT_EQ(m_display->modeFlags.size(), 1u);
    EXPECT_EQ(m_display->modeFlags[0], 0u);
    EXPECT_EQ(m_display->modeDepths[0], 0);

    LockInfo* whole = m_display->Lock();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width, kWidth);
    EXPECT_EQ(whole->height, kHeight);
    EXPECT_GE(whole->pitch, kWidth);
    EXPECT_EQ(whole->pixels[0], Pixel(0, 0, 0, 0));
    m_display->Unlock();
    EXPECT_EQ(whole->pixels, nullptr);
}

TEST_F(SDLDisplayTest, AFrameWithoutDrawingUpdatesNothing)
{
    open();
    paintScreen(kMarker);
    m_display->present();
    EXPECT_EQ(screenColors(), expected(kMarker, {}));
}

TEST_F(SDLDisplayTest, OnlyChangedPixelsReachTheScreen)
{
    open();
    paintScreen(kMarker);
    const engine::Rect<int> a(0, 0, 4, 4), b(10, 5, 30, 9), c(60, 40, 64, 48);
    fill(a, 0xFF0000);
    fill(b, 0x00FF00);
    fill(c, 0x0000FF);
    m_display->present();
    // Per tile the box around its changes; a and b share the first tile.
    const std::vector<std::pair<int, int>> sent { { 0, 0 }, { 30, 9 }, { 60, 40 }, { 4, 8 } };
    std::vector<std::pair<int, int>> updates;
    for (const SDL_Rect& r : m_display->getLastUpdates()) {
        updates.emplace_back(r.x, r.y);
        updates.emplace_back(r.w, r.h);
    }
    EXPECT_EQ(updates, sent);
    const engine::Rect<int> box(0, 0, 30, 9);
    EXPECT_EQ(
        screenColors(), expected(kMarker, { { box, 0 }, { a, 0xFF0000 }, { b, 0x00FF00 }, { c, 0x0000FF } }));

    // The same picture drawn again, and a frame without drawing: nothing
    // changed, so nothing is sent.
    paintScreen(kMarker);
    fill(engine::Rect<int>(0, 0, kWidth, kHeight), 0);
    fill(a, 0xFF0000);
    fill(b, 0x00FF00);
    fill(c, 0x0000FF);
    m_display->present();
    EXPECT_TRUE(m_display->getLastUpdates().empty());
    m_display->present();
    EXPECT_TRUE(m_display->getLastUpdates().empty());
    EXPECT_EQ(screenColors(), expected(kMarker, {}));
}

TEST_F(SDLDisplayTest, ALockLeftOpenIsClosedAndShown)
{
    open();
    paintScreen(kMarker);
    const engine::Rect<int> a(1, 1, 3, 3), b(20, 20, 22, 22);
    // The second lock closes the first; present closes the second.
    fill(a, 0xFF0000, false);
    fill(b, 0x00FF00, false);
    m_display->present();
    EXPECT_EQ(screenColors(), expected(kMarker, { { a, 0xFF0000 }, { b, 0x00FF00 } }));
}

TEST_F(SDLDisplayTest, ManyLocksSendOnlyTheTilesThatChanged)
{
    open();
    paintScreen(kMarker);
    // The whole screen redrawn as it was, then a diagonal of changes in
    // the tiles along it (as many locks as a frame takes).
    fill(engine::Rect<int>(0, 0, kWidth, kHeight), 0);
    std::vector<std::pair<engine::Rect<int>, uint32_t>> drawn;
    for (int i = 0; i < 25; ++i) {
        const engine::Rect<int> r(2 * i, i, 2 * i + 1, i + 1);
        fill(r, 0xFFFF00);
        drawn.emplace_back(r, 0xFFFF00);
    }
    m_display->present();
    const std::vector<uint32_t> colors = screenColors();
    for (const auto& d : drawn)
        EXPECT_EQ(colors[d.first.top * kWidth + d.first.left], 0xFFFF00u) << d.first.left;
    // Tiles off the diagonal were not sent: the marker is still there.
    EXPECT_EQ(colors[5 * kWidth + 40], kMarker);
    EXPECT_EQ(colors[40 * kWidth + 5], kMarker);
    int area = 0;
    for (const SDL_Rect& r : m_display->getLastUpdates())
        area += r.w * r.h;
    EXPECT_LT(area, kWidth * kHeight / 2);
}

TEST_F(SDLDisplayTest, AnExposeSendsTheWholePicture)
{
    open();
    const engine::Rect<int> a(3, 3, 9, 9);
    fill(a, 0xFF0000);
    m_display->present();
    // The window system lost the picture; nothing new was drawn.
    paintScreen(kMarker);
    m_display->expose();
    m_display->present();
    EXPECT_EQ(screenColors(), expected(0, { { a, 0xFF0000 } }));
    paintScreen(kMarker);
    m_display->present();
    EXPECT_EQ(screenColors(), expected(kMarker, {}));
}

TEST_F(SDLDisplayTest, FullScreenToggle)
{
    // Before open only the request is stored; open uses it.
    m_display->setFullscreen(true);
    EXPECT_TRUE(m_display->isFullscreen());
    EXPECT_TRUE(m_display->modeFlags.empty());
    m_display->setFullscreen(false);

    open();
    fill(engine::Rect<int>(0, 0, 2, 2), 0xFF0000);
    m_display->present();
    m_display->setFullscreen(true);
    EXPECT_TRUE(m_display->isFullscreen());
    ASSERT_EQ(m_display->modeFlags.size(), 2u);
    EXPECT_NE(m_display->modeFlags[1] & SDL_FULLSCREEN, 0u);
    m_display->setFullscreen(true);
    EXPECT_EQ(m_display->modeFlags.size(), 2u);

    // The new mode shows the whole back buffer, not only the next frame's changes.
    paintScreen(kMarker);
    m_display->present();
    EXPECT_EQ(screenColors(), expected(0, { { engine::Rect<int>(0, 0, 2, 2), 0xFF0000 } }));

    m_display->setFullscreen(false);
    ASSERT_EQ(m_display->modeFlags.size(), 3u);
    EXPECT_EQ(m_display->modeFlags[2] & SDL_FULLSCREEN, 0u);
    EXPECT_FALSE(m_display->isFullscreen());
}

TEST_F(SDLDisplayTest, ARefusedModeChangeRestoresThePreviousMode)
{
    open();
    fill(engine::Rect<int>(5, 5, 7, 7), 0x00FF00);
    m_display->refuseFullscreen = true;
    m_display->setFullscreen(true);

    EXPECT_FALSE(m_display->isFullscreen());
    ASSERT_EQ(m_display->modeFlags.size(), 3u);
    EXPECT_EQ(m_display->modeFlags[2] & SDL_FULLSCREEN, 0u);
    EXPECT_NE(m_engine.errors().find("mode change refused"), std::string::npos);
    EXPECT_EQ(m_display->getWidth(), kWidth);

    // Still a working display, showing all of the back buffer.
    paintScreen(kMarker);
    m_display->present();
    EXPECT_EQ(screenColors(), expected(0, { { engine::Rect<int>(5, 5, 7, 7), 0x00FF00 } }));
    EXPECT_NE(m_display->Lock(engine::Rect<int>(0, 0, 1, 1)), nullptr);
    m_display->Unlock();
}

TEST_F(SDLDisplayTest, CloseGivesTheScreenBackAndOpenWorksAgain)
{
    open();
    m_display->close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(m_display->getWidth(), 0);
    EXPECT_EQ(m_display->Lock(), nullptr);
    m_display->present();

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    open();
    EXPECT_EQ(m_display->getWidth(), kWidth);

    // The display's receivers are gone with it.
    m_display = nullptr;
    m_engine.m_fullscreenEnteredSignal.emit();
    m_engine.m_spareSignal.emit();
    m_engine.m_fullscreenLeftSignal.emit();
}

} // namespace

namespace {

// The software engine with the scripted display at the small size.
class SoftwareEngine : public sdldriver::EngineImpl {
public:
    SoftwareEngine()
    {
        m_config.title = "Software test";
        m_config.fps = 30;
        m_config.width = kWidth;
        m_config.height = kHeight;
    }
    sdldriver::AbstractDisplay* createDisplay() override { return new ScriptedDisplay(this); }
};

// Stripes with a dialog on them whose tick box alone changes with each step.
struct StripedDialog : sigslot::HasSlots {
    int step = 0;
    void onDraw(engine::DrawContext* dc)
    {
        for (int x = 0; x < kWidth; x += 8) {
            dc->setColor(static_cast<float>(x) / kWidth, 0.5f, 1.0f - static_cast<float>(x) / kWidth, 1.0f);
            dc->fillRect(engine::Rect<int>(x, 0, x + 8, kHeight));
        }
        dc->setColor(0.2f, 0.3f, 0.8f, 1.0f);
        dc->fillRect(engine::Rect<int>(12, 10, 52, 38));
        dc->setColor(step % 2 ? 1.0f : 0.1f, step % 2 ? 1.0f : 0.1f, 0.0f, 1.0f);
        dc->fillRect(engine::Rect<int>(16, 14, 22, 20));
    }
};

class SoftwarePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_engine = std::make_unique<SoftwareEngine>();
        ASSERT_TRUE(m_engine->openDisplay(false));
        m_engine->m_drawSignal.connect(&m_scene, &StripedDialog::onDraw);
    }
    void TearDown() override
    {
        m_engine->m_drawSignal.disconnect(&m_scene);
        if (m_engine->getDisplay())
            m_engine->getDisplay()->close();
        m_engine.reset();
    }

    void nextFrame()
    {
        ++m_scene.step;
        m_engine->draw();
    }

    // Pixels of the screen that differ from the same step drawn whole.
    int differingFromWholeRedraw()
    {
        SDL_Surface* screen = SDL_GetVideoSurface();
        std::vector<uint32_t> shown;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                shown.push_back(colorAt(screen, x, y));
        m_engine->setDamageTracking(false);
        m_engine->draw();
        m_engine->setDamageTracking(true);
        const auto* whole
            = const_cast<SDL_Surface*>(static_cast<SDLDisplay*>(m_engine->getDisplay())->getBackBuffer());
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differing += shown[static_cast<size_t>(y * kWidth + x)] != colorAt(whole, x, y);
        return differing;
    }

    static uint32_t colorAt(const SDL_Surface* surface, int x, int y)
    {
        const Uint32 value = *reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
        Uint8 r, g, b;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }

    std::unique_ptr<SoftwareEngine> m_engine;
    StripedDialog m_scene;
};

// What the screen shows after what may lose it, against the whole redraw
// of the same step; the frames go on in parts afterwards.
TEST_F(SoftwarePictureTest, TheScreenShowsTheWholeSceneAfterItMayHaveLostIt)
{
    const std::vector<testsdl::PictureLoss> losses = {
        { "full screen on", [&] { m_engine->setFullscreen(true); } },
        { "full screen off", [&] { m_engine->setFullscreen(false); } },
        { "exposed",
            [&] {
                SDL_Event event {};
                event.type = SDL_VIDEOEXPOSE;
                m_engine->handleEvent(event);
            } },
        { "shown again",
            [&] {
                SDL_Event event {};
                event.type = SDL_ACTIVEEVENT;
                event.active.gain = 1;
                event.active.state = SDL_APPACTIVE;
                m_engine->handleEvent(event);
            } },
        { "opened again at the same size",
            [&] { ASSERT_EQ(m_engine->getDisplay()->open(kWidth, kHeight, 0, 0), 0); } },
    };
    for (int i = 0; i < 3; ++i)
        nextFrame();
    testsdl::expectWholePictureAfterEach(
        losses, *m_engine, [&] { nextFrame(); }, [&] { return differingFromWholeRedraw(); });
}

} // namespace
