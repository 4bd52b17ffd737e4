#include "editor/EditorScreen.h"

#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/Surface.h"
#include "KorvoShared/RadioGroup.h"
#include "KorvoShared/TextItem.h"
#include "editor/EditorRules.h"
#include "editor/IEditorActions.h"
#include "model/GameGrid.h"
#include "support/GridFixture.h"
#include "support/TestEngine.h"
#include "view/GameTheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V2i = engine::Vector2<int>;
using V2f = engine::Vector2<float>;

// The editor's side of the clicks, recorded.
class RecordingEditor : public IEditorActions {
public:
    void clearCell(const V2i& cell) override { cleared.push_back(cell); }
    void onCellLeftDown(const V2i& cell) override { leftDown.push_back(cell); }
    int getWallType() const override { return wallType; }
    void setModified(bool value) override { modified = value; }

    std::vector<V2i> cleared;
    std::vector<V2i> leftDown;
    int wallType = EDGE_WALL;
    bool modified = false;
};

const char* const kPanel = "<screen>"
                           "<group name='typeImageGroup' x='500' y='40'/>"
                           "<text name='typeText' font='fonts/f.xml' string='start'/>"
                           "<radioGroup name='mainSelection' initialSelect='editModeWall'>"
                           "<checkBox name='editModeWall' action='editModeWall' uncheckedImg='img/a.png' "
                           "checkedImg='img/b.png'/>"
                           "<checkBox name='editModeDeco' action='editModeDeco' uncheckedImg='img/a.png' "
                           "checkedImg='img/b.png'/>"
                           "</radioGroup>"
                           "<textButton name='save' font='fonts/f.xml' string='Save' action='editorSave'/>"
                           "</screen>";

struct EditorScreenTest : ::testing::Test {
    EditorScreenTest()
    {
        engine.setUsePlainFiles(true);
        engine.addImage("img/f.png", 16, 16);
        engine.addFile("fonts/f.xml", "<font face='f' image='img/f.png' height='10' spaceWidth='5'/>");
        engine.addImage("img/a.png", 10, 10);
        engine.addImage("img/b.png", 10, 10);
        engine.addImage("res/themes/Editor/editVoidOverlay.jpg", 47, 47);
        engine.addImage("img/preview.png", 30, 30);
        engine.addFile("editor/panel.xml", kPanel);
        std::string xml = "<theme basePath='t'>";
        for (const char* name :
            { "vWallSegment", "hWallSegment", "wallPost", "filledTile", "oneWayEast", "oneWayWest",
                "oneWaySouth", "oneWayNorth", "cellHighlight", "vWallSecret", "hWallSecret" }) {
            engine.addImage(std::string("t/") + name + ".png", 8, 8, 2);
            engine.addFile(std::string("t/") + name + ".png", "img");
            xml += std::string("<image name='") + name + "' file='" + name + ".png'/>";
        }
        engine.addImage("t/floorTile0.jpg", 47, 47, 2);
        engine.addFile("t/floorTile0.jpg", "img");
        engine.addFile("t/theme.xml", xml + "</theme>");
        theme->load("t/theme.xml");

        screen = new EditorScreen("editor/panel.xml");
        screen->setEditor(&editor);
        screen->setTheme(theme.get());
    }

    void useGrid(const std::vector<std::string>& drawing)
    {
        grid = testsupport::buildGrid(drawing, 47, V2i(6, 6));
        screen->setGameGrid(grid.get());
        screen->rebuildGrid();
    }

    EditorScreen::EditorWallSegment* segment(int direction, const V2i& cell) const
    {
        // Two segments per cell, row by row: below, then right.
        const size_t index
            = static_cast<size_t>(cell.y * grid->getNumCols() + cell.x) * 2 + (direction == 1 ? 1 : 0);
        return static_cast<EditorScreen::EditorWallSegment*>(
            screen->getWallSegmentLayer()->getChildren().at(index));
    }

