#pragma once

#include "Korvo/Rect.h"
#include "Korvo/Vector2.h"
#include "Korvo/sdldriver/LockInfo.h"
#include "Korvo/sdldriver/Pixel.h"

#include <cstdint>

namespace engine {
class BltFx;
}

namespace sdldriver {

class AbstractSurface;
class BltTimer;

// The software renderer: image blits, drawing primitives and the blit timer.
// Pixel arithmetic divides by 255 with rounding: div255(v) = (v + 128 + ((v + 128) >> 8)) >> 8.
namespace Rasterizer {

// A rotation below this magnitude is none; a scale or an alpha this close to 1 is 1.
constexpr float EPSILON = 2.3841858e-7f;

// Filter flag that turns scaled blits bilinear.
constexpr int FILTER_BILINEAR = 4;

struct AlphaTestParam {
    uint8_t threshold; // drawn where the source alpha is strictly greater
};

struct AlphaBlendParam {
    int32_t alpha; // 0 to 255
};

// The colour components times 255, truncated; alpha 0 to 255.
struct ColorParam {
    int32_t red;
    int32_t green;
    int32_t blue;
    uint8_t alpha;
};

// Every blit places the source rectangle (which should lie within the source;
// what lies outside is not read) so that the source's pivot lands on (x, y),
// scaled about it (negative factors mirror) and rotated, and clips it to the
// clip rectangle and the target. Rotated blits are clipped to the target
// only and never filter. They differ only in how a source pixel is written:
// blitCopy copies it, blitAlphaTest copies it where its alpha exceeds the
// threshold, blitAlphaBlend blends it by its alpha times the parameter,
// blitColorAdd moves the destination toward source plus colour, and
// blitColorMultiply toward source times colour. A wave effect (type 1)
// suppresses unscaled, whole-pixel blits.
void blitCopy(AbstractSurface* target, const engine::Rect<int>& clip, AbstractSurface* source,
    const engine::Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const void* param, engine::BltFx* fx);
void blitAlphaTest(AbstractSurface* target, const engine::Rect<int>& clip, AbstractSurface* source,
    const engine::Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const AlphaTestParam* param, engine::BltFx* fx);
void blitAlphaBlend(AbstractSurface* target, const engine::Rect<int>& clip, AbstractSurface* source,
    const engine::Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const AlphaBlendParam* param, engine::BltFx* fx);
void blitColorAdd(AbstractSurface* target, const engine::Rect<int>& clip, AbstractSurface* source,
    const engine::Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const ColorParam* param, engine::BltFx* fx);
void blitColorMultiply(AbstractSurface* target, const engine::Rect<int>& clip, AbstractSurface* source,
    const engine::Rect<int>& sourceRect, float x, float y, float scaleX, float scaleY, float rotation,
    int filterFlags, const ColorParam* param, engine::BltFx* fx);

// Primitives, drawn into a locked region with coordinates relative to its
// top-left. A is the draw state's alpha as 0 to 255; blending is the alpha
// blend of the colour pixel with weight (colour alpha x A) >> 4.
void frameRect(const LockInfo& region, const Pixel& color, int32_t A);
void fillRectCopy(const LockInfo& region, const Pixel& color);
void fillRectBlend(const LockInfo& region, const Pixel& color, int32_t A);
// Midpoint circle; points outside the region are skipped.
void drawCircleBlend(const LockInfo& region, const Pixel& color, const engine::Vector2<float>& center,
    float radius, int32_t A);
void drawCircleCopy(
    const LockInfo& region, const Pixel& color, const engine::Vector2<float>& center, float radius);
// Both ends must lie inside the region; the end point is not drawn.
void drawLineBlend(const LockInfo& region, const Pixel& color, const engine::Vector2<float>& from,
    const engine::Vector2<float>& to, int32_t A);
// Floor division with a remainder from 0 to denominator - 1; denominator > 0.
void floorDivMod(int32_t numerator, int32_t denominator, int32_t* quotient, int32_t* remainder);

// The one blit timer shared by all blits: reset before each frame's drawing.
// The blits always count their pixels but read the clock only while the
// rate is being read (isBlitTimerTiming): the first read starts the timing
// afresh and answers 0; a reset after which nothing read the rate before the
// next reset ends it.
void resetBlitTimer();
double getPixelsPerSecond();
BltTimer& getBlitTimer();
bool isBlitTimerTiming();

} // namespace Rasterizer

} // namespace sdldriver
