#include "Korvo/sdldriver/EngineSurface.h"

#include "Korvo/Color.h"
#include "Korvo/PixelFx.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace sdldriver {

EngineSurface::EngineSurface()
    : m_width(0)
    , m_height(0)
{
}

EngineSurface::~EngineSurface()
{
    // A derived surface is already gone here, so this reaches only our own
    // hook; a derived surface drops its copy in its own destructor.
    releaseTexture();
    m_pixels.reset();
}

void EngineSurface::allocate(int width, int height)
{
    releaseTexture();
    contentChanged();
    m_pixels.reset();
    m_width = width;
    m_height = height;
    if (width >= 1 && height >= 1) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        m_pixels.reset(new Pixel[count]);
        std::memset(static_cast<void*>(m_pixels.get()), 0, count * sizeof(Pixel));
    }
}

void EngineSurface::freePixels()
{
    releaseTexture();
    contentChanged();
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
}

LockInfo* EngineSurface::Lock()
{
    releaseTexture();
    contentChanged();
    m_lockInfo.width = m_width;
    m_lockInfo.height = m_height;
    m_lockInfo.pitch = m_width;
    m_lockInfo.pixels = m_pixels.get();
    return &m_lockInfo;
}

LockInfo* EngineSurface::Lock(const engine::Rect<int>& rect)
{
    contentChanged();
    return LockForReading(rect);
}

LockInfo* EngineSurface::LockForReading(const engine::Rect<int>& rect)
{
    releaseTexture();
    m_lockInfo.width = rect.getWidth();
    m_lockInfo.height = rect.getHeight();
    m_lockInfo.pitch = m_width;
    m_lockInfo.pixels
        = m_pixels ? m_pixels.get() + static_cast<ptrdiff_t>(rect.top) * m_width + rect.left : nullptr;
    return &m_lockInfo;
}

void EngineSurface::Unlock()
{
    m_lockInfo.pixels = nullptr;
}

void EngineSurface::fill(const engine::Color& color)
{
    releaseTexture();
    contentChanged();
    if (!m_pixels)
        return;
    const Pixel p(color);
    std::fill_n(m_pixels.get(), static_cast<size_t>(m_width) * static_cast<size_t>(m_height), p);
}

void EngineSurface::applyPixelFx(engine::PixelFx* fx)
{
    releaseTexture();
    contentChanged();
    if (!m_pixels || !fx)
        return;
    Pixel* p = m_pixels.get();
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x, ++p) {
            uint8_t r, g, b, a;
            fx->apply(x, y, p->r, p->g, p->b, p->a, &r, &g, &b, &a);
            *p = Pixel(b, g, r, a);
        }
}

} // namespace sdldriver
