#include "model/GameGrid.h"

#include "KorvoShared/XMLWriter.h"
#include "model/GameObj.h"
#include "support/GridFixture.h"
#include "support/TestGameMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>

namespace {

using V = engine::Vector2<int>;
using F = engine::Vector2<float>;
using testsupport::buildGrid;

class Thing : public GameObj {
public:
    explicit Thing(Level* owner)
        : GameObj(owner)
    {
    }
    const std::string& getClassName() const override { return s_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_info; }
    static const GameObjClassInfo s_info;
};
const GameObjClassInfo Thing::s_info = { "Thing", nullptr, CAT_PICKUP };

TEST(GameGrid, InitOpensEveryEdgeAndTheBorderIsAWall)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+",
        "|.|.|.|",
        "+-+-+-+",
        "|.|.|.|",
        "+-+-+-+",
    });
    EXPECT_FALSE(grid->canMove(V(0, 0), V(1, 0)));
    ASSERT_TRUE(grid->init(3, 2, 40, V(6, 6)));
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(grid->getHEdge(V(c, r))->getType(), EDGE_OPEN);
            EXPECT_EQ(grid->getVEdge(V(c, r))->getType(), EDGE_OPEN);
        }
    }
    // Open inside, but never out of the grid.
    EXPECT_EQ(grid->getEdgeType(V(2, 1), V(1, 1)), EDGE_OPEN);
    EXPECT_EQ(grid->getEdgeType(V(2, 1), V(3, 1)), EDGE_WALL);
    EXPECT_EQ(grid->getEdgeType(V(2, 1), V(2, 2)), EDGE_WALL);
    EXPECT_EQ(grid->getEdgeType(V(0, 0), V(-1, 0)), EDGE_WALL);
    EXPECT_EQ(grid->getEdgeType(V(0, 0), V(0, -1)), EDGE_WALL);
    EXPECT_FALSE(grid->canMove(V(2, 1), V(2, 2)));
}

TEST(GameGrid, InitKeepsCellsOfTheSameSizeAndRefusesBadSizes)
{
    RefPtr<GameGrid> grid(new GameGrid());
    EXPECT_EQ(grid->getNumCols(), 0);
    EXPECT_FALSE(grid->isInside(V(0, 0)));
    ASSERT_TRUE(grid->init(4, 3, 40, V(6, 6)));
    grid->setFloorTile(V(1, 1), 3);
    grid->setCellFlag(V(1, 1), CELL_FLAG_HOME);
    ASSERT_TRUE(grid->init(4, 3, 32, V(0, 0)));
    EXPECT_EQ(grid->getFloorTile(V(1, 1)), 3);
    EXPECT_TRUE(grid->hasCellFlag(V(1, 1), CELL_FLAG_HOME));
    EXPECT_EQ(grid->getCellSize(), 32);
    ASSERT_TRUE(grid->init(3, 4, 32, V(0, 0)));
    EXPECT_EQ(grid->getFloorTile(V(1, 1)), 0);
    EXPECT_FALSE(grid->hasCellFlag(V(1, 1), CELL_FLAG_HOME));

    for (const V& size : { V(-1, 4), V(4, -1), V(GameGrid::kMaxSide + 1, 2), V(2, 100000) }) {
        EXPECT_FALSE(grid->init(size.x, size.y, 40, V(6, 6))) << size.toString();
        EXPECT_EQ(grid->getNumCols(), 0);
        EXPECT_EQ(grid->getNumRows(), 0);
        EXPECT_FALSE(grid->isInside(V(0, 0)));
    }
    EXPECT_FALSE(grid->init(3, 3, -40, V(6, 6)));
    EXPECT_TRUE(grid->init(GameGrid::kMaxSide, 1, 1, V(0, 0)));
    EXPECT_TRUE(grid->isInside(V(GameGrid::kMaxSide - 1, 0)));
}

