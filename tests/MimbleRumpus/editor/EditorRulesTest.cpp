#include "editor/EditorRules.h"

#include "model/GameGrid.h"
#include "objects/GameObjKind.h"
#include "support/GridFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using editorrules::Command;
using V2i = engine::Vector2<int>;

TEST(EditorRules, WallTypeCyclesThroughWallOneWayAndSecret)
{
    // Right from a plain wall: 2, 4, back to 0; left: 4, 2, back to 0.
    int type = EDGE_WALL;
    std::vector<int> right;
    for (int i = 0; i < 3; ++i)
        right.push_back(type = editorrules::stepWallType(type, false));
    EXPECT_EQ(right, (std::vector<int> { EDGE_ONE_WAY, EDGE_SECRET_HIDDEN, EDGE_WALL }));
    type = EDGE_WALL;
    std::vector<int> left;
    for (int i = 0; i < 3; ++i)
        left.push_back(type = editorrules::stepWallType(type, true));
    EXPECT_EQ(left, (std::vector<int> { EDGE_SECRET_HIDDEN, EDGE_ONE_WAY, EDGE_WALL }));

    // A turned one-way wall steps like the one-way wall; anything unknown
    // like the plain wall.
    struct Case {
        int from;
        bool left;
        int to;
    };
    const Case cases[] = {
        { EDGE_ONE_WAY_BACK, true, EDGE_WALL },
        { EDGE_ONE_WAY_BACK, false, EDGE_SECRET_HIDDEN },
        { EDGE_OPEN, true, EDGE_SECRET_HIDDEN },
        { EDGE_CLOSED, false, EDGE_ONE_WAY },
        { -7, false, EDGE_ONE_WAY },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorrules::stepWallType(c.from, c.left), c.to) << c.from << (c.left ? " left" : " right");
}

TEST(EditorRules, PalettesWrapAtBothEndsAndEmptyListsStayAtZero)
{
    // The palette's kinds in the editor's order, each shown by its picture.
    std::vector<std::string> names;
    for (const GameObjKind* kind : editorrules::powerupPalette()) {
        names.push_back(kind->name);
        EXPECT_EQ(kind->editorPicture, kind->name + "Editor");
    }
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "ChainCounter", "WarpHole", "FreezePickup", "MimblePop", "ZoogZapper", "FallIn", "AutoSort" }));
    const int powerups = static_cast<int>(editorrules::powerupPalette().size());
    ASSERT_EQ(powerups, 7);
    EXPECT_EQ(&editorrules::powerupAt(-1), editorrules::powerupPalette().back());
    EXPECT_EQ(&editorrules::powerupAt(powerups), editorrules::powerupPalette().front());

    struct Case {
        int index;
        bool left;
        int count;
        int next;
    };
    const Case cases[] = {
        { 0, true, powerups, 6 }, // power-ups: 0 back to 6
        { 6, false, powerups, 0 }, // and 6 on to 0
        { 3, false, powerups, 4 },
        { 3, true, powerups, 2 },
        { 0, true, editorrules::kCageTypeCount, 2 }, // cages: 0 back to 2
        { 2, false, editorrules::kCageTypeCount, 0 }, // and 2 on to 0
        { 1, false, editorrules::kCageTypeCount, 2 },
        { 12, false, 5, 0 }, // an index left beyond a shorter list
        { -3, true, 5, 4 },
        { 0, true, 0, 0 }, // an empty monster manifest or theme list
        { 4, false, 0, 0 },
        { 0, false, -1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorrules::stepIndex(c.index, c.left, c.count), c.next)
            << c.index << (c.left ? " left" : " right") << " of " << c.count;

    const Case shown[] = {
        { 9, false, 7, 2 },
        { -1, false, 7, 6 },
        { -15, false, 7, 6 },
        { 5, false, 3, 2 },
        { 5, false, 0, 0 },
        { -2, false, -4, 0 },
    };
    for (const Case& c : shown)
        EXPECT_EQ(editorrules::wrapIndex(c.index, c.count), c.next) << c.index << " of " << c.count;
}

