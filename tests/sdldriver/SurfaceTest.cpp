#include "Korvo/Color.h"
#include "Korvo/PixelFx.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using sdldriver::EngineSurface;
using sdldriver::Pixel;

TEST(EngineSurface, AllocateKeepsSizesAndOnlyRealSizesGetABlock)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    EXPECT_EQ(s->getWidth(), 0);
    EXPECT_EQ(s->getAlphaMode(), 0);
    EXPECT_EQ(s->getAlphaThreshold(), 0);
    const std::pair<int, int> empty[] = { { 0, 5 }, { -1, -1 }, { 5, 0 } };
    for (const auto& size : empty) {
        s->allocate(size.first, size.second);
        EXPECT_EQ(s->getWidth(), size.first);
        EXPECT_EQ(s->getHeight(), size.second);
        EXPECT_EQ(s->Lock()->pixels, nullptr);
        s->fill(engine::Color(1, 1, 1, 1)); // writes nothing, and does not crash
        s->Unlock();
    }

    s->allocate(3, 2);
    const sdldriver::LockInfo* lock = s->Lock();
    ASSERT_NE(lock->pixels, nullptr);
    EXPECT_EQ(lock->width, 3);
    EXPECT_EQ(lock->height, 2);
    EXPECT_EQ(lock->pitch, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lock->pixels[i], Pixel(0, 0, 0, 0));
    s->Unlock();
    EXPECT_EQ(lock->pixels, nullptr);

    s->freePixels();
    EXPECT_EQ(s->getWidth(), 0);
    EXPECT_EQ(s->Lock()->pixels, nullptr);
}

TEST(EngineSurface, FillConvertsByTruncation)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(2, 2);
    s->fill(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(s->Lock()->pixels[3], Pixel(0, 0, 255, 255));
    s->fill(engine::Color(0.5f, 0.25f, 0.1f, 0.999f));
    EXPECT_EQ(s->Lock()->pixels[0], Pixel(25, 63, 127, 254));
    // Components are not clamped: only the low 8 bits are kept.
    EXPECT_EQ(Pixel(engine::Color(2.0f, -1.0f, 0, 0)), Pixel(0, 1, 254, 0));
}

TEST(EngineSurface, LockOfARectangleAddressesItsTopLeft)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(10, 6);
    Pixel* base = s->Lock()->pixels;
    const sdldriver::LockInfo* lock = s->Lock(engine::Rect<int>(2, 3, 6, 5));
    EXPECT_EQ(lock->width, 4);
    EXPECT_EQ(lock->height, 2);
    EXPECT_EQ(lock->pitch, 10);
    EXPECT_EQ(lock->pixels, base + 3 * 10 + 2);
}

TEST(EngineSurface, PivotModes)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(5, 3);
    s->setPivotMode(1);
    EXPECT_EQ(s->getPivot(), engine::Vector2<int>(2, 1));
    s->setPivotMode(2);
    EXPECT_EQ(s->getPivot(), engine::Vector2<int>(0, 0));
    s->setPivot(7, -1);
    EXPECT_EQ(s->getPivot(), engine::Vector2<int>(7, -1));
    s->setAlphaMode(1, 200);
    EXPECT_EQ(s->getAlphaMode(), 1);
    EXPECT_EQ(s->getAlphaThreshold(), 200);
}

// Records the visiting order and writes bytes derived from the position.
struct VisitFx : engine::Object, engine::PixelFx {
    void apply(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t* outR, uint8_t* outG,
        uint8_t* outB, uint8_t* outA) override
    {
        visits.emplace_back(x, y);
        *outR = static_cast<uint8_t>(b + 1);
        *outG = static_cast<uint8_t>(x * 10 + y);
        *outB = r;
        *outA = static_cast<uint8_t>(a ^ g);
    }
    std::vector<std::pair<int, int>> visits;
};

TEST(EngineSurface, ApplyPixelFxVisitsRowByRowAndStoresEachByte)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(3, 2);
    Pixel* p = s->Lock()->pixels;
    for (int i = 0; i < 6; ++i)
        p[i] = Pixel(20, 0, 10, 255);
    s->Unlock();
    RefPtr<VisitFx> fx = new VisitFx;
    s->applyPixelFx(fx);
    const std::vector<std::pair<int, int>> order
        = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 } };
    EXPECT_EQ(fx->visits, order);
    // (b 20, g 0, r 10) becomes r = b + 1, g = 10x + y, b = old r, a = a ^ g.
    EXPECT_EQ(s->Lock()->pixels[5], Pixel(10, 21, 21, 255));
}

} // namespace
