#include "KorvoShared/EditBox.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "WidgetTestSupport.h"
#include "support/TypedKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Vector2;

// An edit box over a font of 10-pixel characters, its input enabled.
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::addFont(e, "f", 10, 20);
        e.addImage("bg.png", 200, 24);
        e.addImage("cursor.png", 2, 20);
        box = new EditBox;
        box->setImages("bg.png", "cursor.png", widgettest::fontName("f"));
        box->setTextOffset(Vector2<float>(4, 2));
        box->setCursorOffset(Vector2<float>(3, 2));
        box->setBlinkTime(0.5f);
        box->setMaxLength(12);
        box->enableInput();
    }

    void type(const std::string& text)
    {
        for (char ch : text)
            e.m_charSignal.emit(ch);
    }
    void key(int code) { e.m_keyDownSignal.emit(code); }
    void frame(float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        box->update(&ctx);
    }
    float cursorX() const { return box->getCursor()->getX(); }

    testsupport::TestEngine e;
    RefPtr<EditBox> box;
};

TEST_F(EditBoxTest, TypingInsertsAtTheCursorPlacedByTextWidth)
{
    ASSERT_EQ(box->getChildren().size(), 3u);
    EXPECT_EQ(box->getChildren()[1], box->getTextItem());
    EXPECT_EQ(box->getChildren()[2], box->getCursor());
    EXPECT_EQ(box->getTextItem()->getPosition(), Vector2<float>(4, 2));
    EXPECT_EQ(box->getCursor()->getPosition(), Vector2<float>(3, 2));

    type("abc");
    key(EditBox::KEY_LEFT);
    type("x");
    EXPECT_EQ(box->getText(), "abxc");
    EXPECT_EQ(box->getTextItem()->getString(), "abxc");
    EXPECT_EQ(box->getCursorPos(), 3u);
    EXPECT_EQ(box->getCursor()->getPosition(), Vector2<float>(33, 2));
    EXPECT_EQ(box->getClassName(), "EditBox");
}

