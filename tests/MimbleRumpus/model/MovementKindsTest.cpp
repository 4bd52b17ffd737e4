#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"
#include "model/MoveHelperMedChase.h"
#include "model/MoveHelperProjectile.h"
#include "model/MoveHelperSimpleChase.h"
#include "model/MoveHelperSimpleFlee.h"
#include "model/MoveHelperSlider.h"
#include "model/MoveHelperWander.h"
#include "support/GridFixture.h"
#include "support/TestChaseTargets.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using V = engine::Vector2<int>;
using W = std::array<int, 4>;
using testsupport::buildGrid;
using testsupport::openBoard;
using testsupport::TestChaseTargets;

bool step(MoveHelper& mover, float dt)
{
    engine::UpdateContext ctx;
    ctx.dt = dt;
    return mover.update(&ctx);
}

const std::vector<std::string> kCrossing = openBoard(3, 3);

template <class Mover> W weightsOf(const Mover& mover)
{
    return { mover.getWeight(0), mover.getWeight(1), mover.getWeight(2), mover.getWeight(3) };
}

// Stands the mover on the cell with a heading, as after an arrival.
void standOn(MoveHelper& mover, const V& cell, int dir)
{
    mover.setCell(cell);
    mover.setDir(dir);
}

engine::Params params(std::initializer_list<std::pair<const char*, const char*>> values)
{
    engine::Params p;
    for (const auto& v : values)
        p.set(v.first, v.second);
    return p;
}

// The direction a weighted pick must give after srand(seed): a draw of
// rand() % span and the first running sum above it; None past the end.
int expectedPick(unsigned seed, const W& weights, int span, int skippedDraws = 0)
{
    std::srand(seed);
    for (int i = 0; i < skippedDraws; ++i)
        std::rand();
    const int r = std::rand() % span;
    int sum = 0;
    for (int d = 0; d < 4; ++d) {
        sum += weights[d];
        if (sum > r)
            return d;
    }
    return DIR_NONE;
}

struct WanderCase {
    const char* name;
    std::vector<std::string> drawing;
    int dir;
    W weights;
};

TEST(MoveHelperWander, WeighsTheWaysFromTheCell)
{
    const WanderCase cases[] = {
        { "crossing heading east", kCrossing, DIR_EAST, { 130, 200, 130, 2 } },
        { "crossing without heading", kCrossing, DIR_NONE, { 130, 130, 130, 130 } },
        { "corridor", { "+-+-+-+", "|. . .|", "+-+-+-+", "|. . .|", "+-+-+-+", "|. . .|", "+-+-+-+" },
            DIR_EAST, { 0, 200, 0, 2 } },
        // Monsters keep out of flag-1 cells, ahead or aside.
        { "warp hole aside", { "+-+-+-+", "|. W .|", "+ + + +", "|. . .|", "+ + + +", "|. . .|", "+-+-+-+" },
            DIR_EAST, { 0, 200, 130, 2 } },
        { "warp hole ahead", { "+-+-+-+", "|. . .|", "+ + + +", "|. . W|", "+ + + +", "|. . .|", "+-+-+-+" },
            DIR_EAST, { 130, 0, 130, 2 } },
        // One-way edges count only along their way; secret and closed edges
        // never.
        { "one-way and shut edges",
            { "+-+-+-+", "|. . .|", "+ +^+ +", "|.x.s.|", "+ +^+ +", "|. . .|", "+-+-+-+" }, DIR_NONE,
            { 130, 0, 0, 0 } },
    };
    for (const WanderCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<GameGrid> grid = buildGrid(c.drawing);
        RefPtr<MoveHelperWander> mover(new MoveHelperWander(grid));
        standOn(*mover, V(1, 1), c.dir);
        mover->computeWeights();
        EXPECT_EQ(weightsOf(*mover), c.weights);
        EXPECT_EQ(mover->getTotalWeight(), c.weights[0] + c.weights[1] + c.weights[2] + c.weights[3]);

        // The pursuers and the fleer wander with the same weights.
        TestChaseTargets targets(grid);
        RefPtr<MoveHelperSimpleChase> chaser(new MoveHelperSimpleChase(&targets));
        standOn(*chaser, V(1, 1), c.dir);
        chaser->computeWeights();
        EXPECT_EQ(weightsOf(*chaser), c.weights);
    }
}