// Every stored type on a horizontal and on a vertical edge, read both ways.
TEST(GameGrid, EdgeTypesReadPerDirection)
{
    const struct {
        int stored;
        int forward; // read going south / east
        int backward; // read going north / west
    } cases[] = {
        { EDGE_WALL, 0, 0 },
        { EDGE_OPEN, 1, 1 },
        { EDGE_ONE_WAY, 2, 3 },
        { EDGE_ONE_WAY_BACK, 3, 2 },
        { EDGE_SECRET_HIDDEN, 4, 4 },
        { EDGE_SECRET_REVEALED, 5, 5 },
        { EDGE_CLOSED, 6, 6 },
    };
    RefPtr<GameGrid> grid(new GameGrid());
    ASSERT_TRUE(grid->init(6, 6, 40, V(6, 6)));
    const V a(3, 4);
    for (const auto& c : cases) {
        const bool forwardMoves = c.forward == 1 || c.forward == 2;
        const bool backwardMoves = c.backward == 1 || c.backward == 2;

        grid->getHEdge(a)->setType(c.stored);
        const V below(3, 5);
        EXPECT_EQ(grid->getEdgeType(a, below), c.forward) << "h " << c.stored;
        EXPECT_EQ(grid->getEdgeType(below, a), c.backward) << "h " << c.stored;
        EXPECT_EQ(grid->canMove(a, below), forwardMoves) << "h " << c.stored;
        EXPECT_EQ(grid->canMove(below, a), backwardMoves) << "h " << c.stored;
        grid->getHEdge(a)->setType(EDGE_OPEN);

        grid->getVEdge(a)->setType(c.stored);
        const V right(4, 4);
        EXPECT_EQ(grid->getEdgeType(a, right), c.forward) << "v " << c.stored;
        EXPECT_EQ(grid->getEdgeType(right, a), c.backward) << "v " << c.stored;
        EXPECT_EQ(grid->canMove(a, right), forwardMoves) << "v " << c.stored;
        EXPECT_EQ(grid->canMove(right, a), backwardMoves) << "v " << c.stored;
        grid->getVEdge(a)->setType(EDGE_OPEN);
    }
}

TEST(GameGrid, SetEdgeTypeStoresUnswappedBetweenNeighboursOnly)
{
    RefPtr<GameGrid> grid(new GameGrid());
    ASSERT_TRUE(grid->init(4, 4, 40, V(6, 6)));
    grid->setEdgeType(V(1, 2), V(1, 1), EDGE_ONE_WAY); // going north: the edge below (1,1)
    EXPECT_EQ(grid->getHEdge(V(1, 1))->getType(), EDGE_ONE_WAY);
    EXPECT_EQ(grid->getEdgeType(V(1, 2), V(1, 1)), EDGE_ONE_WAY_BACK);
    grid->setEdgeType(V(2, 0), V(1, 0), EDGE_SECRET_REVEALED); // going west: right of (1,0)
    EXPECT_EQ(grid->getVEdge(V(1, 0))->getType(), EDGE_SECRET_REVEALED);

    // The same cell, diagonals, cells two apart and cells outside: nothing.
    const struct {
        V from;
        V to;
    } others[] = { { V(2, 2), V(2, 2) }, { V(2, 2), V(3, 3) }, { V(2, 2), V(2, 0) }, { V(3, 3), V(4, 3) },
        { V(0, 0), V(-1, 0) }, { V(0, 3), V(0, 4) } };
    for (const auto& o : others) {
        grid->setEdgeType(o.from, o.to, EDGE_WALL);
        EXPECT_EQ(grid->getEdgeType(o.from, o.to), EDGE_WALL);
    }
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (V(c, r) != V(1, 1)) {
                EXPECT_EQ(grid->getHEdge(V(c, r))->getType(), EDGE_OPEN) << c << "," << r;
            }
            if (V(c, r) != V(1, 0)) {
                EXPECT_EQ(grid->getVEdge(V(c, r))->getType(), EDGE_OPEN) << c << "," << r;
            }
        }
    }
}

