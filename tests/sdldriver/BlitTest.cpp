#include "Korvo/MathConst.h"
#include "Korvo/RefPtr.h"
#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/BlitImpl.h"
#include "Korvo/sdldriver/BlitRules.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/PerfTimer.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include "sdldriver/GuardedSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Rect;
using sdldriver::EngineSurface;
using sdldriver::Pixel;
using sdldriver::BlitImpl::Path;
using sdldriver::BlitImpl::Rule;
using testsdl::GuardedSurface;
namespace R = sdldriver::Rasterizer;

// ---- The write rules, by hand from the rounding divide and the blend weights.

struct RuleCase {
    const char* name;
    Rule rule;
    const void* param;
    Pixel dst, src, expected;
};

const R::AlphaTestParam threshold128 { 128 };
const R::AlphaBlendParam blend255 { 255 }, blend128 { 128 }, blend200 { 200 }, blend1 { 1 }, blend0 { 0 };
const R::ColorParam white255 { 255, 255, 255, 255 };
const R::ColorParam black128 { -255, -255, -255, 128 };
const R::ColorParam mixed200 { 0, -50, 25, 200 }; // red, green, blue
const R::ColorParam red255 { 255, 0, 0, 255 };
const R::ColorParam odd200 { 63, 255, 127, 200 };

const RuleCase ruleCases[] = {
    { "copy keeps every byte", Rule::Copy, nullptr, Pixel(1, 2, 3, 4), Pixel(9, 8, 7, 6), Pixel(9, 8, 7, 6) },
    { "test: alpha at threshold stays out", Rule::AlphaTest, &threshold128, Pixel(1, 2, 3, 4),
        Pixel(9, 8, 7, 128), Pixel(1, 2, 3, 4) },
    { "test: alpha above threshold copies", Rule::AlphaTest, &threshold128, Pixel(1, 2, 3, 4),
        Pixel(9, 8, 7, 129), Pixel(9, 8, 7, 129) },
    { "blend: opaque at 255 copies (f 4064)", Rule::AlphaBlend, &blend255, Pixel(1, 2, 3, 4),
        Pixel(9, 8, 7, 255), Pixel(9, 8, 7, 255) },
    { "blend: A 0 leaves the target", Rule::AlphaBlend, &blend0, Pixel(1, 2, 3, 4), Pixel(9, 8, 7, 255),
        Pixel(1, 2, 3, 4) },
    { "blend: f 0 from rounding leaves the target", Rule::AlphaBlend, &blend1, Pixel(10, 20, 30, 40),
        Pixel(200, 150, 100, 15), Pixel(10, 20, 30, 40) },
    { "blend: black over white at 128 (f 2040)", Rule::AlphaBlend, &blend128, Pixel(255, 255, 255, 255),
        Pixel(0, 0, 0, 255), Pixel(127, 127, 127, 255) },
    { "blend: f 4048 floors toward the source", Rule::AlphaBlend, &blend255, Pixel(0, 50, 255, 0),
        Pixel(200, 100, 0, 254), Pixel(197, 99, 2, 251) },
    { "blend: f 1600", Rule::AlphaBlend, &blend200, Pixel(10, 20, 30, 40), Pixel(200, 150, 100, 128),
        Pixel(84, 70, 57, 74) },
    { "add: white turns opaque pixels white", Rule::ColorAdd, &white255, Pixel(0, 0, 0, 0),
        Pixel(10, 20, 30, 255), Pixel(255, 255, 255, 255) },
    { "add: black offset clamps at 0, alpha kept", Rule::ColorAdd, &black128, Pixel(50, 50, 50, 255),
        Pixel(100, 150, 200, 255), Pixel(0, 0, 0, 255) },
    { "add: signed offsets, k 100, alpha max", Rule::ColorAdd, &mixed200, Pixel(40, 80, 120, 100),
        Pixel(200, 100, 0, 128), Pixel(113, 68, 73, 100) },
    { "multiply: red over white source", Rule::ColorMultiply, &red255, Pixel(9, 99, 199, 7),
        Pixel(255, 255, 255, 255), Pixel(0, 0, 255, 255) },
    { "multiply: k 100 toward source x colour", Rule::ColorMultiply, &odd200, Pixel(40, 80, 120, 100),
        Pixel(200, 100, 50, 128), Pixel(64, 88, 78, 100) },
    { "multiply: transparent source sets alpha 0", Rule::ColorMultiply, &odd200, Pixel(40, 80, 120, 100),
        Pixel(200, 100, 50, 0), Pixel(40, 80, 120, 0) },
};

TEST(BlitRules, HandComputedPixelsOnBothPaths)
{
    for (const RuleCase& c : ruleCases) {
        SCOPED_TRACE(c.name);
        for (Path path : { Path::Reference, Path::Fast }) {
            // Seven pixels: the fast path's four-pixel groups and its tail.
            std::vector<Pixel> dst(7, c.dst), src(7, c.src);
            sdldriver::BlitImpl::writeSpan(c.rule, path, dst.data(), src.data(), 7, c.param);
            for (const Pixel& p : dst)
                EXPECT_EQ(p, c.expected) << (path == Path::Fast ? "fast" : "reference");
        }
    }
}

