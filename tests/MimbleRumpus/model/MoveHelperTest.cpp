#include "model/MoveHelper.h"

#include "Korvo/UpdateContext.h"
#include "support/GridFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using V = engine::Vector2<int>;
using F = engine::Vector2<float>;
using testsupport::buildGrid;

// Steps the way it is told on every arrival, or stands when told None.
class ScriptedMover : public MoveHelper {
public:
    using MoveHelper::MoveHelper;
    void chooseNextMove() override
    {
        ++choices;
        if (next != DIR_NONE)
            setDirection(next);
    }
    int next = DIR_NONE;
    int choices = 0;
};

class ArrivalLog : public sigslot::HasSlots {
public:
    void onCell(const V& cell) { cells.push_back(cell); }
    std::vector<V> cells;
};

// Four cells in a row, all open; 40-pixel cells from (6, 6), so cell x has
// its centre at 26 + 40 x.
RefPtr<GameGrid> row4()
{
    return buildGrid({
        "+-+-+-+-+",
        "|. . . .|",
        "+-+-+-+-+",
    });
}

float centreX(int col)
{
    return 26.0f + 40.0f * static_cast<float>(col);
}

bool step(MoveHelper& mover, float dt)
{
    engine::UpdateContext ctx;
    ctx.dt = dt;
    return mover.update(&ctx);
}

TEST(MoveHelper, ANewMoverArrivesOnTheFirstCellWithoutCountingIt)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    ArrivalLog log;
    mover->m_cellReached.connect(&log, &ArrivalLog::onCell);
    EXPECT_EQ(mover->getCell(), V(0, 0));
    EXPECT_EQ(mover->getDir(), DIR_NONE);
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_FALSE(mover->isDone());

    // No rate yet: nothing moves, but a standing mover still arrives.
    EXPECT_FALSE(step(*mover, 0.1f));
    EXPECT_EQ(log.cells, std::vector<V>({ V(0, 0) }));
    EXPECT_EQ(mover->getCellsEntered(), 0);
    EXPECT_EQ(mover->choices, 1);
    EXPECT_EQ(mover->getPos(), F(centreX(0), 26.0f));
}

TEST(MoveHelper, LeftoverProgressIsCarriedIntoTheNextStep)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    mover->setRate(0.5f);
    mover->next = DIR_EAST;
    mover->setDirection(DIR_EAST);

    EXPECT_FALSE(step(*mover, 0.3f));
    EXPECT_NEAR(mover->getProgress(), 0.6f, 1e-5f);
    EXPECT_NEAR(mover->getPos().x, centreX(0) + 24.0f, 1e-3f);
    EXPECT_EQ(mover->getCell(), V(0, 0));
    EXPECT_EQ(mover->getTargetCell(), V(1, 0));

    EXPECT_TRUE(step(*mover, 0.3f));
    EXPECT_EQ(mover->getCell(), V(1, 0));
    EXPECT_EQ(mover->getTargetCell(), V(2, 0));
    EXPECT_NEAR(mover->getProgress(), 0.2f, 1e-5f);
    EXPECT_NEAR(mover->getPos().x, centreX(1) + 8.0f, 1e-3f);
    EXPECT_EQ(mover->getCellsEntered(), 1);
    EXPECT_FLOAT_EQ(mover->getOvershoot(), 0.0f);

    // The speed factor scales the progress: 0.15 s at speed 2 is 0.3 s.
    mover->setSpeed(2.0f);
    EXPECT_FALSE(step(*mover, 0.15f));
    EXPECT_NEAR(mover->getProgress(), 0.8f, 1e-5f);
}

TEST(MoveHelper, AtMostOneCellIsCrossedPerUpdate)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    ArrivalLog log;
    mover->m_cellReached.connect(&log, &ArrivalLog::onCell);
    mover->setRate(0.1f);
    mover->next = DIR_EAST;
    mover->setDirection(DIR_EAST);

    // Three cells' worth: one cell is crossed and at most one whole cell of
    // progress carried, so the next step is already complete ...
    EXPECT_TRUE(step(*mover, 0.3f));
    EXPECT_EQ(mover->getCell(), V(1, 0));
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_EQ(mover->getPos(), F(centreX(2), 26.0f));
    // ... and the following update arrives without any time passing.
    EXPECT_TRUE(step(*mover, 0.0f));
    EXPECT_EQ(mover->getCell(), V(2, 0));
    EXPECT_EQ(log.cells, std::vector<V>({ V(1, 0), V(2, 0) }));
    EXPECT_EQ(mover->getCellsEntered(), 2);
}