TEST(MoveHelperWander, PicksByRunningSumAndNeverDrawsFromNothing)
{
    const W weights = { 130, 200, 130, 2 };
    const int table[4] = { 130, 200, 130, 2 };
    for (unsigned seed = 1; seed <= 50; ++seed) {
        const int expected = expectedPick(seed, weights, 462);
        std::srand(seed);
        EXPECT_EQ(pickWeightedDirection(table), expected) << seed;
    }

    // All weights 0: None, and rand() is not touched.
    const int none[4] = { 0, 0, 0, 0 };
    std::srand(3);
    const int next = std::rand();
    std::srand(3);
    EXPECT_EQ(pickWeightedDirection(none), DIR_NONE);
    EXPECT_EQ(std::rand(), next);

    // A walker shut in on every side stands with its heading.
    RefPtr<GameGrid> grid = buildGrid({ "+-+", "|.|", "+-+" });
    RefPtr<MoveHelperWander> mover(new MoveHelperWander(grid));
    mover->setRate(0.5f);
    standOn(*mover, V(0, 0), DIR_SOUTH);
    std::srand(3);
    EXPECT_TRUE(step(*mover, 0.1f));
    EXPECT_EQ(std::rand(), next);
    EXPECT_EQ(mover->getDir(), DIR_SOUTH);
    EXPECT_EQ(mover->getTotalWeight(), 0);
}

TEST(MoveHelperWander, PausesOnEveryCellReachedByADraw)
{
    // One-way edges leave a single way out of each cell, so every draw goes
    // east.
    RefPtr<GameGrid> grid = buildGrid({ "+-+-+-+-+", "|.>.>.>.|", "+-+-+-+-+" });
    RefPtr<MoveHelperWander> mover(new MoveHelperWander(grid));
    mover->loadParams(params({ { "rate", "1" }, { "delayPerCell", "0.5" } }));
    EXPECT_FLOAT_EQ(mover->getRate(), 1.0f);
    EXPECT_FLOAT_EQ(mover->getDelayPerCell(), 0.5f);
    mover->setCell(V(0, 0));

    // Placed: the first arrival draws a step, carrying the frame's time into
    // it, and arms the pause ...
    EXPECT_FALSE(step(*mover, 0.25f));
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_TRUE(mover->isPausing());
    EXPECT_FLOAT_EQ(mover->getProgress(), 0.25f);
    // ... whose timer starts at 0: the next update draws again, restarting
    // the step, and moves along it.
    EXPECT_FALSE(step(*mover, 0.25f));
    EXPECT_FLOAT_EQ(mover->getProgress(), 0.25f);
    EXPECT_FALSE(step(*mover, 0.25f));
    EXPECT_FALSE(step(*mover, 0.25f));
    // The arrival stands without a heading for the delay.
    EXPECT_TRUE(step(*mover, 0.25f));
    EXPECT_EQ(mover->getCell(), V(1, 0));
    EXPECT_EQ(mover->getDir(), DIR_NONE);
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    EXPECT_FALSE(step(*mover, 0.25f));
    EXPECT_FALSE(step(*mover, 0.25f));
    EXPECT_EQ(mover->getDir(), DIR_NONE);
    EXPECT_FLOAT_EQ(mover->getProgress(), 1.0f);
    // The pause ends in the frame that takes the timer below 0, which also
    // moves along the new step.
    EXPECT_FALSE(step(*mover, 0.25f));
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_FLOAT_EQ(mover->getProgress(), 0.25f);
    EXPECT_EQ(mover->getCellsEntered(), 1);
}

TEST(MoveHelperMedChase, WeighsTheWaysTowardsANearHero)
{
    struct Case {
        const char* name;
        V hero;
        W weights;
    };
    const Case cases[] = {
        { "2 east, 1 north", V(4, 1), { 400, 340, 100, 2 } },
        { "2 north, same column", V(2, 0), { 400, 40, 100, 2 } },
        { "on the cell", V(2, 2), { 100, 40, 100, 2 } },
        { "7 cells, still near", V(8, 1), { 400, 340, 100, 2 } },
        // Beyond 7 cells the plain pursuer's weights.
        { "8 cells", V(8, 0), { 100, 170, 100, 2 } },
    };
    RefPtr<GameGrid> grid = buildGrid(openBoard(9, 5));
    TestChaseTargets targets(grid);
    targets.heroVisible = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targets.heroCell = c.hero;
        RefPtr<MoveHelperMedChase> mover(new MoveHelperMedChase(&targets));
        standOn(*mover, V(2, 2), DIR_EAST);
        mover->lookForHero();
        mover->computeWeights();
        EXPECT_EQ(weightsOf(*mover), c.weights);
    }

    // A warp hole gets nothing, bonus or not; the way back only 2.
    grid->setCellFlag(V(2, 1), CELL_FLAG_WARP_HOLE);
    targets.heroCell = V(1, 0);
    RefPtr<MoveHelperMedChase> mover(new MoveHelperMedChase(&targets));
    standOn(*mover, V(2, 2), DIR_EAST);
    mover->lookForHero();
    mover->computeWeights();
    EXPECT_EQ(weightsOf(*mover), W({ 0, 40, 100, 2 }));
}

