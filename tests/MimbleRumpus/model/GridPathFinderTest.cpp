#include "model/GridPathFinder.h"

#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"
#include "model/MoveHelperPathFinder.h"
#include "support/GridFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using V = engine::Vector2<int>;
using testsupport::buildGrid;
using testsupport::openBoard;

bool enterable(const GameGrid& grid, const V& from, const V& to)
{
    return grid.canMove(from, to) && !grid.hasCellFlag(to, CELL_FLAG_WARP_HOLE);
}

// Cells walked along the path from its start (last) to its goal (first), or
// -1 when a leg is not straight or crosses what a mover may not.
int walkedLength(const GameGrid& grid, const Path& path)
{
    int length = 0;
    for (size_t i = path.size() - 1; i > 0; --i) {
        V cur = path[i];
        const V& to = path[i - 1];
        const int dir = directionFromTo(cur, to);
        if (dir == DIR_NONE)
            return -1;
        while (cur != to) {
            const V next = cur + directionVector(dir);
            if (!enterable(grid, cur, next))
                return -1;
            cur = next;
            ++length;
        }
    }
    return length;
}

// Cells walked on a shortest way, or -1 when there is none.
int shortestWalk(const GameGrid& grid, const V& start, const V& goal)
{
    std::vector<int> dist(static_cast<size_t>(grid.getNumCols() * grid.getNumRows()), -1);
    auto at = [&](const V& c) -> int& { return dist[static_cast<size_t>(c.x * grid.getNumRows() + c.y)]; };
    std::deque<V> queue { start };
    at(start) = 0;
    while (!queue.empty()) {
        const V cur = queue.front();
        queue.pop_front();
        if (cur == goal)
            return at(cur);
        for (int d = 0; d < 4; ++d) {
            const V next = cur + directionVector(d);
            if (enterable(grid, cur, next) && at(next) < 0) {
                at(next) = at(cur) + 1;
                queue.push_back(next);
            }
        }
    }
    return -1;
}

RefPtr<Path> find(GridPathFinder& finder, const V& start, const V& goal)
{
    return RefPtr<Path>(finder.findPath(start, goal));
}

TEST(GridPathFinder, StartOnTheGoalIsAPathOfOneCell)
{
    RefPtr<GameGrid> grid = buildGrid(openBoard(3, 3));
    GridPathFinder finder;
    finder.setGrid(grid);
    RefPtr<Path> path = find(finder, V(1, 2), V(1, 2));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::vector<V>({ V(1, 2) }));
    EXPECT_EQ(path->getRefCount(), 1);
}

TEST(GridPathFinder, SlidesRunAlongCorridorsAndStopOnTheGoal)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+-+-+-+",
        "|. . . . . .|",
        "+-+-+-+-+-+ +",
        "|. . . . . .|",
        "+-+-+-+-+-+-+",
    });
    GridPathFinder finder;
    finder.setGrid(grid);
    // One slide to the corridor's end, one around the corner, one to the
    // goal in the middle of the next corridor.
    RefPtr<Path> path = find(finder, V(0, 0), V(2, 1));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::vector<V>({ V(2, 1), V(5, 1), V(5, 0), V(0, 0) }));
    path = find(finder, V(0, 0), V(3, 0));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::vector<V>({ V(3, 0), V(0, 0) }));

    // On an open board every cell is a junction: each cell walked is listed.
    RefPtr<GameGrid> open = buildGrid(openBoard(5, 5));
    finder.setGrid(open);
    path = find(finder, V(0, 0), V(4, 3));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->size(), 8u);
    EXPECT_EQ(walkedLength(*open, *path), 7);
}

TEST(GridPathFinder, TiesAreBrokenByTheOpenListsHeapRules)
{
    // Searches traced by hand through the open list's rules: a push moves a
    // node up only past a parent of strictly greater f; a pop sets the last
    // node aside, lets the hole at the root sink (the smaller child moves up,
    // the right one on a tie, a lone left child too), then puts the set-aside
    // node into the hole and moves it up past greater parents. Successors
    // come North, East, South, West. On an open 3 x 3 board every slide
    // stops after one cell and many ways are equally long, so the order of
    // the pops decides the path.
    struct Case {
        const char* name;
        V start;
        V goal;
        std::vector<V> path;
        std::vector<V> closed;
    };
    const Case cases[] = {
        { "corner to corner, south-east", V(0, 0), V(2, 2), { V(2, 2), V(2, 1), V(2, 0), V(1, 0), V(0, 0) },
            { V(0, 0), V(1, 0), V(0, 1), V(2, 0), V(1, 1), V(0, 2), V(2, 1), V(1, 2), V(2, 2) } },
        { "corner to corner, north-west", V(2, 2), V(0, 0), { V(0, 0), V(1, 0), V(2, 0), V(2, 1), V(2, 2) },
            { V(2, 2), V(2, 1), V(1, 2), V(2, 0), V(1, 1), V(0, 2), V(1, 0), V(0, 1), V(0, 0) } },
        // Unequal costs in the heap: the nodes away from the goal wait below.
        { "centre to corner", V(1, 1), V(0, 0), { V(0, 0), V(1, 0), V(1, 1) },
            { V(1, 1), V(1, 0), V(0, 1), V(0, 0) } },
    };
    RefPtr<GameGrid> grid = buildGrid(openBoard(3, 3));
    GridPathFinder finder;
    finder.setGrid(grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Path> path = find(finder, c.start, c.goal);
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, c.path);
        const std::vector<V> closed = finder.getClosed();
        EXPECT_EQ(closed, c.closed);
    }
}