    std::vector<V2f> positionsOn(int layer) const
    {
        std::vector<V2f> found;
        for (const auto& child : screen->getLayer(layer)->getChildren())
            found.push_back(child->getPosition());
        return found;
    }

    testsupport::TestEngine engine;
    RefPtr<GameTheme> theme = new GameTheme();
    RecordingEditor editor;
    RefPtr<EditorScreen> screen;
    RefPtr<GameGrid> grid;
};

TEST_F(EditorScreenTest, RebuildMakesACellAndTwoSegmentsPerCellAndKeepsWhichLayerIsActive)
{
    useGrid(testsupport::openBoard(3, 2));
    ASSERT_EQ(screen->getCellLayer()->getChildren().size(), 6u);
    ASSERT_EQ(screen->getWallSegmentLayer()->getChildren().size(), 12u);
    EXPECT_EQ(screen->getCellLayer()->getPosition(), V2f(6, 6));
    EXPECT_EQ(screen->getCellLayer()->getChildren()[4]->getPosition(), V2f(47 + 23, 47 + 23));
    EXPECT_EQ(segment(0, V2i(1, 0))->getPosition(), V2f(47 + 23, 47));
    EXPECT_EQ(segment(1, V2i(1, 0))->getPosition(), V2f(2 * 47, 23));

    // The panel starts in the wall mode: segments take the clicks.
    EXPECT_EQ(screen->getMainSelection(), "editModeWall");
    EXPECT_TRUE(screen->getWallSegmentLayer()->isVisible());
    EXPECT_FALSE(screen->getCellLayer()->isVisible());
    EXPECT_NE(screen->getCellLayer()->getMask() & engine::COMPONENT_MASK_MOUSE, 0u);

    // A second rebuild leaves the layers as the mode last set them.
    screen->showCells(true);
    screen->showWallSegments(false);
    useGrid(testsupport::openBoard(2, 2));
    EXPECT_EQ(screen->getCellLayer()->getChildren().size(), 4u);
    EXPECT_TRUE(screen->getCellLayer()->isVisible());
    EXPECT_EQ(screen->getCellLayer()->getMask() & engine::COMPONENT_MASK_MOUSE, 0u);
    EXPECT_FALSE(screen->getWallSegmentLayer()->isVisible());
}

TEST_F(EditorScreenTest, WallSegmentClicksWriteTheEdgeAndRebuildTheMarkers)
{
    useGrid(testsupport::openBoard(3, 2));
    EditorScreen::EditorWallSegment* right = segment(1, V2i(0, 0));
    EXPECT_FALSE(right->isVisible()); // open inside the board

    editor.wallType = EDGE_ONE_WAY;
    right->onLeftDown();
    EXPECT_EQ(grid->getVEdge(V2i(0, 0))->getType(), EDGE_ONE_WAY);
    EXPECT_TRUE(editor.modified);
    EXPECT_TRUE(right->isVisible());
    right->onLeftDown();
    EXPECT_EQ(grid->getVEdge(V2i(0, 0))->getType(), EDGE_ONE_WAY_BACK);
    right->onLeftDown();
    EXPECT_EQ(grid->getVEdge(V2i(0, 0))->getType(), EDGE_ONE_WAY);

    // A hidden secret wall gets its marker at the edge's middle; the border
    // (right of the last column) never does.
    editor.wallType = EDGE_SECRET_HIDDEN;
    segment(0, V2i(2, 0))->onLeftDown();
    segment(1, V2i(2, 1))->onLeftDown();
    EXPECT_EQ(grid->getHEdge(V2i(2, 0))->getType(), EDGE_SECRET_HIDDEN);
    EXPECT_EQ(positionsOn(EditorScreen::kMarkerLayer), (std::vector<V2f> { V2f(6 + 2 * 47 + 23, 6 + 47) }));

    // A right click opens any edge.
    editor.modified = false;
    segment(0, V2i(2, 0))->onRightDown();
    right->onRightDown();
    EXPECT_EQ(grid->getHEdge(V2i(2, 0))->getType(), EDGE_OPEN);
    EXPECT_EQ(grid->getVEdge(V2i(0, 0))->getType(), EDGE_OPEN);
    EXPECT_TRUE(editor.modified);
    EXPECT_TRUE(positionsOn(EditorScreen::kMarkerLayer).empty());
    EXPECT_FALSE(right->isVisible());
}

