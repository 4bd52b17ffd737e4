// Software blits: the fast path against the scalar reference for each write
// rule, on whole-image blits of 640 x 480 (a screen) and 64 x 64 (a sprite),
// plus the scaled loops. Items are destination pixels.
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/BlitImpl.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using sdldriver::EngineSurface;
using sdldriver::Pixel;
using sdldriver::BlitImpl::Path;
using sdldriver::BlitImpl::Rule;
namespace R = sdldriver::Rasterizer;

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

const R::AlphaTestParam s_test{128};
const R::AlphaBlendParam s_blend{200};
const R::ColorParam s_add{64, -32, 16, 220};
const R::ColorParam s_mul{255, 128, 64, 220};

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

// range(0): rule, range(1): path, range(2): size (0 = 640 x 480, 1 = 64 x 64),
// range(3): 0 direct, 1 nearest x2, 2 bilinear x2.
void BM_Blit(benchmark::State& state)
{
    const Rule rule = static_cast<Rule>(state.range(0));
    const Path path = static_cast<Path>(state.range(1));
    const int w = state.range(2) == 0 ? 640 : 64;
    const int h = state.range(2) == 0 ? 480 : 64;
    const int loop = static_cast<int>(state.range(3));
    const float scale = loop == 0 ? 1.0f : 2.0f;
    RefPtr<EngineSurface> target = randomSurface(w, h, 1);
    RefPtr<EngineSurface> source = randomSurface(loop == 0 ? w : w / 2, loop == 0 ? h : h / 2, 2);
    const engine::Rect<int> clip(0, 0, w, h);
    const engine::Rect<int> rect(0, 0, source->getWidth(), source->getHeight());
    for (auto _ : state) {
        sdldriver::BlitImpl::blit(rule, path, target, clip, source, rect, 0, 0, scale, scale, 0,
                                  loop == 2 ? R::FILTER_BILINEAR : 0, paramFor(rule), nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
    static const char* rules[] = {"copy", "alphaTest", "alphaBlend", "colorAdd", "colorMultiply"};
    static const char* loops[] = {"direct", "nearest", "bilinear"};
    state.SetLabel(std::string(rules[state.range(0)]) + "/" + loops[loop] + "/" +
                   (path == Path::Fast ? "fast" : "reference") + "/" + std::to_string(w) + "x" + std::to_string(h));
}

void blitArgs(benchmark::internal::Benchmark* b)
{
    for (int loop = 0; loop < 3; ++loop)
        for (int rule = 0; rule < 5; ++rule)
            for (int size = 0; size < 2; ++size)
                for (int path = 0; path < 2; ++path)
                    b->Args({rule, path, size, loop});
}

BENCHMARK(BM_Blit)->Apply(blitArgs);

} // namespace

BENCHMARK_MAIN();
