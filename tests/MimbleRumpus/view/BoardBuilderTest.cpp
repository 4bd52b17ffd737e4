#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "model/GameGrid.h"
#include "support/GridFixture.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"
#include "support/TestEngine.h"
#include "view/Deco.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/SortedContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::RecordingDrawContext;
using Op = RecordingDrawContext::Op;
using Strings = std::vector<std::string>;
using V2i = engine::Vector2<int>;

// The engine for board tests: it keeps every draw context it hands out, so
// that a test can read what was drawn into each surface.
class BoardEngine : public testsupport::TestEngine {
public:
    engine::DrawContext* createDrawContext(engine::Surface* target) override
    {
        RefPtr<RecordingDrawContext> dc = new RecordingDrawContext(target->getWidth(), target->getHeight());
        contexts.emplace_back(target, dc);
        return dc.get();
    }
    // The last context made for the surface.
    RecordingDrawContext* contextOf(engine::Surface* target) const
    {
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
            if (it->first.get() == target)
                return it->second.get();
        return nullptr;
    }
    std::vector<std::pair<RefPtr<engine::Surface>, RefPtr<RecordingDrawContext>>> contexts;
};

std::string at(const std::string& what, float x, float y)
{
    char buf[96];
    snprintf(buf, sizeof buf, "%s@%g,%g", what.c_str(), x, y);
    return buf;
}

