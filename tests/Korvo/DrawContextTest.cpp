#include "Korvo/DrawContext.h"
#include "Korvo/WaveFx.h"

#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Rect;
using testsupport::MemorySurface;
using testsupport::RecordingDrawContext;
using testsupport::TestFont;
using Op = RecordingDrawContext::Op;

TEST(DrawContext, NewContextHoldsTheDefaultState)
{
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext(0, 0);
    const engine::DrawState& s = dc->currentState();
    EXPECT_EQ(s.position, engine::Vector2<float>(0, 0));
    EXPECT_EQ(s.scale, engine::Vector2<float>(1, 1));
    EXPECT_EQ(s.rotation, 0.0f);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.color.red, 0.0f);
    EXPECT_EQ(s.color.green, 0.0f);
    EXPECT_EQ(s.color.blue, 0.0f);
    EXPECT_EQ(s.color.alpha, 1.0f);
    EXPECT_EQ(dc->getFont(), nullptr);
    EXPECT_EQ(dc->getBltFx(), nullptr);
    EXPECT_TRUE(s.clip.isEmpty());
    EXPECT_EQ(s.clip.right, 0);
    EXPECT_EQ(s.flags, 0u);
}

TEST(DrawContext, SettersComposeOnTheTopState)
{
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setPosition(3, 4);
    dc->translate(1, -2);
    dc->setScale(2, 3);
    dc->scale(0.5f, 2);
    dc->rotate(0.25f);
    dc->rotate(0.5f);
    dc->setAlpha(0.5f);
    dc->multiplyAlpha(0.5f);
    dc->setClipRect(Rect<int>(1, 2, 3, 4));
    EXPECT_EQ(dc->currentState().position, engine::Vector2<float>(4, 2));
    EXPECT_EQ(dc->getScaleX(), 1.0f);
    EXPECT_EQ(dc->getScaleY(), 6.0f);
    EXPECT_EQ(dc->getRotation(), 0.75f);
    EXPECT_EQ(dc->getAlpha(), 0.25f);
    EXPECT_EQ(dc->getClipRect().bottom, 4);

    dc->setColor(engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
    dc->setColor(1, 0, 1);
    EXPECT_EQ(dc->getColor().red, 1.0f);
    EXPECT_EQ(dc->getColor().green, 0.0f);
    EXPECT_EQ(dc->getColor().alpha, 0.4f) << "three-channel setColor keeps the alpha";
    dc->setColor(0, 0, 0, 0.75f);
    EXPECT_EQ(dc->getColor().alpha, 0.75f);
}

TEST(DrawContext, FlagFieldsAreIndependent)
{
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setHorizontalAlignment(engine::ALIGN_RIGHT);
    dc->setVerticalAlignment(engine::ALIGN_CENTER);
    dc->setSmoothing(true);
    EXPECT_EQ(dc->currentState().flags, 0x02u | 0x04u | 0x40u);

    dc->setColorMode(engine::COLORMODE_ADD);
    EXPECT_EQ(dc->currentState().flags, 0x02u | 0x04u | 0x20u | 0x40u);
    EXPECT_EQ(dc->getColorMode(), engine::COLORMODE_ADD);
    EXPECT_TRUE(dc->getSmoothing());

    dc->setSmoothing(false);
    dc->setHorizontalAlignment(engine::ALIGN_LEFT);
    EXPECT_EQ(dc->getColorMode(), engine::COLORMODE_ADD);
    EXPECT_EQ(dc->currentState().flags, 0x04u | 0x20u);

    // A value wider than its field is cut to the field.
    dc->setColorMode(7);
    EXPECT_EQ(dc->getColorMode(), 3);
    EXPECT_EQ(dc->currentState().flags, 0x04u | 0x30u);
}

TEST(DrawContext, PushAndPopRestoreTheStateAndItsReferences)
{
    RefPtr<TestFont> font = new TestFont(nullptr, 10, 4);
    RefPtr<TestFont> other = new TestFont(nullptr, 10, 4);
    RefPtr<engine::WaveFx> wave = new engine::WaveFx;
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setFont(font);
    dc->setBltFx(wave);
    dc->setPosition(5, 6);
    EXPECT_EQ(font->getRefCount(), 2);

    dc->pushState();
    dc->pushState();
    EXPECT_EQ(font->getRefCount(), 4);
    EXPECT_EQ(wave->getRefCount(), 4);
    dc->setFont(other);
    dc->setPosition(50, 60);
    dc->setSmoothing(true);
    EXPECT_EQ(font->getRefCount(), 3);
    dc->popState();
    dc->popState();
    EXPECT_EQ(font->getRefCount(), 2);
    EXPECT_EQ(other->getRefCount(), 1);
    EXPECT_EQ(wave->getRefCount(), 2);
    EXPECT_EQ(dc->getFont(), font.get());
    EXPECT_EQ(dc->currentState().position, engine::Vector2<float>(5, 6));
    EXPECT_FALSE(dc->getSmoothing());

    // The bottom state is never popped.
    dc->popState();
    EXPECT_EQ(dc->getFont(), font.get());

    // States left on the stack release their references with the context.
    dc->pushState();
    dc->pushState();
    dc = nullptr;
    EXPECT_EQ(font->getRefCount(), 1);
    EXPECT_EQ(wave->getRefCount(), 1);
}

TEST(DrawContext, SettingTheHeldFontAgainKeepsIt)
{
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setFont(new TestFont(nullptr, 10, 4));
    engine::Font* font = dc->getFont();
    ASSERT_EQ(font->getRefCount(), 1);
    dc->setFont(font);
    EXPECT_EQ(font->getRefCount(), 1);
    EXPECT_EQ(font->getHeight(), 10);
    dc->setFont(nullptr);
    EXPECT_EQ(dc->getFont(), nullptr);
}

TEST(BltFx, TypesAndWaveDefaults)
{
    RefPtr<engine::BltFx> plain = new engine::BltFx;
    EXPECT_EQ(plain->getType(), 0);
    RefPtr<engine::WaveFx> wave = new engine::WaveFx;
    EXPECT_EQ(wave->getType(), 1);
    EXPECT_EQ(wave->getPhase(), 0.0f);
    EXPECT_EQ(wave->getAmplitude(), 5.0f);
    EXPECT_NEAR(wave->getFrequency(), 0.06283185f, 1e-8f);
}

// A font of glyphs 'A' (a=1, b=8, c=1) and 'B' (a=0, b=10, c=0), height 20,
// space width 6, over a glyph image the test owns.
class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = new MemorySurface(64, 32);
        font = new TestFont(image, 20, 6);
        font->setGlyph('A', 1, 8, 1, Rect<int>(0, 0, 8, 20));
        font->setGlyph('B', 0, 10, 0, Rect<int>(10, 0, 20, 20));
        font->setGlyph(static_cast<char>(200), 2, 4, 2, Rect<int>(30, 0, 34, 20));
        dc = new RecordingDrawContext;
        dc->setFont(font);
    }

    struct Blit {
        int sourceLeft;
        float x, y;
    };

    void expectBlits(const std::vector<Blit>& expected)
    {
        const auto& calls = dc->calls();
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(calls[i].op, Op::Image);
            EXPECT_EQ(calls[i].surface, image.get());
            EXPECT_EQ(calls[i].rect.left, expected[i].sourceLeft);
            EXPECT_FLOAT_EQ(calls[i].at.x, expected[i].x);
            EXPECT_FLOAT_EQ(calls[i].at.y, expected[i].y);
        }
    }

    RefPtr<MemorySurface> image;
    RefPtr<TestFont> font;
    RefPtr<RecordingDrawContext> dc;
};