// Runs a check with the AVX2 spans on (where the processor has them) and
// with the SSE2 spans alone.
void onEveryVectorWidth(const std::function<void()>& check)
{
    namespace avx2 = sdldriver::BlitRules::avx2;
    for (bool wide : { true, false }) {
        SCOPED_TRACE(wide ? "AVX2 where available" : "SSE2");
        avx2::setEnabled(wide);
        check();
    }
    avx2::setEnabled(true);
}

TEST(BlitRules, SpansMatchTheReferenceOnRandomPixels)
{
    onEveryVectorWidth([] {
        std::mt19937 rng(7);
        auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
        auto color = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int iteration = 0; iteration < 4000; ++iteration) {
            const int n = static_cast<int>(rng() % 41);
            std::vector<Pixel> src(n), a(n);
            // Runs of transparent and of opaque pixels reach the group shortcuts.
            const int run = 1 + static_cast<int>(rng() % 12);
            const int phase = static_cast<int>(rng() % 12);
            auto alpha = [&](int i) -> uint8_t {
                switch (iteration % 4) {
                case 0:
                    return 255;
                case 1:
                    return rng() % 16 == 0 ? byte() : ((i + phase) / run) % 2 ? 255 : 0;
                default:
                    return byte();
                }
            };
            // A destination with clear alpha, as the colour-multiplied rule leaves it.
            const bool clear = iteration % 8 < 3;
            for (int i = 0; i < n; ++i) {
                src[i] = Pixel(byte(), byte(), byte(), alpha(i));
                a[i] = Pixel(byte(), byte(), byte(), clear ? 0 : byte());
            }
            std::vector<Pixel> b = a;
            const R::AlphaTestParam test { byte() };
            const R::AlphaBlendParam blend { iteration % 7 == 0 ? 255 : byte() };
            // Colours beyond 0..1 included: tints reach -1, and sums may exceed 1.
            // Full alpha included: opaque groups take a shortcut there.
            const R::ColorParam colorAdd { color(-600, 600), color(-600, 600), color(-600, 600),
                iteration % 3 == 0 ? uint8_t(255) : byte() };
            const R::ColorParam colorMul { color(0, 255), color(0, 255), color(0, 255),
                iteration % 3 == 0 ? uint8_t(255) : byte() };
            const Rule rule = static_cast<Rule>(iteration % 5);
            const void* param = rule == Rule::AlphaTest ? static_cast<const void*>(&test)
                : rule == Rule::AlphaBlend              ? static_cast<const void*>(&blend)
                : rule == Rule::ColorAdd                ? static_cast<const void*>(&colorAdd)
                                                        : static_cast<const void*>(&colorMul);
            sdldriver::BlitImpl::writeSpan(rule, Path::Reference, a.data(), src.data(), n, param);
            sdldriver::BlitImpl::writeSpan(rule, Path::Fast, b.data(), src.data(), n, param);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(a[i], b[i]) << "rule " << int(rule) << " iteration " << iteration << " pixel " << i;
        }
    });
}

// ---- Geometry.

// A source whose pixel (x, y) reads (x, y, 77, 255).
RefPtr<EngineSurface> numbered(int w, int h)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(w, h);
    Pixel* p = s->Lock()->pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[y * w + x] = Pixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 77, 255);
    s->Unlock();
    return s;
}

Pixel texel(int x, int y)
{
    return Pixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 77, 255);
}

const Pixel blank(0, 0, 0, 0);

struct Placement {
    float x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
    int filter = 0;
    Rect<int> clip = Rect<int>(-100000, -100000, 100000, 100000);
};

void copy(GuardedSurface* target, EngineSurface* source, const Placement& p, Path path = Path::Fast,
    engine::BltFx* fx = nullptr)
{
    sdldriver::BlitImpl::blit(Rule::Copy, path, target, p.clip, source,
        Rect<int>(0, 0, source->getWidth(), source->getHeight()), p.x, p.y, p.sx, p.sy, p.rotation, p.filter,
        nullptr, fx);
}

// What the target holds: each pixel as the source texel it came from, or blank.
void expectTarget(GuardedSurface* t, const std::function<Pixel(int, int)>& expected)
{
    ASSERT_TRUE(t->guardsIntact());
    for (int y = 0; y < t->getHeight(); ++y)
        for (int x = 0; x < t->getWidth(); ++x)
            ASSERT_EQ(t->at(x, y), expected(x, y)) << "at " << x << "," << y;
}

TEST(BlitGeometry, DirectCopyLandsThePivotOnThePosition)
{
    RefPtr<EngineSurface> src = numbered(3, 2);
    src->setPivot(1, 1);
    RefPtr<GuardedSurface> t = new GuardedSurface(10, 8);
    Placement p;
    p.x = 5;
    p.y = 5;
    copy(t, src, p);
    expectTarget(
        t, [](int x, int y) { return (x >= 4 && x < 7 && y >= 4 && y < 6) ? texel(x - 4, y - 4) : blank; });
}

