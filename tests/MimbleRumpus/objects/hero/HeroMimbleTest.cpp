#include "MimbleRumpus/objects/hero/HeroFixture.h"

#include "model/CollisionObj.h"
#include "objects/hero/HeroAbility.h"
#include "support/TestTailLink.h"

#include <cmath>

namespace {

using namespace herotest;
using testsupport::TestTailLink;

using HeroMoveTest = HeroFixture;

// Frames of 1 ms from standing with East held until the hero's cell changes:
// the time one cell takes.
float timeForOneCell(HeroFixture& f)
{
    f.hold({ DIR_EAST });
    const V2i start = f.hero->getCellLoc();
    float t = 0.0f;
    while (f.hero->getCellLoc() == start && t < 2.0f) {
        f.step(0.001f);
        t += 0.001f;
    }
    return t;
}

TEST_F(HeroMoveTest, SecondsPerCellFollowTheSpeedFactorTheBurstAndTheBoost)
{
    const struct {
        const char* hero;
        float factor;
        bool burst;
        float secsPerCell;
    } cases[] = {
        { "Dorid", 1.0f, false, 0.375f },
        { "Dorid", 1.0f, true, 0.1875f },
        { "Zuzar", 1.25f, false, 0.3f },
        { "Vaz", 1.0f, false, 0.3125f },
        { "Vaz", 1.45f, false, 0.21552f },
        { "Vaz", 1.45f, true, 0.10776f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hero) + (c.burst ? " bursting" : ""));
        app.heroName = c.hero;
        hero = nullptr;
        mgr->clearLevel();
        mgr->setSpeedFactor(c.factor);
        spawnToPlay(V2i(1, 3));
        if (c.burst)
            hero->useAbility();
        EXPECT_EQ(hero->getSpeedMult(), c.burst ? 2.0f : 1.0f);
        // The burst ends within a cell at base speed; the first move shows
        // the rate it set.
        step(0.001f);
        EXPECT_NEAR(hero->getSecsPerCell(), c.secsPerCell, 0.0001f);
        if (!c.burst) {
            EXPECT_NEAR(timeForOneCell(*this), c.secsPerCell, 0.0015f);
        }
        hold({});
    }
}

TEST_F(HeroMoveTest, HoldingTheReverseTurnsAtOnceMidCell)
{
    spawnToPlay(V2i(5, 5));
    hold({ DIR_WEST });
    step(0.1125f); // starts the step to (4,5) with 0.3 of it done
    ASSERT_EQ(hero->getDir(), DIR_WEST);
    ASSERT_NEAR(hero->getProgress(), 0.3f, 1e-5f);
    const V turnAt = hero->getPixelPosition();
    EXPECT_NEAR(turnAt.x, centre(V2i(5, 5)).x - 12.0f, 1e-3f);

    // East newest; the older West does not count for turning.
    hold({ DIR_WEST, DIR_EAST });
    step(0.0375f);
    EXPECT_EQ(hero->getCellLoc(), V2i(4, 5));
    EXPECT_EQ(hero->getTargetCell(), V2i(5, 5));
    EXPECT_EQ(hero->getDir(), DIR_EAST);
    EXPECT_NEAR(hero->getProgress(), 0.8f, 1e-5f);
    EXPECT_NEAR(hero->getPixelPosition().x, centre(V2i(4, 5)).x + 32.0f, 1e-3f);
    // The turning point is a corner of the trail, right behind the front.
    const std::vector<V> points = trail();
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[0], hero->getPixelPosition());
    EXPECT_EQ(points[1], turnAt);
}

TEST_F(HeroMoveTest, TheNewestHeldDirectionIsTriedFirstThenOlderOnes)
{
    // From (1,1): East is walled off, North is open.
    useGrid({
        "+-+-+-+",
        "|. . .|",
        "+ + + +",
        "|. .|.|",
        "+ + + +",
        "|. . .|",
        "+-+-+-+",
    });
    spawnToPlay(V2i(1, 1));
    hold({ DIR_NORTH, DIR_EAST });
    step(0.01f);
    EXPECT_EQ(hero->getDir(), DIR_NORTH);
    EXPECT_EQ(hero->getTargetCell(), V2i(1, 0));
    run(0.4f);
    // At (1,0) East is open: the newest wins.
    EXPECT_EQ(hero->getDir(), DIR_EAST);
    EXPECT_EQ(hero->getCellLoc(), V2i(1, 0));
    EXPECT_EQ(hero->getTargetCell(), V2i(2, 0));
}