TEST_F(DrawTextTest, LeftTopTextWalksThePen)
{
    dc->drawText("AB", 5, 7);
    expectBlits({ { 0, 6, 7 }, { 10, 15, 7 } });
}

TEST_F(DrawTextTest, MissingGlyphAdvancesBySpaceWidthTimesScale)
{
    dc->setScale(2, 1);
    dc->drawText("A?B", 0, 0);
    // A: bearing 2, advance 18; '?': 12, nothing drawn; B: at 32.
    expectBlits({ { 0, 2, 0 }, { 10, 32, 0 } });
}

TEST_F(DrawTextTest, CentredTextStartsHalfTheScaledWidthLeft)
{
    // Ten 'B's are 100 pixels wide.
    dc->setScale(2, 1);
    dc->setHorizontalAlignment(engine::ALIGN_CENTER);
    dc->drawText("BBBBBBBBBB", 150, 0);
    ASSERT_EQ(dc->calls().size(), 10u);
    EXPECT_FLOAT_EQ(dc->calls()[0].at.x, 50.0f);
    EXPECT_FLOAT_EQ(dc->calls()[9].at.x, 230.0f);

    dc->clear();
    dc->setHorizontalAlignment(engine::ALIGN_RIGHT);
    dc->drawText("B", 50, 0);
    expectBlits({ { 10, 30, 0 } });
}

