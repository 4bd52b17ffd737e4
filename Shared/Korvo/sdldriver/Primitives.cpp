#include "Korvo/sdldriver/BlitRules.h"
#include "Korvo/sdldriver/PerfTimer.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace sdldriver {
namespace Rasterizer {

namespace {

// The alpha-blend write rule with the colour pixel as its source.
inline void blend(Pixel& d, const Pixel& color, int32_t A)
{
    BlitRules::AlphaBlend::apply(d, color, BlitRules::AlphaBlend::Param { A & 0xFF });
}

inline Pixel& at(const LockInfo& region, int x, int y)
{
    return region.pixels[static_cast<ptrdiff_t>(y) * region.pitch + x];
}

bool usable(const LockInfo& region)
{
    return region.pixels && region.width > 0 && region.height > 0;
}

// Primitives refuse coordinates this far out: no pixel of them could land in
// a region, and the integer walks stay exact and short.
constexpr float COORD_LIMIT = 16777216.0f;

bool sane(float v)
{
    return std::fabs(v) < COORD_LIMIT;
}

BltTimer s_blitTimer;
// Reading the clock twice per blit costs as much as drawing a small glyph,
// so the blits read it only while someone reads the rate: from the first
// read on, and for as long as each frame between two resets is read.
bool s_timing = false;
bool s_readSinceReset = false;

} // namespace

void frameRect(const LockInfo& region, const Pixel& color, int32_t A)
{
    if (!usable(region))
        return;
    const int w = region.width;
    const int h = region.height;
    for (int x = 0; x < w; ++x)
        blend(at(region, x, 0), color, A);
    for (int x = 0; x < w; ++x)
        blend(at(region, x, h - 1), color, A);
    for (int y = 0; y < h; ++y)
        blend(at(region, 0, y), color, A);
    for (int y = 0; y < h; ++y)
        blend(at(region, w - 1, y), color, A);
}

void fillRectCopy(const LockInfo& region, const Pixel& color)
{
    if (!usable(region))
        return;
    for (int y = 0; y < region.height; ++y)
        BlitRules::fillSpan(&at(region, 0, y), region.width, color);
}

void fillRectBlend(const LockInfo& region, const Pixel& color, int32_t A)
{
    if (!usable(region))
        return;
    const BlitRules::AlphaBlend::Param param { A & 0xFF };
    for (int y = 0; y < region.height; ++y)
        BlitRules::AlphaBlend::spanSolid(&at(region, 0, y), region.width, color, param);
}

namespace {

template <class Plot> void midpointCircle(const engine::Vector2<float>& center, float radius, Plot plot)
{
    if (!sane(center.x) || !sane(center.y) || !sane(radius))
        return;
    const int r = static_cast<int>(radius);
    const int cx = static_cast<int>(center.x);
    const int cy = static_cast<int>(center.y);
    auto eight = [&](int x, int y) {
        plot(cx + x, cy + y);
        plot(cx + y, cy + x);
        plot(cx + y, cy - x);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx - y, cy - x);
        plot(cx - y, cy + x);
        plot(cx - x, cy + y);
    };
    int d = 1 - r;
    int x = 0;
    int y = r;
    eight(x, y);
    if (r <= 0)
        return;
    do {
        if (d < 0) {
            d += 2 * x + 3;
            ++x;
        } else {
            d += 2 * (x - y) + 5;
            ++x;
            --y;
        }
        eight(x, y);
    } while (x < y);
}

} // namespace

void drawCircleBlend(
    const LockInfo& region, const Pixel& color, const engine::Vector2<float>& center, float radius, int32_t A)
{
    if (!usable(region))
        return;
    midpointCircle(center, radius, [&](int x, int y) {
        if (x >= 0 && x < region.width && y >= 0 && y < region.height)
            blend(at(region, x, y), color, A);
    });
}

void drawCircleCopy(
    const LockInfo& region, const Pixel& color, const engine::Vector2<float>& center, float radius)
{
    if (!usable(region))
        return;
    midpointCircle(center, radius, [&](int x, int y) {
        if (x >= 0 && x < region.width && y >= 0 && y < region.height)
            at(region, x, y) = color;
    });
}

void drawLineBlend(const LockInfo& region, const Pixel& color, const engine::Vector2<float>& from,
    const engine::Vector2<float>& to, int32_t A)
{
    if (!usable(region) || !sane(from.x) || !sane(from.y) || !sane(to.x) || !sane(to.y))
        return;
    const int dx = static_cast<int>(to.x - from.x);
    const int dy = static_cast<int>(to.y - from.y);
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    int x = static_cast<int>(from.x);
    int y = static_cast<int>(from.y);
    const int ax = 2 * std::abs(dx);
    const int ay = 2 * std::abs(dy);
    const int endX = static_cast<int>(to.x);
    const int endY = static_cast<int>(to.y);
    // The walk is meant to stay between the two ends, which the caller keeps
    // inside the region; a point that would not is dropped all the same.
    auto plot = [&](int px, int py) {
        if (px >= 0 && px < region.width && py >= 0 && py < region.height)
            blend(at(region, px, py), color, A);
    };
    if (ax > ay && sx != 0) {
        if (x == endX)
            return;
        int e = ay - (ax >> 1);
        for (;;) {
            plot(x, y);
            if (e >= 0) {
                y += sy;
                e -= ax;
            }
            x += sx;
            if (x == endX)
                break;
            e += ay;
        }
    } else {
        if (sy == 0 || y == endY)
            return;
        int e = ax - (ay >> 1);
        while (y != endY) {
            plot(x, y);
            if (e >= 0) {
                x += sx;
                e -= ay;
            }
            y += sy;
            e += ax;
        }
    }
}

void floorDivMod(int32_t numerator, int32_t denominator, int32_t* quotient, int32_t* remainder)
{
    assert(denominator > 0 && "denominator > 0");
    int32_t q, r;
    if (numerator >= 0) {
        q = numerator / denominator;
        r = numerator % denominator;
    } else {
        // In 64 bits: minus INT32_MIN does not fit 32.
        const int64_t n = -static_cast<int64_t>(numerator);
        q = static_cast<int32_t>(-(n / denominator));
        r = static_cast<int32_t>(n % denominator);
        if (r != 0) {
            --q;
            r = denominator - r;
        }
    }
    *quotient = q;
    *remainder = r;
}

BltTimer& getBlitTimer()
{
    return s_blitTimer;
}

bool isBlitTimerTiming()
{
    return s_timing;
}

void resetBlitTimer()
{
    s_blitTimer.reset();
    s_timing = s_readSinceReset;
    s_readSinceReset = false;
}

double getPixelsPerSecond()
{
    s_readSinceReset = true;
    if (!s_timing) {
        // What was counted so far was not timed: start afresh.
        s_timing = true;
        s_blitTimer.reset();
        return 0.0;
    }
    BltTimer copy(s_blitTimer);
    copy.stopQuietly();
    const double seconds
        = static_cast<double>(-copy.getTime()) / static_cast<double>(PerfTimer::UNITS_PER_SECOND);
    return seconds > 0.0 ? static_cast<double>(copy.getPixels()) / seconds : 0.0;
}

} // namespace Rasterizer
} // namespace sdldriver
