#include "KorvoShared/HSVShiftFx.h"
#include "KorvoShared/RectangleItem.h"

#include "Korvo/Container.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb shift(float hue, float saturation, float value, Rgb in, int alpha = 200)
{
    RefPtr<HSVShiftFx> fx = new HSVShiftFx;
    fx->setShift(hue, saturation, value);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    fx->apply(3, 4, static_cast<uint8_t>(in.r), static_cast<uint8_t>(in.g), static_cast<uint8_t>(in.b),
        static_cast<uint8_t>(alpha), &r, &g, &b, &a);
    EXPECT_EQ(a, alpha);
    return Rgb { r, g, b };
}

TEST(HSVShiftFx, ShiftsInTheHexconeModelWithTruncation)
{
    struct Case {
        const char* what;
        float hue, sat, value;
        Rgb in, out;
    };
    const Case cases[] = {
        { "no shift keeps red", 0, 0, 0, { 255, 0, 0 }, { 255, 0, 0 } },
        { "red +120 is green", 120, 0, 0, { 255, 0, 0 }, { 0, 255, 0 } },
        { "red +240 is blue", 240, 0, 0, { 255, 0, 0 }, { 0, 0, 255 } },
        { "red +360 stays red", 360, 0, 0, { 255, 0, 0 }, { 255, 0, 0 } },
        { "red -120 is blue", -120, 0, 0, { 255, 0, 0 }, { 0, 0, 255 } },
        { "red +720 +60 is yellow", 780, 0, 0, { 255, 0, 0 }, { 255, 255, 0 } },
        { "green +60 is cyan", 60, 0, 0, { 0, 255, 0 }, { 0, 255, 255 } },
        { "blue -72 truncates 0.8 x 255 to 203", -72, 0, 0, { 0, 0, 255 }, { 0, 255, 203 } },
        { "orange +30 (inside a sector)", 30, 0, 0, { 255, 127, 0 }, { 255, 254, 0 } },
        { "grey with only a hue shift stays grey", 90, 0, 0, { 128, 128, 128 }, { 128, 128, 128 } },
        { "grey takes the shifted hue with saturation", 120, 0.5f, 0, { 200, 200, 200 }, { 100, 200, 100 } },
        { "grey from the hue of 0", 0, 0.5f, 0, { 200, 200, 200 }, { 200, 100, 100 } },
        { "white less 0.1 value truncates", 0, 0, -0.1f, { 255, 255, 255 }, { 229, 229, 229 } },
        { "black stays black under hue and saturation", 200, 0.7f, 0, { 0, 0, 0 }, { 0, 0, 0 } },
        { "black plus 0.5 value is grey 127", 45, 0, 0.5f, { 0, 0, 0 }, { 127, 127, 127 } },
        { "value clamps at 1", 0, 0, 0.8f, { 128, 0, 0 }, { 255, 0, 0 } },
        { "saturation clamps at 0", 0, -2.0f, 0, { 255, 0, 0 }, { 255, 255, 255 } },
        { "half-saturated red darkened", 0, 0, -0.5f, { 255, 128, 128 }, { 127, 64, 64 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Rgb out = shift(k.hue, k.sat, k.value, k.in);
        EXPECT_EQ(out.r, k.out.r);
        EXPECT_EQ(out.g, k.out.g);
        EXPECT_EQ(out.b, k.out.b);
    }

    // A huge shift ends, and leaves a fully saturated colour.
    const Rgb huge = shift(3.6e30f, 0, 0, { 255, 0, 0 });
    EXPECT_EQ(std::max({ huge.r, huge.g, huge.b }), 255);
    EXPECT_EQ(std::min({ huge.r, huge.g, huge.b }), 0);
}

TEST(HSVShiftFx, AppliesToEverySurfacePixelKeepingAlpha)
{
    RefPtr<testsupport::MemorySurface> surface = new testsupport::MemorySurface(2, 1);
    surface->fill(engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
    RefPtr<HSVShiftFx> fx = new HSVShiftFx;
    fx->setShift(120, 0, 0);
    surface->applyPixelFx(fx);
    for (int x = 0; x < 2; ++x) {
        const uint8_t* p = surface->pixel(x, 0);
        EXPECT_EQ(p[0], 0); // blue
        EXPECT_EQ(p[1], 255); // green
        EXPECT_EQ(p[2], 0); // red
        EXPECT_EQ(p[3], 127); // alpha as filled
    }
}

TEST(RectangleItem, FillsTheTruncatedRectangleInItsColour)
{
    RefPtr<engine::Container> root = new engine::Container;
    auto* item = new RectangleItem(engine::Rect<float>(0, 0, 20.7f, 5.2f));
    root->addChild(item);
    item->setPosition(10, 10);
    item->setColor(engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
    item->updateBounds();
    EXPECT_EQ(item->getBounds().right, 20.7f);

    testsupport::RecordingDrawContext dc;
    root->draw(&dc);
    ASSERT_EQ(dc.calls().size(), 1u);
    const auto& call = dc.calls()[0];
    EXPECT_EQ(call.op, testsupport::RecordingDrawContext::Op::FillRect);
    EXPECT_EQ(call.rect.left, 0);
    EXPECT_EQ(call.rect.top, 0);
    EXPECT_EQ(call.rect.right, 20);
    EXPECT_EQ(call.rect.bottom, 5);
    EXPECT_EQ(call.state.position, engine::Vector2<float>(10, 10));
    EXPECT_EQ(call.state.color.red, 1.0f);
    EXPECT_EQ(call.state.color.green, 0.0f);
    EXPECT_EQ(call.state.color.alpha, 0.5f);

    item->setRect(engine::Rect<float>(-1.5f, 2.9f, 3e30f, 4.0f));
    dc.clear();
    root->draw(&dc);
    ASSERT_EQ(dc.calls().size(), 1u);
    EXPECT_EQ(dc.calls()[0].rect.left, -1);
    EXPECT_EQ(dc.calls()[0].rect.top, 2);
    EXPECT_EQ(dc.calls()[0].rect.right, 2147483647);
    EXPECT_EQ(item->getClassName(), "RectangleItem");
}

} // namespace
