#include "KorvoShared/TextItem.h"

#include "Korvo/Container.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using widgettest::TextLogContext;
using Op = testsupport::RecordingDrawContext::Op;

// Text items in a container, over a font of 10-pixel characters and
// 20-pixel lines.
class TextItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::addFont(e, "f", 10, 20);
        root = new engine::Container;
    }

    TextItem* item(const std::string& text, float x = 100, float y = 50)
    {
        auto* t = new TextItem;
        root->addChild(t);
        t->setFont(widgettest::fontName("f"));
        t->setPosition(x, y);
        t->setString(text);
        return t;
    }

    testsupport::TestEngine e;
    RefPtr<engine::Container> root;
    TextLogContext dc;
};

TEST_F(TextItemTest, SplitsLinesAtBackslashNOnly)
{
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        { "one\\ntwo", { "one", "two" } },
        { "one\ntwo", { "one\ntwo" } },
        { "", { "" } },
        { "word\\n", { "word", "" } },
        { "a\\n\\nb", { "a", "", "b" } },
        { "\\nlead", { "", "lead" } },
        { "back\\slash", { "back\\slash" } },
        { "\\\\n", { "\\", "" } },
    };
    RefPtr<TextItem> t = new TextItem;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        t->setString(k.text);
        EXPECT_EQ(t->getLines(), k.lines);
        EXPECT_EQ(t->getString(), k.text);
    }
}

// Lines laid out by the caller are drawn as given, a backslash and an 'n'
// inside one included, and the bounds hold every line.
TEST_F(TextItemTest, LinesGivenWholeAreKeptAsTheyAre)
{
    TextItem* t = item("before");
    t->setLines({ "C:\\new", "two" });
    EXPECT_EQ(t->getLines(), (Lines { "C:\\new", "two" }));
    EXPECT_EQ(t->getString(), "C:\\new\\ntwo");
    const engine::Rect<float>& b = t->getBounds();
    EXPECT_EQ(
        (std::vector<float> { b.left, b.top, b.right, b.bottom }), (std::vector<float> { 100, 50, 160, 90 }));
    t->setLines({});
    EXPECT_EQ(t->getLines(), Lines { "" });
    EXPECT_EQ(t->getString(), "");
}

TEST_F(TextItemTest, FormatsNumbersWithThousandsCommasAndZeroFill)
{
    RefPtr<TextItem> t = new TextItem;
    struct Number {
        int32_t value;
        const char* prefix;
        const char* text;
    };
    const Number numbers[] = {
        { 1000000, "x", "x1,000,000" },
        { 999, "x", "x999" },
        { 1234, "", "1,234" },
        { 0, "Score: ", "Score: 0" },
        { -1234, "", "-1,234" },
        { -999, "", "-999" },
        { INT_MIN, "", "-2,147,483,648" },
        { INT_MAX, "", "2,147,483,647" },
        { 1234567, "a\\nb", "a\\nb1,234,567" },
    };
    for (const Number& k : numbers) {
        SCOPED_TRACE(k.text);
        t->setNumber(k.value, k.prefix);
        EXPECT_EQ(t->getString(), k.text);
        EXPECT_EQ(t->getLines(), Lines { k.text }); // never split
    }

    struct Padded {
        uint32_t value;
        int style;
        const char* text;
    };
    const Padded padded[] = {
        { 5, 2, "000,000,005" },
        { 1234, 1, "001,234" },
        { 1234, 3, "000,000,001,234" },
        { 4294967295u, 3, "004,294,967,295" },
        { 1234, 0, "1,234" },
        { 1234, 7, "1,234" },
        { 123, 0, "123" },
        { 1234567, 1, "1,234,567" },
        { 4294967295u, 0, "4,294,967,295" },
    };
    for (const Padded& k : padded) {
        SCOPED_TRACE(k.text);
        t->setNumberPadded(k.value, k.style);
        EXPECT_EQ(t->getString(), k.text);
        EXPECT_EQ(t->getLines(), Lines { k.text });
    }
}

TEST_F(TextItemTest, FormatsClockReadings)
{
    struct Case {
        int32_t seconds;
        bool hours;
        const char* text;
    };
    const Case cases[] = {
        { 0, false, "0:00" },
        { 7, false, "0:07" },
        { 59, false, "0:59" },
        { 60, false, "01:00" },
        { 307, false, "05:07" },
        { 3599, false, "59:59" },
        { 3600, false, "1:00:00" },
        { 3909, false, "1:05:09" },
        { 42, true, "0:00:42" },
        { 123, true, "0:02:03" },
        { 36000, false, "10:00:00" },
        { -5, false, "0:00" },
    };
    RefPtr<TextItem> t = new TextItem;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seconds);
        t->setTime(k.seconds, k.hours);
        EXPECT_EQ(t->getString(), k.text);
        EXPECT_EQ(t->getLines(), Lines { k.text });
    }
}

