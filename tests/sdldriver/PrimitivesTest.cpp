#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/BlitImpl.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/PerfTimer.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include "sdldriver/GuardedSurface.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using sdldriver::LockInfo;
using sdldriver::Pixel;
using testsdl::GuardedSurface;
namespace R = sdldriver::Rasterizer;
using Points = std::set<std::pair<int, int>>;

const Pixel white(255, 255, 255, 255);
const Pixel black(0, 0, 0, 255);

// A white region with guard bands, the primitives drawing black.
struct Canvas {
    Canvas(int w, int h)
        : surface(new GuardedSurface(w, h))
    {
        surface->fillWith(white);
    }
    LockInfo lock() { return *surface->Lock(); }
    Points changed()
    {
        Points points;
        for (int y = 0; y < surface->getHeight(); ++y)
            for (int x = 0; x < surface->getWidth(); ++x)
                if (surface->at(x, y) != white)
                    points.emplace(x, y);
        return points;
    }
    RefPtr<GuardedSurface> surface;
};

TEST(Primitives, FrameRectBlendsCornersTwiceAndASinglePixelFourTimes)
{
    Canvas one(1, 1);
    R::frameRect(one.lock(), black, 128);
    // 255 -> 127 -> 63 -> 31 -> 15 at f = 2040.
    EXPECT_EQ(one.surface->at(0, 0), Pixel(15, 15, 15, 255));
    EXPECT_TRUE(one.surface->guardsIntact());

    Canvas c(5, 4);
    R::frameRect(c.lock(), black, 128);
    EXPECT_EQ(c.surface->at(0, 0), Pixel(63, 63, 63, 255));
    EXPECT_EQ(c.surface->at(2, 0), Pixel(127, 127, 127, 255));
    EXPECT_EQ(c.surface->at(4, 3), Pixel(63, 63, 63, 255));
    EXPECT_EQ(c.surface->at(0, 2), Pixel(127, 127, 127, 255));
    EXPECT_EQ(c.surface->at(2, 2), white);
    EXPECT_EQ(c.changed().size(), 14u);
}

TEST(Primitives, FillsCopyOrBlendEveryPixelOfTheRegion)
{
    Canvas c(6, 5);
    const Pixel half(10, 20, 30, 128);
    R::fillRectCopy(c.lock(), half);
    EXPECT_EQ(c.surface->at(5, 4), half) << "the colour's alpha byte is written too";
    EXPECT_EQ(c.changed().size(), 30u);

    Canvas b(70, 3); // wider than one span of the blend
    R::fillRectBlend(b.lock(), black, 64);
    for (int x = 0; x < 70; ++x)
        ASSERT_EQ(b.surface->at(x, 2), Pixel(191, 191, 191, 255));
    EXPECT_TRUE(b.surface->guardsIntact());

    Canvas none(3, 3);
    R::fillRectBlend(none.lock(), black, 0);
    EXPECT_TRUE(none.changed().empty());
}

TEST(Primitives, FillBlendIsTheBlendRuleOnEveryPixel)
{
    std::mt19937 rng(11);
    auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
    for (int iteration = 0; iteration < 300; ++iteration) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 3);
        const Pixel color(byte(), byte(), byte(), iteration % 3 == 0 ? 255 : byte());
        const int32_t A = iteration % 5 == 0 ? 255 : byte();
        RefPtr<GuardedSurface> s = new GuardedSurface(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s->at(x, y) = Pixel(byte(), byte(), byte(), byte());
        std::vector<Pixel> expected;
        for (int y = 0; y < h; ++y) {
            std::vector<Pixel> row(static_cast<size_t>(w)), colorRow(static_cast<size_t>(w), color);
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x)] = s->at(x, y);
            const R::AlphaBlendParam param { A };
            sdldriver::BlitImpl::writeSpan(sdldriver::BlitImpl::Rule::AlphaBlend,
                sdldriver::BlitImpl::Path::Reference, row.data(), colorRow.data(), w, &param);
            expected.insert(expected.end(), row.begin(), row.end());
        }
        R::fillRectBlend(*s->Lock(), color, A);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(s->at(x, y), expected[static_cast<size_t>(y * w + x)])
                    << "iteration " << iteration << " at " << x << "," << y;
        ASSERT_TRUE(s->guardsIntact());
    }
}

