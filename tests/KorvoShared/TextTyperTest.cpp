#include "KorvoShared/TextTyper.h"

#include "Korvo/UpdateContext.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;
using widgettest::TextLogContext;

// A typer over a font of 10-pixel characters and 20-pixel lines.
class TextTyperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::addFont(e, "f", 10, 20);
        typer = new TextTyper;
        typer->setFont(e.getFont(widgettest::fontName("f").c_str()));
        typer->setTypingParams(100.0f, 800.0f, 0.0f);
        typer->setIndents(0.0f, 0.0f);
    }

    void frame(float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        typer->update(&ctx);
    }

    bool updatesMasked() const { return (typer->getMask() & engine::COMPONENT_MODIFIERS) != 0; }

    // What a draw at (5, 7) puts where, relative to (5, 7).
    std::vector<std::pair<std::string, engine::Vector2<float>>> drawn()
    {
        TextLogContext dc;
        dc.setPosition(5, 7);
        typer->draw(&dc);
        std::vector<std::pair<std::string, engine::Vector2<float>>> out;
        for (const TextLogContext::Text& t : dc.texts)
            out.emplace_back(t.text, engine::Vector2<float>(t.at.x - 5, t.at.y - 7));
        return out;
    }

    testsupport::TestEngine e;
    RefPtr<TextTyper> typer;
};

using Drawn = std::vector<std::pair<std::string, engine::Vector2<float>>>;