TEST(EditorRules, EditColorNamesTheFourColoursInEitherCaseOfTheFirstLetter)
{
    struct Case {
        const char* command;
        MimbleColor color;
    };
    const Case cases[] = {
        { "editColorGreen", MC_GREEN },
        { "editColorgreen", MC_GREEN },
        { "editColorBlue", MC_BLUE },
        { "editColorPurple", MC_PURPLE },
        { "editColoryellow", MC_YELLOW },
        { "editColor", MC_NONE },
        { "editColorRed", MC_NONE },
        { "editColorGREEN", MC_NONE },
        { "editColorGreen ", MC_NONE },
        { "", MC_NONE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorrules::editColorFromCommand(c.command), c.color) << '"' << c.command << '"';
}

TEST(EditorRules, CommandsAreReadExactOrByWhatTheyContain)
{
    struct Case {
        const char* command;
        Command meaning;
    };
    const Case cases[] = {
        { "editorSave", Command::Save },
        { "editorSaveAs", Command::SaveAs },
        { "editorNew", Command::New },
        { "editorLoad", Command::Load },
        { "editorReload", Command::Reload },
        { "editorClear", Command::Clear },
        { "editModeWall", Command::WallMode },
        // Longer than the wall mode's name: an ordinary mode, not the wall.
        { "editModeWalls", Command::EditMode },
        { "xeditModeWall", Command::EditMode },
        { "editModeMonster", Command::EditMode },
        { "editModeDeco", Command::EditMode },
        { "editMode", Command::EditMode },
        { "editColorBlue", Command::EditColor },
        { "editColor", Command::EditColor },
        { "typePickLeft", Command::TypePickLeft },
        { "typePickRight", Command::TypePickRight },
        { "editLevelParams", Command::EditLevelParams },
        { "editChangeTheme", Command::ChangeTheme },
        // The editor state's commands reach the editor and mean nothing here.
        { "editorExit", Command::None },
        { "editorPlay", Command::None },
        { "editorSave ", Command::None },
        { "", Command::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorrules::classifyCommand(c.command), c.meaning) << '"' << c.command << '"';
}

TEST(EditorRules, LeftClickOnAWallSegmentWritesTheChosenTypeAndTurnsOneWayWalls)
{
    struct Case {
        int edge;
        int wallType;
        int written;
    };
    const Case cases[] = {
        { EDGE_OPEN, EDGE_ONE_WAY, EDGE_ONE_WAY },
        { EDGE_ONE_WAY, EDGE_ONE_WAY, EDGE_ONE_WAY_BACK }, // a second click turns it round
        { EDGE_ONE_WAY_BACK, EDGE_ONE_WAY, EDGE_ONE_WAY }, // and a third back
        { EDGE_WALL, EDGE_ONE_WAY, EDGE_ONE_WAY },
        { EDGE_OPEN, EDGE_WALL, EDGE_WALL },
        { EDGE_ONE_WAY, EDGE_WALL, EDGE_WALL },
        { EDGE_OPEN, EDGE_SECRET_HIDDEN, EDGE_SECRET_HIDDEN },
        { EDGE_ONE_WAY, EDGE_SECRET_HIDDEN, EDGE_SECRET_HIDDEN },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorrules::wallClickType(c.edge, c.wallType), c.written)
            << c.edge << " with " << c.wallType;
}

TEST(EditorRules, SecretWallMarkersStandOnInnerEdgesOnly)
{
    // Hidden secret walls right of (0,0), below (2,0), and on the right and
    // bottom border, which the grid stores but which lead nowhere.
    RefPtr<GameGrid> grid = testsupport::buildGrid(
        {
            "+-+-+-+",
            "|.s. .s",
            "+ + +s+",
            "|. . .|",
            "+-+s+-+",
        },
        40, V2i(10, 20));
    ASSERT_EQ(grid->getVEdge(V2i(2, 0))->getType(), EDGE_SECRET_HIDDEN);
    ASSERT_EQ(grid->getHEdge(V2i(1, 1))->getType(), EDGE_SECRET_HIDDEN);

    const std::vector<editorrules::SecretWallMarker> markers = editorrules::secretWallMarkers(*grid);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0].vertical);
    EXPECT_EQ(markers[0].position, V2i(10 + 40, 20 + 20));
    EXPECT_FALSE(markers[1].vertical);
    EXPECT_EQ(markers[1].position, V2i(10 + 2 * 40 + 20, 20 + 40));

    // A revealed secret wall, or a wall, gets no marker.
    grid->getVEdge(V2i(0, 0))->setType(EDGE_SECRET_REVEALED);
    grid->getHEdge(V2i(2, 0))->setType(EDGE_WALL);
    EXPECT_TRUE(editorrules::secretWallMarkers(*grid).empty());
}

