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

} // namespace