// Ten 'B's of 10 pixels from x = 0: the pen walks them all, but only the
// glyphs that come within a few pixels of the clip are blitted, where they
// would be without it. A turned or waved line is left to the context.
TEST_F(DrawTextTest, GlyphsTheClipHidesAreNotBlitted)
{
    const struct {
        const char* what;
        Rect<int> clip;
        float rotation;
        std::vector<Blit> blits;
    } cases[] = {
        { "a cell in the line", Rect<int>(35, 0, 55, 20), 0.0f,
            { { 10, 30, 0 }, { 10, 40, 0 }, { 10, 50, 0 } } },
        { "a cell below it", Rect<int>(0, 25, 640, 40), 0.0f, {} },
        { "nothing", Rect<int>(0, 0, 0, 0), 0.0f, {} },
        { "a cell, turned", Rect<int>(35, 0, 55, 20), 0.5f,
            { { 10, 0, 0 }, { 10, 10, 0 }, { 10, 20, 0 }, { 10, 30, 0 }, { 10, 40, 0 }, { 10, 50, 0 },
                { 10, 60, 0 }, { 10, 70, 0 }, { 10, 80, 0 }, { 10, 90, 0 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dc->clear();
        dc->pushState();
        dc->setClipRect(c.clip);
        dc->rotate(c.rotation);
        dc->drawText("BBBBBBBBBB", 0, 0);
        dc->popState();
        expectBlits(c.blits);
    }
}

// "AB" at x = 50 with scale 2: the pen starts at x minus the aligned share of
// the scaled width and walks each glyph's scaled bearing and advance.
TEST_F(DrawTextTest, HorizontalAlignmentsWithScaleAndBearings)
{
    struct Case {
        const char* what;
        int leftOverlap, rightOverlap;
        int align;
        float a, b; // where A and B are blitted
    };
    const Case cases[] = {
        // Without overlaps A is 1 + 8 + 1 and B 10 wide: 40 pixels scaled.
        { "left", 0, 0, engine::ALIGN_LEFT, 52, 70 },
        { "centre", 0, 0, engine::ALIGN_CENTER, 32, 50 },
        { "right", 0, 0, engine::ALIGN_RIGHT, 12, 30 },
        // Overlaps 1 and 2: A has bearing 0 and advance 7, B bearing -1 and
        // advance 8; the text is 28 pixels scaled.
        { "left, overlapping", 1, 2, engine::ALIGN_LEFT, 50, 62 },
        { "centre, overlapping", 1, 2, engine::ALIGN_CENTER, 36, 48 },
        { "right, overlapping", 1, 2, engine::ALIGN_RIGHT, 22, 34 },
    };
    dc->setScale(2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        font->setOverlaps(c.leftOverlap, c.rightOverlap, 0);
        dc->clear();
        dc->setHorizontalAlignment(c.align);
        dc->drawText("AB", 50, 0);
        expectBlits({ { 0, c.a, 0 }, { 10, c.b, 0 } });
    }
}

TEST_F(DrawTextTest, VerticalAlignmentUsesHeightAndTopOffset)
{
    font->setOverlaps(0, 0, 3); // top offset -3
    dc->setScale(1, 2);
    struct Case {
        int align;
        float y;
    };
    const Case cases[] = {
        { engine::ALIGN_LEFT, 10 - 6 }, // top: plus the top offset
        { engine::ALIGN_CENTER, 10 - 20 }, // centre: half the scaled height
        { engine::ALIGN_RIGHT, 10 - 40 + 6 }, // bottom: the whole height, minus the top offset
        { 3, 10 - 6 }, // the unused value acts as top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        dc->clear();
        dc->setVerticalAlignment(c.align);
        dc->drawText("A", 0, 10);
        expectBlits({ { 0, 1, c.y } });
    }
}

TEST_F(DrawTextTest, HighCharacterCodesReachTheFontAsBytes)
{
    const char text[] = { 'A', static_cast<char>(200), 'A', '\0' };
    dc->drawText(text, 0, 0);
    expectBlits({ { 0, 1, 0 }, { 30, 12, 0 }, { 0, 19, 0 } });
}

TEST_F(DrawTextTest, OverloadsAndMissingFont)
{
    dc->drawText('B');
    dc->drawText("A");
    expectBlits({ { 10, 0, 0 }, { 0, 1, 0 } });

    dc->clear();
    dc->drawText("");
    dc->setFont(nullptr);
    dc->drawText("AB", 1, 1);
    EXPECT_TRUE(dc->calls().empty());
}

TEST(RecordingDrawContext, LogsEachCallWithItsState)
{
    RefPtr<MemorySurface> surface = new MemorySurface(4, 3);
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext(100, 50);
    EXPECT_EQ(dc->getClipRect().right, 100);
    dc->setPosition(1, 2);
    dc->drawImage(surface);
    dc->setAlpha(0.5f);
    dc->drawRect(3.9f, 2.2f);
    dc->fillRect(Rect<int>(1, 1, 2, 2));
    dc->drawLine(engine::Vector2<float>(0, 0), engine::Vector2<float>(5, 5));
    dc->drawCircle(engine::Vector2<float>(1, 1), 3);
    const auto& calls = dc->calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].rect.right, 4);
    EXPECT_EQ(calls[0].rect.bottom, 3);
    EXPECT_EQ(calls[0].state.alpha, 1.0f);
    EXPECT_EQ(calls[1].op, Op::Rect);
    EXPECT_EQ(calls[1].rect.right, 3);
    EXPECT_EQ(calls[1].rect.bottom, 2);
    EXPECT_EQ(calls[1].state.alpha, 0.5f);
    EXPECT_EQ(calls[2].op, Op::FillRect);
    EXPECT_EQ(calls[3].op, Op::Line);
    EXPECT_EQ(calls[3].to.x, 5.0f);
    EXPECT_EQ(calls[4].op, Op::Circle);
    EXPECT_EQ(calls[4].radius, 3.0f);
    EXPECT_EQ(calls[4].state.position, engine::Vector2<float>(1, 2));
}

} // namespace