TEST(EditorRules, VoidOverlayCoversEveryCellTheHeroCannotWalk)
{
    // (0,0) enclosed by walls, (2,0) a floor tile above 5; (1,1) a home,
    // which the hero walks into, and (3,1) a home walled in. Every other
    // cell is open.
    RefPtr<GameGrid> grid = testsupport::buildGrid(
        {
            "+-+-+-+-+",
            "|.|. 6 .|",
            "+-+ + +-+",
            "|. H .|H|",
            "+-+-+-+-+",
        },
        40, V2i(6, 6));
    EXPECT_EQ(editorrules::voidCellCenters(*grid),
        (std::vector<V2i> {
            V2i(6 + 20, 6 + 20), V2i(6 + 2 * 40 + 20, 6 + 20), V2i(6 + 3 * 40 + 20, 6 + 40 + 20) }));

    // A board walled in on every cell is covered everywhere.
    RefPtr<GameGrid> closed = testsupport::buildGrid({
        "+-+-+",
        "|.|.|",
        "+-+-+",
    });
    EXPECT_EQ(editorrules::voidCellCenters(*closed).size(), 2u);
    RefPtr<GameGrid> open = testsupport::buildGrid(testsupport::openBoard(3, 2));
    EXPECT_TRUE(editorrules::voidCellCenters(*open).empty());
}

// The status line's font draws printable ASCII only: every other byte of a
// message (a binary file's excerpt, a name beyond ASCII) becomes a mark,
// one for each character of valid UTF-8, one for each byte of anything else.
TEST(EditorRules, StatusTextIsPrintableAscii)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        { "Saved to /a b/c.xml", "Saved to /a b/c.xml" },
        { "a\tb\nc\r\nd\v\f", "a b c  d  " },
        { "\x01\x1b[31m\x7f", "??[31m?" },
        { std::string("nul\0end", 7), "nul?end" },
        { "jos\xc3\xa9", "jos?" }, // two bytes, one character
        { "\xe2\x82\xac 5", "? 5" },
        { "\xf0\x9f\x98\x80!", "?!" },
        { "\xc2\x85", "?" }, // a control character beyond ASCII
        { "\x89PNG", "?PNG" },
        { "\xc0\xaf", "??" }, // an overlong '/'
        { "\xed\xa0\x80", "???" }, // a surrogate
        { "\xf4\x90\x80\x80", "????" }, // beyond U+10FFFF
        { "cut \xe2\x82", "cut ??" },
        { "\xff\xfe", "??" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(editorrules::printableText(c.text), c.shown);
    }
    for (int byte = 0; byte < 256; ++byte) {
        const std::string shown = editorrules::printableText(std::string(1, static_cast<char>(byte)));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0] >= 0x20 && shown[0] < 0x7f) << byte;
    }
}