TEST_F(HeroMoveTest, AWallStopsTheHeroOnTheCentreUntilAPassableDirectionIsHeld)
{
    useGrid({
        "+-+-+-+",
        "|. . .|",
        "+-+-+ +",
        "|. . .|",
        "+-+-+-+",
    });
    spawnToPlay(V2i(0, 0));
    hold({ DIR_EAST });
    run(1.0f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 0));
    EXPECT_EQ(hero->getDir(), DIR_NONE);
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(2, 0)));
    run(0.5f);
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(2, 0)));

    hold({ DIR_EAST, DIR_SOUTH });
    step(0.01f);
    EXPECT_EQ(hero->getDir(), DIR_SOUTH);
    run(0.4f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 1));
    // Nothing held: standing.
    hold({});
    run(0.4f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 1));
    EXPECT_EQ(hero->getDir(), DIR_NONE);
}

TEST_F(HeroMoveTest, AHiddenSecretWallIsRevealedAndCrossedOnce)
{
    useGrid({
        "+-+-+-+",
        "|. .s.|",
        "+-+-+-+",
    });
    spawnToPlay(V2i(1, 0));
    hold({ DIR_EAST });
    step(0.01f);
    EXPECT_EQ(hero->getTargetCell(), V2i(2, 0));
    EXPECT_EQ(grid->getEdgeType(V2i(1, 0), V2i(2, 0)), EDGE_SECRET_REVEALED);
    EXPECT_EQ(grid->getEdgeType(V2i(2, 0), V2i(1, 0)), EDGE_SECRET_REVEALED);
    EXPECT_EQ(mgr->calls, (std::vector<std::string> { "rebuildBoard", "onSecretRevealed" }));
    ASSERT_EQ(mgr->secretPositions.size(), 1u);
    EXPECT_EQ(mgr->secretPositions[0], centre(V2i(1, 0)));

    run(0.4f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 0));
    // Back and forth over the revealed wall: passable, no new notice.
    hold({ DIR_WEST });
    run(0.8f);
    EXPECT_EQ(hero->getCellLoc(), V2i(0, 0));
    hold({ DIR_EAST });
    run(0.8f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 0));
    EXPECT_EQ(mgr->count("rebuildBoard"), 1);
    EXPECT_EQ(mgr->count("onSecretRevealed"), 1);
}

TEST_F(HeroMoveTest, AOneWayEdgeLetsTheHeroThroughAlongItOnly)
{
    useGrid({
        "+-+-+",
        "|.>.|",
        "+v+^+",
        "|. .|",
        "+-+-+",
    });
    const struct {
        V2i start;
        int dir;
        V2i end;
    } cases[] = {
        { V2i(0, 0), DIR_EAST, V2i(1, 0) },
        { V2i(1, 0), DIR_WEST, V2i(1, 0) },
        { V2i(0, 0), DIR_SOUTH, V2i(0, 1) },
        { V2i(0, 1), DIR_NORTH, V2i(0, 1) },
        { V2i(1, 1), DIR_NORTH, V2i(1, 0) },
        { V2i(1, 0), DIR_SOUTH, V2i(1, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(directionName(c.dir) + " from " + c.start.toString());
        hold({});
        spawnToPlay(c.start);
        hold({ c.dir });
        run(0.5f);
        EXPECT_EQ(hero->getCellLoc(), c.end);
    }
}

TEST_F(HeroMoveTest, ALongTimeStepCrossesOneCellAndCarriesAtMostOneMore)
{
    spawnToPlay(V2i(1, 1));
    hold({ DIR_EAST });
    step(0.1875f); // half a cell into the step to (2,1)
    ASSERT_EQ(hero->getTargetCell(), V2i(2, 1));
    step(0.375f * 2.5f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 1));
    EXPECT_EQ(hero->getTargetCell(), V2i(3, 1));
    EXPECT_EQ(hero->getProgress(), 1.0f);
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(3, 1)));
}

TEST_F(HeroMoveTest, WithoutFollowersTheTrailHoldsAtMost23Pixels)
{
    spawnToPlay(V2i(1, 1));
    const std::vector<std::vector<int>> plan
        = { { DIR_EAST }, { DIR_SOUTH }, { DIR_SOUTH, DIR_WEST }, { DIR_NORTH } };
    float longest = 0.0f;
    for (const std::vector<int>& held : plan) {
        hold(held);
        for (int i = 0; i < 40; ++i) {
            step(0.013f);
            longest = std::max(longest, hero->getTrailLength());
            ASSERT_EQ(hero->getTrail().front(), hero->getPixelPosition());
        }
    }
    EXPECT_LE(longest, 23.0f + 1e-3f);
    EXPECT_GT(longest, 22.9f);

    // A follower takes over the trimming: the hero's trail grows.
    RefPtr<TestTailLink> follower = new TestTailLink(MC_BLUE);
    hero->addFollower(follower.get());
    hold({ DIR_EAST });
    run(0.8f);
    EXPECT_GT(hero->getTrailLength(), 70.0f);
}

