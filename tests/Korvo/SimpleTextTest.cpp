#include "Korvo/SimpleText.h"
#include "Korvo/DrawContext.h"
#include "Korvo/RefPtr.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/TestEngine.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

namespace {

using engine::ALIGN_CENTER;
using engine::ALIGN_LEFT;
using engine::ALIGN_RIGHT;
using engine::SimpleText;
using namespace testsupport;

// Glyph 'a' is 10 wide with no bearings; the font is 10 high.
class SimpleTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = new MemorySurface(64, 16);
        font = new TestFont(image, 10, 10);
        font->setGlyph('a', 0, 10, 0, engine::Rect<int>(0, 0, 10, 10));
        text = new SimpleText;
        text->setPosition(100, 50);
        dc = new RecordingDrawContext;
    }

    // Draws the component as its container does.
    void draw()
    {
        dc->pushState();
        text->applyDrawState(dc);
        text->draw(dc);
        dc->popState();
    }

    TestEngine engine;
    RefPtr<MemorySurface> image;
    RefPtr<TestFont> font;
    RefPtr<SimpleText> text;
    RefPtr<RecordingDrawContext> dc;
};

TEST_F(SimpleTextTest, StartsEmptyDrawableAndLeftTopAligned)
{
    EXPECT_EQ(text->getText(), "");
    EXPECT_NE(text->getFlags() & engine::COMPONENT_DRAWABLE, 0u);
    EXPECT_EQ(text->getClassName(), "SimpleText");
    text->setFont(font);
    text->setText("aaaa");
    text->updateBounds();
    const engine::Rect<float>& b = text->getBounds();
    EXPECT_EQ(b.left, 100.0f);
    EXPECT_EQ(b.top, 50.0f);
    EXPECT_EQ(b.right, 140.0f);
    EXPECT_EQ(b.bottom, 60.0f);
}

TEST_F(SimpleTextTest, BoundsFollowTheAlignments)
{
    text->setFont(font);
    text->setText("aaaa"); // 40 wide
    struct Case {
        int h, v;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        { ALIGN_LEFT, ALIGN_LEFT, 100, 50, 140, 60 },
        { ALIGN_CENTER, ALIGN_CENTER, 80, 45, 120, 55 },
        { ALIGN_RIGHT, ALIGN_RIGHT, 60, 40, 100, 50 },
        { ALIGN_RIGHT, ALIGN_LEFT, 60, 50, 100, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        text->setHorizontalAlignment(c.h);
        text->setVerticalAlignment(c.v);
        EXPECT_NE(text->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        text->updateBounds();
        EXPECT_EQ(text->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        const engine::Rect<float>& b = text->getBounds();
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.top, c.top);
        EXPECT_EQ(b.right, c.right);
        EXPECT_EQ(b.bottom, c.bottom);
    }
}

TEST_F(SimpleTextTest, CentringAnOddSizeKeepsWholePixels)
{
    text->setFont(new TestFont(image, 9, 5));
    text->setText("abc"); // three missing glyphs: 15 wide
    text->setHorizontalAlignment(ALIGN_CENTER);
    text->setVerticalAlignment(ALIGN_CENTER);
    text->updateBounds();
    EXPECT_EQ(text->getBounds().left, 93.0f);
    EXPECT_EQ(text->getBounds().top, 46.0f);
    EXPECT_EQ(text->getBounds().right, 108.0f);
}

TEST_F(SimpleTextTest, WithoutAFontTheBoundsAreEmpty)
{
    text->setFont(font);
    text->setText("aaaa");
    text->updateBounds();
    text->setFont(nullptr);
    text->setText("whatever");
    text->updateBounds();
    const engine::Rect<float>& b = text->getBounds();
    EXPECT_EQ(b.left, 0.0f);
    EXPECT_EQ(b.top, 0.0f);
    EXPECT_EQ(b.right, 0.0f);
    EXPECT_EQ(b.bottom, 0.0f);
    EXPECT_EQ(text->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
}

TEST_F(SimpleTextTest, SetTextMarksTheBoundsDirty)
{
    text->updateBounds();
    ASSERT_EQ(text->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    text->setText("a");
    EXPECT_NE(text->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
    EXPECT_EQ(text->getText(), "a");
}

TEST_F(SimpleTextTest, DrawsCentredTextWhereItsBoundsAre)
{
    text->setFont(font);
    text->setText("aaaa");
    text->setHorizontalAlignment(ALIGN_CENTER);
    text->setVerticalAlignment(ALIGN_CENTER);
    draw();
    const auto& calls = dc->calls();
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].surface, image.get());
        EXPECT_FLOAT_EQ(calls[i].state.position.x + calls[i].at.x, 80.0f + 10.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(calls[i].state.position.y + calls[i].at.y, 45.0f);
        EXPECT_EQ(calls[i].state.getField(engine::DrawState::HALIGN_MASK, engine::DrawState::HALIGN_SHIFT),
            static_cast<uint32_t>(ALIGN_CENTER));
    }
}

TEST_F(SimpleTextTest, EmptyOrHiddenTextDrawsNothing)
{
    text->setFont(font);
    draw();
    EXPECT_TRUE(dc->calls().empty());

    text->setText("aa");
    text->setVisible(false);
    draw();
    EXPECT_TRUE(dc->calls().empty());

    text->setVisible(true);
    draw();
    EXPECT_EQ(dc->calls().size(), 2u);
}

} // namespace