TEST(MoveHelperMedChase, NearTheHeroTheWeightsLeadAndAStuckMoverSaysSo)
{
    RefPtr<GameGrid> grid = buildGrid(openBoard(9, 5));
    TestChaseTargets targets(grid);
    targets.heroVisible = false;
    targets.heroCell = V(4, 1);
    RefPtr<MoveHelperMedChase> mover(new MoveHelperMedChase(&targets));
    // Always straight on where that rule applies.
    mover->loadParams(params({ { "wanderTurnChance", "-1" }, { "chaseChainChance", "0" } }));
    const W weights = { 400, 340, 100, 2 };
    for (unsigned seed = 1; seed <= 30; ++seed) {
        const int expected = expectedPick(seed, weights, 842);
        standOn(*mover, V(2, 2), DIR_EAST);
        std::srand(seed);
        mover->chooseNextMove();
        EXPECT_EQ(mover->getDir(), expected) << seed;
    }
    // Far off, the corridor rule holds again.
    targets.heroCell = V(8, 0);
    standOn(*mover, V(2, 2), DIR_EAST);
    mover->chooseNextMove();
    EXPECT_EQ(mover->getDir(), DIR_EAST);

    testsupport::TestEngine engine;
    RefPtr<GameGrid> box = buildGrid({ "+-+", "|.|", "+-+" });
    TestChaseTargets boxed(box);
    boxed.heroVisible = false;
    RefPtr<MoveHelperMedChase> stuck(new MoveHelperMedChase(&boxed));
    standOn(*stuck, V(0, 0), DIR_NORTH);
    stuck->chooseNextMove();
    EXPECT_EQ(engine.debug(), "unable to move! (0,0)");
    EXPECT_EQ(stuck->getDir(), DIR_NORTH);
}