TEST(BlitGeometry, ClippedToTargetAndClipRectangle)
{
    RefPtr<EngineSurface> src = numbered(6, 6);
    struct Case {
        const char* name;
        float x, y;
        Rect<int> clip;
        Rect<int> visible; // target pixels that take texel (x - x0, y - y0)
    };
    const Case cases[] = {
        { "negative position", -2, -1, Rect<int>(-50, -50, 50, 50), Rect<int>(0, 0, 4, 5) },
        { "past the right and bottom", 7, 5, Rect<int>(-50, -50, 50, 50), Rect<int>(7, 5, 10, 8) },
        { "inside a clip rectangle", 1, 1, Rect<int>(3, 2, 5, 6), Rect<int>(3, 2, 5, 6) },
        { "clip beyond the target", -3, -3, Rect<int>(-10, -10, 30, 30), Rect<int>(0, 0, 3, 3) },
        { "clip misses the image", 0, 0, Rect<int>(7, 7, 9, 9), Rect<int>() },
        { "wholly off the target", 20, 2, Rect<int>(-50, -50, 50, 50), Rect<int>() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<GuardedSurface> t = new GuardedSurface(10, 8);
        Placement p;
        p.x = c.x;
        p.y = c.y;
        p.clip = c.clip;
        copy(t, src, p);
        const int x0 = static_cast<int>(c.x), y0 = static_cast<int>(c.y);
        expectTarget(
            t, [&](int x, int y) { return c.visible.contains(x, y) ? texel(x - x0, y - y0) : blank; });
    }
}

TEST(BlitGeometry, SubPixelShiftSpreadsRightByFx)
{
    // Position 10.5: fx = 127, fy = 0, so each pixel gives (c x 127) >> 8 to
    // its right neighbour. Only the first row and column are spread; the last
    // row receives the (empty) line buffer.
    RefPtr<EngineSurface> src = new EngineSurface;
    src->allocate(2, 2);
    src->fill(engine::Color(100 / 255.0f + 1e-4f, 100 / 255.0f + 1e-4f, 100 / 255.0f + 1e-4f, 1));
    RefPtr<GuardedSurface> t = new GuardedSurface(20, 4);
    t->fillWith(Pixel(9, 9, 9, 9));
    Placement p;
    p.x = 10.5f;
    p.filter = 15;
    copy(t, src, p);
    EXPECT_EQ(t->at(10, 0), Pixel(51, 51, 51, 129));
    EXPECT_EQ(t->at(11, 0), Pixel(49, 49, 49, 126));
    EXPECT_EQ(t->at(10, 1), blank);
    EXPECT_EQ(t->at(11, 1), blank);
    EXPECT_EQ(t->at(9, 0), Pixel(9, 9, 9, 9));
    EXPECT_EQ(t->at(12, 0), Pixel(9, 9, 9, 9));
    EXPECT_TRUE(t->guardsIntact());
}

TEST(BlitGeometry, NearestScaleDoublesAndMirrors)
{
    RefPtr<EngineSurface> src = numbered(3, 2);
    struct Case {
        const char* name;
        float sx, sy, x, y;
        std::function<Pixel(int, int)> expected;
    };
    const Case cases[] = {
        { "scale 2", 2, 2, 1, 1,
            [](int x, int y) {
                return (x >= 1 && x < 7 && y >= 1 && y < 5) ? texel((x - 1) / 2, (y - 1) / 2) : blank;
            } },
        { "mirrored left to right", -1, 1, 3, 0,
            [](int x, int y) { return (x < 3 && y < 2) ? texel(2 - x, y) : blank; } },
        { "mirrored both ways at scale 2", -2, -2, 6, 4,
            [](int x, int y) { return (x < 6 && y < 4) ? texel(2 - x / 2, 1 - y / 2) : blank; } },
        { "halved: every other texel", 0.5f, 0.5f, 0, 0,
            [](int x, int y) { return (x < 1 && y < 1) ? texel(0, 0) : blank; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Path path : { Path::Reference, Path::Fast }) {
            RefPtr<GuardedSurface> t = new GuardedSurface(10, 6);
            Placement p;
            p.x = c.x;
            p.y = c.y;
            p.sx = c.sx;
            p.sy = c.sy;
            copy(t, src, p, path);
            expectTarget(t, c.expected);
        }
    }
}

TEST(BlitGeometry, BilinearEdgesSampleShortOfTheLastTexel)
{
    // Black | white, two rows alike: at scale 2 the step is 64, so the four
    // columns sample 0, 64, 128 and 192 of the way to the white texel.
    RefPtr<EngineSurface> src = new EngineSurface;
    src->allocate(2, 2);
    Pixel* px = src->Lock()->pixels;
    px[0] = px[2] = Pixel(0, 0, 0, 255);
    px[1] = px[3] = Pixel(255, 255, 255, 255);
    src->Unlock();
    struct Case {
        float sx, x;
        uint8_t columns[4];
    };
    const Case cases[] = { { 2, 0, { 0, 64, 128, 192 } }, { -2, 4, { 255, 191, 127, 63 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sx);
        for (Path path : { Path::Reference, Path::Fast }) {
            RefPtr<GuardedSurface> t = new GuardedSurface(6, 5);
            Placement p;
            p.x = c.x;
            p.sx = c.sx;
            p.sy = 2;
            p.filter = 15;
            copy(t, src, p, path);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint8_t v = c.columns[x];
                    ASSERT_EQ(t->at(x, y), Pixel(v, v, v, 255)) << x << "," << y;
                }
            EXPECT_EQ(t->at(4, 0), blank);
            EXPECT_EQ(t->at(0, 4), blank);
            EXPECT_TRUE(t->guardsIntact());
        }
    }

    // A source one pixel wide (or high) has no neighbour to filter with.
    RefPtr<EngineSurface> thin = numbered(1, 4);
    RefPtr<GuardedSurface> t = new GuardedSurface(6, 10);
    Placement p;
    p.sx = 3;
    p.sy = 2;
    p.filter = 15;
    copy(t, thin, p);
    expectTarget(t, [](int, int) { return blank; });
    p.filter = 0;
    copy(t, thin, p);
    EXPECT_EQ(t->at(2, 7), texel(0, 3));
}

TEST(BlitGeometry, WaveEffectSuppressesWholePixelBlitsButCountsThem)
{
    RefPtr<EngineSurface> src = numbered(4, 4);
    RefPtr<GuardedSurface> t = new GuardedSurface(8, 8);
    RefPtr<engine::WaveFx> wave = new engine::WaveFx;
    R::resetBlitTimer();
    copy(t, src, Placement(), Path::Fast, wave);
    expectTarget(t, [](int, int) { return blank; });
    EXPECT_EQ(R::getBlitTimer().getPixels(), 16);
    // A plain effect does nothing special.
    RefPtr<engine::BltFx> plain = new engine::BltFx;
    copy(t, src, Placement(), Path::Fast, plain);
    EXPECT_EQ(t->at(3, 3), texel(3, 3));
}

TEST(BlitGeometry, RotatedBlitsIgnoreTheClipButStayInTheTarget)
{
    RefPtr<EngineSurface> src = numbered(10, 10);
    src->setPivotMode(1);
    RefPtr<GuardedSurface> t = new GuardedSurface(40, 30);
    Placement p;
    p.x = 20;
    p.y = 15;
    p.rotation = 0.1f;
    p.clip = Rect<int>(18, 13, 22, 17);
    copy(t, src, p);
    int outsideClip = 0, drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Pixel& px = t->at(x, y);
            if (px == blank)
                continue;
            ++drawn;
            if (!p.clip.contains(x, y))
                ++outsideClip;
            // Every written pixel is a texel, near where the unrotated image would be.
            ASSERT_EQ(px.r, 77);
            ASSERT_LT(px.b, 10);
            ASSERT_LT(std::abs(x - 15 - px.b), 3);
            ASSERT_LT(std::abs(y - 10 - px.g), 3);
        }
    EXPECT_GT(outsideClip, 0);
    EXPECT_GE(drawn, 81);
    EXPECT_LE(drawn, 121);
    EXPECT_TRUE(t->guardsIntact());

    // Half off the target at a steep angle and scale: clipped to the target.
    RefPtr<GuardedSurface> edge = new GuardedSurface(40, 30);
    p.x = 2;
    p.y = 28;
    p.rotation = 2.5f;
    p.sx = 4;
    p.sy = -3;
    copy(edge, src, p);
    EXPECT_TRUE(edge->guardsIntact());

    // One negative scale reverses the vertex order: only where the sides meet.
    RefPtr<GuardedSurface> mirrored = new GuardedSurface(40, 30);
    p.x = 20;
    p.y = 15;
    p.rotation = 0.1f;
    p.sx = -1;
    p.sy = 1;
    copy(mirrored, src, p);
    int mirroredDrawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            mirroredDrawn += mirrored->at(x, y) != blank;
    EXPECT_LT(mirroredDrawn, 10);
    EXPECT_TRUE(mirrored->guardsIntact());
}

TEST(BlitGeometry, HostileArgumentsNeverReachOutside)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, sx, sy, rotation;
        int filter;
    };
    const Case cases[] = {
        { -1e9f, 5, 1, 1, 0, 0 },
        { 5, 5, 1e9f, 1e9f, 0, 0 },
        { 5, 5, 1e9f, 1e9f, 0, 15 },
        { 5, 5, -1e30f, 3, 0, 15 },
        { 3, 3, 1e-30f, 1e-30f, 0, 0 },
        { 0, 0, 1e-40f, 2, 0, 0 },
        { 5, 5, 0, 0, 0, 0 },
        { 5, 5, 0, 0, 1, 0 },
        { 5, 5, 1e7f, 1e7f, 0.5f, 0 },
        { 5, 5, 300, -200, 0.7f, 0 },
        { nan, 5, 1, 1, 0, 0 },
        { 5, 5, nan, 1, 0, 15 },
        { 5, 5, 1, 1, nan, 0 },
        { inf, 5, 1, 1, 0, 0 },
        { 5, 5, 1, 1, inf, 0 },
        { -7.25f, -3.5f, 1, 1, 0, 15 },
        { 9.75f, 7.5f, 1, 1, 0, 15 },
        { -2.5f, 1, -0.3f, 7, 0, 15 },
        { 4, 4, 1, 1, 1e-8f, 0 },
        { 4, 4, 1, 1, 3.14159f, 0 },
    };
    // A source rectangle reaching past the source (a glyph wider than its image).
    const Rect<int> sourceRects[] = { Rect<int>(0, 0, 6, 5), Rect<int>(2, 1, 12, 9), Rect<int>(-3, -2, 4, 3),
        Rect<int>(3, 3, 3, 9), Rect<int>(40, 40, 50, 50) };
    RefPtr<EngineSurface> src = numbered(6, 5);
    RefPtr<EngineSurface> empty = new EngineSurface;
    empty->allocate(-1, -1);
    for (const Case& c : cases)
        for (const Rect<int>& rect : sourceRects)
            for (int rule = 0; rule < 5; ++rule) {
                SCOPED_TRACE(::testing::Message()
                    << c.x << "," << c.y << " scale " << c.sx << "," << c.sy << " rot " << c.rotation
                    << " rect " << rect.left << "," << rect.top << " rule " << rule);
                RefPtr<GuardedSurface> t = new GuardedSurface(12, 9);
                const R::ColorParam color { 255, 128, 0, 200 };
                const R::AlphaBlendParam blend { 200 };
                const R::AlphaTestParam test { 10 };
                const void* params[] = { nullptr, &test, &blend, &color, &color };
                for (EngineSurface* s : { src.get(), empty.get() })
                    sdldriver::BlitImpl::blit(static_cast<Rule>(rule), Path::Fast, t, Rect<int>(1, 1, 11, 8),
                        s, rect, c.x, c.y, c.sx, c.sy, c.rotation, c.filter, params[rule], nullptr);
                ASSERT_TRUE(t->guardsIntact());
            }
}

