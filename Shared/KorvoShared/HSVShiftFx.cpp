#include "KorvoShared/HSVShiftFx.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t toByte(float v)
{
    // v is within 0 .. 1 here; truncation, not rounding.
    return static_cast<uint8_t>(static_cast<int>(v * 255.0f));
}

} // namespace

HSVShiftFx::HSVShiftFx()
    : m_hueShift(0.0f)
    , m_saturationShift(0.0f)
    , m_valueShift(0.0f)
{
}

HSVShiftFx::~HSVShiftFx() = default;

void HSVShiftFx::setShift(float hue, float saturation, float value)
{
    m_hueShift = hue;
    m_saturationShift = saturation;
    m_valueShift = value;
}

void HSVShiftFx::apply(int, int, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, uint8_t* outRed,
    uint8_t* outGreen, uint8_t* outBlue, uint8_t* outAlpha)
{
    const float r = static_cast<float>(red) / 255.0f;
    const float g = static_cast<float>(green) / 255.0f;
    const float b = static_cast<float>(blue) / 255.0f;
    const float max = std::max({ r, g, b });
    const float min = std::min({ r, g, b });
    float v = max;
    float s = 0.0f;
    float hue = -1.0f;
    if (max != 0.0f) {
        const float delta = max - min;
        s = delta / max;
        if (delta == 0.0f)
            hue = 0.0f;
        else if (max == r)
            hue = (g - b) / delta;
        else if (max == g)
            hue = (b - r) / delta + 2.0f;
        else
            hue = (r - g) / delta + 4.0f;
        hue *= 60.0f;
        if (hue < 0.0f)
            hue += 360.0f;
    }

    hue += m_hueShift;
    s += m_saturationShift;
    v += m_valueShift;
    // fmod in place of repeated steps of 360: a huge shift must not loop.
    hue = std::fmod(hue, 360.0f);
    if (hue < 0.0f)
        hue += 360.0f;
    if (!(hue < 360.0f) || !(hue >= 0.0f))
        hue = 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    // NaN shifts pass clamp unchanged.
    if (s != s)
        s = 0.0f;
    if (v != v)
        v = 0.0f;

    if (s == 0.0f) {
        *outRed = *outGreen = *outBlue = toByte(v);
    } else {
        const float h = hue / 60.0f;
        const int i = std::min(static_cast<int>(h), 5);
        const float f = h - static_cast<float>(i);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        float rr = v, gg = t, bb = p;
        switch (i) {
        case 0:
            rr = v, gg = t, bb = p;
            break;
        case 1:
            rr = q, gg = v, bb = p;
            break;
        case 2:
            rr = p, gg = v, bb = t;
            break;
        case 3:
            rr = p, gg = q, bb = v;
            break;
        case 4:
            rr = t, gg = p, bb = v;
            break;
        default:
            rr = v, gg = p, bb = q;
            break;
        }
        *outRed = toByte(rr);
        *outGreen = toByte(gg);
        *outBlue = toByte(bb);
    }
    *outAlpha = alpha;
}