std::string rectText(const engine::Rect<int>& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

// Every edge type, an enclosed cell (1,1) on a see-through tile, normal tiles
// 0, 2 and 3, one corner where four open edges meet (column 1, row 3).
const Strings kLevel = {
    "+-+-+-+-+",
    "|0 1 2|.|",
    "+s+-+ +v+",
    "|.|1|.<.|",
    "+ +-+S+x+",
    "|3 .>. .|",
    "+ + +-+-+",
    "|. . . .|",
    "+-+-+-+-+",
};

struct BoardTest : ::testing::Test {
    BoardTest()
    {
        engine.setUsePlainFiles(true);
        for (const char* tile : { "floorTile0.jpg", "floorTile1a.jpg", "floorTile2.jpg", "floorTile3.jpg" })
            image(std::string("t/") + tile, 40, 40);
        const std::pair<const char*, std::pair<int, int>> images[] = {
            { "vWallSegment", { 6, 44 } },
            { "hWallSegment", { 44, 6 } },
            { "vWallSegmentS", { 8, 46 } },
            { "hWallSegmentS", { 46, 8 } },
            { "wallPost", { 8, 8 } },
            { "wallPostShort", { 4, 4 } },
            { "filledTile", { 40, 40 } },
            { "filledTileA", { 40, 40 } },
            { "filledTileS", { 42, 42 } },
            { "oneWayEast", { 10, 10 } },
            { "oneWayWest", { 10, 10 } },
            { "oneWaySouth", { 10, 10 } },
            { "oneWayNorth", { 10, 10 } },
            { "vWallSecretReveal", { 6, 12 } },
            { "hWallSecretReveal", { 12, 6 } },
            { "themeBg", { 184, 184 } },
            { "underBg", { 184, 184 } },
            { "rugDeco", { 20, 20 } },
            { "wallDecoIn", { 8, 8 } },
            { "wallDecoOut", { 8, 8 } },
            { "gameBackdrop", { 640, 480 } },
        };
        for (const auto& [name, size] : images)
            image(std::string("t/") + name + ".png", size.first, size.second);
        grid = testsupport::buildGrid(kLevel);
        screen->setGameGrid(grid.get());
    }

    void image(const std::string& path, int w, int h)
    {
        engine.addImage(path, w, h, 2);
        engine.addFile(path, "img");
    }

    // A theme of the named images (and the four tiles).
    void loadTheme(const Strings& names)
    {
        std::string xml = "<theme basePath='t'>";
        for (const std::string& name : names)
            xml += "<image name='" + name + "' file='" + name + ".png'/>";
        xml += "</theme>";
        engine.addFile("t/theme.xml", xml);
        theme->load("t/theme.xml");
        screen->setTheme(theme.get());
        names_.clear();
        for (const std::string& name : names)
            names_[theme->getImage(name)] = name;
        for (int i = 0; i < theme->getFloorTileCount(); ++i)
            names_[theme->getFloorTile(i)] = "tile" + std::to_string(i);
    }

    void addDecos()
    {
        auto deco = [&](const char* name, float x, float y) {
            RefPtr<Deco> d = new Deco(name, theme->getImage(name), false);
            d->setPosition(x, y);
            decos.push_back(d);
            names_[theme->getImage(name)] = name;
        };
        deco("rugDeco", 100.0f, 150.0f);
        deco("wallDecoIn", 66.0f, 66.0f); // inside the enclosed cell (46..86)
        deco("wallDecoOut", 166.0f, 26.0f); // on the right border
    }

    std::string nameOf(engine::Surface* s) const
    {
        if (s == screen->getShadowSurface())
            return "shadow";
        const auto it = names_.find(s);
        if (it != names_.end())
            return it->second;
        return s ? "piece" + std::to_string(s->getWidth()) + "x" + std::to_string(s->getHeight()) : "null";
    }

    // The images of a layer as name@x,y, sorted unless asked otherwise.
    Strings layer(int index, bool sorted = true) const
    {
        Strings out;
        for (engine::Component* c : screen->getLayer(index)->getChildren()) {
            auto* img = dynamic_cast<engine::Image*>(c);
            out.push_back(img ? at(nameOf(img->getSurface()), c->getX(), c->getY()) : "other");
        }
        if (sorted)
            std::sort(out.begin(), out.end());
        return out;
    }

    // The image draws into a surface, in order.
    Strings drawsInto(engine::Surface* target) const
    {
        Strings out;
        RecordingDrawContext* dc = engine.contextOf(target);
        if (!dc)
            return out;
        for (const RecordingDrawContext::Call& call : dc->calls())
            if (call.op == Op::Image)
                out.push_back(at(nameOf(call.surface), call.at.x, call.at.y));
        return out;
    }

    static Strings sorted(Strings s)
    {
        std::sort(s.begin(), s.end());
        return s;
    }

    BoardEngine engine;
    RefPtr<GameGrid> grid;
    RefPtr<GameTheme> theme = new GameTheme();
    RefPtr<GameScreen> screen = new GameScreen();
    GameScreen::DecoList decos;
    std::map<engine::Surface*, std::string> names_;
};

const Strings kRequired = { "vWallSegment", "hWallSegment", "wallPost", "filledTile", "oneWayEast",
    "oneWayWest", "oneWaySouth", "oneWayNorth" };

Strings with(Strings base, const Strings& more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// The standing pieces of kLevel: segments on the east and south sides of
// open cells (none towards the enclosed cell), the border copies of the
// open cells in rows 0 and column 0, the filled cell and every post.
Strings standingPieces(const std::string& filled, bool shortPost)
{
    Strings s = {
        // east sides: the right border, the wall right of (2,0)
        "vWallSegment@166,26",
        "vWallSegment@166,66",
        "vWallSegment@166,106",
        "vWallSegment@166,146",
        "vWallSegment@126,26",
        // south sides: the hidden secret wall below (0,0), walls below (2,2) and (3,2), the bottom border
        "hWallSegment@26,46",
        "hWallSegment@106,126",
        "hWallSegment@146,126",
        "hWallSegment@26,166",
        "hWallSegment@66,166",
        "hWallSegment@106,166",
        "hWallSegment@146,166",
        // border copies beside open cells
        "hWallSegment@26,6",
        "hWallSegment@66,6",
        "hWallSegment@106,6",
        "hWallSegment@146,6",
        "vWallSegment@6,26",
        "vWallSegment@6,66",
        "vWallSegment@6,106",
        "vWallSegment@6,146",
        filled + "@66,66",
    };
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c)
            s.push_back(at(
                shortPost && c == 1 && r == 3 ? "wallPostShort" : "wallPost", 40.0f * c + 6, 40.0f * r + 6));
    std::sort(s.begin(), s.end());
    return s;
}

TEST_F(BoardTest, StandingPiecesFlatMarksAndShadowsOfEveryEdgeType)
{
    loadTheme(with(kRequired,
        { "wallPostShort", "vWallSegmentS", "vWallSecretReveal", "hWallSecretReveal", "rugDeco", "wallDecoIn",
            "wallDecoOut" }));
    addDecos();
    screen->buildBoard(decos);
    EXPECT_TRUE(engine.errors().empty()) << engine.errors();

    // The filled cell is a surface of its own: the filled tile with the wall
    // decoration inside it baked in.
    EXPECT_EQ(layer(15), standingPieces("piece40x40", true));
    // Layer 2: the flat border copies, then the whole floor on top of them.
    const Strings floorLayer = layer(2, false);
    ASSERT_EQ(floorLayer.size(), 9u);
    EXPECT_EQ(floorLayer.back(), "piece172x172@0,0");
    EXPECT_EQ(sorted(Strings(floorLayer.begin(), floorLayer.end() - 1)),
        sorted({ "hWallSegment@26,6", "hWallSegment@66,6", "hWallSegment@106,6", "hWallSegment@146,6",
            "vWallSegment@6,26", "vWallSegment@6,66", "vWallSegment@6,106", "vWallSegment@6,146" }));
    EXPECT_TRUE(layer(1).empty());
    EXPECT_EQ(layer(7), Strings { "wallDecoOut@166,26" });
    for (const RefPtr<Deco>& d : decos)
        EXPECT_TRUE(d->isPlaced()) << d->getName();
    // Everything but the whole floor is a board image.
    EXPECT_EQ(screen->getBoardImages().size(), standingPieces("", true).size() + 8 + 1);

    // The floor: tiles at the cell centres (the see-through tile's own
    // picture never), the plain decoration, arrows, the revealed mark, the
    // segments' own shadow pictures, and last the shadow surface.
    engine::Surface* floor = screen->getFloorSurface();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getWidth(), 4 * 40 + 12);
    EXPECT_EQ(floor->getHeight(), 4 * 40 + 12);
    const Strings floorDraws = drawsInto(floor);
    ASSERT_FALSE(floorDraws.empty());
    EXPECT_EQ(floorDraws.back(), "shadow@1,1");
    const RecordingDrawContext::Call& last = engine.contextOf(floor)->calls().back();
    EXPECT_FLOAT_EQ(last.state.alpha, 0.31f);
    Strings expectedFloor = {
        // tiles, columns right to left, rows top down; (1,0) and (1,1) are see-through
        "tile0@146,26",
        "tile0@146,66",
        "tile0@146,106",
        "tile0@146,146",
        "tile2@106,26",
        "tile0@106,66",
        "tile0@106,106",
        "tile0@106,146",
        "tile0@66,106",
        "tile0@66,146",
        "tile0@26,26",
        "tile0@26,66",
        "tile3@26,106",
        "tile0@26,146",
        "rugDeco@100,150",
        // in the wall pass: one-way south below (3,0), one-way west right of (2,1), the revealed mark
        // below (2,1), one-way east right of (1,2)
        "oneWaySouth@146,46",
        "oneWayWest@126,66",
        "hWallSecretReveal@106,86",
        "oneWayEast@86,106",
        // every vertical segment casts its own shadow picture
        "vWallSegmentS@166,26",
        "vWallSegmentS@166,66",
        "vWallSegmentS@166,106",
        "vWallSegmentS@166,146",
        "vWallSegmentS@126,26",
        "vWallSegmentS@6,26",
        "vWallSegmentS@6,66",
        "vWallSegmentS@6,106",
        "vWallSegmentS@6,146",
        "shadow@1,1",
    };
    EXPECT_EQ(Strings(floorDraws.begin(), floorDraws.begin() + 15),
        Strings(expectedFloor.begin(), expectedFloor.begin() + 15));
    EXPECT_EQ(sorted(floorDraws), sorted(expectedFloor));

    // The shadow surface: horizontal segments (no "S" picture), the filled
    // cell, posts, all offset; drawn black through the tint.
    Strings expectedShadow
        = { "hWallSegment@28,48", "hWallSegment@108,128", "hWallSegment@148,128", "hWallSegment@28,168",
              "hWallSegment@68,168", "hWallSegment@108,168", "hWallSegment@148,168", "hWallSegment@28,8",
              "hWallSegment@68,8", "hWallSegment@108,8", "hWallSegment@148,8", "piece40x40@68,68" };
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c)
            expectedShadow.push_back(c == 1 && r == 3 ? at("wallPostShort", 47, 127)
                                                      : at("wallPost", 40.0f * c + 8, 40.0f * r + 8));
    EXPECT_EQ(sorted(drawsInto(screen->getShadowSurface())), sorted(expectedShadow));
    const RecordingDrawContext::Call& shade = engine.contextOf(screen->getShadowSurface())->calls().front();
    EXPECT_EQ(
        shade.state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT), 1u);
    EXPECT_FLOAT_EQ(shade.state.color.red, -1.0f);
    EXPECT_FLOAT_EQ(shade.state.color.alpha, 1.0f);

    // The filled cell: its picture, then the wall decoration at its place
    // within the cell.
    auto* block = static_cast<engine::Image*>(screen->getSortLayer()->getChildren()[0]);
    for (engine::Component* c : screen->getSortLayer()->getChildren())
        if (c->getX() == 66.0f && c->getY() == 66.0f)
            block = static_cast<engine::Image*>(c);
    EXPECT_EQ(drawsInto(block->getSurface()), (Strings { "filledTile@20,20", "wallDecoIn@20,20" }));
    EXPECT_EQ(block->getSurface()->getPivot(), engine::Vector2<int>(20, 20));
    EXPECT_EQ(block->getSurface()->getAlphaMode(), engine::Surface::ALPHA_BLEND);
    // No theme background under it: the floor's clear parts show what lies
    // behind the board.
    EXPECT_EQ(floor->getAlphaMode(), engine::Surface::ALPHA_BLEND);
}