TEST(GameGrid, EnclosedAndWalkableCells)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+-+",
        "|.|. . .|",
        "+-+s+-+ +",
        "|.s.s.|6|",
        "+ +s+x+ +",
        "|H . .|.|",
        "+-+-+-+-+",
    });
    // Walls on all sides, the border included.
    EXPECT_TRUE(grid->isEnclosed(V(0, 0)));
    EXPECT_FALSE(grid->isWalkable(V(0, 0)));
    // Hidden secret walls count as walls.
    EXPECT_TRUE(grid->isEnclosed(V(1, 1)));
    EXPECT_FALSE(grid->isWalkable(V(1, 1)));
    // A closed edge does not enclose.
    EXPECT_FALSE(grid->isEnclosed(V(2, 1)));
    EXPECT_TRUE(grid->isWalkable(V(2, 1)));
    // Floor tile above 5, a home's flag, outside the grid.
    EXPECT_FALSE(grid->isWalkable(V(3, 1)));
    EXPECT_FALSE(grid->isWalkable(V(0, 2)));
    EXPECT_FALSE(grid->isWalkable(V(4, 0)));
    EXPECT_FALSE(grid->isWalkable(V(-1, 2)));
    EXPECT_TRUE(grid->isWalkable(V(1, 0)));
    EXPECT_TRUE(grid->isWalkable(V(3, 2)));
    grid->setFloorTile(V(1, 0), 5);
    EXPECT_TRUE(grid->isWalkable(V(1, 0)));
    grid->setFloorTile(V(1, 0), 6);
    EXPECT_FALSE(grid->isWalkable(V(1, 0)));

    // A corner cell with its two inner edges walls.
    RefPtr<GameGrid> corner = buildGrid({
        "+-+-+",
        "|.|.|",
        "+-+ +",
        "|. .|",
        "+-+-+",
    });
    EXPECT_TRUE(corner->isEnclosed(V(0, 0)));
    EXPECT_FALSE(corner->isEnclosed(V(1, 0)));
}

TEST(GameGrid, LineOfSight)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+-+-+",
        "|. . . . .|",
        "+ +v+ +s+ +",
        "|. . . . .|",
        "+ + +x+ + +",
        "|. W . . .|",
        "+ + + +S+^+",
        "|.>.<. .|.|",
        "+-+-+-+-+-+",
    });
    const struct {
        V from;
        V to;
        bool sees;
    } cases[] = {
        { V(0, 0), V(0, 0), true },
        { V(0, 0), V(0, 3), true },
        { V(0, 3), V(0, 0), true },
        { V(0, 0), V(4, 0), true },
        { V(0, 0), V(1, 1), false }, // not in line
        { V(1, 0), V(1, 1), true }, // one-way south, looking south
        { V(1, 1), V(1, 0), false }, // ... looking north
        { V(3, 0), V(3, 1), false }, // hidden secret wall
        { V(3, 2), V(3, 3), false }, // revealed secret wall
        { V(2, 1), V(2, 2), false }, // closed edge
        { V(1, 0), V(1, 2), false }, // ends on a warp hole
        { V(1, 3), V(1, 1), false }, // through the warp hole
        { V(0, 2), V(2, 2), false }, // through the warp hole along the row
        { V(2, 2), V(4, 2), true },
        { V(0, 3), V(1, 3), true }, // one-way east, looking east
        { V(1, 3), V(0, 3), false },
        { V(2, 3), V(1, 3), true }, // one-way west, looking west
        { V(1, 3), V(2, 3), false },
        { V(0, 3), V(3, 3), false }, // the west-only edge on the way
        { V(4, 3), V(4, 2), true }, // stored 3 on a horizontal edge: north only
        { V(4, 2), V(4, 3), false },
        { V(3, 3), V(4, 3), false }, // wall
        { V(0, 0), V(0, 5), false }, // runs out of the grid
        { V(-1, 0), V(-1, 2), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid->hasStraightPath(c.from, c.to), c.sees)
            << c.from.toString() << " -> " << c.to.toString();
}