TEST_F(TextItemTest, BoundsFollowBothAlignments)
{
    struct Case {
        int x, y;
        engine::Rect<float> bounds;
    };
    // Lines 40 and 60 wide, 20 high, anchored at (100, 50).
    const Case cases[] = {
        { ALIGN_LEFT, ALIGN_TOP, { 100, 50, 160, 90 } },
        { ALIGN_CENTER, ALIGN_TOP, { 70, 50, 130, 90 } },
        { ALIGN_RIGHT, ALIGN_TOP, { 40, 50, 100, 90 } },
        { ALIGN_LEFT, ALIGN_MIDDLE, { 100, 30, 160, 70 } },
        { ALIGN_CENTER, ALIGN_MIDDLE, { 70, 30, 130, 70 } },
        { ALIGN_RIGHT, ALIGN_MIDDLE, { 40, 30, 100, 70 } },
        { ALIGN_LEFT, ALIGN_BOTTOM, { 100, 10, 160, 50 } },
        { ALIGN_CENTER, ALIGN_BOTTOM, { 70, 10, 130, 50 } },
        { ALIGN_RIGHT, ALIGN_BOTTOM, { 40, 10, 100, 50 } },
    };
    TextItem* t = item("abcd\\nabcdef");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        t->setXAlign(k.x);
        t->setYAlign(k.y);
        EXPECT_NE(t->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        t->updateBounds();
        EXPECT_EQ(t->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY, 0u);
        const engine::Rect<float>& b = t->getBounds();
        EXPECT_EQ(b.left, k.bounds.left);
        EXPECT_EQ(b.top, k.bounds.top);
        EXPECT_EQ(b.right, k.bounds.right);
        EXPECT_EQ(b.bottom, k.bounds.bottom);
    }
}

TEST_F(TextItemTest, TextSettersRecomputeBoundsAtOnce)
{
    TextItem* t = item("abc");
    EXPECT_EQ(t->getBounds().right, 130.0f);
    t->setString("");
    EXPECT_EQ(t->getBounds().getWidth(), 0.0f);
    EXPECT_EQ(t->getBounds().getHeight(), 20.0f); // one empty line
    t->setNumber(1000, "");
    EXPECT_EQ(t->getBounds().getWidth(), 50.0f); // "1,000"
    t->setTime(3909, false);
    EXPECT_EQ(t->getBounds().getWidth(), 70.0f);

    RefPtr<TextItem> fontless = new TextItem;
    fontless->setPosition(5, 5);
    fontless->setString("abc");
    EXPECT_TRUE(fontless->getBounds().isEmpty());
    EXPECT_EQ(fontless->getBounds().left, 0.0f);
}

TEST_F(TextItemTest, ShadowIsDrawnFirstBlackAndFadedUnderTheText)
{
    TextItem* t = item("hi");
    t->setAlpha(0.8f);
    t->setStyle(t->getStyle() | TEXT_SHADOW);
    root->draw(&dc);
    ASSERT_EQ(dc.texts.size(), 2u);
    const TextLogContext::Text& shadow = dc.texts[0];
    EXPECT_EQ(shadow.text, "hi");
    EXPECT_FLOAT_EQ(shadow.state.alpha, 0.4f);
    EXPECT_EQ(shadow.state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT),
        static_cast<uint32_t>(engine::COLORMODE_TINT));
    EXPECT_EQ(shadow.state.color.red, -1.0f);
    EXPECT_EQ(shadow.state.color.green, -1.0f);
    EXPECT_EQ(shadow.state.color.blue, -1.0f);
    EXPECT_EQ(shadow.at, engine::Vector2<float>(102, 52));
    const TextLogContext::Text& text = dc.texts[1];
    EXPECT_FLOAT_EQ(text.state.alpha, 0.8f);
    EXPECT_EQ(text.state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT), 0u);
    EXPECT_EQ(text.at, engine::Vector2<float>(100, 50));

    dc.texts.clear();
    t->setShadow(0.25f, engine::Vector2<float>(-3, 4));
    root->draw(&dc);
    ASSERT_EQ(dc.texts.size(), 2u);
    EXPECT_FLOAT_EQ(dc.texts[0].state.alpha, 0.2f);
    EXPECT_EQ(dc.texts[0].at, engine::Vector2<float>(97, 54));

    dc.texts.clear();
    t->setStyle(0);
    root->draw(&dc);
    EXPECT_EQ(dc.texts.size(), 1u);
}