TEST_F(BoardTest, AFloorOverTheThemeBackgroundIsCopiedWhole)
{
    loadTheme(with(kRequired, { "themeBg" }));
    screen->buildBoard(nullptr);
    ASSERT_FALSE(screen->getLayer(2)->getChildren().empty());
    EXPECT_EQ(static_cast<engine::Image*>(screen->getLayer(2)->getChildren().back())->getSurface(),
        screen->getFloorSurface());
    EXPECT_EQ(screen->getFloorSurface()->getAlphaMode(), engine::Surface::ALPHA_NONE);
}

TEST_F(BoardTest, BackgroundsSeeThroughTilesAndTheCutFloor)
{
    loadTheme(with(kRequired, { "themeBg", "underBg", "filledTileA", "filledTileS", "hWallSegmentS" }));
    screen->buildBoard(nullptr);
    EXPECT_TRUE(engine.errors().empty()) << engine.errors();

    // Tile 0 cells show the background; the see-through cell (1,0) gets a
    // piece of the under-background on layer 1 (the enclosed one too).
    const Strings floorDraws = drawsInto(screen->getFloorSurface());
    ASSERT_GE(floorDraws.size(), 4u);
    EXPECT_EQ(Strings(floorDraws.begin(), floorDraws.begin() + 3),
        (Strings { "themeBg@0,0", "tile2@106,26", "tile3@26,106" }));
    EXPECT_EQ(layer(1), (Strings { "piece40x40@66,26", "piece40x40@66,66" }));
    RecordingDrawContext* underPiece = nullptr;
    for (engine::Component* c : screen->getLayer(1)->getChildren())
        if (c->getY() == 26.0f)
            underPiece = engine.contextOf(static_cast<engine::Image*>(c)->getSurface());
    ASSERT_NE(underPiece, nullptr);
    ASSERT_EQ(underPiece->calls().size(), 1u);
    EXPECT_EQ(rectText(underPiece->calls()[0].rect), "46,6,86,46");

    // The filled cell on a see-through tile uses "filledTileA" and casts the
    // "S" shadow into the floor.
    EXPECT_NE(std::find(floorDraws.begin(), floorDraws.end(), "filledTileS@66,66"), floorDraws.end());
    for (engine::Component* c : screen->getSortLayer()->getChildren()) {
        if (c->getX() == 66.0f && c->getY() == 66.0f) {
            EXPECT_EQ(
                drawsInto(static_cast<engine::Image*>(c)->getSurface()), Strings { "filledTileA@20,20" });
        }
    }

    // The floor is cut per cell onto layer 2 after the border copies:
    // see-through cells blend, the others are opaque.
    const auto& children = screen->getLayer(2)->getChildren();
    ASSERT_EQ(children.size(), 8u + 16u);
    int blended = 0;
    for (size_t i = 8; i < children.size(); ++i) {
        auto* piece = static_cast<engine::Image*>(children[i]);
        engine::Surface* s = piece->getSurface();
        EXPECT_EQ(s->getWidth(), 40);
        EXPECT_EQ(s->getPivot(), engine::Vector2<int>(20, 20));
        const RecordingDrawContext::Call& copy = engine.contextOf(s)->calls().at(0);
        EXPECT_EQ(copy.surface, screen->getFloorSurface());
        const int col = static_cast<int>(piece->getX()) / 40;
        const int row = static_cast<int>(piece->getY()) / 40;
        EXPECT_EQ(rectText(copy.rect),
            rectText(engine::Rect<int>(col * 40 + 6, row * 40 + 6, col * 40 + 46, row * 40 + 46)));
        const bool seeThrough = theme->isAltFloorTile(grid->getFloorTile(engine::Vector2<int>(col, row)));
        EXPECT_EQ(s->getAlphaMode(), seeThrough ? engine::Surface::ALPHA_BLEND : engine::Surface::ALPHA_NONE);
        blended += seeThrough;
    }
    EXPECT_EQ(blended, 2);
}