TEST(MoveHelperSimpleChase, SeesTheHeroAlongOpenLinesUpToTheSightDistance)
{
    RefPtr<GameGrid> grid = buildGrid({ "+-+-+-+-+-+-+", "|. . . . .|.|", "+-+-+-+-+-+-+" });
    TestChaseTargets targets(grid);
    RefPtr<MoveHelperSimpleChase> mover(new MoveHelperSimpleChase(&targets));
    mover->loadParams(params({ { "sightDist", "3" } }));
    EXPECT_EQ(mover->getSightDistance(), 3);
    standOn(*mover, V(0, 0), DIR_EAST);

    struct Case {
        const char* name;
        V hero;
        bool visible;
        bool seen;
        int dir;
        int distance;
    };
    const Case cases[] = {
        { "in sight", V(2, 0), true, true, DIR_EAST, 2 },
        // Exactly at the sight distance is out of sight.
        { "at the sight distance", V(3, 0), true, false, DIR_NONE, 3 },
        { "invisible", V(1, 0), false, false, DIR_NONE, 1 },
        { "behind a wall", V(5, 0), true, false, DIR_NONE, 5 },
        { "on the cell", V(0, 0), true, true, DIR_NONE, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targets.heroCell = c.hero;
        targets.heroVisible = c.visible;
        mover->lookForHero();
        EXPECT_EQ(mover->isHeroSeen(), c.seen);
        EXPECT_EQ(mover->getHeroDir(), c.dir);
        EXPECT_EQ(mover->getHeroDistance(), c.distance);
        EXPECT_EQ(mover->getHeroCell(), c.hero);
    }
    mover->forgetHero();
    EXPECT_FALSE(mover->isHeroSeen());
    EXPECT_EQ(mover->getHeroDir(), DIR_NONE);
}

TEST(MoveHelperSimpleChase, TakesTheFirstTailLinkInSightInTailOrder)
{
    RefPtr<GameGrid> grid = buildGrid(openBoard(6, 2));
    TestChaseTargets targets(grid);
    RefPtr<MoveHelperSimpleChase> mover(new MoveHelperSimpleChase(&targets));
    mover->loadParams(params({ { "sightDist", "4" } }));
    standOn(*mover, V(0, 0), DIR_NONE);

    // Off the line, then far, then near: the far one is taken.
    targets.addLinkAt(V(1, 1));
    targets.addLinkAt(V(4, 0));
    targets.addLinkAt(V(1, 0));
    mover->lookForChain();
    EXPECT_TRUE(mover->isLinkSeen());
    EXPECT_EQ(mover->getLinkDir(), DIR_EAST);
    EXPECT_EQ(mover->getLinkDistance(), 4);

    // At exactly the sight distance a link is still in sight; beyond, not.
    mover->loadParams(params({ { "sightDist", "3" } }));
    mover->lookForChain();
    EXPECT_EQ(mover->getLinkDistance(), 1);
    targets.tail.pop_back();
    mover->lookForChain();
    EXPECT_FALSE(mover->isLinkSeen());
    EXPECT_EQ(mover->getLinkDir(), DIR_NONE);
    targets.tail = { grid->getCellCenter(V(0, 1)) };
    mover->lookForChain();
    EXPECT_TRUE(mover->isLinkSeen());
    EXPECT_EQ(mover->getLinkDir(), DIR_SOUTH);
}

TEST(MoveHelperSimpleChase, ChasesAheadOrAsideButNeverTurnsBack)
{
    RefPtr<GameGrid> grid = buildGrid(kCrossing);
    TestChaseTargets targets(grid);
    RefPtr<MoveHelperSimpleChase> mover(new MoveHelperSimpleChase(&targets));
    // Always chase; always keep straight on otherwise; no tail.
    mover->loadParams(
        params({ { "chaseHeroChance", "1" }, { "wanderTurnChance", "-1" }, { "chaseChainChance", "0" } }));

    struct Case {
        const char* name;
        V hero;
        int heading;
        int expected;
    };
    const Case cases[] = {
        { "aside", V(1, 0), DIR_EAST, DIR_NORTH },
        { "ahead", V(2, 1), DIR_EAST, DIR_EAST },
        { "behind: straight on instead", V(0, 1), DIR_EAST, DIR_EAST },
        { "no heading", V(0, 1), DIR_NONE, DIR_WEST },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targets.heroCell = c.hero;
        standOn(*mover, V(1, 1), c.heading);
        mover->chooseNextMove();
        EXPECT_EQ(mover->getDir(), c.expected);
        EXPECT_EQ(mover->getTargetCell(), V(1, 1) + directionVector(c.expected));
        // Chase steps never arm the pause.
        EXPECT_FALSE(mover->isPausing());
    }
    // With a chance of 0 the tail is never even looked at.
    targets.heroVisible = false;
    targets.addLinkAt(V(1, 2));
    standOn(*mover, V(1, 1), DIR_EAST);
    mover->chooseNextMove();
    EXPECT_EQ(targets.tailQueries, 0);
    EXPECT_EQ(mover->getDir(), DIR_EAST);

    // With a chance of 1 a link aside is chased, one behind is not.
    mover->loadParams(params({ { "chaseChainChance", "1" }, { "wanderTurnChance", "-1" } }));
    standOn(*mover, V(1, 1), DIR_EAST);
    mover->chooseNextMove();
    EXPECT_EQ(targets.tailQueries, 1);
    EXPECT_EQ(mover->getDir(), DIR_SOUTH);
    targets.tail = { grid->getCellCenter(V(0, 1)) };
    standOn(*mover, V(1, 1), DIR_EAST);
    mover->chooseNextMove();
    EXPECT_EQ(mover->getDir(), DIR_EAST);

    // Straight on is not kept into a warp hole: the draw avoids it too.
    targets.tail.clear();
    grid->setCellFlag(V(2, 1), CELL_FLAG_WARP_HOLE);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        standOn(*mover, V(1, 1), DIR_EAST);
        std::srand(seed);
        mover->chooseNextMove();
        EXPECT_NE(mover->getDir(), DIR_EAST);
        EXPECT_NE(mover->getDir(), DIR_NONE);
    }
}