TEST(BlitGeometry, SourceRectangleEdgesCutAtTheSurfaceKeepThePlacement)
{
    // The part of (-2, -1, 3, 2) inside a 3 x 2 source is drawn where it
    // would have been: the missing two columns and one row stay empty.
    RefPtr<EngineSurface> src = numbered(3, 2);
    RefPtr<GuardedSurface> t = new GuardedSurface(10, 6);
    sdldriver::BlitImpl::blit(Rule::Copy, Path::Fast, t, Rect<int>(0, 0, 10, 6), src, Rect<int>(-2, -1, 3, 2),
        1, 1, 1, 1, 0, 0, nullptr, nullptr);
    expectTarget(
        t, [](int x, int y) { return (x >= 3 && x < 6 && y >= 2 && y < 4) ? texel(x - 3, y - 2) : blank; });
}

// ---- The fast path against the reference, over random blits.

TEST(BlitDifferential, FastPathMatchesReferenceByteForByte)
{
    onEveryVectorWidth([] {
        std::mt19937 rng(20240607);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        const float scales[] = { 1, 1, 1, -1, 2, 0.5f, 3, -2, 0.75f, 1.5f };
        int changedTargets = 0;
        for (int iteration = 0; iteration < 2500; ++iteration) {
            const int sw = uni(1, 70), sh = uni(1, 40);
            RefPtr<EngineSurface> src = new EngineSurface;
            src->allocate(sw, sh);
            Pixel* sp = src->Lock()->pixels;
            // Opaque, random, or glyph-like: mostly clear with opaque strokes.
            const int kind = uni(0, 3);
            for (int i = 0; i < sw * sh; ++i) {
                const int glyphAlpha = uni(0, 7) < 5 ? 0 : uni(0, 3) ? 255 : uni(0, 255);
                sp[i] = Pixel(uni(0, 255), uni(0, 255), uni(0, 255),
                    kind == 0       ? 255
                        : kind == 1 ? glyphAlpha
                                    : uni(0, 255));
            }
            src->Unlock();
            src->setPivot(uni(0, 3) == 0 ? uni(-5, sw + 5) : 0, uni(0, 3) == 0 ? uni(-5, sh + 5) : 0);

            const int tw = uni(1, 90), th = uni(1, 60);
            RefPtr<GuardedSurface> a = new GuardedSurface(tw, th);
            RefPtr<GuardedSurface> b = new GuardedSurface(tw, th);
            const bool clear = uni(0, 2) == 0;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    a->at(x, y) = b->at(x, y)
                        = Pixel(uni(0, 255), uni(0, 255), uni(0, 255), clear ? 0 : uni(0, 255));
            std::vector<Pixel> before;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    before.push_back(a->at(x, y));

            const int l = uni(0, sw - 1), tp = uni(0, sh - 1);
            const Rect<int> rect(l, tp, uni(l + 1, sw), uni(tp + 1, sh));
            float x = static_cast<float>(uni(-rect.getWidth(), tw)),
                  y = static_cast<float>(uni(-rect.getHeight(), th));
            if (uni(0, 1))
                x += real(0, 1);
            if (uni(0, 1))
                y += real(0, 1);
            float sx = scales[uni(0, 9)], sy = scales[uni(0, 9)];
            if (uni(0, 4) == 0) {
                sx = real(-4, 4);
                sy = real(-4, 4);
            }
            const float rotation = uni(0, 9) == 0 ? real(-3.2f, 3.2f) : 0.0f;
            const int filter = uni(0, 1) ? 15 : 0;
            const Rect<int> clip = uni(0, 2) == 0
                ? Rect<int>(uni(-5, tw), uni(-5, th), uni(0, tw + 5), uni(0, th + 5))
                : Rect<int>(0, 0, tw, th);
            const R::AlphaTestParam test { static_cast<uint8_t>(uni(0, 255)) };
            const R::AlphaBlendParam blend { uni(0, 5) == 0 ? 255 : uni(0, 255) };
            const R::ColorParam add { uni(-300, 300), uni(-300, 300), uni(-300, 300),
                static_cast<uint8_t>(uni(0, 255)) };
            const R::ColorParam mul { uni(0, 255), uni(0, 255), uni(0, 255),
                static_cast<uint8_t>(uni(0, 2) == 0 ? 255 : uni(0, 255)) };
            const void* params[] = { nullptr, &test, &blend, &add, &mul };
            const int rule = uni(0, 4);

            for (auto& [target, path] :
                { std::pair<GuardedSurface*, Path>(a, Path::Reference), { b, Path::Fast } })
                sdldriver::BlitImpl::blit(static_cast<Rule>(rule), path, target, clip, src, rect, x, y, sx,
                    sy, rotation, filter, params[rule], nullptr);

            ASSERT_TRUE(a->guardsIntact());
            ASSERT_TRUE(b->guardsIntact());
            bool changed = false;
            for (int yy = 0; yy < th; ++yy)
                for (int xx = 0; xx < tw; ++xx) {
                    changed = changed || a->at(xx, yy) != before[static_cast<size_t>(yy) * tw + xx];
                    ASSERT_EQ(a->at(xx, yy), b->at(xx, yy))
                        << "iteration " << iteration << " rule " << rule << " at " << xx << "," << yy
                        << " pos " << x << "," << y << " scale " << sx << "," << sy << " filter " << filter;
                }
            changedTargets += changed;
        }
        // Most random blits must land somewhere, or the comparison proves little.
        EXPECT_GT(changedTargets, 600);
    });
}