// A chapter's backdrop lies at the screen's corner under the floor and the
// under-background pieces; a theme without one leaves the layout's showing.
TEST_F(BoardTest, AChaptersBackdropLiesUnderTheBoard)
{
    loadTheme(with(kRequired, { "underBg", "gameBackdrop" }));
    screen->buildBoard(nullptr);
    const auto& under = screen->getLayer(1)->getChildren();
    ASSERT_EQ(under.size(), 3u);
    EXPECT_EQ(layer(1, false)[0], "gameBackdrop@0,0");
    EXPECT_EQ(theme->getImage("gameBackdrop")->getPivot(), V2i(0, 0));

    loadTheme(with(kRequired, { "underBg" }));
    screen->buildBoard(nullptr);
    EXPECT_EQ(layer(1), (Strings { "piece40x40@66,26", "piece40x40@66,66" }));
}

TEST_F(BoardTest, ASeeThroughTileWithoutUnderBackgroundShowsNothingOfItsOwn)
{
    loadTheme(kRequired);
    screen->buildBoard(nullptr);
    const Strings floorDraws = drawsInto(screen->getFloorSurface());
    for (const std::string& draw : floorDraws)
        EXPECT_NE(draw.rfind("tile1@", 0), 0u) << draw;
    EXPECT_TRUE(layer(1).empty());
    // Without the short post every corner gets the tall one.
    EXPECT_EQ(layer(15), standingPieces("piece40x40", false));
}