TEST(Primitives, CirclePointsAndClipping)
{
    Canvas c(11, 11);
    R::drawCircleBlend(c.lock(), black, engine::Vector2<float>(5.9f, 5.2f), 3.7f, 255);
    const Points p = c.changed();
    for (const auto& point : Points { { 5, 8 }, { 8, 5 }, { 5, 2 }, { 2, 5 } })
        EXPECT_TRUE(p.count(point)) << point.first << "," << point.second;
    EXPECT_FALSE(p.count({ 5, 5 }));
    for (const auto& point : p) {
        const int dx = point.first - 5, dy = point.second - 5;
        EXPECT_NEAR(dx * dx + dy * dy, 9, 4);
    }

    // Radius 0: the centre, blended eight times (255 -> 24 at f = 1020).
    Canvas z(3, 3);
    R::drawCircleBlend(z.lock(), black, engine::Vector2<float>(1, 1), 0, 64);
    EXPECT_EQ(z.surface->at(1, 1), Pixel(24, 24, 24, 255));
    EXPECT_EQ(z.changed().size(), 1u);

    // Points outside the region are skipped.
    Canvas edge(6, 6);
    R::drawCircleCopy(edge.lock(), black, engine::Vector2<float>(0, 0), 4);
    R::drawCircleBlend(edge.lock(), black, engine::Vector2<float>(-3, 7), 30, 255);
    R::drawCircleBlend(edge.lock(), black, engine::Vector2<float>(3, 3), 1e30f, 255);
    EXPECT_TRUE(edge.changed().count({ 4, 0 }));
    EXPECT_TRUE(edge.changed().count({ 0, 4 }));
    EXPECT_TRUE(edge.surface->guardsIntact());
}