TEST(MoveHelper, NoRateMeansNoProgress)
{
    RefPtr<GameGrid> grid = row4();
    for (float rate : { 0.0f, -1.0f }) {
        RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
        mover->setRate(rate);
        mover->setDirection(DIR_EAST);
        EXPECT_FALSE(step(*mover, 0.3f));
        EXPECT_FLOAT_EQ(mover->getProgress(), 0.0f);
        EXPECT_EQ(mover->getPos(), F(centreX(0), 26.0f));
        EXPECT_EQ(mover->choices, 0);
    }
}

TEST(MoveHelper, StopAfterKeepsTheOvershootAndChoosesNothing)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    ArrivalLog log;
    mover->m_cellReached.connect(&log, &ArrivalLog::onCell);
    mover->setRate(0.5f);
    mover->next = DIR_EAST;
    mover->setDirection(DIR_EAST);
    mover->setStopAfter(2);
    EXPECT_EQ(mover->getStopAfter(), 2);

    EXPECT_TRUE(step(*mover, 0.5f));
    EXPECT_EQ(mover->choices, 1);
    EXPECT_FALSE(step(*mover, 0.3f));
    // Enters the second cell with 0.1 cells to spare.
    EXPECT_TRUE(step(*mover, 0.25f));
    EXPECT_EQ(mover->getCell(), V(2, 0));
    EXPECT_EQ(mover->getCellsEntered(), 2);
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_NEAR(mover->getOvershoot(), 0.1f, 1e-5f);
    EXPECT_EQ(mover->choices, 1);
    EXPECT_EQ(mover->getPos(), F(centreX(2), 26.0f));

    // It keeps arriving on the same cell, counting it as still heading East.
    EXPECT_TRUE(step(*mover, 0.2f));
    EXPECT_EQ(mover->getCell(), V(2, 0));
    EXPECT_EQ(mover->getCellsEntered(), 3);
    EXPECT_NEAR(mover->getOvershoot(), 0.4f, 1e-5f);
    EXPECT_EQ(mover->choices, 1);
    EXPECT_EQ(log.cells, std::vector<V>({ V(1, 0), V(2, 0), V(2, 0) }));

    // A new limit restarts the count and the mover goes on.
    mover->setStopAfter(1);
    EXPECT_EQ(mover->getCellsEntered(), 0);
    EXPECT_TRUE(step(*mover, 0.0f));
    EXPECT_EQ(mover->choices, 1);
    mover->setStopAfter(0);
    EXPECT_TRUE(step(*mover, 0.0f));
    EXPECT_EQ(mover->choices, 2);
    EXPECT_EQ(mover->getTargetCell(), V(3, 0));
    EXPECT_FLOAT_EQ(mover->getOvershoot(), 0.0f);
}

TEST(MoveHelper, AStandingMoverArrivesOnEveryUpdate)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    ArrivalLog log;
    mover->m_cellReached.connect(&log, &ArrivalLog::onCell);
    mover->setRate(0.5f);
    mover->setDirection(DIR_EAST);
    EXPECT_TRUE(step(*mover, 0.6f));

    // The chooser found no way and kept the heading: every update is an
    // arrival that counts a cell, and the leftover is dropped.
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_TRUE(step(*mover, 0.1f));
    EXPECT_TRUE(step(*mover, 0.1f));
    EXPECT_EQ(mover->getCellsEntered(), 3);
    EXPECT_EQ(mover->choices, 3);
    EXPECT_EQ(log.cells, std::vector<V>({ V(1, 0), V(1, 0), V(1, 0) }));

    // setDir only changes what is reported: with None nothing is counted.
    mover->setDir(DIR_NONE);
    EXPECT_EQ(mover->getTargetCell(), V(1, 0));
    EXPECT_FALSE(step(*mover, 0.1f));
    EXPECT_EQ(mover->getCellsEntered(), 3);
    EXPECT_EQ(mover->choices, 4);
}

