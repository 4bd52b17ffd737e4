#include "Korvo/sdldriver/SDLDrawContext.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"

#include "sdldriver/GuardedSurface.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Rect;
using sdldriver::EngineSurface;
using sdldriver::Pixel;
using sdldriver::SDLDrawContext;
using testsdl::GuardedSurface;
using Kind = SDLDrawContext::BlitKind;

const Pixel blank(0, 0, 0, 0);

TEST(SDLDrawContext, BlitKindSelection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int colorMode;
        float alpha;
        int surfaceAlphaMode;
        Kind kind;
    };
    const Case cases[] = {
        { 0, 1.0f, 0, Kind::Copy },
        { 0, 1.0f, 1, Kind::AlphaTest },
        { 0, 1.0f, 2, Kind::AlphaBlend },
        { 0, 1.0f, 7, Kind::Copy },
        { 0, 1.0f + 1e-7f, 1, Kind::AlphaTest }, // within epsilon of 1
        { 0, 0.999f, 0, Kind::AlphaBlend },
        { 0, 0.999f, 1, Kind::AlphaBlend },
        { 0, nan, 0, Kind::AlphaBlend },
        { 1, 1.0f, 0, Kind::ColorAdd },
        { 1, 0.5f, 2, Kind::ColorAdd },
        { 2, 1.0f, 1, Kind::ColorMultiply },
        { 3, 1.0f, 1, Kind::AlphaTest }, // the unused mode draws as mode 0
        { 3, 0.5f, 0, Kind::AlphaBlend },
    };
    for (const Case& c : cases) {
        engine::DrawState state;
        state.setField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT, c.colorMode);
        state.alpha = c.alpha;
        EXPECT_EQ(SDLDrawContext::chooseBlitKind(state, c.surfaceAlphaMode), c.kind)
            << "mode " << c.colorMode << " alpha " << c.alpha << " surface " << c.surfaceAlphaMode;
    }
}

class SoftwareContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = new GuardedSurface(100, 60);
        dc = new SDLDrawContext(target);
    }
    int countChanged(const Pixel& from = blank)
    {
        int n = 0;
        for (int y = 0; y < target->getHeight(); ++y)
            for (int x = 0; x < target->getWidth(); ++x)
                n += target->at(x, y) != from;
        return n;
    }
    RefPtr<GuardedSurface> target;
    RefPtr<SDLDrawContext> dc;
};

TEST_F(SoftwareContextTest, HoldsItsTargetAndClipsToIt)
{
    EXPECT_EQ(target->getRefCount(), 2);
    EXPECT_EQ(dc->getClipRect().right, 100);
    EXPECT_EQ(dc->getClipRect().bottom, 60);
    dc = nullptr;
    EXPECT_EQ(target->getRefCount(), 1);
}

TEST_F(SoftwareContextTest, RectangleOutlinesIgnoreTheClipAndAreCutToTheTarget)
{
    dc->setClipRect(Rect<int>(50, 50, 60, 60));
    dc->setColor(1, 0, 0, 1);
    dc->drawRect(Rect<int>(-10, -10, 20, 20));
    const Pixel red(0, 0, 255, 255);
    EXPECT_EQ(target->at(0, 0), red);
    EXPECT_EQ(target->at(19, 0), red);
    EXPECT_EQ(target->at(0, 19), red);
    EXPECT_EQ(target->at(19, 19), red);
    EXPECT_EQ(target->at(1, 1), blank);
    EXPECT_EQ(target->at(20, 0), blank);
    EXPECT_EQ(countChanged(), 4 * 19);

    // Moved by the state position, truncated; w and h truncated too.
    dc->setPosition(30.7f, 40.2f);
    dc->drawRect(5.9f, 3.9f);
    EXPECT_EQ(target->at(30, 40), red);
    EXPECT_EQ(target->at(34, 42), red);
    EXPECT_EQ(target->at(35, 42), blank);
    EXPECT_TRUE(target->guardsIntact());
}