TEST(MoveHelperSimpleFlee, RunsFromAHeroInSight)
{
    RefPtr<GameGrid> grid = buildGrid(kCrossing);
    TestChaseTargets targets(grid);
    targets.heroCell = V(2, 1);
    RefPtr<MoveHelperSimpleFlee> mover(new MoveHelperSimpleFlee(&targets));
    standOn(*mover, V(1, 1), DIR_EAST);
    mover->lookForHero();
    mover->computeFleeWeights();
    EXPECT_EQ(weightsOf(*mover), W({ 90, 10, 90, 90 }));
    grid->setCellFlag(V(1, 0), CELL_FLAG_WARP_HOLE);
    mover->computeFleeWeights();
    EXPECT_EQ(weightsOf(*mover), W({ 0, 10, 90, 90 }));

    // The draw: 1..total, first running sum reaching it, which is the same
    // as 0..total-1 and the first sum above it.
    const W weights = { 0, 10, 90, 90 };
    for (unsigned seed = 1; seed <= 30; ++seed) {
        const int expected = expectedPick(seed, weights, 190);
        standOn(*mover, V(1, 1), DIR_EAST);
        std::srand(seed);
        mover->chooseNextMove();
        EXPECT_EQ(mover->getDir(), expected) << seed;
    }
}

TEST(MoveHelperSimpleFlee, WithNoWayOutStandsWithoutDrawing)
{
    RefPtr<GameGrid> grid = buildGrid({ "+-+", "|.|", "+-+" });
    TestChaseTargets targets(grid);
    targets.heroCell = V(0, 0);
    RefPtr<MoveHelperSimpleFlee> mover(new MoveHelperSimpleFlee(&targets));
    standOn(*mover, V(0, 0), DIR_WEST);
    std::srand(11);
    const int next = std::rand();
    std::srand(11);
    mover->chooseNextMove();
    EXPECT_EQ(std::rand(), next);
    EXPECT_EQ(mover->getDir(), DIR_NONE);
}

TEST(MoveHelperSimpleFlee, KeepsStraightOnByTheEdgeAloneWhenTheHeroIsAway)
{
    RefPtr<GameGrid> grid = buildGrid(kCrossing);
    grid->setCellFlag(V(2, 1), CELL_FLAG_WARP_HOLE);
    TestChaseTargets targets(grid);
    targets.heroVisible = false;
    RefPtr<MoveHelperSimpleFlee> mover(new MoveHelperSimpleFlee(&targets));
    mover->loadParams(params({ { "wanderTurnChance", "-1" }, { "chaseHeroChance", "0.25" } }));
    EXPECT_FLOAT_EQ(mover->getChaseHeroChance(), 0.25f);
    // The fleer never reads the tail's chance.
    EXPECT_FLOAT_EQ(mover->getChaseChainChance(), 0.5f);
    standOn(*mover, V(1, 1), DIR_EAST);
    mover->chooseNextMove();
    EXPECT_EQ(mover->getDir(), DIR_EAST);
    EXPECT_EQ(targets.tailQueries, 0);
}

TEST(MoveHelperSlider, AvoidsBothFlagsAndStartsByAnInclusiveDraw)
{
    RefPtr<GameGrid> grid
        = buildGrid({ "+-+-+-+", "|. P .|", "+ + + +", "|. . W|", "+ + + +", "|. . .|", "+-+-+-+" });
    RefPtr<MoveHelperSlider> mover(new MoveHelperSlider(grid));
    standOn(*mover, V(1, 1), DIR_NONE);
    mover->computeWeights();
    EXPECT_EQ(weightsOf(*mover), W({ 0, 0, 100, 100 }));
    mover->setDir(DIR_SOUTH);
    mover->computeWeights();
    EXPECT_EQ(weightsOf(*mover), W({ 0, 0, 100, 100 }));
    mover->setDir(DIR_EAST);
    mover->computeWeights();
    EXPECT_EQ(weightsOf(*mover), W({ 0, 0, 100, 20 }));

    // Three ways out: the length is drawn first, then 0..300 for the start.
    RefPtr<GameGrid> open
        = buildGrid({ "+-+-+-+", "|. . .|", "+ +-+ +", "|. . .|", "+ + + +", "|. . .|", "+-+-+-+" });
    RefPtr<MoveHelperSlider> slider(new MoveHelperSlider(open));
    const W weights = { 0, 100, 100, 100 };
    unsigned noStart = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        std::srand(seed);
        const int length = 3 + std::rand() % 3;
        const int expected = expectedPick(seed, weights, 301, 1);
        std::srand(seed);
        slider->setCell(V(1, 1));
        EXPECT_EQ(slider->getTotalWeight(), 300);
        EXPECT_EQ(slider->getSlideLength(), length);
        EXPECT_EQ(slider->getDir(), expected) << seed;
        if (expected == DIR_NONE && noStart == 0)
            noStart = seed;
    }
    // A draw of 300 starts nothing: the slider stands one step's time and
    // is then done.
    ASSERT_NE(noStart, 0u);
    std::srand(noStart);
    slider->setRate(1.0f);
    slider->setCell(V(1, 1));
    EXPECT_EQ(slider->getDir(), DIR_NONE);
    EXPECT_FALSE(step(*slider, 0.5f));
    EXPECT_FALSE(slider->isDone());
    EXPECT_FALSE(step(*slider, 0.5f));
    EXPECT_TRUE(slider->isDone());
    EXPECT_EQ(slider->getCell(), V(1, 1));
}