// The smoothed sub-pixel shift and the unscaled rules against the reference
// over a table: sizes around the register widths, every alignment of the
// destination and the source within a register, fractions from the
// smallest to the largest, clips that cut each edge, and the alphas where
// the rules change their shortcuts (0, below 16, 16, 255).
TEST(BlitDifferential, SubPixelShiftAndRulesOverATable)
{
    struct Size {
        int w, h;
    };
    const Size sizes[] = { { 1, 1 }, { 2, 2 }, { 1, 6 }, { 6, 1 }, { 3, 5 }, { 4, 4 }, { 5, 3 }, { 7, 9 },
        { 8, 8 }, { 9, 2 }, { 12, 7 }, { 16, 16 }, { 17, 5 }, { 33, 4 }, { 41, 6 } };
    struct Offset {
        float x, y;
    };
    // Whole positions take the direct loop: the tint and the blend spans.
    const Offset offsets[]
        = { { 0, 0 }, { 0.5f, 0 }, { 0, 0.25f }, { 0.25f, 0.75f }, { 0.004f, 0.996f }, { 0.9f, 0.1f } };
    const int alphas[] = { 0, 1, 15, 16, 127, 200, 254, 255 };
    onEveryVectorWidth([&] {
        std::mt19937 rng(41);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        int counter = 0;
        for (const Size& size : sizes)
            for (const Offset& offset : offsets)
                for (int align = 0; align < 4; ++align, ++counter) {
                    // Three spare columns let the source rectangle start at any alignment.
                    const int srcLeft = (counter / 3) % 4;
                    RefPtr<EngineSurface> src = new EngineSurface;
                    src->allocate(size.w + 3, size.h);
                    Pixel* sp = src->Lock()->pixels;
                    const int kind = counter % 4;
                    for (int i = 0; i < (size.w + 3) * size.h; ++i) {
                        // Opaque; glyph-like; random; clear alpha over colour.
                        const int a = kind == 0 ? 255
                            : kind == 1         ? (uni(0, 7) < 5 ? 0
                                              : uni(0, 3)        ? 255
                                                                 : uni(0, 255))
                            : kind == 2         ? uni(0, 255)
                                                : (uni(0, 1) ? 0 : 255);
                        sp[i] = Pixel(uni(0, 255), uni(0, 255), uni(0, 255), a);
                    }
                    src->Unlock();

                    const int tw = size.w + 10, th = size.h + 6;
                    RefPtr<GuardedSurface> a = new GuardedSurface(tw, th);
                    RefPtr<GuardedSurface> b = new GuardedSurface(tw, th);
                    for (int y = 0; y < th; ++y)
                        for (int x = 0; x < tw; ++x)
                            a->at(x, y) = b->at(x, y)
                                = Pixel(uni(0, 255), uni(0, 255), uni(0, 255), uni(0, 255));
                    const float x = static_cast<float>(2 + align) + offset.x;
                    const float y = 2 + offset.y;
                    const Rect<int> clips[] = { Rect<int>(0, 0, tw, th), Rect<int>(4, 3, tw, th),
                        Rect<int>(0, 0, 2 + align + size.w - 1, 2 + size.h - 1), Rect<int>(3, 2, 6, 4) };
                    const Rect<int>& clip = clips[counter % 4];
                    const int alpha = alphas[counter % 8];
                    const R::AlphaTestParam test { static_cast<uint8_t>(alpha) };
                    const R::AlphaBlendParam blend { alpha };
                    const R::ColorParam add { uni(-300, 300), uni(-300, 300), uni(-300, 300),
                        static_cast<uint8_t>(alpha) };
                    const R::ColorParam mul { uni(0, 255), uni(0, 255), uni(0, 255),
                        static_cast<uint8_t>(alpha) };
                    const void* params[] = { nullptr, &test, &blend, &add, &mul };
                    const int rule = counter % 5;
                    const Rect<int> rect(srcLeft, 0, srcLeft + size.w, size.h);
                    for (auto& [target, path] :
                        { std::pair<GuardedSurface*, Path>(a, Path::Reference), { b, Path::Fast } })
                        sdldriver::BlitImpl::blit(static_cast<Rule>(rule), path, target, clip, src, rect, x,
                            y, 1, 1, 0, 15, params[rule], nullptr);
                    ASSERT_TRUE(a->guardsIntact());
                    ASSERT_TRUE(b->guardsIntact());
                    for (int yy = 0; yy < th; ++yy)
                        for (int xx = 0; xx < tw; ++xx)
                            ASSERT_EQ(a->at(xx, yy), b->at(xx, yy))
                                << "size " << size.w << "x" << size.h << " at " << x << "," << y << " rule "
                                << rule << " alpha " << alpha << " source left " << srcLeft << " clip "
                                << counter % 4 << " pixel " << xx << "," << yy;
                }
    });
}