TEST_F(SoftwareContextTest, FillCopiesOpaqueColoursAndBlendsTheRest)
{
    dc->setColor(1, 1, 1, 1);
    dc->fillRect(Rect<int>(0, 0, 2, 2));
    EXPECT_EQ(target->at(1, 1), Pixel(255, 255, 255, 255));

    dc->setColor(1, 1, 1, 0.99f); // alpha byte 252: blends
    dc->fillRect(Rect<int>(10, 0, 12, 2));
    EXPECT_EQ(target->at(10, 0), Pixel(250, 250, 250, 247));

    dc->setColor(1, 1, 1, 1);
    dc->setAlpha(0);
    dc->fillRect(Rect<int>(20, 0, 22, 2));
    EXPECT_EQ(target->at(20, 0), blank);

    // Inside a clip pane only the clipped part is filled.
    dc->setAlpha(1);
    dc->setClipRect(Rect<int>(40, 10, 45, 12));
    dc->fillRect(Rect<int>(30, 0, 100, 100));
    EXPECT_EQ(countChanged(), 4 + 4 + 10);
    EXPECT_EQ(target->at(44, 11), Pixel(255, 255, 255, 255));
    EXPECT_EQ(target->at(45, 11), blank);
    EXPECT_TRUE(target->guardsIntact());
}

TEST_F(SoftwareContextTest, LinesNeedBothEndsInsideTheTarget)
{
    dc->setColor(0, 1, 0, 1);
    dc->drawLine(engine::Vector2<float>(0, 0), engine::Vector2<float>(100, 0));
    EXPECT_EQ(countChanged(), 0);
    dc->drawLine(engine::Vector2<float>(0, 0), engine::Vector2<float>(99, 0));
    EXPECT_EQ(countChanged(), 99);
    EXPECT_EQ(target->at(98, 0), Pixel(0, 255, 0, 255));
    EXPECT_EQ(target->at(99, 0), blank);
    dc->setPosition(-1, 5);
    dc->drawLine(engine::Vector2<float>(0, 0), engine::Vector2<float>(10, 0));
    EXPECT_EQ(countChanged(), 99);
}

TEST_F(SoftwareContextTest, CirclesAreCentredOnThePosition)
{
    dc->setPosition(50, 30);
    dc->setColor(0, 0, 1, 1);
    dc->drawCircle(engine::Vector2<float>(0, 0), 5);
    const Pixel blue(255, 0, 0, 255);
    EXPECT_EQ(target->at(55, 30), blue);
    EXPECT_EQ(target->at(45, 30), blue);
    EXPECT_EQ(target->at(50, 35), blue);
    EXPECT_EQ(target->at(50, 25), blue);
    EXPECT_EQ(target->at(50, 30), blank);
    dc->setPosition(98, 58);
    dc->drawCircle(engine::Vector2<float>(0, 0), 20);
    EXPECT_TRUE(target->guardsIntact());
}

RefPtr<EngineSurface> solid(int w, int h, const Pixel& p)
{
    RefPtr<EngineSurface> s = new EngineSurface;
    s->allocate(w, h);
    Pixel* px = s->Lock()->pixels;
    for (int i = 0; i < w * h; ++i)
        px[i] = p;
    s->Unlock();
    return s;
}