TEST(MoveHelperSlider, SlidesItsLengthOrToTheFirstBlockedWay)
{
    RefPtr<GameGrid> grid = buildGrid({ "+-+-+-+-+-+-+", "|. . . .|. .|", "+-+-+-+-+-+-+" });
    RefPtr<MoveHelperSlider> mover(new MoveHelperSlider(grid));
    mover->setRate(1.0f);
    mover->startSlide(V(0, 0), DIR_EAST, 2);
    EXPECT_FALSE(mover->isDone());
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_TRUE(mover->isDone());
    EXPECT_EQ(mover->getCell(), V(2, 0));
    EXPECT_EQ(mover->getDir(), DIR_NONE);
    EXPECT_EQ(mover->getCellsSlid(), 2);
    // Done: updates do nothing until the next slide.
    EXPECT_FALSE(step(*mover, 1.0f));
    EXPECT_EQ(mover->getCell(), V(2, 0));

    // Stopped by the wall after (3, 0) ...
    mover->startSlide(V(1, 0), DIR_EAST, 5);
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_TRUE(mover->isDone());
    EXPECT_EQ(mover->getCell(), V(3, 0));
    // ... or by a warp hole ahead.
    grid->setCellFlag(V(2, 0), CELL_FLAG_WARP_HOLE);
    mover->startSlide(V(0, 0), DIR_EAST, 5);
    EXPECT_TRUE(step(*mover, 1.0f));
    EXPECT_TRUE(mover->isDone());
    EXPECT_EQ(mover->getCell(), V(1, 0));
}

TEST(MoveHelperSlider, ReadsTheSlideDistanceInOrder)
{
    RefPtr<GameGrid> grid = buildGrid(kCrossing);
    RefPtr<MoveHelperSlider> mover(new MoveHelperSlider(grid));
    EXPECT_EQ(mover->getSlideDistance().min, 3);
    EXPECT_EQ(mover->getSlideDistance().max, 5);
    mover->loadParams(params({ { "slideDist", "( 6 , 2 )" }, { "rate", "0.25" } }));
    EXPECT_EQ(mover->getSlideDistance().min, 2);
    EXPECT_EQ(mover->getSlideDistance().max, 6);
    EXPECT_FLOAT_EQ(mover->getRate(), 0.25f);
    mover->loadParams(params({ { "slideDist", "4" } }));
    EXPECT_EQ(mover->getSlideDistance().min, 4);
    EXPECT_EQ(mover->getSlideDistance().max, 4);
    mover->setCell(V(1, 1));
    EXPECT_EQ(mover->getSlideLength(), 4);
}

TEST(MoveHelperProjectile, CrossesItsFirstEdgeAndStopsAtTheNextBlockedOne)
{
    RefPtr<GameGrid> grid = buildGrid({ "+-+-+-+-+", "|.|. W|.|", "+-+-+-+-+" });
    RefPtr<MoveHelperProjectile> shot(new MoveHelperProjectile(grid));
    shot->setRate(0.5f);
    EXPECT_TRUE(shot->isDone());
    EXPECT_FALSE(step(*shot, 0.5f));
    EXPECT_EQ(shot->getCell(), V(0, 0));

    shot->setCell(V(0, 0));
    shot->launch(DIR_EAST);
    EXPECT_FALSE(shot->isDone());
    EXPECT_TRUE(step(*shot, 0.5f));
    EXPECT_EQ(shot->getCell(), V(1, 0));
    // A warp hole does not stop a shot; the wall after it does.
    EXPECT_TRUE(step(*shot, 0.5f));
    EXPECT_EQ(shot->getCell(), V(2, 0));
    EXPECT_TRUE(shot->isDone());
    EXPECT_EQ(shot->getDir(), DIR_NONE);
    EXPECT_FALSE(step(*shot, 0.5f));
    EXPECT_EQ(shot->getCell(), V(2, 0));
}

} // namespace