TEST(MoveHelper, SetCellStandsOnTheCentre)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    mover->setRate(0.5f);
    mover->setDirection(DIR_EAST);
    step(*mover, 0.2f);
    mover->setCell(V(2, 0));
    EXPECT_EQ(mover->getDir(), DIR_NONE);
    EXPECT_EQ(mover->getCell(), V(2, 0));
    EXPECT_EQ(mover->getTargetCell(), V(2, 0));
    EXPECT_EQ(mover->getPos(), F(centreX(2), 26.0f));
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_FALSE(step(*mover, 0.0f));
    EXPECT_EQ(mover->choices, 1);
}

struct SetPositionCase {
    const char* name;
    F pixel;
    int dir;
    V cell;
    V target;
    float progress;
};

TEST(MoveHelper, SetPositionFindsTheStepThroughThePixel)
{
    RefPtr<GameGrid> grid = row4();
    const float y = 26.0f;
    const SetPositionCase cases[] = {
        // Exactly on a centre: the step from the cell behind, complete.
        { "centre east", F(centreX(1), y), DIR_EAST, V(0, 0), V(1, 0), 1.0f },
        { "centre west", F(centreX(1), y), DIR_WEST, V(2, 0), V(1, 0), 1.0f },
        { "ahead of centre", F(centreX(1) + 10.0f, y), DIR_EAST, V(1, 0), V(2, 0), 0.25f },
        { "behind centre", F(centreX(1) + 10.0f, y), DIR_WEST, V(2, 0), V(1, 0), 0.75f },
        { "short of centre", F(centreX(1) - 10.0f, y), DIR_EAST, V(0, 0), V(1, 0), 0.75f },
        // Ahead lies outside: from the cell behind, past the end.
        { "past the border", F(centreX(3) + 10.0f, y), DIR_EAST, V(2, 0), V(3, 0), 1.25f },
        // Off the line: the straight distance from the cell behind, which
        // lies outside like the one ahead.
        { "north, off the line", F(centreX(1) + 5.0f, y - 10.0f), DIR_NORTH, V(1, 1), V(1, 0), 1.256234f },
    };
    for (const SetPositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
        mover->setPosition(c.pixel, c.dir);
        EXPECT_EQ(mover->getDir(), c.dir);
        EXPECT_EQ(mover->getCell(), c.cell);
        EXPECT_EQ(mover->getTargetCell(), c.target);
        EXPECT_NEAR(mover->getProgress(), c.progress, 1e-5f);
        EXPECT_EQ(mover->getPos(), c.pixel);
    }
}

TEST(MoveHelper, SetPositionOnACentreArrivesAndCountsAtOnce)
{
    RefPtr<GameGrid> grid = row4();
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    mover->setRate(0.5f);
    mover->next = DIR_EAST;
    mover->setPosition(F(centreX(1), 26.0f), DIR_EAST);
    EXPECT_TRUE(step(*mover, 0.0f));
    EXPECT_EQ(mover->getCell(), V(1, 0));
    EXPECT_EQ(mover->getCellsEntered(), 1);
    EXPECT_EQ(mover->choices, 1);
    EXPECT_EQ(mover->getTargetCell(), V(2, 0));

    // Without a heading the pixel snaps to the nearest centre.
    mover->setPosition(F(centreX(2) + 15.0f, 20.0f), DIR_NONE);
    EXPECT_EQ(mover->getCell(), V(2, 0));
    EXPECT_EQ(mover->getPos(), F(centreX(2), 26.0f));
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_EQ(mover->getDir(), DIR_NONE);
}

TEST(MoveHelper, WeightedMoveNeverDrawsWithoutAWayOut)
{
    RefPtr<GameGrid> grid = buildGrid({
        "+-+-+",
        "|.|.|",
        "+-+-+",
    });
    RefPtr<ScriptedMover> mover(new ScriptedMover(grid));
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    mover->chooseWeightedMove();
    EXPECT_EQ(std::rand(), expected);
    EXPECT_EQ(mover->getDir(), DIR_NONE);

    // One way out (weight 20): the draw runs from 0 to 20, and only a draw of
    // 20 starts nothing.
    grid->setEdgeType(V(0, 0), V(1, 0), EDGE_OPEN);
    for (unsigned seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        const bool none = std::rand() % 21 == 20;
        std::srand(seed);
        mover->setCell(V(0, 0));
        mover->chooseWeightedMove();
        EXPECT_EQ(mover->getDir(), none ? DIR_NONE : DIR_EAST) << seed;
    }
}

} // namespace