TEST_F(TextItemTest, LinesStackDownFromTheAlignedAnchor)
{
    struct Case {
        int yAlign;
        float firstY;
    };
    const Case cases[] = { { ALIGN_TOP, 50 }, { ALIGN_MIDDLE, 30 }, { ALIGN_BOTTOM, 10 } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.yAlign);
        dc.texts.clear();
        root->removeAllChildren();
        TextItem* t = item("a\\nbb\\nccc");
        t->setXAlign(ALIGN_RIGHT);
        t->setYAlign(k.yAlign);
        root->draw(&dc);
        ASSERT_EQ(dc.texts.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(dc.texts[i].at, engine::Vector2<float>(100, k.firstY + 20.0f * static_cast<float>(i)));
            EXPECT_EQ(
                dc.texts[i].state.getField(engine::DrawState::HALIGN_MASK, engine::DrawState::HALIGN_SHIFT),
                static_cast<uint32_t>(ALIGN_RIGHT));
            EXPECT_EQ(
                dc.texts[i].state.getField(engine::DrawState::VALIGN_MASK, engine::DrawState::VALIGN_SHIFT),
                static_cast<uint32_t>(k.yAlign));
        }
    }
}

TEST_F(TextItemTest, StrikethroughThenUnderlineUnderEachLine)
{
    // Line height 21, so that the integer half (10) shows.
    widgettest::addFont(e, "g", 10, 21);
    struct Case {
        int xAlign, yAlign;
        float left, strikeY, underY;
    };
    // The line "abcd" is 40 wide.
    const Case cases[] = {
        { ALIGN_LEFT, ALIGN_TOP, 0, 10, 21 },
        { ALIGN_CENTER, ALIGN_MIDDLE, -20, 0, 10 },
        { ALIGN_RIGHT, ALIGN_BOTTOM, -40, -10, 0 },
        { ALIGN_CENTER, ALIGN_TOP, -20, 10, 21 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.xAlign) + "," + std::to_string(k.yAlign));
        dc.clear();
        root->removeAllChildren();
        TextItem* t = item("abcd");
        t->setFont(widgettest::fontName("g"));
        t->setXAlign(k.xAlign);
        t->setYAlign(k.yAlign);
        t->setStyle(TEXT_UNDERLINE | TEXT_STRIKETHROUGH);
        root->draw(&dc);
        ASSERT_EQ(dc.calls().size(), 2u);
        const auto& strike = dc.calls()[0];
        const auto& under = dc.calls()[1];
        EXPECT_EQ(strike.op, Op::Line);
        EXPECT_EQ(strike.at, engine::Vector2<float>(k.left, k.strikeY));
        EXPECT_EQ(strike.to, engine::Vector2<float>(k.left + 40, k.strikeY));
        EXPECT_EQ(under.at, engine::Vector2<float>(k.left, k.underY));
        EXPECT_EQ(under.to, engine::Vector2<float>(k.left + 40, k.underY));
        EXPECT_EQ(under.state.position, engine::Vector2<float>(100, 50));
    }

    // Both follow each line, and are part of the shadow.
    dc.clear();
    root->removeAllChildren();
    TextItem* t = item("ab\\nabcdef");
    t->setStyle(TEXT_UNDERLINE | TEXT_SHADOW);
    root->draw(&dc);
    ASSERT_EQ(dc.calls().size(), 4u);
    EXPECT_EQ(dc.calls()[0].state.position, engine::Vector2<float>(102, 52));
    EXPECT_EQ(dc.calls()[0].to.x, 20.0f);
    EXPECT_EQ(dc.calls()[1].state.position, engine::Vector2<float>(102, 72));
    EXPECT_EQ(dc.calls()[1].to.x, 60.0f);
    EXPECT_EQ(dc.calls()[3].state.position, engine::Vector2<float>(100, 70));
}

TEST_F(TextItemTest, DrawsNothingWhenEmptyHiddenOrWithoutFont)
{
    TextItem* empty = item("");
    empty->setStyle(TEXT_UNDERLINE);
    TextItem* hidden = item("x");
    hidden->setVisible(false);
    empty->draw(&dc);
    hidden->draw(&dc);
    RefPtr<TextItem> fontless = new TextItem;
    fontless->setString("abc");
    fontless->draw(&dc);
    EXPECT_TRUE(dc.texts.empty());
    EXPECT_TRUE(dc.calls().empty());
    EXPECT_EQ(fontless->getClassName(), "TextItem");
    EXPECT_EQ(fontless->getFlags(), engine::COMPONENT_DRAWABLE);
}

} // namespace