TEST(EditorRules, LongTextsLoseTheirMiddleAndHomeIsTilde)
{
    EXPECT_EQ(editorrules::cutMiddle("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(editorrules::cutMiddle("abcdefghijk", 10), "abcd...ijk");
    EXPECT_EQ(editorrules::cutMiddle("abcdefghijk", 3), "...");
    EXPECT_EQ(editorrules::cutMiddle("abcdefghijk", 0), "");

    // A parser's reason with a whole binary file as its excerpt.
    std::string binary;
    for (int i = 0; i < 5000; ++i)
        binary += static_cast<char>(0x80 + i % 100);
    const std::string problem = editorrules::shownProblem("Expected >\tfor\ttag: <" + binary + "/>");
    EXPECT_EQ(problem.size(), editorrules::kMaxProblemChars);
    EXPECT_EQ(problem.rfind("Expected > for tag: <??", 0), 0u) << problem;
    EXPECT_EQ(problem.substr(problem.size() - 4), "?\?/>") << problem;
    EXPECT_NE(problem.find("..."), std::string::npos) << problem;
    EXPECT_EQ(editorrules::shownProblem("no player spawner"), "no player spawner");

    const struct {
        const char* path;
        const char* home;
        const char* shown;
    } paths[] = {
        { "/home/ann/.local/share/x.xml", "/home/ann", "~/.local/share/x.xml" },
        { "/home/ann/.local/share/x.xml", "/home/ann//", "~/.local/share/x.xml" },
        { "/home/anna/x.xml", "/home/ann", "/home/anna/x.xml" },
        { "/home/ann", "/home/ann", "/home/ann" },
        { "/tmp/x.xml", "/", "/tmp/x.xml" },
        { "/tmp/x.xml", "", "/tmp/x.xml" },
        { "home/x.xml", "home", "home/x.xml" },
    };
    for (const auto& c : paths)
        EXPECT_EQ(editorrules::shownPath(c.path, c.home), c.shown) << c.path << " in " << c.home;
}

// Lines of a font whose every character is 6 pixels wide.
TEST(EditorRules, StatusTextIsFittedIntoItsLines)
{
    const editorrules::TextWidth width
        = [](const std::string& line) { return 6 * static_cast<int>(line.size()); };
    using Lines = std::vector<std::string>;
    // At spaces; a path after its slashes; a run of spaces is one.
    EXPECT_EQ(editorrules::fitLines("one two  three", width, 60, 3), (Lines { "one two", "three" }));
    EXPECT_EQ(editorrules::fitLines("Saved to /home/someone/levels/file.xml", width, 60, 5),
        (Lines { "Saved to", "/home/", "someone/", "levels/", "file.xml" }));
    EXPECT_EQ(editorrules::fitLines("abcdefghijklmnop", width, 60, 2), (Lines { "abcdefghij", "klmnop" }));
    EXPECT_EQ(editorrules::fitLines("", width, 60, 2), Lines { "" });
    // Nothing long enough to give way: the last line shown says more follows.
    EXPECT_EQ(editorrules::fitLines("aaaa bbbb cccc dddd", width, 24, 2), (Lines { "aaaa", "b..." }));

    // Too long for its lines: the longest word (the path) loses its middle;
    // the message's start and end stay whole.
    const std::string path = "/home/someone-with-a-long-name/.local/share/Wobbadoo/levels/editorLevel.xml";
    const std::string text = "Not saved: " + path + " holds a level; Save twice to replace it";
    for (int lines = 3; lines <= 6; ++lines) {
        SCOPED_TRACE(lines);
        const Lines fitted = editorrules::fitLines(text, width, 180, lines);
        ASSERT_LE(fitted.size(), static_cast<size_t>(lines));
        std::string joined;
        for (const std::string& line : fitted) {
            EXPECT_LE(width(line), 180) << line;
            EXPECT_FALSE(line.empty());
            joined += line + " ";
        }
        EXPECT_EQ(joined.rfind("Not saved: /home/", 0), 0u) << joined;
        const std::string tail = "xml holds a level; Save twice to replace it ";
        ASSERT_GE(joined.size(), tail.size());
        EXPECT_EQ(joined.substr(joined.size() - tail.size()), tail) << joined;
        EXPECT_EQ(joined.find("...") == std::string::npos, lines >= 5) << joined;
    }
    // Where even the shortest words do not fit, the end is what goes.
    const Lines two = editorrules::fitLines(text, width, 180, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].substr(two[1].size() - 3), "...");
}

} // namespace