// Text shadows (the colour added at -255 on every channel) from a sheet that
// is white wherever it is not clear read the sheet's one-byte coverage: the
// same bytes as the reference, for every coverage and destination value,
// wherever the blit lands and however it is clipped; a sheet with a coloured
// pixel keeps the pixel rule, and writing the pixels drops the coverage.
TEST(BlitDifferential, ShadowsFromAWhiteSheetsCoverageMatchTheReference)
{
    const auto whiteSheet = [](int w, int h, const std::function<uint8_t(int, int)>& alpha) {
        RefPtr<EngineSurface> sheet = new EngineSurface;
        sheet->allocate(w, h);
        Pixel* p = sheet->Lock()->pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t a = alpha(x, y);
                p[y * w + x] = a ? Pixel(255, 255, 255, a) : Pixel(0, 0, 0, 0);
            }
        sheet->Unlock();
        return sheet;
    };
    const auto shadow = [](GuardedSurface* target, Path path, EngineSurface* sheet, const Rect<int>& clip,
                            const Rect<int>& rect, int x, int y, int alpha) {
        const R::ColorParam tint { -255, -255, -255, static_cast<uint8_t>(alpha) };
        sdldriver::BlitImpl::blit(Rule::ColorAdd, path, target, clip, sheet, rect, static_cast<float>(x),
            static_cast<float>(y), 1, 1, 0, 0, &tint, nullptr);
    };
    const auto expectSame = [](GuardedSurface* a, GuardedSurface* b, const std::string& where) {
        ASSERT_TRUE(a->guardsIntact()) << where;
        ASSERT_TRUE(b->guardsIntact()) << where;
        for (int y = 0; y < a->getHeight(); ++y)
            for (int x = 0; x < a->getWidth(); ++x)
                ASSERT_EQ(a->at(x, y), b->at(x, y)) << where << " pixel " << x << "," << y;
    };

    onEveryVectorWidth([&] {
        // Every coverage (column) over every destination value (row), at the
        // alphas where the rule's shortcuts change.
        RefPtr<EngineSurface> ramp = whiteSheet(256, 256, [](int x, int) { return static_cast<uint8_t>(x); });
        ASSERT_NE(ramp->whiteCoverage(), nullptr);
        for (int alpha : { 0, 1, 127, 128, 200, 255 }) {
            RefPtr<GuardedSurface> a = new GuardedSurface(256, 256);
            RefPtr<GuardedSurface> b = new GuardedSurface(256, 256);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    a->at(x, y) = b->at(x, y) = Pixel(static_cast<uint8_t>(y), static_cast<uint8_t>(255 - y),
                        static_cast<uint8_t>(y ^ x), static_cast<uint8_t>(x * 7 + y));
            shadow(
                a, Path::Reference, ramp, Rect<int>(0, 0, 256, 256), Rect<int>(0, 0, 256, 256), 0, 0, alpha);
            shadow(b, Path::Fast, ramp, Rect<int>(0, 0, 256, 256), Rect<int>(0, 0, 256, 256), 0, 0, alpha);
            expectSame(a, b, "ramp at alpha " + std::to_string(alpha));
        }

        // Glyph cells of a random sheet, placed and clipped at random.
        std::mt19937 rng(20261218);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        RefPtr<EngineSurface> sheet = whiteSheet(61, 23, [&](int, int) {
            const int v = uni(0, 7);
            return static_cast<uint8_t>(v < 4 ? 0 : v < 6 ? 255 : uni(1, 254));
        });
        for (int iteration = 0; iteration < 400; ++iteration) {
            const int tw = uni(1, 40), th = uni(1, 30);
            RefPtr<GuardedSurface> a = new GuardedSurface(tw, th);
            RefPtr<GuardedSurface> b = new GuardedSurface(tw, th);
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    a->at(x, y) = b->at(x, y)
                        = Pixel(static_cast<uint8_t>(uni(0, 255)), static_cast<uint8_t>(uni(0, 255)),
                            static_cast<uint8_t>(uni(0, 255)), static_cast<uint8_t>(uni(0, 255)));
            const int l = uni(0, 60), t = uni(0, 22);
            const Rect<int> rect(l, t, uni(l + 1, 61), uni(t + 1, 23));
            const Rect<int> clip = uni(0, 2) == 0
                ? Rect<int>(uni(-3, tw), uni(-3, th), uni(0, tw + 3), uni(0, th + 3))
                : Rect<int>(0, 0, tw, th);
            const int x = uni(-rect.getWidth(), tw), y = uni(-rect.getHeight(), th);
            const int alpha = uni(0, 3) == 0 ? 255 : uni(0, 255);
            shadow(a, Path::Reference, sheet, clip, rect, x, y, alpha);
            shadow(b, Path::Fast, sheet, clip, rect, x, y, alpha);
            expectSame(a, b, "iteration " + std::to_string(iteration));
        }
    });

    // One visible pixel that is not white: no coverage, the pixel rule.
    RefPtr<EngineSurface> inked
        = whiteSheet(8, 8, [](int x, int y) { return static_cast<uint8_t>(x == y ? 200 : 0); });
    ASSERT_NE(inked->whiteCoverage(), nullptr);
    inked->Lock()->pixels[9] = Pixel(40, 40, 40, 200);
    inked->Unlock();
    EXPECT_EQ(inked->whiteCoverage(), nullptr);
    RefPtr<GuardedSurface> a = new GuardedSurface(8, 8);
    RefPtr<GuardedSurface> b = new GuardedSurface(8, 8);
    a->fillWith(Pixel(90, 160, 220, 255));
    b->fillWith(Pixel(90, 160, 220, 255));
    shadow(a, Path::Reference, inked, Rect<int>(0, 0, 8, 8), Rect<int>(0, 0, 8, 8), 0, 0, 127);
    shadow(b, Path::Fast, inked, Rect<int>(0, 0, 8, 8), Rect<int>(0, 0, 8, 8), 0, 0, 127);
    expectSame(a, b, "inked sheet");

    // A sheet read as a blit's source keeps its coverage; one written anew
    // is read anew.
    RefPtr<EngineSurface> sheet = whiteSheet(8, 8, [](int, int) { return static_cast<uint8_t>(255); });
    const uint8_t* coverage = sheet->whiteCoverage();
    ASSERT_NE(coverage, nullptr);
    RefPtr<GuardedSurface> target = new GuardedSurface(8, 8);
    sdldriver::BlitImpl::blit(Rule::Copy, Path::Fast, target, Rect<int>(0, 0, 8, 8), sheet,
        Rect<int>(0, 0, 8, 8), 0, 0, 1, 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(sheet->whiteCoverage(), coverage);
    EXPECT_EQ(coverage[0], 255);
    Pixel* p = sheet->Lock()->pixels;
    for (int i = 0; i < 64; ++i)
        p[i] = Pixel(255, 255, 255, 60);
    sheet->Unlock();
    ASSERT_NE(sheet->whiteCoverage(), nullptr);
    EXPECT_EQ(sheet->whiteCoverage()[63], 60);
}

} // namespace
