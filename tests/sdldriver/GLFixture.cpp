#include "sdldriver/GLFixture.h"

#include "Korvo/sdldriver/OpenGLBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace testgl {

Frame readFrame(int width, int height)
{
    // Draws still queued belong to the frame.
    sdldriver::OpenGLBatch::flushPending();
    std::vector<Pixel> bottomUp(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<Pixel> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width, width,
            topDown.begin() + static_cast<ptrdiff_t>(y) * width);
    for (Pixel& p : topDown)
        p.a = 255;
    return Frame(std::move(topDown), width);
}

namespace {

int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

Frame readWindow(int width, int height)
{
    std::vector<Pixel> pixels(static_cast<size_t>(width) * height, Pixel(0, 0, 0, 255));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return Frame(std::move(pixels), width);
    Display* display = info.info.x11.display;
    // Everything drawn and copied has reached the server, on the connection
    // SDL draws through too.
    // The software renderer's window has no GL context to finish.
    if (glXGetCurrentContext()) {
        sdldriver::OpenGLBatch::flushPending();
        glFinish();
    }
    if (info.info.x11.gfxdisplay)
        XSync(info.info.x11.gfxdisplay, False);
    XSync(display, False);
    // A window that is not shown cannot be read: an error, not an end.
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image)
        return Frame(std::move(pixels), width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            pixels[static_cast<size_t>(y) * width + x] = Pixel(static_cast<uint8_t>(v & 0xFF),
                static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF), 255);
        }
    XDestroyImage(image);
    return Frame(std::move(pixels), width);
}

int Frame::countDiffering(const Pixel& from) const
{
    int n = 0;
    for (const Pixel& p : m_pixels)
        n += colorDistance(p, from) != 0;
    return n;
}

int colorDistance(const Pixel& a, const Pixel& b)
{
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

} // namespace testgl
