#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/OpenGLDisplay.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/OpenGLSurface.h"
#include "Korvo/sdldriver/Pixel.h"

#include "sdldriver/GuardedSurface.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testgl {

using sdldriver::Pixel;

// The OpenGL engine with a small logical display and its configuration set
// as an application would report it.
class GLEngine : public sdldriver::OpenGLImpl {
public:
    GLEngine(int width, int height)
    {
        m_config.title = "GL test";
        m_config.fps = 30;
        m_config.width = width;
        m_config.height = height;
    }
};

// True when an X server is there to give a GL context. CTest sets the
// dummy video driver for every test; these tests need X11 and set it
// themselves.
inline bool useX11()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

#define TESTGL_REQUIRE_X11()                                                                                 \
    do {                                                                                                     \
        if (!::testgl::useX11())                                                                             \
            GTEST_SKIP()                                                                                     \
                << "No X display (DISPLAY is unset): the OpenGL tests need one; run under xvfb-run";         \
    } while (0)

// One frame read back, indexed from the top left.
class Frame {
public:
    Frame(std::vector<Pixel> pixels, int width)
        : m_pixels(std::move(pixels))
        , m_width(width)
    {
    }
    const Pixel& at(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    int width() const { return m_width; }
    int height() const { return static_cast<int>(m_pixels.size()) / m_width; }
    // Pixels that differ from `from` in any colour byte.
    int countDiffering(const Pixel& from) const;

private:
    std::vector<Pixel> m_pixels;
    int m_width;
};

Frame readFrame(int width, int height);

// What the X server shows in SDL's window (its top left width x height),
// rows from the top: what the player sees, not what a buffer holds. Black
// where it cannot be read.
Frame readWindow(int width, int height);

// The largest difference of the colour bytes (not alpha).
int colorDistance(const Pixel& a, const Pixel& b);

// A frame of 64 x 48 logical pixels in a window of the same size, through
// the engine's own display.
class GLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override
    {
        TESTGL_REQUIRE_X11();
        ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        engine = std::make_unique<GLEngine>(kWidth, kHeight);
        ASSERT_TRUE(engine->openDisplay(false));
        display = engine->getDisplay();
    }

    void TearDown() override
    {
        if (engine && engine->getDisplay())
            engine->getDisplay()->close();
        engine.reset();
        SDL_Quit();
    }

    // A new surface of the engine whose pixels come from paint.
    RefPtr<sdldriver::OpenGLSurface> makeSurface(
        int width, int height, const std::function<Pixel(int, int)>& paint)
    {
        RefPtr<sdldriver::OpenGLSurface> surface
            = static_cast<sdldriver::OpenGLSurface*>(engine->createSurface(width, height));
        sdldriver::LockInfo* lock = surface->Lock();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                lock->pixels[y * lock->pitch + x] = paint(x, y);
        surface->Unlock();
        return surface;
    }

    RefPtr<sdldriver::OpenGLSurface> makeSolid(int width, int height, const Pixel& pixel)
    {
        return makeSurface(width, height, [pixel](int, int) { return pixel; });
    }

    // The back buffer, rows from the top, alpha forced to 255 (the window
    // may have no alpha channel).
    Frame frame() { return readFrame(kWidth, kHeight); }

    sdldriver::AbstractDisplay* display = nullptr;
    std::unique_ptr<GLEngine> engine;
};

} // namespace testgl