TEST_F(TextTyperTest, TokensAreWordsSpacesAndLineBreaks)
{
    struct Case {
        const char* text;
        Tokens tokens;
    };
    const Case cases[] = {
        { "", { "" } },
        { "one two", { "one", " ", "two" } },
        { "a  b", { "a", " ", "", " ", "b" } },
        { "end ", { "end", " ", "" } },
        { "up\\ndown", { "up", "\n", "down" } },
        { "\\n", { "", "\n", "" } },
        { "a\\\\b\\.c", { "a\\b.c" } },
        { "trail\\", { "trail\\" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        typer->setText(k.text);
        EXPECT_EQ(typer->getTokens(), k.tokens);
    }
    typer->setText("");
    EXPECT_TRUE(typer->isDone());
    EXPECT_EQ(typer->getClassName(), "TextTyper");
}

TEST_F(TextTyperTest, EachStepRevealsTheCharactersItsFrameTimeCovers)
{
    typer->setText(std::string(200, 'a'));
    EXPECT_TRUE(updatesMasked());
    typer->start();
    EXPECT_FALSE(updatesMasked());
    frame(0.033f);
    EXPECT_EQ(typer->getRevealed(), 26);
    frame(0.033f);
    EXPECT_EQ(typer->getRevealed(), 52);

    // Slow typing: one character every fourth frame, the overshoot dropped.
    typer->setTypingParams(100.0f, 10.0f, 0.0f);
    typer->reset();
    typer->start();
    std::vector<int> revealed;
    for (int i = 0; i < 9; ++i) {
        frame(0.033f);
        revealed.push_back(typer->getRevealed());
    }
    EXPECT_EQ(revealed, (std::vector<int> { 1, 1, 1, 1, 2, 2, 2, 2, 3 }));
}

TEST_F(TextTyperTest, TypingHaltsAfterEachFullStop)
{
    typer->setTypingParams(1000.0f, 800.0f, 0.5f);
    typer->setText("One. Two. " + std::string(300, 'x'));
    typer->start();
    frame(0.125f); // would reveal 100
    EXPECT_EQ(typer->getRevealed(), 4);
    for (int i = 0; i < 4; ++i)
        frame(0.125f); // the half second runs down to exactly 0
    EXPECT_EQ(typer->getRevealed(), 4);
    frame(0.125f);
    EXPECT_EQ(typer->getRevealed(), 9);
    for (int i = 0; i < 5; ++i)
        frame(0.125f);
    EXPECT_EQ(typer->getRevealed(), 109);
    frame(0.125f);
    frame(0.125f);
    frame(0.125f);
    EXPECT_TRUE(typer->isDone());
    EXPECT_TRUE(updatesMasked());
    typer->start(); // nothing left: stays idle
    EXPECT_TRUE(updatesMasked());
}

TEST_F(TextTyperTest, StopPausesAndRevealAllFinishes)
{
    typer->setText("abc def");
    typer->start();
    typer->stop();
    EXPECT_TRUE(updatesMasked());
    typer->revealAll();
    EXPECT_TRUE(typer->isDone());
    EXPECT_EQ(drawn(), (Drawn { { "abc", { 0, 0 } }, { " ", { 30, 0 } }, { "def", { 40, 0 } } }));
    typer->reset();
    EXPECT_EQ(typer->getRevealed(), 0);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(TextTyperTest, WrapsWordByWord)
{
    struct Case {
        const char* what;
        const char* text;
        float firstIndent, indent;
        int revealed; // -1: all
        Drawn drawn;
    };
    const Case cases[] = {
        { "a word moves whole to the next line", "aaaa bbbb cccc", 0, 0, -1,
            { { "aaaa", { 0, 0 } }, { " ", { 40, 0 } }, { "bbbb", { 50, 0 } }, { " ", { 90, 0 } },
                { "cccc", { 0, 20 } } } },
        { "a space that would start a line is swallowed", "aaaaaaaaaa bbbbb", 0, 0, -1,
            { { "aaaaaaaaaa", { 0, 0 } }, { "bbbbb", { 0, 20 } } } },
        { "a word wider than the line is an ellipsis", "a wwwwwwwwwwwww b", 0, 0, -1,
            { { "a", { 0, 0 } }, { " ", { 10, 0 } }, { "...", { 20, 0 } }, { " ", { 50, 0 } },
                { "b", { 60, 0 } } } },
        { "the ellipsis counts the whole word", "a wwwwwwwwwwwww b", 0, 0, 16,
            { { "a", { 0, 0 } }, { " ", { 10, 0 } }, { "...", { 20, 0 } }, { " ", { 50, 0 } } } },
        { "a partly typed word keeps its place", "aaaa bbbb", 0, 0, 7,
            { { "aaaa", { 0, 0 } }, { " ", { 40, 0 } }, { "bb", { 50, 0 } } } },
        { "line breaks start at the later indent", "ab\\ncd", 25, 15, -1,
            { { "ab", { 25, 0 } }, { "cd", { 15, 20 } } } },
        { "wrapped lines start at the later indent", "aaaaaaa bbbb", 25, 15, -1,
            { { "aaaaaaa", { 25, 0 } }, { "bbbb", { 15, 20 } } } },
        // 90 pixels fit the line but never behind the 30-pixel indent: the
        // word is placed on the fresh line instead of wrapping for ever.
        { "a word that fits no indented line is placed anyway", "x aaaaaaaaa y", 0, 30, -1,
            { { "x", { 0, 0 } }, { " ", { 10, 0 } }, { "aaaaaaaaa", { 30, 20 } }, { "y", { 30, 40 } } } },
        { "the same after a line break", "\\naaaaaaaaa", 0, 30, -1,
            { { "", { 0, 0 } }, { "aaaaaaaaa", { 30, 20 } } } },
        { "a first indent past the line", "ab cd", 120, 0, -1,
            { { "ab", { 0, 20 } }, { " ", { 20, 20 } }, { "cd", { 30, 20 } } } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        typer->setIndents(k.firstIndent, k.indent);
        typer->setText(k.text);
        if (k.revealed < 0)
            typer->revealAll();
        else
            for (int i = 0; i < k.revealed; ++i) {
                typer->setTypingParams(100.0f, 1.0f, 0.0f);
                typer->start();
                frame(0.01f);
            }
        EXPECT_EQ(drawn(), k.drawn);
    }
}

TEST_F(TextTyperTest, ZeroSpeedTypesEverythingInOneStep)
{
    typer->setTypingParams(100.0f, 0.0f, 0.0f);
    typer->setText("no speed");
    typer->start();
    frame(0.02f);
    EXPECT_TRUE(typer->isDone());
}

} // namespace
