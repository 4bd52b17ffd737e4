#include "sdldriver/GLFixture.h"

#include "Korvo/sdldriver/OpenGLBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>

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