TEST(GameGrid, CellsAndPixels)
{
    RefPtr<GameGrid> grid(new GameGrid());
    ASSERT_TRUE(grid->init(5, 4, 40, V(6, 6)));
    EXPECT_EQ(grid->getCellCenter(V(2, 1)), F(106, 66));
    EXPECT_EQ(grid->getCellCenter(0, 0), F(26, 26));
    EXPECT_EQ(grid->getHalfBoardSize(), F(100, 80));
    const struct {
        F pixel;
        V cell;
    } cases[] = {
        { F(106, 66), V(2, 1) },
        { F(5, 5), V(0, 0) },
        { F(6, 6), V(0, 0) },
        { F(45.9f, 45.9f), V(0, 0) },
        { F(46, 46), V(1, 1) },
        { F(205, 165), V(4, 3) },
        { F(246, 206), V(6, 5) },
        { F(-100, -100), V(-2, -2) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid->pixelToCell(c.pixel), c.cell) << c.pixel.toString();
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(grid->pixelToCell(grid->getCellCenter(col, row)), V(col, row));

    // The halving is done in whole pixels.
    ASSERT_TRUE(grid->init(3, 3, 47, V(0, 10)));
    EXPECT_EQ(grid->getCellCenter(V(1, 2)), F(70, 127));

    // Positions from nowhere never overflow the conversion.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    (void)grid->pixelToCell(F(inf, -inf));
    (void)grid->pixelToCell(F(nan, 3e38f));
    EXPECT_FALSE(grid->isInside(grid->pixelToCell(F(inf, 10))));
    ASSERT_TRUE(grid->init(3, 3, 0, V(0, 0)));
    EXPECT_EQ(grid->pixelToCell(F(50, 50)), V(0, 0));
}

TEST(GameGrid, ClampAndContains)
{
    RefPtr<GameGrid> grid(new GameGrid());
    ASSERT_TRUE(grid->init(4, 3, 10, V(6, 6)));
    EXPECT_EQ(grid->clampCell(V(-3, 9)), V(0, 2));
    EXPECT_EQ(grid->clampCell(V(7, -1)), V(3, 0));
    EXPECT_EQ(grid->clampCell(V(2, 1)), V(2, 1));
    EXPECT_TRUE(grid->containsPoint(F(6.5f, 35.5f)));
    EXPECT_FALSE(grid->containsPoint(F(6, 20)));
    EXPECT_FALSE(grid->containsPoint(F(46, 20)));
    EXPECT_FALSE(grid->containsPoint(F(20, 36)));
    EXPECT_TRUE(grid->containsPoint(F(45.9f, 35.9f)));

    RefPtr<GameGrid> empty(new GameGrid());
    EXPECT_EQ(empty->clampCell(V(5, -5)), V(0, 0));
    EXPECT_FALSE(empty->containsPoint(F(0, 0)));
}

TEST(GameGrid, CellContentsAndCellsOutside)
{
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    RefPtr<GameGrid> grid(new GameGrid());
    ASSERT_TRUE(grid->init(3, 3, 40, V(6, 6)));
    RefPtr<Thing> thing(new Thing(mgr));
    grid->addCellObject(V(1, 1), thing);
    grid->addCellObject(V(1, 1), thing);
    EXPECT_EQ(thing->getRefCount(), 3);
    ASSERT_NE(grid->getCellObjects(V(1, 1)), nullptr);
    EXPECT_EQ(grid->getCellObjects(V(1, 1))->size(), 2u);
    grid->removeCellObject(V(1, 1), thing);
    EXPECT_TRUE(grid->getCellObjects(V(1, 1))->empty());
    EXPECT_EQ(thing->getRefCount(), 1);

    grid->setCellFlag(V(2, 2), CELL_FLAG_WARP_HOLE | CELL_FLAG_HOME);
    grid->clearCellFlag(V(2, 2), CELL_FLAG_HOME);
    EXPECT_TRUE(grid->hasCellFlag(V(2, 2), CELL_FLAG_WARP_HOLE | CELL_FLAG_PLAYER_SPAWNER));
    EXPECT_FALSE(grid->hasCellFlag(V(2, 2), CELL_FLAG_HOME));

    // Outside the grid: queries answer false, 0 or none; changes go nowhere.
    for (const V& out : { V(-1, 0), V(0, -1), V(3, 0), V(0, 3), V(1000000, 1000000) }) {
        grid->setCellFlag(out, CELL_FLAG_HOME);
        grid->clearCellFlag(out, CELL_FLAG_HOME);
        grid->setFloorTile(out, 9);
        grid->addCellObject(out, thing);
        grid->removeCellObject(out, thing);
        EXPECT_FALSE(grid->hasCellFlag(out, 0xffffffffu));
        EXPECT_EQ(grid->getFloorTile(out), 0);
        EXPECT_EQ(grid->getCellObjects(out), nullptr);
        EXPECT_EQ(grid->getHEdge(out), nullptr);
        EXPECT_EQ(grid->getVEdge(out), nullptr);
    }
    EXPECT_EQ(thing->getRefCount(), 1);

    grid->setFloorTile(V(0, 0), 4);
    grid->addCellObject(V(0, 0), thing);
    grid->clearCellObjects();
    EXPECT_EQ(thing->getRefCount(), 1);
    EXPECT_FALSE(grid->hasCellFlag(V(2, 2), CELL_FLAG_WARP_HOLE));
    EXPECT_EQ(grid->getFloorTile(V(0, 0)), 4);
}

TEST(GameGrid, FreeCellNear)
{
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+-+",
        "|. . . .|",
        "+ + + + +",
        "|. . . .|",
        "+ + + + +",
        "|. . . .|",
        "+-+-+-+-+",
    });
    RefPtr<Thing> thing(new Thing(mgr));
    srand(7);
    for (int i = 0; i < 50; ++i) {
        const V cell = grid->findFreeCellNear(V(1, 1), 1, 1);
        EXPECT_LE(std::abs(cell.x - 1), 1);
        EXPECT_LE(std::abs(cell.y - 1), 1);
        EXPECT_TRUE(grid->isWalkable(cell));
    }
    // Near a corner candidates are clamped into the grid.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(grid->isInside(grid->findFreeCellNear(V(0, 0), 3, 3)));

    // With the whole neighbourhood taken the answer is the centre itself.
    for (int c = 0; c <= 2; ++c)
        for (int r = 0; r <= 2; ++r)
            grid->addCellObject(V(c, r), thing);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(grid->findFreeCellNear(V(1, 1), 1, 1), V(1, 1));
    grid->clearCellObjects();
}