TEST_F(EditorScreenTest, HoveringAnOpenEdgeShowsAGreyPreview)
{
    useGrid(testsupport::openBoard(2, 1));
    EditorScreen::EditorWallSegment* open = segment(1, V2i(0, 0));
    EditorScreen::EditorWallSegment* wall = segment(0, V2i(0, 0)); // the bottom border
    ASSERT_FALSE(open->isVisible());
    open->onMouseEnter();
    EXPECT_TRUE(open->isVisible());
    EXPECT_FLOAT_EQ(open->getAlpha(), 0.8f);
    EXPECT_EQ(open->getColorMode(), 1);
    open->onMouseExit();
    EXPECT_FALSE(open->isVisible());
    EXPECT_FLOAT_EQ(open->getAlpha(), 0.0f);

    // A wall stays shown and only takes the grey colour.
    wall->onMouseEnter();
    EXPECT_TRUE(wall->isVisible());
    EXPECT_FLOAT_EQ(wall->getAlpha(), 0.0f);
}

TEST_F(EditorScreenTest, CellsPassClicksToTheEditorAndLightUpUnderTheMouse)
{
    useGrid(testsupport::openBoard(3, 2));
    auto* cell = static_cast<EditorScreen::EditorCell*>(screen->getCellLayer()->getChildren()[5]);
    EXPECT_EQ(cell->getCell(), V2i(2, 1));
    EXPECT_FLOAT_EQ(cell->getAlpha(), 0.0f);
    cell->onRightDown();
    cell->onLeftDown();
    EXPECT_EQ(editor.cleared, (std::vector<V2i> { V2i(2, 1) }));
    EXPECT_EQ(editor.leftDown, (std::vector<V2i> { V2i(2, 1) }));
    cell->onMouseEnter();
    EXPECT_FLOAT_EQ(cell->getAlpha(), 0.7f);
    cell->onMouseExit();
    EXPECT_FLOAT_EQ(cell->getAlpha(), 0.0f);
}

TEST_F(EditorScreenTest, VoidOverlayCoversCellsThatCannotBeWalked)
{
    useGrid({
        "+-+-+-+",
        "|.|. .|",
        "+-+ + +",
        "|. H 7|",
        "+-+-+-+",
    });
    // The home at (1,1) is no void: the hero walks into it.
    EXPECT_EQ(positionsOn(EditorScreen::kVoidLayer),
        (std::vector<V2f> { V2f(6 + 23, 6 + 23), V2f(6 + 94 + 23, 6 + 47 + 23) }));

    useGrid({
        "+-+-+",
        "|.|.|",
        "+-+-+",
        "|.|.|",
        "+-+-+",
    });
    EXPECT_EQ(positionsOn(EditorScreen::kVoidLayer).size(), 4u);
}

