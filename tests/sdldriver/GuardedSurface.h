#pragma once

#include "Korvo/sdldriver/AbstractSurface.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace sdldriver {
// Lets test failures show pixels byte by byte.
inline void PrintTo(const Pixel& p, std::ostream* os)
{
    *os << "(b" << int(p.b) << " g" << int(p.g) << " r" << int(p.r) << " a" << int(p.a) << ")";
}
} // namespace sdldriver

namespace testsdl {

// A driver surface whose pixels sit inside a larger block: a band of guard
// pixels with a known pattern surrounds them, and rows are padded (pitch
// larger than the width), so a test sees any write outside the surface or
// any confusion of pitch and width.
class GuardedSurface : public sdldriver::AbstractSurface {
public:
    static constexpr int GUARD = 8;

    GuardedSurface(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_pitch(width + 2 * GUARD + 3)
        , m_block(static_cast<size_t>(m_pitch) * (height + 2 * GUARD), guardPixel())
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = sdldriver::Pixel(0, 0, 0, 0);
    }

    static sdldriver::Pixel guardPixel() { return sdldriver::Pixel(0xA5, 0x5A, 0xC3, 0x3C); }

    int getWidth() override { return m_width; }
    int getHeight() override { return m_height; }

    sdldriver::LockInfo* Lock() override { return Lock(engine::Rect<int>(0, 0, m_width, m_height)); }
    sdldriver::LockInfo* Lock(const engine::Rect<int>& r) override
    {
        ++m_locks;
        m_lockInfo.width = r.getWidth();
        m_lockInfo.height = r.getHeight();
        m_lockInfo.pitch = m_pitch;
        m_lockInfo.pixels = &at(r.left, r.top);
        return &m_lockInfo;
    }
    void Unlock() override { m_lockInfo.pixels = nullptr; }

    sdldriver::Pixel& at(int x, int y)
    {
        return m_block[static_cast<size_t>(y + GUARD) * m_pitch + static_cast<size_t>(x + GUARD)];
    }

    // Every pixel outside the surface still holds the guard pattern.
    bool guardsIntact() const
    {
        for (int y = 0; y < m_height + 2 * GUARD; ++y)
            for (int x = 0; x < m_pitch; ++x) {
                const bool inside = x >= GUARD && x < GUARD + m_width && y >= GUARD && y < GUARD + m_height;
                if (!inside && m_block[static_cast<size_t>(y) * m_pitch + x] != guardPixel())
                    return false;
            }
        return true;
    }

    void fillWith(const sdldriver::Pixel& p)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                at(x, y) = p;
    }

    int locks() const { return m_locks; }

private:
    int m_width;
    int m_height;
    int m_pitch;
    std::vector<sdldriver::Pixel> m_block;
    int m_locks = 0;
};

} // namespace testsdl