TEST(GameGrid, RandomFreeCellAlwaysEnds)
{
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    RefPtr<Thing> thing(new Thing(mgr));
    srand(11);

    // One free cell in thirty-six: found for certain, by draws or by the scan.
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+-+-+-+",
        "|6 6 6 6 6 6|",
        "+ + + + + + +",
        "|6 6 6 6 6 6|",
        "+ + + + + + +",
        "|6 6 6 6 6 6|",
        "+ + + + + + +",
        "|6 6 6 6 6 6|",
        "+ + + + + + +",
        "|6 6 6 6 6 .|",
        "+ + + + + + +",
        "|6 6 6 6 6 6|",
        "+-+-+-+-+-+-+",
    });
    for (int i = 0; i < 20; ++i) {
        V cell(-1, -1);
        ASSERT_TRUE(grid->findRandomFreeCell(cell));
        EXPECT_EQ(cell, V(5, 4));
    }

    // Taken by an object: none left, and the answer says so.
    grid->addCellObject(V(5, 4), thing);
    V cell(-7, -7);
    EXPECT_FALSE(grid->findRandomFreeCell(cell));
    EXPECT_EQ(cell, V(-7, -7));
    grid->clearCellObjects();

    RefPtr<GameGrid> empty(new GameGrid());
    EXPECT_FALSE(empty->findRandomFreeCell(cell));

    // On an open board every free cell can come up.
    RefPtr<GameGrid> open(new GameGrid());
    ASSERT_TRUE(open->init(3, 3, 40, V(6, 6)));
    open->setCellFlag(V(1, 1), CELL_FLAG_HOME);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(open->findRandomFreeCell(cell));
        seen.insert({ cell.x, cell.y });
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.count({ 1, 1 }), 0u);
}

TEST(GameGrid, WritesTheMazeElement)
{
    RefPtr<GameGrid> grid = buildGrid(
        {
            "+-+-+-+",
            "|. 7 .|",
            "+ +v+ +",
            "|.|. 2|",
            "+-+-+-+",
        },
        32, V(10, 12));
    // The builder reads the bottom and right border as walls; open them so
    // only the inner edges are left to write.
    for (int c = 0; c < 3; ++c)
        grid->getHEdge(V(c, 1))->setType(EDGE_OPEN);
    for (int r = 0; r < 2; ++r)
        grid->getVEdge(V(2, r))->setType(EDGE_OPEN);

    std::string dir = (std::filesystem::temp_directory_path() / "grid-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/maze.xml";
    {
        XMLWriter writer(file);
        grid->writeXml(&writer);
        ASSERT_TRUE(writer.close());
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);

    EXPECT_EQ(text,
        "<maze gridSize=\"3,2\" gridOffset=\"10,12\" cellSize=\"32\" >\n"
        "\t<floor cell=\"1,0\" tile=\"7\" />\n"
        "\t<floor cell=\"2,1\" tile=\"2\" />\n"
        "\t<edge dir=\"v\" edgeIndex=\"0,1\" edgeType=\"0\" />\n"
        "\t<edge dir=\"h\" edgeIndex=\"1,0\" edgeType=\"2\" />\n"
        "</maze>\n");
}

} // namespace
