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
    , m_revision(0)
    , m_coverageRevision(0)
    , m_coverageMade(false)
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
    ++m_revision;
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
    ++m_revision;
    contentChanged();
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
}

LockInfo* EngineSurface::Lock()
{
    releaseTexture();
    ++m_revision;
    contentChanged();
    m_lockInfo.width = m_width;
    m_lockInfo.height = m_height;
    m_lockInfo.pitch = m_width;
    m_lockInfo.pixels = m_pixels.get();
    return &m_lockInfo;
}

LockInfo* EngineSurface::Lock(const engine::Rect<int>& rect)
{
    ++m_revision;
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

AbstractSurface* EngineSurface::copyPicture()
{
    EngineSurface* copy = makeEmpty();
    copy->allocate(m_width, m_height);
    if (m_pixels && copy->m_pixels)
        std::memcpy(static_cast<void*>(copy->m_pixels.get()), m_pixels.get(),
            static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * sizeof(Pixel));
    copy->setPivot(getPivot().x, getPivot().y);
    copy->setAlphaMode(getAlphaMode(), getAlphaThreshold());
    return copy;
}

void EngineSurface::fill(const engine::Color& color)
{
    releaseTexture();
    ++m_revision;
    contentChanged();
    if (!m_pixels)
        return;
    const Pixel p(color);
    std::fill_n(m_pixels.get(), static_cast<size_t>(m_width) * static_cast<size_t>(m_height), p);
}

void EngineSurface::applyPixelFx(engine::PixelFx* fx)
{
    releaseTexture();
    ++m_revision;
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

const uint8_t* EngineSurface::whiteCoverage()
{
    if (!m_coverageMade || m_coverageRevision != m_revision) {
        m_coverageMade = true;
        m_coverageRevision = m_revision;
        m_coverage.clear();
        const size_t count = m_pixels ? static_cast<size_t>(m_width) * static_cast<size_t>(m_height) : 0;
        const Pixel* p = m_pixels.get();
        bool white = count > 0;
        for (size_t i = 0; i < count && white; ++i)
            white = p[i].a == 0 || (p[i].r == 255 && p[i].g == 255 && p[i].b == 255);
        if (white) {
            m_coverage.resize(count);
            for (size_t i = 0; i < count; ++i)
                m_coverage[i] = p[i].a;
        }
    }
    return m_coverage.empty() ? nullptr : m_coverage.data();
}

} // namespace sdldriver