TEST(GridPathFinder, OneWayEdgesAreCrossedOnlyAlong)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+",
        "|.>. .|",
        "+-+-+-+",
    });
    GridPathFinder finder;
    finder.setGrid(grid);
    RefPtr<Path> there = find(finder, V(0, 0), V(2, 0));
    ASSERT_TRUE(there);
    EXPECT_EQ(walkedLength(*grid, *there), 2);
    EXPECT_FALSE(find(finder, V(2, 0), V(0, 0)));
    EXPECT_FALSE(find(finder, V(1, 0), V(0, 0)));
}

TEST(GridPathFinder, TurnsInACellEnteredOverAOneWayEdge)
{
    // (1, 1) is entered over a one-way edge and has two ways on: east and
    // north. The slide must stop there, or the way north is never tried.
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+",
        "|.|.|.|",
        "+-+ +-+",
        "|.>. .|",
        "+-+-+-+",
    });
    GridPathFinder finder;
    finder.setGrid(grid);
    RefPtr<Path> path = find(finder, V(0, 1), V(1, 0));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::vector<V>({ V(1, 0), V(1, 1), V(0, 1) }));
}

TEST(GridPathFinder, AnEnclosedGoalHasNoPath)
{
    RefPtr<GameGrid> walled = buildGrid({
        "+-+-+-+",
        "|. . .|",
        "+ +-+ +",
        "|.|.|.|",
        "+ +-+ +",
        "|. . .|",
        "+-+-+-+",
    });
    RefPtr<GameGrid> guarded = buildGrid({
        "+-+-+-+",
        "|. W .|",
        "+ + + +",
        "|W . W|",
        "+ + + +",
        "|. W .|",
        "+-+-+-+",
    });
    GridPathFinder finder;
    for (GameGrid* grid : { walled.get(), guarded.get() }) {
        finder.setGrid(grid);
        for (const V& start : { V(0, 0), V(2, 2), V(0, 2) })
            EXPECT_FALSE(find(finder, start, V(1, 1))) << start.toString();
        // Nor is there a way out.
        EXPECT_FALSE(find(finder, V(1, 1), V(0, 0)));
    }
    // A warp hole is itself no goal.
    EXPECT_FALSE(find(finder, V(0, 0), V(1, 0)));
    finder.setGrid(walled);
    EXPECT_TRUE(find(finder, V(0, 0), V(2, 2)));
}

TEST(GridPathFinder, CellsOutsideOrAGridThatChangedSize)
{
    RefPtr<GameGrid> grid = buildGrid(openBoard(3, 3));
    GridPathFinder finder;
    EXPECT_FALSE(find(finder, V(0, 0), V(1, 1)));
    finder.setGrid(grid);
    EXPECT_EQ(finder.getNumCols(), 3);
    for (const V& outside : { V(-1, 0), V(3, 0), V(0, 3), V(0, -1) }) {
        EXPECT_FALSE(find(finder, outside, V(1, 1))) << outside.toString();
        EXPECT_FALSE(find(finder, V(1, 1), outside)) << outside.toString();
    }
    // The grid grows after the finder was given it: the table follows.
    ASSERT_TRUE(grid->init(7, 5, 40, V(6, 6)));
    RefPtr<Path> path = find(finder, V(0, 0), V(6, 4));
    ASSERT_TRUE(path);
    EXPECT_EQ(finder.getNumCols(), 7);
    EXPECT_EQ(finder.getNumRows(), 5);
    EXPECT_EQ(walkedLength(*grid, *path), 10);
    ASSERT_TRUE(grid->init(0, 0, 40, V(6, 6)));
    EXPECT_FALSE(find(finder, V(0, 0), V(0, 0)));
}

