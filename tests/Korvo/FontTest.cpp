#include "Korvo/Font.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "support/RecordingDrawContext.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using engine::Font;
using engine::Rect;
using namespace testsupport;

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.setUsePlainFiles(true);
        e.addImage("img/font.png", 100, 40);
        e.addImage("img/other.png", 50, 40);
    }

    // A font read from XML with the given body after the font element.
    RefPtr<Font> loadFont(const std::string& fontAttributes, const std::string& glyphs)
    {
        e.addFile("fonts/test.xml",
            "<font face='Test' image='img/font.png' " + fontAttributes + ">" + glyphs + "</font>");
        RefPtr<Font> font = new Font(&e);
        font->load("fonts/test.xml");
        return font;
    }

    static std::string glyph(int ch, int a, int b, int c)
    {
        return "<glyph char='" + std::to_string(ch) + "' a='" + std::to_string(a) + "' b='"
            + std::to_string(b) + "' c='" + std::to_string(c) + "'/>";
    }

    TestEngine e;
};

TEST_F(FontTest, GlyphsArePackedInRowsInDocumentOrder)
{
    RefPtr<Font> font = loadFont("height='10' gap='1'",
        glyph('A', 0, 30, 0) + glyph('B', 0, 30, 0) + glyph('C', 0, 30, 0) + glyph('D', 0, 30, 0)
            + glyph('E', 0, 0, 0) + glyph('F', 0, 96, 0));
    struct Case {
        char ch;
        Rect<int> rect;
    };
    const Case cases[] = {
        { 'A', { 1, 1, 31, 11 } }, { 'B', { 33, 1, 63, 11 } }, { 'C', { 65, 1, 95, 11 } },
        { 'D', { 1, 13, 31, 23 } }, // 30 + 96 + 2 > 100: a new row
        { 'E', { 33, 13, 33, 23 } }, // b = 0: an empty rectangle
        { 'F', { 1, 25, 97, 35 } }, // 96 + 34 + 2 > 100, and 96 + 0 + 2 fits a fresh row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        const Rect<int>& r = font->getGlyphRect(c.ch);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
    EXPECT_TRUE(font->hasGlyph('D'));
    EXPECT_FALSE(font->hasGlyph('E'));
    EXPECT_FALSE(font->hasGlyph('Z'));
    EXPECT_TRUE(font->getGlyphRect('Z').isEmpty());

    // addGlyph goes on from the same cursor and answers the cell width.
    EXPECT_EQ(font->addGlyph('G', 0, 20, 0), 22);
    EXPECT_EQ(font->getGlyphRect('G').left, 1);
    EXPECT_EQ(font->getGlyphRect('G').top, 37);
}

TEST_F(FontTest, GlyphWiderThanTheImageStillGetsItsRectangle)
{
    RefPtr<Font> font = loadFont("height='4'",
        glyph('W', 0, 150, 0) + glyph('X', 0, 10, 0) + glyph('Y', 0, 90, 0) + glyph('Z', 0, 1, 0));
    EXPECT_EQ(font->getGlyphRect('W').left, 0);
    EXPECT_EQ(font->getGlyphRect('W').right, 150);
    EXPECT_EQ(font->getGlyphRect('W').top, 4); // the row test came first
    EXPECT_EQ(font->getGlyphRect('X').top, 8);
    // Filling the row exactly still fits; one more pixel does not.
    EXPECT_EQ(font->getGlyphRect('Y').left, 10);
    EXPECT_EQ(font->getGlyphRect('Y').top, 8);
    EXPECT_EQ(font->getGlyphRect('Z').top, 12);
}

TEST_F(FontTest, WidthsAndBearingsLessTheOverlaps)
{
    RefPtr<Font> font = loadFont(
        "height='20' spaceWidth='5' leftOverlap='1' rightOverlap='2' topOverlap='3' bottomOverlap='2'",
        glyph('a', 1, 8, 1) + glyph(233, 1, 8, 1));
    EXPECT_EQ(font->getCharWidth('a'), 7);
    EXPECT_EQ(font->getLeftBearing('a'), 0);
    EXPECT_EQ(font->getAdvance('a'), 7);
    EXPECT_EQ(font->getTextWidth("aaa"), 21);
    EXPECT_EQ(font->getTextWidth(""), 0);
    // Missing glyphs measure the space width, high codes included.
    const char text[] = { 'a', ' ', static_cast<char>(200), static_cast<char>(233), '\0' };
    EXPECT_EQ(font->getCharWidth(static_cast<char>(200)), 5);
    EXPECT_EQ(font->getCharWidth(static_cast<char>(233)), 7);
    EXPECT_EQ(font->getTextWidth(text), 7 + 5 + 5 + 7);

    EXPECT_EQ(font->getHeight(), 20);
    EXPECT_EQ(font->getSpaceWidth(), 5);
    EXPECT_EQ(font->getLineHeight(), 15);
    EXPECT_EQ(font->getTopOffset(), -3);
}

TEST_F(FontTest, CharacterCodesOutsideAByteChangeNothing)
{
    RefPtr<Font> font = loadFont("height='10' gap='1' spaceWidth='4'",
        glyph(300, 1, 30, 1) + glyph(-1, 1, 30, 1) + glyph('<', 0, 10, 0));
    // 300 must not wrap around to 44.
    EXPECT_FALSE(font->hasGlyph(static_cast<char>(300 & 0xFF)));
    EXPECT_FALSE(font->hasGlyph(static_cast<char>(255)));
    EXPECT_EQ(font->getCharWidth('<'), 10);
    // Nothing was packed before it.
    EXPECT_EQ(font->getGlyphRect('<').left, 1);
}

TEST_F(FontTest, AttributesDefaultToZeroAndOtherElementsAreIgnored)
{
    RefPtr<Font> font = loadFont("", "<kerning a='3'/><glyph char='65' b='6'/><glyph/>");
    EXPECT_EQ(font->getHeight(), 0);
    EXPECT_EQ(font->getSpaceWidth(), 0);
    EXPECT_EQ(font->getCharWidth('A'), 0); // height 0: an empty rectangle
    EXPECT_EQ(font->getGlyphRect('A').right, 6);
    EXPECT_EQ(font->getGlyphRect('\0').left, 6); // char 0 by default, packed after 'A'
}

TEST_F(FontTest, ImageComesFromTheEngineCacheAndIsHeldUntilTheFontGoes)
{
    RefPtr<Font> font = loadFont("height='10'", "");
    engine::Surface* image = e.findImage("img/font.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(font->getImage(), image);
    EXPECT_EQ(image->getRefCount(), 2);
    e.clearImageCache();
    EXPECT_EQ(e.findImage("img/font.png"), image);
    font = nullptr;
    EXPECT_EQ(image->getRefCount(), 1);
}

TEST_F(FontTest, LaterFontElementReplacesTheImageAndRestartsPacking)
{
    e.addFile("fonts/two.xml",
        "<r><font image='img/font.png' height='10'/>" + glyph('A', 0, 40, 0)
            + "<font image='img/other.png' height='10'/>" + glyph('B', 0, 40, 0) + glyph('C', 0, 40, 0)
            + "</r>");
    RefPtr<Font> font = new Font(&e);
    font->load("fonts/two.xml");
    EXPECT_EQ(font->getImage(), e.findImage("img/other.png"));
    EXPECT_EQ(e.findImage("img/font.png")->getRefCount(), 1);
    EXPECT_EQ(font->getGlyphRect('B').left, 0);
    EXPECT_EQ(font->getGlyphRect('C').top, 10); // 40 + 40 > 50
}

TEST_F(FontTest, LoadFromDiskStillTakesTheImageAsAResource)
{
    e.addFile("/abs/font.xml", "<font image='img/font.png' height='7'/>");
    RefPtr<Font> font = new Font(&e);
    font->loadFromDisk("/abs/font.xml");
    EXPECT_EQ(font->getHeight(), 7);
    EXPECT_EQ(font->getImage(), e.findImage("img/font.png"));
}

TEST_F(FontTest, BadDataIsAnException)
{
    struct Case {
        const char* what;
        const char* xml;
    };
    const Case cases[] = {
        { "malformed XML", "<font image='img/font.png'><glyph></font>" },
        { "missing image", "<font image='img/none.png' height='3'/>" },
        { "glyph before the font element", "<r><glyph char='65' b='3'/><font image='img/font.png'/></r>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.addFile("fonts/bad.xml", c.xml);
        RefPtr<Font> font = new Font(&e);
        EXPECT_THROW(font->load("fonts/bad.xml"), engine::Exception);
    }
    RefPtr<Font> font = new Font(&e);
    EXPECT_THROW(font->load("fonts/absent.xml"), engine::Exception);
    EXPECT_THROW(font->addGlyph('A', 0, 1, 0), engine::Exception);
    EXPECT_FALSE(font->hasGlyph('A'));
}

TEST_F(FontTest, HostileNumbersAreAnExceptionNotAnOverflow)
{
    struct Case {
        const char* what;
        std::string fontAttributes;
        std::string glyphs;
        const char* message;
    };
    // Rows of 3 x 65536 pixels: the cursor would pass the int's range after
    // about 11000 glyphs that each start a row.
    std::string rows;
    for (int i = 0; i < 11000; ++i)
        rows += glyph('A', 0, 65536, 0);
    const Case cases[] = {
        { "huge height", "height='2147483647'", "", "Font height out of range: 2147483647" },
        { "huge negative gap", "gap='-2147483648'", "", "Font gap out of range: -2147483648" },
        { "huge overlap", "bottomOverlap='70000'", "", "Font bottomOverlap out of range: 70000" },
        { "huge glyph width", "height='10'", glyph('A', 0, 2000000000, 0),
            "Font b out of range: 2000000000" },
        { "huge bearing", "height='10'", glyph('A', -2000000000, 5, 0), "Font a out of range: -2000000000" },
        { "cursor runs away", "height='65536' gap='65536'", rows,
            "Font glyphs packed beyond the coordinate range" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.addFile("fonts/hostile.xml",
            "<font image='img/font.png' " + c.fontAttributes + ">" + c.glyphs + "</font>");
        RefPtr<Font> font = new Font(&e);
        try {
            font->load("fonts/hostile.xml");
            ADD_FAILURE() << "no exception";
        } catch (const engine::Exception& ex) {
            EXPECT_STREQ(ex.what(), c.message);
        }
    }

    // The limits themselves are accepted, and a refused glyph changes nothing.
    RefPtr<Font> font
        = loadFont("height='65536' gap='-65536' spaceWidth='65536'", glyph('A', 65536, 65536, -65536));
    EXPECT_EQ(font->getCharWidth('A'), 65536);
    EXPECT_THROW(font->addGlyph('B', 0, 65537, 0), engine::Exception);
    EXPECT_FALSE(font->hasGlyph('B'));
    EXPECT_EQ(font->getCharWidth('B'), 65536);
}

TEST_F(FontTest, TextWidthStopsAtTheIntLimit)
{
    RefPtr<Font> font = loadFont("height='1' spaceWidth='65536'", glyph('W', 65536, 65536, 65536));
    EXPECT_EQ(font->getTextWidth(std::string(100, 'W').c_str()), 100 * 3 * 65536);
    EXPECT_EQ(font->getTextWidth(std::string(20000, 'W').c_str()), std::numeric_limits<int>::max());
    EXPECT_EQ(font->getTextWidth(std::string(40000, ' ').c_str()), std::numeric_limits<int>::max());
}

TEST_F(FontTest, EngineCachesFontsAndAFailedLoadCachesNothing)
{
    e.addFile("fonts/ok.xml", "<font image='img/font.png' height='10'/>");
    Font* font = e.getFont("fonts/ok.xml");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getHeight(), 10);
    EXPECT_EQ(e.getFont("fonts/ok.xml"), font);
    EXPECT_EQ(e.fontLoads, 1);

    e.addFile("fonts/bad.xml", "<font image='img/none.png'/>");
    EXPECT_THROW(e.getFont("fonts/bad.xml"), engine::Exception);
    e.addFile("fonts/bad.xml", "<font image='img/font.png'/>");
    EXPECT_NE(e.getFont("fonts/bad.xml"), nullptr);
    EXPECT_EQ(e.fontLoads, 3);
}

TEST_F(FontTest, DrawnTextCoversItsMeasuredWidth)
{
    RefPtr<Font> font = loadFont("height='10' gap='1' spaceWidth='4' leftOverlap='1' rightOverlap='1'",
        glyph('H', 2, 6, 1) + glyph('i', 1, 2, 1));
    RefPtr<RecordingDrawContext> dc = new RecordingDrawContext;
    dc->setFont(font);
    dc->drawText("Hi H", 10, 0);
    const auto& calls = dc->calls();
    ASSERT_EQ(calls.size(), 3u);
    // H: bearing 1, advance 6; i: bearing 0, advance 2; space 4; H again.
    EXPECT_FLOAT_EQ(calls[0].at.x, 11);
    EXPECT_FLOAT_EQ(calls[1].at.x, 17);
    EXPECT_FLOAT_EQ(calls[2].at.x, 24);
    EXPECT_EQ(calls[0].rect.left, font->getGlyphRect('H').left);
    EXPECT_EQ(calls[1].rect.left, font->getGlyphRect('i').left);
    EXPECT_EQ(calls[0].surface, font->getImage());
    EXPECT_EQ(font->getTextWidth("Hi H"), 7 + 2 + 4 + 7);
    // The last pen position: start + width.
    EXPECT_FLOAT_EQ(calls[2].at.x + font->getAdvance('H'), 10 + font->getTextWidth("Hi H"));
}

} // namespace
