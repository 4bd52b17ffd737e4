// Software blits: the fast path against the scalar reference for each write
// rule, on whole-image blits of 640 x 480 (a screen) and 64 x 64 (a sprite),
// plus the scaled loops and a text shadow from a glyph sheet's coverage, on
// the run-time path and on SSE2 only. Items are
// destination pixels; the "theirs" column is the reference.
#include "Compare.h"

#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/BlitImpl.h"
#include "Korvo/sdldriver/BlitRules.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <random>
#include <string>
#include <vector>

namespace {

using sdldriver::EngineSurface;
using sdldriver::Pixel;
using sdldriver::BlitImpl::Path;
using sdldriver::BlitImpl::Rule;
namespace R = sdldriver::Rasterizer;
namespace avx2 = sdldriver::BlitRules::avx2;

RefPtr<EngineSurface> randomSurface(int w, int h, unsigned seed)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(w, h);
    std::mt19937 rng(seed);
    Pixel* p = s->Lock()->pixels;
    for (int i = 0; i < w * h; ++i) {
        const uint32_t v = rng();
        p[i] = Pixel(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
    }
    s->Unlock();
    return s;
}

const R::AlphaTestParam s_test { 128 };
const R::AlphaBlendParam s_blend { 200 };
const R::ColorParam s_add { 64, -32, 16, 220 };
const R::ColorParam s_mul { 255, 128, 64, 220 };

const void* paramFor(Rule rule)
{
    switch (rule) {
    case Rule::AlphaTest:
        return &s_test;
    case Rule::AlphaBlend:
        return &s_blend;
    case Rule::ColorAdd:
        return &s_add;
    case Rule::ColorMultiply:
        return &s_mul;
    default:
        return nullptr;
    }
}

// loop: 0 direct, 1 nearest x2, 2 bilinear x2, 3 sub-pixel shift (smoothed,
// unscaled, at a fractional position).
bench::Comparison blit(Rule rule, bool screen, int loop, bool sse2Only)
{
    static const char* rules[] = { "copy", "alphaTest", "alphaBlend", "colorAdd", "colorMultiply" };
    static const char* loops[] = { "direct", "nearest x2", "bilinear x2", "shift" };
    const int w = screen ? 640 : 64;
    const int h = screen ? 480 : 64;
    const bool unscaled = loop == 0 || loop == 3;
    const float scale = unscaled ? 1.0f : 2.0f;
    const float offset = loop == 3 ? 0.5f : 0.0f;
    RefPtr<EngineSurface> target = randomSurface(w, h, 1);
    RefPtr<EngineSurface> source = randomSurface(unscaled ? w : w / 2, unscaled ? h : h / 2, 2);
    auto run = [=](Path path) {
        return [=] {
            sdldriver::BlitImpl::blit(rule, path, target, engine::Rect<int>(0, 0, w, h), source,
                engine::Rect<int>(0, 0, source->getWidth(), source->getHeight()), offset, offset / 2, scale,
                scale, 0, loop >= 2 ? 15 : 0, paramFor(rule), nullptr);
        };
    };
    bench::Comparison c;
    c.name = std::string(rules[static_cast<int>(rule)]) + " " + loops[loop] + " " + std::to_string(w) + "x"
        + std::to_string(h) + (sse2Only ? " [sse2]" : " [run-time]");
    c.theirsName = "reference";
    c.items = double(w) * h;
    c.unit = "pixel";
    c.ours = run(Path::Fast);
    c.theirs = run(Path::Reference);
    if (sse2Only) {
        c.oursBefore = [] { avx2::setEnabled(false); };
        c.oursAfter = [] { avx2::setEnabled(true); };
    }
    return c;
}

// A text shadow: the colour added at -255 on every channel and half alpha
// from a sheet of white glyphs, which the fast path reads from the sheet's
// coverage.
bench::Comparison shadow(bool sse2Only)
{
    constexpr int w = 64, h = 64;
    RefPtr<EngineSurface> target = randomSurface(w, h, 1);
    RefPtr<EngineSurface> sheet = new EngineSurface;
    sheet->allocate(w, h);
    std::mt19937 rng(3);
    Pixel* p = sheet->Lock()->pixels;
    for (int i = 0; i < w * h; ++i) {
        const uint32_t v = rng() % 8;
        const uint8_t a = v < 3 ? 255 : v == 3 ? static_cast<uint8_t>(rng()) : 0;
        p[i] = a ? Pixel(255, 255, 255, a) : Pixel(0, 0, 0, 0);
    }
    sheet->Unlock();
    static const R::ColorParam tint { -255, -255, -255, 127 };
    auto run = [=](Path path) {
        return [=] {
            sdldriver::BlitImpl::blit(Rule::ColorAdd, path, target, engine::Rect<int>(0, 0, w, h), sheet,
                engine::Rect<int>(0, 0, w, h), 0, 0, 1, 1, 0, 0, &tint, nullptr);
        };
    };
    bench::Comparison c;
    c.name = std::string("colorAdd shadow from white glyphs direct 64x64")
        + (sse2Only ? " [sse2]" : " [run-time]");
    c.theirsName = "reference";
    c.items = double(w) * h;
    c.unit = "pixel";
    c.ours = run(Path::Fast);
    c.theirs = run(Path::Reference);
    if (sse2Only) {
        c.oursBefore = [] { avx2::setEnabled(false); };
        c.oursAfter = [] { avx2::setEnabled(true); };
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Options options;
    options.repetitions = 5;
    options.sampleSeconds = 0.01;
    if (!bench::parseOptions(argc, argv, options))
        return 2;
    std::vector<bench::Comparison> cs;
    for (int sse2Only = 0; sse2Only < 2; ++sse2Only)
        for (int loop = 0; loop < 4; ++loop)
            for (int rule = 0; rule < 5; ++rule)
                for (bool screen : { true, false })
                    cs.push_back(blit(static_cast<Rule>(rule), screen, loop, sse2Only != 0));
    for (int sse2Only = 0; sse2Only < 2; ++sse2Only)
        cs.push_back(shadow(sse2Only != 0));
    bench::run(cs, options);
    return 0;
}
