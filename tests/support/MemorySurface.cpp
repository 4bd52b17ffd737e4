#include "support/MemorySurface.h"

namespace testsupport {

namespace {

uint8_t toByte(float component)
{
    return static_cast<uint8_t>(static_cast<int>(component * 255.0f));
}

} // namespace

MemorySurface::MemorySurface(int width, int height)
    : m_width(width > 0 && height > 0 ? width : 0)
    , m_height(width > 0 && height > 0 ? height : 0)
    , m_bytes(static_cast<size_t>(m_width) * m_height * 4, 0)
{
}

void MemorySurface::setPivotMode(int mode)
{
    if (mode == PIVOT_CENTER)
        setPivot(m_width / 2, m_height / 2);
    else
        setPivot(0, 0);
}

void MemorySurface::setAlphaMode(int mode, uint8_t threshold)
{
    m_alphaMode = mode;
    m_threshold = threshold;
}

void MemorySurface::fill(const engine::Color& color)
{
    const uint8_t bgra[4]
        = { toByte(color.blue), toByte(color.green), toByte(color.red), toByte(color.alpha) };
    for (size_t i = 0; i < m_bytes.size(); ++i)
        m_bytes[i] = bgra[i % 4];
}

void MemorySurface::applyPixelFx(engine::PixelFx* fx)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint8_t* p = pixel(x, y);
            fx->apply(x, y, p[2], p[1], p[0], p[3], &p[2], &p[1], &p[0], &p[3]);
        }
}

} // namespace testsupport