TEST_F(EditorScreenTest, PalettePreviewAndPanelCommands)
{
    auto* text = dynamic_cast<TextItem*>(screen->getPanel()->findItem("typeText"));
    ASSERT_NE(text, nullptr);
    auto* group = dynamic_cast<engine::Container*>(screen->getPanel()->findItem("typeImageGroup"));
    ASSERT_NE(group, nullptr);

    screen->setTypeImageByName("img/preview.png");
    ASSERT_NE(screen->getTypeImage(), nullptr);
    EXPECT_EQ(group->getChildren().size(), 1u);
    screen->setTypeImage(theme->getImage("cellHighlight"));
    EXPECT_EQ(group->getChildren().size(), 1u);
    screen->setTypeImageByName("img/absent.png");
    EXPECT_EQ(screen->getTypeImage(), nullptr);
    EXPECT_TRUE(group->getChildren().empty());

    screen->setTypeText("Tile 3");
    EXPECT_EQ(text->getString(), "Tile 3");
    screen->clearTypeText();
    EXPECT_EQ(text->getString(), "");

    // The panel's buttons come out of the screen's own action signal.
    struct Listener : sigslot::HasSlots {
        void onAction(const std::string& action) { actions.push_back(action); }
        std::vector<std::string> actions;
    } listener;
    screen->m_actionSignal.connect(&listener, &Listener::onAction);
    screen->getPanel()->onLayoutAction("editorSave");
    EXPECT_EQ(listener.actions, (std::vector<std::string> { "editorSave" }));
    screen->m_actionSignal.disconnect(&listener);
}

// The panel and pictures the game ships: every mode button names a mode the
// editor knows, and the pictures the editor asks the base theme for exist.
TEST(ShippedEditor, PanelOffersTheModesAndTheBaseThemeHasTheEditorsPictures)
{
    testsupport::TestEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    // The test engine decodes no pictures: stand-ins of the panel's ones.
    for (const char* image : { "res/fonts/menuButton.png", "res/fonts/menuText.png", "res/fonts/editor.png",
             "res/menuAssets/checkOff.png", "res/menuAssets/checkOn.png" })
        engine.addImage(image, 16, 16);
    RefPtr<EditorScreen> screen = new EditorScreen();
    EXPECT_EQ(engine.errors(), "");
    EXPECT_EQ(screen->getMainSelection(), "editModeWall");
    auto* modes = dynamic_cast<RadioGroup*>(screen->getPanel()->findItem("mainSelection"));
    ASSERT_NE(modes, nullptr);
    ASSERT_GE(modes->getChildren().size(), 6u);
    for (engine::Component* box : modes->getChildren()) {
        const editorrules::Command meaning = editorrules::classifyCommand(box->getName());
        EXPECT_TRUE(meaning == editorrules::Command::EditMode || meaning == editorrules::Command::WallMode)
            << box->getName();
    }
    for (const char* action : { "editorSave", "editorNew", "editorPlay", "editorExit", "typePickLeft",
             "typePickRight", "editColorGreen", "editColorYellow" }) {
        bool found = false;
        for (engine::Component* item : screen->getPanel()->getChildren())
            found = found || item->getName() == std::string(action) + "Btn";
        EXPECT_TRUE(found) << action;
    }

    // The base theme names the editor's pictures, and their files are packed.
    auto packed = [&engine](const std::string& path) {
        try {
            RefPtr<engine::RandomAccessInputStream> in = engine.openStream(path.c_str());
            return in != nullptr;
        } catch (const std::exception&) {
            return false;
        }
    };
    std::string theme;
    {
        RefPtr<engine::RandomAccessInputStream> in = engine.openStream("res/Themes/baseTheme.xml");
        ASSERT_NE(in, nullptr);
        char buffer[4096];
        for (int n; (n = in->read(buffer, sizeof buffer)) > 0;)
            theme.append(buffer, static_cast<size_t>(n));
    }
    for (const char* name : { "cellHighlight", "hWallSecret", "vWallSecret", "hWallSegment", "vWallSegment",
             "oneWayEast", "DecoMissingEditor" }) {
        const std::string entry = std::string("name=\"") + name + "\" file=\"";
        const size_t at = theme.find(entry);
        ASSERT_NE(at, std::string::npos) << name;
        const size_t start = at + entry.size();
        const std::string file = theme.substr(start, theme.find('"', start) - start);
        EXPECT_TRUE(packed("res/Themes/base/" + file)) << name << ": " << file;
    }
    EXPECT_TRUE(packed("res/themes/Editor/editVoidOverlay.jpg"));
}

} // namespace