TEST_F(EditBoxTest, KeyTableEditsAndMovesTheCursor)
{
    struct Case {
        const char* what;
        const char* start;
        int keys[3];
        const char* text;
        unsigned cursor;
    };
    // The text is typed first, so the cursor starts at its end.
    const Case cases[] = {
        { "backspace", "abc", { 8, 0, 0 }, "ab", 2 },
        { "backspace at 0", "abc", { 36, 8, 0 }, "abc", 0 },
        { "delete at end", "abc", { 46, 0, 0 }, "abc", 3 },
        { "home then delete", "abc", { 36, 46, 0 }, "bc", 0 },
        { "end then backspace", "abc", { 36, 35, 8 }, "ab", 2 },
        { "left stops at 0", "ab", { 37, 37, 37 }, "ab", 0 },
        { "right stops at the end", "ab", { 36, 39, 39 }, "ab", 2 },
        { "right then right past the end", "ab", { 37, 39, 39 }, "ab", 2 },
        { "V only restarts the blink", "ab", { 86, 0, 0 }, "ab", 2 },
        { "unknown keys do nothing", "ab", { 13, 27, 65 }, "ab", 2 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        box->setText("");
        type(k.start);
        for (int code : k.keys) {
            if (code)
                key(code);
        }
        EXPECT_EQ(box->getText(), k.text);
        EXPECT_EQ(box->getTextItem()->getString(), k.text);
        EXPECT_EQ(box->getCursorPos(), k.cursor);
        EXPECT_EQ(cursorX(), 3.0f + 10.0f * static_cast<float>(k.cursor));
    }
}

// Keys as the SDL driver sends them: the translated code, then the typed
// character.
TEST_F(EditBoxTest, SdlKeysThroughTheDriverTranslation)
{
    const auto press = [this](SDLKey sym, char ch) {
        key(sdldriver::translateKey(sym));
        e.m_charSignal.emit(ch);
    };
    // An ASCII key's SDL symbol is its unshifted character.
    for (char c : std::string("v1.2a#$&'(b"))
        press(static_cast<SDLKey>(c), c);
    EXPECT_EQ(box->getText(), "v1.2a#$&'(b");
    EXPECT_EQ(box->getCursorPos(), 11u);

    press(SDLK_HOME, 0);
    EXPECT_EQ(box->getCursorPos(), 0u);
    press(SDLK_DELETE, 127);
    EXPECT_EQ(box->getText(), "1.2a#$&'(b");
    press(SDLK_RIGHT, 0);
    press(SDLK_PERIOD, '.');
    EXPECT_EQ(box->getText(), "1..2a#$&'(b");
    EXPECT_EQ(box->getCursorPos(), 2u);
    press(SDLK_END, 0);
    press(SDLK_BACKSPACE, 8);
    EXPECT_EQ(box->getText(), "1..2a#$&'(");
    EXPECT_EQ(box->getCursorPos(), 10u);
}

// The real engine's event handling, on a keyboard where every character is
// on a key of its own: SDL gives such a key the character's code as its
// symbol ('%' is 37, Left's code), and each character is typed where the
// cursor stands, never moving it first.
TEST(EditBoxThroughTheEngine, EveryPrintableCharacterIsTypedAsItself)
{
    sdldriver::EngineImpl engine;
    RefPtr<EditBox> box = new EditBox;
    box->setMaxLength(200);
    box->enableInput();
    for (const char* text : { "%s%n", "100%", "%%d", "(a#b$c&d'e.f)" }) {
        SCOPED_TRACE(text);
        box->setText("");
        for (const char* at = text; *at; ++at) {
            testsupport::typeKeys(engine, std::string(1, *at));
            EXPECT_EQ(box->getCursorPos(), static_cast<uint32_t>(at - text + 1));
        }
        EXPECT_EQ(box->getText(), text);
    }

    std::string printable;
    for (char ch = 32; ch < 127; ++ch)
        printable += ch;
    box->setText("");
    testsupport::typeKeys(engine, printable);
    EXPECT_EQ(box->getText(), printable);
    EXPECT_EQ(box->getCursorPos(), printable.size());
    box->disableInput();
}

struct FullCounter : sigslot::HasSlots {
    void onFull() { ++count; }
    int count = 0;
};

TEST_F(EditBoxTest, MaximumLengthAndPrintableCharactersOnly)
{
    FullCounter full;
    box->m_fullSignal.connect(&full, &FullCounter::onFull);
    type("abcdefghijkl");
    EXPECT_EQ(full.count, 0);
    type("m");
    EXPECT_EQ(box->getText(), "abcdefghijkl");
    // The owner hears of a character that did not fit, not of other keys.
    EXPECT_EQ(full.count, 1);
    type("\t");
    key(EditBox::KEY_LEFT);
    key(EditBox::KEY_END);
    EXPECT_EQ(full.count, 1);
    key(EditBox::KEY_BACKSPACE);
    EXPECT_EQ(box->getText(), "abcdefghijk");
    type("\t\n");
    type(std::string(1, static_cast<char>(0xE9)));
    type(std::string(1, static_cast<char>(127)));
    type(std::string(1, static_cast<char>(31)));
    EXPECT_EQ(box->getText(), "abcdefghijk");
    type("~");
    EXPECT_EQ(box->getText(), "abcdefghijk~");

    box->setText("");
    type(" ");
    EXPECT_EQ(box->getText(), " ");
}

TEST_F(EditBoxTest, CursorBlinksAndEveryHandledKeyShowsIt)
{
    EXPECT_TRUE(box->isCursorShown());
    frame(0.25f);
    frame(0.25f);
    EXPECT_TRUE(box->isCursorShown()); // not below 0 yet
    frame(0.01f);
    EXPECT_FALSE(box->isCursorShown());
    frame(0.49f);
    EXPECT_FALSE(box->isCursorShown());
    frame(0.02f);
    EXPECT_TRUE(box->isCursorShown());
    frame(0.51f);
    EXPECT_FALSE(box->isCursorShown());

    key(EditBox::KEY_BACKSPACE); // nothing to delete, still shows the cursor
    EXPECT_TRUE(box->isCursorShown());
    frame(0.4f);
    key(EditBox::KEY_DELETE); // and restarts the half-second
    frame(0.4f);
    EXPECT_TRUE(box->isCursorShown());
    frame(0.2f);
    EXPECT_FALSE(box->isCursorShown());
    key(13); // not handled
    EXPECT_FALSE(box->isCursorShown());
    type("a");
    EXPECT_TRUE(box->isCursorShown());
}

TEST_F(EditBoxTest, KeysReachTheBoxOnlyWhileInputIsEnabled)
{
    box->enableInput(); // a second time: still one connection
    type("a");
    EXPECT_EQ(box->getText(), "a");
    EXPECT_NE(box->getFlags() & engine::COMPONENT_MODIFIERS, 0u);

    box->disableInput();
    EXPECT_FALSE(box->isCursorShown());
    EXPECT_EQ(box->getFlags() & engine::COMPONENT_MODIFIERS, 0u);
    type("b");
    key(EditBox::KEY_BACKSPACE);
    e.m_keyRepeatSignal.emit(EditBox::KEY_BACKSPACE, 3);
    EXPECT_EQ(box->getText(), "a");
    box->disableInput();

    box->enableInput();
    EXPECT_TRUE(box->isCursorShown());
    type("bcd");
    e.m_keyRepeatSignal.emit(EditBox::KEY_LEFT, 2);
    EXPECT_EQ(box->getCursorPos(), 2u);
    e.m_keyRepeatSignal.emit(EditBox::KEY_BACKSPACE, 0);
    e.m_keyRepeatSignal.emit(EditBox::KEY_BACKSPACE, -4);
    EXPECT_EQ(box->getText(), "abcd");
}

TEST_F(EditBoxTest, SetTextKeepsTheFirstCharactersAndPullsTheCursorBack)
{
    type("abcdefgh");
    box->setText("0123456789abcdef");
    EXPECT_EQ(box->getText(), "0123456789ab");
    EXPECT_EQ(box->getCursorPos(), 8u); // still inside the text
    box->setText("xyz");
    EXPECT_EQ(box->getCursorPos(), 3u);
    EXPECT_EQ(cursorX(), 33.0f);
    EXPECT_EQ(box->getTextItem()->getString(), "xyz");
    box->setAction("name");
    EXPECT_EQ(box->getAction(), "name");
}

TEST_F(EditBoxTest, MissingResourcesLeaveEmptyParts)
{
    RefPtr<EditBox> bare = new EditBox;
    bare->setImages("nope.png", "nope.png", "fonts/nope.xml");
    ASSERT_EQ(bare->getChildren().size(), 3u);
    EXPECT_EQ(bare->getCursor()->getSurface(), nullptr);
    bare->setCursorOffset(Vector2<float>(7, 7)); // no font: the cursor stays
    bare->enableInput();
    type("ab");
    EXPECT_EQ(bare->getText(), "ab");
    EXPECT_EQ(bare->getCursor()->getX(), 0.0f);
    bare->disableInput();
}

} // namespace
