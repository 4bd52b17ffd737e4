#pragma once

// The blit's two implementations side by side: a plain scalar reference of
// every write rule and loop, and the fast path that the renderer uses (write
// rules over row spans, scaled loops with per-blit column tables, an SSE2
// bilinear filter, the sub-pixel shift gathered per destination pixel, and
// AVX2 for the shift, the filter and the alpha-blend and colour rules where
// the processor has it). Both give the same bytes; tests and benchmarks
// hold them against each other.

#include "Korvo/Rect.h"
#include "Korvo/sdldriver/Pixel.h"

namespace engine {
class BltFx;
}

namespace sdldriver {

class AbstractSurface;

namespace BlitImpl {

enum class Rule { Copy, AlphaTest, AlphaBlend, ColorAdd, ColorMultiply };
enum class Path { Reference, Fast };

// param points to the rule's parameter record (Rasterizer::AlphaTestParam,
// AlphaBlendParam or ColorParam; unused for Copy).
void blit(Rule rule, Path path, AbstractSurface* target, const engine::Rect<int>& clip,
    AbstractSurface* source, const engine::Rect<int>& sourceRect, float x, float y, float scaleX,
    float scaleY, float rotation, int filterFlags, const void* param, engine::BltFx* fx);

// The write rule alone over n pixels in a row.
void writeSpan(Rule rule, Path path, Pixel* dst, const Pixel* src, int n, const void* param);

} // namespace BlitImpl

} // namespace sdldriver