TEST_F(BoardTest, MissingRequiredPicturesAreReportedOnceAndTheRestIsBuilt)
{
    loadTheme({ "hWallSegment", "filledTile" });
    screen->buildBoard(nullptr);
    screen->buildBoard(nullptr); // a rebuild reports again, once per picture
    engine::UpdateContext context;
    screen->update(&context);
    for (const char* name :
        { "vWallSegment", "wallPost", "oneWayEast", "oneWayWest", "oneWaySouth", "oneWayNorth" }) {
        const std::string quoted = std::string("\"") + name + "\"";
        size_t count = 0;
        for (size_t at = engine.errors().find(quoted); at != std::string::npos;
             at = engine.errors().find(quoted, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << name << "\n" << engine.errors();
    }
    Strings standing = layer(15);
    EXPECT_EQ(std::count_if(standing.begin(), standing.end(),
                  [](const std::string& s) { return s.rfind("hWallSegment@", 0) == 0; }),
        11);
    EXPECT_EQ(
        std::count_if(standing.begin(), standing.end(),
            [](const std::string& s) { return s.rfind("vWall", 0) == 0 || s.rfind("wallPost", 0) == 0; }),
        0);
}

TEST_F(BoardTest, ARebuildReplacesTheBoardAndShowsARevealedSecretWall)
{
    loadTheme(with(
        kRequired, { "vWallSecretReveal", "hWallSecretReveal", "rugDeco", "wallDecoIn", "wallDecoOut" }));
    addDecos();
    screen->buildBoard(decos);
    const std::vector<RefPtr<engine::Image>> first = screen->getBoardImages();

    grid->getHEdge(engine::Vector2<int>(0, 0))->setType(EDGE_SECRET_REVEALED);
    screen->buildBoard(decos);
    // The old images leave their layers at the next update.
    engine::UpdateContext context;
    screen->update(&context);
    for (const RefPtr<engine::Image>& old : first)
        EXPECT_EQ(old->getParent(), nullptr);
    Strings standing = layer(15);
    EXPECT_EQ(std::count(standing.begin(), standing.end(), "hWallSegment@26,46"), 0);
    EXPECT_EQ(standing.size(), standingPieces("", false).size() - 1);
    const Strings floorDraws = drawsInto(screen->getFloorSurface());
    EXPECT_EQ(std::count(floorDraws.begin(), floorDraws.end(), "hWallSecretReveal@26,46"), 1);
    EXPECT_EQ(std::count(floorDraws.begin(), floorDraws.end(), "rugDeco@100,150"), 1);
    EXPECT_EQ(layer(7), Strings { "wallDecoOut@166,26" });
    EXPECT_EQ(layer(2).size(), 9u);
}

TEST_F(BoardTest, ALargerLevelGetsBoardSurfacesOfItsOwnSize)
{
    loadTheme(kRequired);
    screen->buildBoard(nullptr);
    RefPtr<GameGrid> big = testsupport::buildGrid(testsupport::openBoard(12, 10));
    screen->setGameGrid(big.get());
    screen->buildBoard(nullptr);
    engine::Surface* floor = screen->getFloorSurface();
    EXPECT_EQ(floor->getWidth(), 12 * 40 + 12);
    EXPECT_EQ(floor->getHeight(), 10 * 40 + 12);
    EXPECT_EQ(screen->getShadowSurface()->getWidth(), 12 * 40 + 12);
    // Every tile of the larger board is drawn, the last one included.
    const Strings floorDraws = drawsInto(floor);
    EXPECT_EQ(std::count_if(floorDraws.begin(), floorDraws.end(),
                  [](const std::string& s) { return s.rfind("tile0@", 0) == 0; }),
        120);
    EXPECT_NE(std::find(floorDraws.begin(), floorDraws.end(), "tile0@466,386"), floorDraws.end());
    // A same-sized rebuild keeps the surfaces.
    screen->buildBoard(nullptr);
    EXPECT_EQ(screen->getFloorSurface(), floor);
}

TEST_F(BoardTest, ABoardTooLargeForItsSurfacesIsReportedAndNotDrawn)
{
    loadTheme(kRequired);
    struct Case {
        int side;
        int cellSize;
        int offset;
    };
    const Case cases[] = { { 200, 100000, 6 }, { 200, 40, 6 }, { 3, 40, -6 } };
    for (const Case& c : cases) {
        RefPtr<GameGrid> odd = new GameGrid();
        ASSERT_TRUE(odd->init(c.side, c.side, c.cellSize, V2i(c.offset, c.offset)));
        screen->setGameGrid(odd.get());
        engine.clearOutput();
        screen->buildBoard(nullptr);
        EXPECT_NE(engine.errors().find("is not drawn"), std::string::npos) << c.side << " " << c.cellSize;
        EXPECT_TRUE(screen->getBoardImages().empty());
        EXPECT_TRUE(screen->getLayer(2)->getChildren().empty());
    }
}

} // namespace
