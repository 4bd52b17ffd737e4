#pragma once

#include "Korvo/Color.h"

#include <cstdint>

namespace sdldriver {

// One 32-bit pixel in memory order blue, green, red, alpha: read as a
// little-endian word it is alpha<<24 | red<<16 | green<<8 | blue.
struct Pixel {
    // Leaves the bytes as they are; pixel blocks are zeroed explicitly.
    Pixel() { }
    Pixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha)
        : b(blue)
        , g(green)
        , r(red)
        , a(alpha)
    {
    }

    // Each component times 255, truncated toward zero, low 8 bits. Not
    // clamped: callers keep colours within 0 to 1.
    explicit Pixel(const engine::Color& c)
        : b(toByte(c.blue))
        , g(toByte(c.green))
        , r(toByte(c.red))
        , a(toByte(c.alpha))
    {
    }

    bool operator==(const Pixel& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }

    // Truncates toward zero as the x86 conversion does: a value out of the
    // int range (or not a number) gives INT32_MIN rather than undefined behaviour.
    static int32_t truncToInt(float v)
    {
        if (!(v > -2147483648.0f && v < 2147483648.0f))
            return INT32_MIN;
        return static_cast<int32_t>(v);
    }

    static uint8_t toByte(float component)
    {
        return static_cast<uint8_t>(truncToInt(component * 255.0f) & 0xFF);
    }

    uint8_t b;
    uint8_t g;
    uint8_t r;
    uint8_t a;
};

static_assert(sizeof(Pixel) == 4, "a pixel is four bytes");

} // namespace sdldriver