TEST(Primitives, LinesStopBeforeTheirEnd)
{
    struct Case {
        float x0, y0, x1, y1;
        Points expected;
    };
    const Case cases[] = {
        { 0, 0, 4, 0, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } } },
        { 4, 1, 0, 1, { { 4, 1 }, { 3, 1 }, { 2, 1 }, { 1, 1 } } },
        { 2, 2, 2, 2, {} },
        { 0, 0, 2, 5, { { 0, 0 }, { 0, 1 }, { 1, 2 }, { 1, 3 }, { 2, 4 } } },
        { 0, 0, 3, 3, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { 0, 5, 4, 3, { { 0, 5 }, { 1, 4 }, { 2, 4 }, { 3, 3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        Canvas canvas(6, 6);
        R::drawLineBlend(canvas.lock(), black, engine::Vector2<float>(c.x0, c.y0),
            engine::Vector2<float>(c.x1, c.y1), 255);
        EXPECT_EQ(canvas.changed(), c.expected);
        EXPECT_TRUE(canvas.surface->guardsIntact());
    }
}

TEST(Primitives, FloorDivMod)
{
    struct Case {
        int32_t n, d, q, r;
    };
    const Case cases[] = { { -7, 2, -4, 1 }, { 7, 2, 3, 1 }, { -8, 2, -4, 0 }, { 0, 5, 0, 0 },
        { -1, 5, -1, 4 }, { INT32_MIN, 3, -715827883, 1 } };
    for (const Case& c : cases) {
        int32_t q = 0, r = 0;
        R::floorDivMod(c.n, c.d, &q, &r);
        EXPECT_EQ(q, c.q) << c.n << "/" << c.d;
        EXPECT_EQ(r, c.r) << c.n << "/" << c.d;
    }
#ifndef NDEBUG
    int32_t q, r;
    EXPECT_DEATH(R::floorDivMod(1, 0, &q, &r), "denominator > 0");
#endif
}

// ---- Timers, on a clock the test moves.

int64_t s_now = 0;
int64_t s_tick = 0;

int s_reads = 0;

int64_t testClock()
{
    ++s_reads;
    const int64_t t = s_now;
    s_now += s_tick;
    return t;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_now = 5000000;
        s_tick = 0;
        sdldriver::PerfTimer::setClock(testClock);
    }
    void TearDown() override { sdldriver::PerfTimer::setClock(nullptr); }
};

TEST_F(TimerTest, StopwatchAccumulatesAcrossStarts)
{
    sdldriver::PerfTimer t;
    EXPECT_EQ(t.getTime(), 0);
    t.start();
    EXPECT_TRUE(t.isRunning());
    s_now += 300;
    t.stop();
    EXPECT_EQ(t.getTime(), -300);
    s_now += 10000; // stopped: not counted
    t.start();
    s_now += 200;
    t.stop();
    EXPECT_EQ(t.getTime(), -500);
    t.stop(); // not running: no change
    EXPECT_EQ(t.getTime(), -500);
    t.reset();
    EXPECT_EQ(t.getTime(), 0);

    // A clock that goes back leaves nothing measured.
    t.start();
    s_now -= 50;
    t.stop();
    EXPECT_EQ(t.getTime(), 0);
}

TEST_F(TimerTest, BlitRateFromPixelsAndTime)
{
    R::resetBlitTimer();
    EXPECT_EQ(R::getPixelsPerSecond(), 0.0);

    RefPtr<sdldriver::EngineSurface> src = new sdldriver::EngineSurface;
    src->allocate(10, 10);
    RefPtr<GuardedSurface> target = new GuardedSurface(20, 20);
    // Every clock reading advances 1000 us: the blit starts and stops once.
    s_tick = 1000;
    R::blitCopy(target, engine::Rect<int>(0, 0, 20, 20), src, engine::Rect<int>(0, 0, 10, 10), 0, 0, 1, 1, 0,
        0, nullptr, nullptr);
    s_tick = 0;
    EXPECT_EQ(R::getBlitTimer().getPixels(), 100);
    EXPECT_DOUBLE_EQ(R::getPixelsPerSecond(), 100000.0);

    // A running timer is read as if stopped now, and keeps running.
    R::getBlitTimer().start();
    s_now += 1000;
    EXPECT_DOUBLE_EQ(R::getPixelsPerSecond(), 50000.0);
    EXPECT_TRUE(R::getBlitTimer().isRunning());
    R::resetBlitTimer();
    EXPECT_EQ(R::getBlitTimer().getPixels(), 0);
    EXPECT_EQ(R::getPixelsPerSecond(), 0.0);
}

TEST_F(TimerTest, BlitsReadTheClockOnlyWhileTheRateIsRead)
{
    RefPtr<sdldriver::EngineSurface> src = new sdldriver::EngineSurface;
    src->allocate(10, 10);
    RefPtr<GuardedSurface> target = new GuardedSurface(20, 20);
    auto blit = [&] {
        R::blitCopy(target, engine::Rect<int>(0, 0, 20, 20), src, engine::Rect<int>(0, 0, 10, 10), 0, 0, 1, 1,
            0, 0, nullptr, nullptr);
    };
    // Two frames without a reader: the second draws untimed, but counts.
    R::resetBlitTimer();
    R::resetBlitTimer();
    EXPECT_FALSE(R::isBlitTimerTiming());
    s_reads = 0;
    s_tick = 1000;
    blit();
    EXPECT_EQ(s_reads, 0);
    EXPECT_EQ(R::getBlitTimer().getPixels(), 100);

    // The first read knows no time for those pixels: 0, and timing starts
    // with nothing counted.
    EXPECT_EQ(R::getPixelsPerSecond(), 0.0);
    EXPECT_TRUE(R::isBlitTimerTiming());
    EXPECT_EQ(R::getBlitTimer().getPixels(), 0);
    blit();
    EXPECT_EQ(s_reads, 2);
    EXPECT_DOUBLE_EQ(R::getPixelsPerSecond(), 100000.0);

    // A frame that was read keeps the next one timed; an unread one ends it.
    R::resetBlitTimer();
    EXPECT_TRUE(R::isBlitTimerTiming());
    blit();
    EXPECT_EQ(s_reads, 4);
    R::resetBlitTimer();
    EXPECT_FALSE(R::isBlitTimerTiming());
    blit();
    EXPECT_EQ(s_reads, 4);
}

} // namespace