TEST_F(HeroMoveTest, CagesTouchedBeforeAnArrivalBecomeOutAndBackDetours)
{
    spawnToPlay(V2i(1, 1));
    RefPtr<TestTailLink> follower = new TestTailLink();
    hero->addFollower(follower.get());
    RefPtr<TestTailLink> oldCage = new TestTailLink();
    RefPtr<TestTailLink> newCage = new TestTailLink();
    oldCage->getCollisionObj()->setPosition(V(100, 30));
    newCage->getCollisionObj()->setPosition(V(110, 90));

    hold({ DIR_EAST });
    step(0.1f);
    hero->queuePathPoint(oldCage.get());
    hero->queuePathPoint(newCage.get());
    step(0.1f);
    EXPECT_EQ(hero->getPendingPoints().size(), 2u);
    hold({});
    run(0.3f);
    const V arrival = centre(V2i(2, 1));
    ASSERT_EQ(hero->getCellLoc(), V2i(2, 1));
    EXPECT_TRUE(hero->getPendingPoints().empty());
    const std::vector<V> points = trail();
    // The newer cage's detour lies nearer the hero.
    EXPECT_EQ(points, (std::vector<V> { arrival, arrival, V(110, 90), arrival, V(100, 30), arrival }));
}

TEST_F(HeroMoveTest, TurningBackWithCagesPendingHangsTheDetoursOnTheCentreAhead)
{
    spawnToPlay(V2i(1, 1));
    RefPtr<TestTailLink> follower = new TestTailLink();
    hero->addFollower(follower.get());
    RefPtr<TestTailLink> cage = new TestTailLink();
    cage->getCollisionObj()->setPosition(V(100, 30));

    hold({ DIR_EAST });
    step(0.15f);
    hero->queuePathPoint(cage.get());
    const V turnAt = hero->getPixelPosition();
    hold({ DIR_WEST });
    step(0.01f);
    const V ahead = centre(V2i(2, 1));
    const std::vector<V> points = trail();
    // From the front: the live position, the centre ahead twice, the cage
    // and back, and the turning point where the hero had been.
    ASSERT_GE(points.size(), 6u);
    EXPECT_EQ(points[0], hero->getPixelPosition());
    EXPECT_EQ(std::vector<V>(points.begin() + 1, points.begin() + 6),
        (std::vector<V> { ahead, ahead, V(100, 30), ahead, turnAt }));
    EXPECT_TRUE(hero->getPendingPoints().empty());
}

TEST_F(HeroMoveTest, TailColoursFollowTheFollowers)
{
    makeHero();
    RefPtr<TestTailLink> green = new TestTailLink(MC_GREEN);
    RefPtr<TestTailLink> yellow = new TestTailLink(MC_YELLOW);
    RefPtr<TestTailLink> plain = new TestTailLink(MC_NONE);
    hero->addFollower(green.get());
    hero->addFollower(plain.get());
    hero->addFollower(yellow.get());
    EXPECT_EQ(hero->getLast(), yellow.get());
    EXPECT_TRUE(hero->hasColour(MC_GREEN));
    EXPECT_TRUE(hero->hasColour(MC_YELLOW));
    EXPECT_FALSE(hero->hasColour(MC_BLUE));
    EXPECT_FALSE(hero->hasColour(MC_NONE));

    plain->detachFromChain();
    hero->recomputeTailColours();
    EXPECT_TRUE(hero->hasColour(MC_GREEN));
    EXPECT_FALSE(hero->hasColour(MC_YELLOW));
    EXPECT_EQ(hero->getColor(), MC_NONE);
}

TEST_F(HeroMoveTest, TheZapScoreDoublesUpTo8000)
{
    makeHero();
    std::vector<int> scores = { hero->getZapScore() };
    for (int i = 0; i < 7; ++i) {
        hero->doubleZapScore();
        scores.push_back(hero->getZapScore());
    }
    EXPECT_EQ(scores, (std::vector<int> { 250, 500, 1000, 2000, 4000, 8000, 8000, 8000 }));
}

} // namespace