// Random boards of every edge type and scattered warp holes: a path is found
// exactly when a plain breadth-first walk reaches the goal, and it is a walk
// a mover may take.
TEST(GridPathFinder, FindsAValidPathExactlyWhenTheGoalIsReachable)
{
    std::mt19937 rng(1234);
    const int types[] = { EDGE_OPEN, EDGE_OPEN, EDGE_OPEN, EDGE_WALL, EDGE_ONE_WAY, EDGE_ONE_WAY_BACK,
        EDGE_SECRET_HIDDEN, EDGE_CLOSED };
    int found = 0;
    GridPathFinder finder;
    for (int board = 0; board < 60; ++board) {
        const int cols = 2 + static_cast<int>(rng() % 14);
        const int rows = 2 + static_cast<int>(rng() % 14);
        RefPtr<GameGrid> grid(new GameGrid());
        ASSERT_TRUE(grid->init(cols, rows, 40, V(6, 6)));
        for (int x = 0; x < cols; ++x) {
            for (int y = 0; y < rows; ++y) {
                grid->getHEdge(V(x, y))->setType(types[rng() % 8]);
                grid->getVEdge(V(x, y))->setType(types[rng() % 8]);
                if (rng() % 12 == 0)
                    grid->setCellFlag(V(x, y), CELL_FLAG_WARP_HOLE);
            }
        }
        finder.setGrid(grid);
        for (int query = 0; query < 20; ++query) {
            const V start(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            const V goal(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            SCOPED_TRACE(start.toString() + " to " + goal.toString());
            const int best = shortestWalk(*grid, start, goal);
            RefPtr<Path> path = find(finder, start, goal);
            ASSERT_EQ(path.get() != nullptr, best >= 0);
            if (!path)
                continue;
            ++found;
            ASSERT_FALSE(path->empty());
            EXPECT_EQ(path->front(), goal);
            EXPECT_EQ(path->back(), start);
            // Not always the shortest: an open node whose cost drops keeps
            // its place in the heap and may be popped late.
            EXPECT_GE(walkedLength(*grid, *path), best);
        }
    }
    EXPECT_GT(found, 150);
}

bool step(MoveHelper& mover, float dt)
{
    engine::UpdateContext ctx;
    ctx.dt = dt;
    return mover.update(&ctx);
}

class ArrivalLog : public sigslot::HasSlots {
public:
    void onCell(const V& cell) { cells.push_back(cell); }
    std::vector<V> cells;
};

TEST(MoveHelperPathFinder, PlansAgainOnEveryArrival)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+-+",
        "|. . . .|",
        "+ +-+-+ +",
        "|. . . .|",
        "+-+-+-+-+",
    });
    RefPtr<MoveHelperPathFinder> mover(new MoveHelperPathFinder(grid));
    ArrivalLog log;
    mover->m_cellReached.connect(&log, &ArrivalLog::onCell);
    mover->setRate(1.0f);
    mover->setCell(V(0, 0));
    mover->setGoal(V(3, 0));
    ASSERT_TRUE(mover->getPath());
    EXPECT_EQ(mover->getPath()->back(), V(0, 0));
    EXPECT_FALSE(mover->isDone());

    // The first update arrives where it stands and steps along the row.
    EXPECT_FALSE(step(*mover, 0.5f));
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_EQ(mover->getDest(), grid->getCellCenter(V(1, 0)));
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_EQ(mover->getCell(), V(1, 0));

    // The goal moves behind it: the step under way goes on, and the next
    // arrival turns back along the new plan.
    mover->setGoal(V(0, 1));
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_EQ(mover->getTargetCell(), V(2, 0));
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_EQ(mover->getDir(), DIR_WEST);
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_EQ(mover->getCell(), V(0, 0));
    EXPECT_EQ(mover->getDir(), DIR_SOUTH);
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_EQ(mover->getCell(), V(0, 1));
    EXPECT_TRUE(mover->isDone());
    EXPECT_EQ(mover->getDir(), DIR_NONE);

    // On the goal it stands, done, and keeps arriving.
    log.cells.clear();
    EXPECT_FALSE(step(*mover, 1.0f));
    EXPECT_FALSE(step(*mover, 1.0f));
    EXPECT_EQ(log.cells, std::vector<V>({ V(0, 1), V(0, 1) }));
    EXPECT_TRUE(mover->isDone());
}

TEST(MoveHelperPathFinder, StandsWhileTheGoalCannotBeReached)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+-+",
        "|. .|.|",
        "+-+-+-+",
    });
    RefPtr<MoveHelperPathFinder> mover(new MoveHelperPathFinder(grid));
    // Parameters are the owner's affair.
    engine::Params params;
    params.set("rate", "0.2");
    mover->loadParams(params);
    EXPECT_FLOAT_EQ(mover->getRate(), 0.0f);
    mover->setRate(1.0f);
    mover->setCell(V(0, 0));
    mover->setGoal(V(2, 0));
    EXPECT_FALSE(mover->getPath());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(step(*mover, 1.0f));
        EXPECT_EQ(mover->getDir(), DIR_NONE);
        EXPECT_EQ(mover->getCell(), V(0, 0));
    }
    // The wall opens: the next standing update finds the way.
    grid->setEdgeType(V(1, 0), V(2, 0), EDGE_OPEN);
    EXPECT_FALSE(step(*mover, 1.0f));
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_TRUE(mover->getPath());
}

} // namespace