TEST_F(SoftwareContextTest, ImagesRoundDownWithoutSmoothingAndShiftWithIt)
{
    RefPtr<EngineSurface> img = solid(4, 4, Pixel(200, 200, 200, 255));
    dc->setPosition(10.5f, 3);
    dc->drawImage(img);
    EXPECT_EQ(target->at(10, 3), Pixel(200, 200, 200, 255));
    EXPECT_EQ(target->at(13, 6), Pixel(200, 200, 200, 255));
    EXPECT_EQ(target->at(14, 3), blank);

    // Smoothing keeps the half pixel: the sub-pixel shift with fx = 127.
    dc->setSmoothing(true);
    dc->setPosition(30.5f, 3);
    dc->drawImage(img);
    EXPECT_EQ(target->at(30, 3), Pixel(101, 101, 101, 129));
    EXPECT_EQ(target->at(31, 3), Pixel(200, 200, 200, 255));

    // Offsets add to the position; a null surface draws nothing.
    dc->setSmoothing(false);
    dc->setPosition(0, 0);
    dc->drawImage(img, 50.9f, 20.2f);
    EXPECT_EQ(target->at(50, 20), Pixel(200, 200, 200, 255));
    const int before = countChanged();
    dc->drawImage(nullptr);
    dc->drawImage(nullptr, Rect<int>(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(countChanged(), before);
    EXPECT_TRUE(target->guardsIntact());
}

// Without smoothing a scaled picture is sampled texel by texel, so a caller
// that wants crisp pixels gets them; with smoothing it is filtered. A picture
// black on the left and white on the right, eight times its size: steps of
// eight black and eight white pixels without smoothing, a ramp with it (the
// bilinear step of 16/256 texel per pixel weighs white in by 16 per column).
TEST_F(SoftwareContextTest, ScaledPicturesStepWithoutSmoothingAndShadeWithIt)
{
    RefPtr<EngineSurface> img = solid(2, 2, Pixel(0, 0, 0, 255));
    Pixel* px = img->Lock()->pixels;
    px[1] = px[3] = Pixel(255, 255, 255, 255);
    img->Unlock();
    for (const bool smooth : { false, true }) {
        SCOPED_TRACE(smooth ? "smoothing on" : "smoothing off");
        target->fillWith(blank);
        dc->setSmoothing(smooth);
        dc->setScale(8.0f, 8.0f);
        dc->setPosition(4.0f, 2.0f);
        dc->drawImage(img);
        for (int i = 0; i < 16; ++i) {
            const uint8_t grey = static_cast<uint8_t>(smooth ? 16 * i : (i < 8 ? 0 : 255));
            EXPECT_EQ(target->at(4 + i, 6), Pixel(grey, grey, grey, 255)) << "column " << i;
        }
        EXPECT_EQ(target->at(20, 6), blank);
        EXPECT_TRUE(target->guardsIntact());
    }
}

// Unsmoothed, a picture at twice its size doubles every texel and one at
// scale (-1, 1) is the same texels mirrored, whole pixels from a rounded-down
// position.
TEST_F(SoftwareContextTest, UnsmoothedScalesDoubleAndMirrorEveryTexel)
{
    const Pixel texels[2][2] = { { Pixel(10, 20, 30, 255), Pixel(40, 50, 60, 255) },
        { Pixel(70, 80, 90, 255), Pixel(100, 110, 120, 255) } };
    RefPtr<EngineSurface> img = solid(2, 2, blank);
    Pixel* px = img->Lock()->pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            px[y * 2 + x] = texels[y][x];
    img->Unlock();
    struct Case {
        const char* name;
        float sx, sy, x, y;
        // The drawn area and the texel each of its pixels shows.
        Rect<int> area;
        int (*texelX)(int dx);
        int (*texelY)(int dy);
    };
    const Case cases[] = {
        { "doubled", 2, 2, 10, 10, Rect<int>(10, 10, 14, 14), [](int dx) { return dx / 2; },
            [](int dy) { return dy / 2; } },
        { "doubled from a fractional position", 2, 2, 30.7f, 10.2f, Rect<int>(30, 10, 34, 14),
            [](int dx) { return dx / 2; }, [](int dy) { return dy / 2; } },
        { "mirrored left to right", -1, 1, 52, 10, Rect<int>(50, 10, 52, 12), [](int dx) { return 1 - dx; },
            [](int dy) { return dy; } },
        { "mirrored upside down at twice the size", 2, -2, 60, 14, Rect<int>(60, 10, 64, 14),
            [](int dx) { return dx / 2; }, [](int dy) { return 1 - dy / 2; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->fillWith(blank);
        dc->setScale(c.sx, c.sy);
        dc->setPosition(c.x, c.y);
        dc->drawImage(img);
        for (int y = 0; y < target->getHeight(); ++y) {
            for (int x = 0; x < target->getWidth(); ++x) {
                const bool inside
                    = x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
                const Pixel expected
                    = inside ? texels[c.texelY(y - c.area.top)][c.texelX(x - c.area.left)] : blank;
                ASSERT_EQ(target->at(x, y), expected) << "at " << x << "," << y;
            }
        }
        EXPECT_TRUE(target->guardsIntact());
    }
}

TEST_F(SoftwareContextTest, StateAlphaAndColourModesReachTheBlit)
{
    RefPtr<EngineSurface> img = solid(2, 2, Pixel(255, 255, 255, 255));
    target->fillWith(Pixel(0, 0, 0, 255));

    dc->setAlpha(0);
    dc->drawImage(img, 0, 0);
    EXPECT_EQ(target->at(0, 0), Pixel(0, 0, 0, 255)) << "alpha 0 leaves the target";

    dc->setAlpha(128.0f / 255.0f + 1e-4f);
    dc->drawImage(img, 2, 0);
    EXPECT_EQ(target->at(2, 0), Pixel(127, 127, 127, 255));

    dc->setAlpha(1);
    dc->setColorMode(engine::COLORMODE_ADD);
    dc->setColor(1, 0, 0, 0); // the colour's own alpha takes no part
    dc->drawImage(img, 4, 0);
    EXPECT_EQ(target->at(4, 0), Pixel(0, 0, 255, 255));

    dc->setColorMode(engine::COLORMODE_TINT);
    dc->setColor(-1, -1, -1, 1);
    dc->drawImage(img, 6, 0);
    EXPECT_EQ(target->at(6, 0), Pixel(0, 0, 0, 255));

    // An alpha-tested surface drawn at alpha 1 skips pixels at or below its threshold.
    RefPtr<EngineSurface> tested = solid(2, 1, Pixel(9, 9, 9, 100));
    tested->Lock()->pixels[1] = Pixel(8, 8, 8, 101);
    tested->Unlock();
    tested->setAlphaMode(1, 100);
    dc->setColorMode(engine::COLORMODE_NONE);
    dc->drawImage(tested, 8, 0);
    EXPECT_EQ(target->at(8, 0), Pixel(0, 0, 0, 255));
    EXPECT_EQ(target->at(9, 0), Pixel(8, 8, 8, 101));
}

TEST_F(SoftwareContextTest, NonFinitePositionScaleOrAlphaDrawsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    enum Field { X, Y, SCALE_X, SCALE_Y, ALPHA, ROTATION };
    const char* names[] = { "x", "y", "scale x", "scale y", "alpha", "rotation" };
    const Pixel ground(10, 20, 30, 40);
    RefPtr<EngineSurface> img = solid(6, 5, Pixel(200, 100, 50, 255));
    img->setPivot(2, 2);
    for (int field = X; field <= ROTATION; ++field)
        for (float bad : { nan, inf, -inf })
            for (int colorMode = 0; colorMode < 3; ++colorMode)
                for (int surfaceMode = 0; surfaceMode < 3; ++surfaceMode)
                    for (bool smoothing : { false, true })
                        for (float rotation : { 0.0f, 0.3f }) {
                            SCOPED_TRACE(::testing::Message()
                                << names[field] << " " << bad << " colour mode " << colorMode
                                << " surface mode " << surfaceMode << " smoothing " << smoothing
                                << " rotation " << rotation);
                            target->fillWith(ground);
                            img->setAlphaMode(surfaceMode, 0);
                            dc->pushState();
                            dc->setPosition(field == X ? bad : 50, field == Y ? bad : 30);
                            dc->setScale(field == SCALE_X ? bad : 2, field == SCALE_Y ? bad : 1.5f);
                            dc->setAlpha(field == ALPHA ? bad : 0.75f);
                            dc->rotate(field == ROTATION ? bad : rotation);
                            dc->setColorMode(colorMode);
                            dc->setColor(1, 0.5f, 0.25f, 1);
                            dc->setSmoothing(smoothing);
                            dc->drawImage(img);
                            dc->drawImage(img, Rect<int>(1, 1, 4, 4), 0.5f, 0.5f);
                            if (field == X || field == Y || field == ALPHA) {
                                dc->fillRect(Rect<int>(0, 0, 8, 8));
                                dc->drawRect(Rect<int>(0, 0, 8, 8));
                                dc->drawLine(engine::Vector2<float>(0, 0), engine::Vector2<float>(5, 3));
                                dc->drawCircle(engine::Vector2<float>(0, 0), 4);
                            }
                            dc->popState();
                            ASSERT_EQ(countChanged(ground), 0);
                            ASSERT_TRUE(target->guardsIntact());
                        }
}

TEST_F(SoftwareContextTest, TextBlitsGlyphsInTheTextColour)
{
    // A white glyph image: 'I' is its first two columns, 'L' the next three.
    RefPtr<EngineSurface> glyphs = solid(5, 4, Pixel(255, 255, 255, 255));
    glyphs->setAlphaMode(2, 0);
    RefPtr<testsupport::TestFont> font = new testsupport::TestFont(glyphs, 4, 3);
    font->setGlyph('I', 0, 2, 1, Rect<int>(0, 0, 2, 4));
    font->setGlyph('L', 0, 3, 1, Rect<int>(2, 0, 5, 4));
    dc->setFont(font);
    dc->setColorMode(engine::COLORMODE_ADD);
    dc->setColor(1, 0, 0);
    dc->setPosition(10, 10);
    dc->drawText("I L");
    const Pixel red(0, 0, 255, 255);
    // I at 10..11, pen 13, space 3 -> 16, L at 16..18.
    EXPECT_EQ(target->at(10, 10), red);
    EXPECT_EQ(target->at(11, 13), red);
    EXPECT_EQ(target->at(12, 10), blank);
    EXPECT_EQ(target->at(16, 10), red);
    EXPECT_EQ(target->at(18, 13), red);
    EXPECT_EQ(target->at(19, 10), blank);
    EXPECT_EQ(countChanged(), 8 + 12);
}

TEST(SDLDrawContextOffscreen, DrawsIntoAnEngineSurface)
{
    RefPtr<EngineSurface> surface = new EngineSurface;
    surface->allocate(8, 8);
    RefPtr<SDLDrawContext> dc = new SDLDrawContext(surface);
    dc->setColor(0, 1, 0, 1);
    dc->fillRect(Rect<int>(2, 2, 4, 4));
    const sdldriver::LockInfo* lock = surface->Lock();
    EXPECT_EQ(lock->pixels[2 * 8 + 3], Pixel(0, 255, 0, 255));
    EXPECT_EQ(lock->pixels[4 * 8 + 4], Pixel(0, 0, 0, 0));
    surface->Unlock();

    // A surface without pixels draws nothing and does not fail.
    RefPtr<EngineSurface> none = new EngineSurface;
    none->allocate(-1, -1);
    RefPtr<SDLDrawContext> empty = new SDLDrawContext(none);
    empty->fillRect(10, 10);
    empty->drawRect(10, 10);
    empty->drawCircle(engine::Vector2<float>(0, 0), 3);
    empty->drawLine(engine::Vector2<float>(0, 0), engine::Vector2<float>(1, 1));
    empty->drawImage(surface, 0, 0);
}

} // namespace
