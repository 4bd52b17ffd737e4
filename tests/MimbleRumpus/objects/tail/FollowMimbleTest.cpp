#include "objects/tail/FollowMimble.h"

#include "Korvo/Container.h"
#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "model/CollisionCircle.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/ZoogBomb.h"
#include "objects/pickups/ChainCounter.h"
#include "objects/pickups/Powerup.h"
#include "progress/GameStats.h"
#include "support/GridFixture.h"
#include "support/RecordingGameMgr.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestMonsters.h"
#include "support/TestTailLink.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using V = engine::Vector2<float>;
using V2i = engine::Vector2<int>;
using testsupport::TestTailLink;

// A manager whose tail spacing a test sets (a fall-in closes the tail up).
class SpacingMgr : public testsupport::RecordingGameMgr {
public:
    float getTailSpacing() const override { return spacing; }
    float spacing = 23.0f;
};

// Followers on a grid drawn in ASCII with a recording manager, a creature
// theme holding the mimbles' sounds (and none of their effects), and a clock
// advanced by hand.
struct TailFixture : ::testing::Test {
    TailFixture()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        const char* const sounds[] = { "ubbraSpawn", "mimbleBreakFree1", "mimbleBreakFree2", "bubblePop",
            "mimbleCaged1", "mimbleCaged2", "mimbleCaged3", "mimbleFreeChime", "comboChime", "mimbleFreed1",
            "mimbleFreed2", "mimbleFreed3", "mimbleFreed4", "mimbleFreed5", "mimbleFreed6", "ubbraBombed1",
            "ubbraBombed2", "ubbraBombed3", "heroSpawn" };
        for (const char* name : sounds) {
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
            creatures->addSound(name, std::string("sfx/") + name + ".wav", 4, 1.0f, 1.0f, 0);
        }
        mgr->setTheme(level.get());
        mgr->setMimbleTheme(creatures.get());
        useGrid(testsupport::openBoard(8, 8));
    }

    ~TailFixture() override
    {
        mgr->clearLevel();
        for (RefPtr<TestTailLink>& head : heads)
            head->detachFromChain();
        heads.clear();
        level = nullptr;
        creatures = nullptr;
        engine.setSoundSystem(nullptr);
    }

    void useGrid(const std::vector<std::string>& drawing)
    {
        grid = testsupport::buildGrid(drawing);
        mgr->setGrid(grid.get());
    }

    V centre(const V2i& cell) const { return grid->getCellCenter(cell); }

    CageSpawner* cage(MimbleColor color, const V2i& cell, int type = CageSpawner::TYPE_FOLLOWER)
    {
        auto* spawner = new CageSpawner(mgr.get());
        spawner->setup(color, type);
        mgr->addObject(spawner);
        spawner->setCellLoc(cell);
        return spawner;
    }

    // A mimble popped in and waiting in its cage.
    FollowMimble* caged(MimbleColor color, const V2i& cell)
    {
        FollowMimble* mimble = mgr->spawnFromDescriptor(cage(color, cell));
        // Only this one: the others stay where the test put them.
        engine::UpdateContext ctx;
        ctx.dt = 0.1f;
        mimble->update(&ctx);
        EXPECT_EQ(name(mimble), "cage state");
        return mimble;
    }

    // A mimble walking in the tail behind parent, at a position.
    FollowMimble* inTail(MimbleBase* parent, MimbleColor color, const V& position)
    {
        FollowMimble* mimble = caged(color, grid->pixelToCell(position));
        mimble->setPosition(position);
        mimble->getTrail().assign({ position });
        parent->appendToTail(mimble);
        mimble->setState(new FollowMimbleStates::FollowState(mimble, false));
        return mimble;
    }

    // A head of the tail that stays where it is put: no parent, so a link
    // behind it keeps the head spacing.
    TestTailLink* head(const std::vector<V>& trail)
    {
        heads.emplace_back(new TestTailLink(MC_NONE, mgr.get()));
        heads.back()->getTrail().assign(trail.begin(), trail.end());
        heads.back()->getCollisionObj()->setPosition(trail.front());
        return heads.back().get();
    }

    HeroMimble* hero(const V2i& cell)
    {
        HeroMimble* made = mgr->createHero();
        made->setCellLoc(cell);
        return made;
    }

    // Every object of the manager, as the play frame updates them.
    void step(float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        mgr->updateObjects(&ctx);
    }

    void run(float seconds, float dt = 0.05f)
    {
        const int steps = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < steps; ++i)
            step(dt);
    }

    // Steps of 0.05 s while the mimble is in that state, at most a second.
    void runWhile(FollowMimble* mimble, const std::string& state)
    {
        for (int i = 0; i < 20 && name(mimble) == state; ++i)
            step(0.05f);
    }

    int follow(FollowMimble* mimble, MimbleBase* parent, float dt = 1.0f / 30, float speed = 250.0f,
        bool stopAtWaypoint = false)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        return mimble->followParent(&ctx, parent, speed, stopAtWaypoint);
    }

    static std::string name(FollowMimble* mimble)
    {
        return mimble->getState() ? mimble->getState()->getName() : std::string("none");
    }

    int plays(const std::string& sound_) const
    {
        int n = 0;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            if (handle->name == sound_)
                n += handle->plays;
        return n;
    }

    static std::vector<V> trailOf(MimbleBase* link)
    {
        return std::vector<V>(link->getTrail().begin(), link->getTrail().end());
    }

    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    testsupport::TestGameApp app;
    RefPtr<GameTheme> level = new GameTheme();
    RefPtr<Theme> creatures = new Theme();
    RefPtr<SpacingMgr> mgr = new SpacingMgr();
    RefPtr<GameGrid> grid;
    std::vector<RefPtr<TestTailLink>> heads;
};

void expectNear(const V& actual, const V& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// --- spawn, cage, break free ------------------------------------------------------

TEST_F(TailFixture, APopInFadesInOverItsLastMomentThenWaitsInTheCage)
{
    FollowMimble* mimble = mgr->spawnFromDescriptor(cage(MC_BLUE, V2i(3, 2)));
    EXPECT_EQ(name(mimble), "spawn state");
    EXPECT_EQ(plays("ubbraSpawn"), 1);
    expectNear(mimble->getPosition(), centre(V2i(3, 2)));
    step(1.0f / 30);
    EXPECT_FALSE(mimble->isSpawned());
    EXPECT_NEAR(mimble->getDisplay()->getAlpha(), 0.889f, 1e-3f);
    EXPECT_NEAR(mimble->getDisplay()->getScale().x, 1.222f, 1e-3f);
    step(1.0f / 30);
    EXPECT_TRUE(mimble->isSpawned());
    EXPECT_TRUE(mimble->isCaged());
    EXPECT_EQ(name(mimble), "cage state");
    EXPECT_EQ(mimble->getLookSelector()->getSelectedIndex(), mimble->getCagedIndex());
    // Filed in its cell for the cell's searches.
    const auto* objects = grid->getCellObjects(V2i(3, 2));
    ASSERT_NE(objects, nullptr);
    EXPECT_NE(std::find_if(objects->begin(), objects->end(),
                  [mimble](const RefPtr<GameObj>& obj) { return obj.get() == mimble; }),
        objects->end());

    // A small one pops in silently.
    RefPtr<FollowMimble> small = new FollowMimble(mgr.get());
    small->setSpawner(cage(MC_BLUE, V2i(4, 2)));
    mgr->addObject(small.get());
    small->spawnAt(mgr.get(), 0.5f, 0.05f);
    EXPECT_EQ(plays("ubbraSpawn"), 1);
}

TEST_F(TailFixture, ACageBreaksOnlyOnceTheHeroHasBeenMoreThanNineTenthsOfACellAway)
{
    HeroMimble* hero = this->hero(V2i(2, 2));
    FollowMimble* mimble = caged(MC_GREEN, V2i(2, 2));
    // Standing on the cage as it popped up: the touch does nothing.
    mimble->touchedByHero(hero);
    EXPECT_EQ(name(mimble), "cage state");
    EXPECT_FALSE(mimble->canBreakFree());

    const V at = centre(V2i(2, 2));
    hero->setPixelPosition(V(at.x + 20.0f, at.y + 16.0f)); // 36: not yet
    step(0.05f);
    EXPECT_FALSE(mimble->canBreakFree());
    hero->setPixelPosition(V(at.x + 20.0f, at.y + 17.0f));
    step(0.05f);
    EXPECT_TRUE(mimble->canBreakFree());
    // Back on it, the hero now breaks it open.
    hero->setPixelPosition(at);
    step(0.05f);
    EXPECT_TRUE(mimble->canBreakFree());
    mimble->touchedByHero(hero);
    EXPECT_EQ(name(mimble), "breakfree state");
    EXPECT_FALSE(mimble->isCaged());
    EXPECT_FALSE(mimble->isBreakingFree());
    EXPECT_EQ(hero->getChild(), mimble);
    EXPECT_TRUE(hero->hasColour(MC_GREEN));
    ASSERT_EQ(hero->getPendingPoints().size(), 1u);
    expectNear(hero->getPendingPoints().front(), at);
    EXPECT_EQ(plays("bubblePop"), 1);
    EXPECT_EQ(plays("mimbleBreakFree1") + plays("mimbleBreakFree2"), 1);

    // It shrinks out of the bubble, grows in its free look and waits for the
    // tail.
    run(0.25f);
    EXPECT_EQ(mimble->getLookSelector()->getSelectedIndex(), mimble->getFreeIndex());
    EXPECT_EQ(name(mimble), "breakfree state");
    run(0.3f);
    EXPECT_EQ(name(mimble), "tailwait state");
    mimble->detachFromChain();
}

TEST_F(TailFixture, BreakingOutEndsByWhatHappenedMeanwhile)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    // Blasted while breaking out with the hero: loose and wandering.
    FollowMimble* blasted = caged(MC_GREEN, V2i(4, 4));
    step(0.05f);
    hero->setPixelPosition(centre(V2i(4, 4)));
    blasted->touchedByHero(hero);
    blasted->bombBlasted(nullptr);
    run(0.55f);
    EXPECT_EQ(name(blasted), "wander state");
    EXPECT_EQ(blasted->getParent(), nullptr);
    EXPECT_EQ(hero->getChild(), nullptr);
    // Recaged while breaking out: back into a cage where it stands.
    FollowMimble* recaged = caged(MC_BLUE, V2i(6, 6));
    recaged->touchedByOther(hero);
    EXPECT_TRUE(recaged->isBreakingFree());
    recaged->recage();
    EXPECT_FALSE(recaged->isBreakingFree());
    run(0.55f);
    EXPECT_EQ(name(recaged), "cage state");
    EXPECT_TRUE(recaged->isCaged());
    EXPECT_EQ(plays("mimbleCaged1") + plays("mimbleCaged2") + plays("mimbleCaged3"), 1);
}

TEST_F(TailFixture, TheTailWaitEndsWhenTheParentsOldestPointIsTheMimblesPosition)
{
    FollowMimble* mimble = caged(MC_GREEN, V2i(2, 2));
    const V at = mimble->getPosition();
    TestTailLink* lead = head({ V(200, 100), V(150, 100), V(120, 100), V(100, 100) });
    lead->appendToTail(mimble);
    mimble->setState(new FollowMimbleStates::TailWaitState(mimble));
    // Its position never shows up: the parent's trail is cut to its live
    // point, and the mimble keeps waiting.
    step(0.05f);
    EXPECT_EQ(name(mimble), "tailwait state");
    EXPECT_EQ(trailOf(lead), (std::vector<V> { V(200, 100) }));
    lead->getTrail().assign({ V(200, 100), at, V(90, 90) });
    step(0.05f);
    EXPECT_EQ(name(mimble), "follow state");
    EXPECT_EQ(trailOf(lead), (std::vector<V> { V(200, 100), at }));
    EXPECT_EQ(trailOf(mimble), (std::vector<V> { at }));
    // A follower that has lost its parent wanders off.
    mimble->detachFromChain();
    step(0.05f);
    EXPECT_EQ(name(mimble), "wander state");
}

// --- following ----------------------------------------------------------------------

TEST_F(TailFixture, TheFirstFollowerKeepsTheHeadSpacingAndWalksAtMostItsFrameBudget)
{
    TestTailLink* lead = head({ V(100, 100) });
    FollowMimble* mimble = inTail(lead, MC_GREEN, V(100, 120));
    mimble->setFacing(DIR_WEST);
    // 20 pixels to close: nothing moves.
    EXPECT_EQ(follow(mimble, lead), 0);
    expectNear(mimble->getPosition(), V(100, 120));
    // Exactly the spacing: nothing moves and the facing stays.
    mimble->setPosition(V(100, 123));
    EXPECT_EQ(follow(mimble, lead), 0);
    expectNear(mimble->getPosition(), V(100, 123));
    EXPECT_EQ(mimble->getFacing(), DIR_WEST);
    // 30 pixels: it closes the 7 beyond the spacing (less than 250 x dt).
    mimble->setPosition(V(100, 130));
    EXPECT_EQ(follow(mimble, lead), 0);
    expectNear(mimble->getPosition(), V(100, 123));
    EXPECT_EQ(mimble->getFacing(), DIR_NORTH);
    // Far behind, no faster than 250 x dt.
    lead->getTrail().assign({ V(300, 100), V(100, 100) });
    mimble->setPosition(V(100, 200));
    follow(mimble, lead, 0.02f);
    expectNear(mimble->getPosition(), V(100, 195));
}

TEST_F(TailFixture, AFollowerTurnsACornerInMidFrameAndTakesTheCornerOffItsParent)
{
    TestTailLink* lead = head({ V(140, 100), V(100, 100) });
    FollowMimble* mimble = inTail(lead, MC_GREEN, V(100, 105));
    // 5 pixels to the corner at 250 px/s, then the rest of the frame east.
    EXPECT_EQ(follow(mimble, lead), 1);
    expectNear(mimble->getPosition(), V(100.0f + 250.0f / 30 - 5.0f, 100));
    EXPECT_EQ(trailOf(lead), (std::vector<V> { V(140, 100) }));
    ASSERT_EQ(mimble->getTrail().size(), 2u);
    expectNear(mimble->getTrail().back(), V(100, 100));
    EXPECT_EQ(mimble->getFacing(), DIR_EAST);
}

TEST_F(TailFixture, InAFallInTheFirstFollowerKeepsItsDistanceAndTheRestCloseUp)
{
    mgr->spacing = 6.0f;
    TestTailLink* lead = head({ V(100, 100) });
    FollowMimble* first = inTail(lead, MC_GREEN, V(100, 120));
    FollowMimble* second = inTail(first, MC_GREEN, V(100, 150));
    first->getTrail().assign({ V(100, 120), V(100, 140) });
    second->getTrail().assign({ V(100, 150), V(100, 170), V(120, 170) });
    EXPECT_EQ(follow(first, lead), 0);
    expectNear(first->getPosition(), V(100, 120));
    // 20 + 10 to close, 6 to keep: the frame's 250 / 30 pixels.
    follow(second, first);
    expectNear(second->getPosition(), V(100.0f, 150.0f - 250.0f / 30));
    // The last link keeps only the spacing of trail.
    EXPECT_NEAR(second->getTrailLength(), 6.0f, 1e-3f);
}

TEST_F(TailFixture, AZeroLengthSegmentOffTheLastPointEndsTheFramesWalk)
{
    // dx = -dy: the segment measures 0 though the follower is not there.
    TestTailLink* lead = head({ V(100, 100) });
    FollowMimble* mimble = inTail(lead, MC_GREEN, V(130, 70));
    follow(mimble, lead);
    expectNear(mimble->getPosition(), V(130, 70));
    EXPECT_EQ(trailOf(lead), (std::vector<V> { V(100, 100) }));
}

// --- freeing ------------------------------------------------------------------------

TEST_F(TailFixture, AHomeFreesEachMaximalRunOfItsColourAndScoresIt)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V at = centre(V2i(0, 0));
    FollowMimble* g1 = inTail(hero, MC_GREEN, V(at.x, at.y + 30));
    FollowMimble* g2 = inTail(hero, MC_GREEN, V(at.x, at.y + 60));
    FollowMimble* blue = inTail(hero, MC_BLUE, V(at.x, at.y + 90));
    FollowMimble* g3 = inTail(hero, MC_GREEN, V(at.x, at.y + 120));
    hero->recomputeTailColours();
    RefPtr<MimbleHome> home = new MimbleHome(mgr.get());
    home->setColor(MC_GREEN);

    mgr->onHeroAtHome(home.get());
    // Two runs: 2 x 200 and 1 x 100; the blue one stays, alone in the tail.
    EXPECT_EQ(mgr->getStats()->getScore(), 500);
    EXPECT_EQ(mgr->getStats()->getLevelScore(), 500);
    EXPECT_EQ(mgr->getStats()->getBestRunLength(), 2);
    EXPECT_EQ(hero->getChild(), blue);
    EXPECT_EQ(blue->getParent(), hero);
    EXPECT_EQ(blue->getChild(), nullptr);
    for (FollowMimble* freed : { g1, g2, g3 }) {
        EXPECT_TRUE(freed->isFreed());
        EXPECT_EQ(freed->getParent(), nullptr);
        EXPECT_EQ(freed->getChild(), nullptr);
    }
    step(0.05f);
    EXPECT_EQ(plays("comboChime"), 1);
    // The freed ones shrink away and leave; the tail's colours follow.
    run(0.6f);
    EXPECT_EQ(mgr->getLists().getFollowers().size(), 1u);
    EXPECT_FALSE(hero->hasColour(MC_GREEN));
    EXPECT_TRUE(hero->hasColour(MC_BLUE));

    // A home of a colour not in the tail frees nothing.
    RefPtr<MimbleHome> purple = new MimbleHome(mgr.get());
    purple->setColor(MC_PURPLE);
    mgr->onHeroAtHome(purple.get());
    EXPECT_EQ(mgr->getStats()->getScore(), 500);
    EXPECT_EQ(hero->getChild(), blue);
}

TEST_F(TailFixture, ARunOfThreeChimesOnceAndVanishesInHalfASecondWithoutItsEffect)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V at = centre(V2i(0, 0));
    std::vector<RefPtr<FollowMimble>> run3;
    for (int i = 1; i <= 3; ++i)
        run3.emplace_back(inTail(hero, MC_YELLOW, V(at.x + 30.0f * i, at.y)));
    RefPtr<MimbleHome> home = new MimbleHome(mgr.get());
    home->setColor(MC_YELLOW);
    mgr->onHeroAtHome(home.get());
    EXPECT_EQ(hero->getChild(), nullptr);
    step(0.05f);
    // The theme has no "freeFxYellow": the mimbles are freed all the same.
    EXPECT_EQ(plays("mimbleFreeChime"), 3);
    EXPECT_EQ(plays("comboChime"), 1);
    for (const testsupport::RecordingSoundHandle* handle : sound.handles()) {
        if (handle->name == "comboChime" && handle->plays > 0) {
            EXPECT_NEAR(handle->pitch, 1.1f, 1e-5f);
        }
    }
    int freedChimes = 0;
    for (int i = 1; i <= 6; ++i)
        freedChimes += plays("mimbleFreed" + std::to_string(i));
    EXPECT_EQ(freedChimes, 2);
    EXPECT_EQ(mgr->getStats()->getScore(), 900);
    run(0.4f);
    EXPECT_EQ(mgr->getLists().getFollowers().size(), 3u);
    run(0.15f);
    EXPECT_TRUE(mgr->getLists().getFollowers().empty());
    // A freed mimble takes no second request.
    EXPECT_FALSE(run3[0]->requestFree(0.0f, 0, 1));
}

TEST_F(TailFixture, FreeingTheMiddleFollowerHandsItsPathToTheOneBehind)
{
    TestTailLink* lead = head({ V(100, 100) });
    FollowMimble* first = inTail(lead, MC_GREEN, V(100, 130));
    FollowMimble* middle = inTail(first, MC_BLUE, V(100, 160));
    FollowMimble* last = inTail(middle, MC_GREEN, V(130, 190));
    first->getTrail().assign({ V(100, 130), V(100, 150), V(100, 160) });
    middle->getTrail().assign({ V(100, 160), V(100, 190) });
    EXPECT_TRUE(middle->requestFree(0.0f, 0, 1));
    EXPECT_EQ(last->getParent(), first);
    EXPECT_EQ(first->getChild(), last);
    // On through the freed one's position and its corner; the repeated
    // point is not kept twice.
    EXPECT_EQ(trailOf(first), (std::vector<V> { V(100, 130), V(100, 150), V(100, 160), V(100, 190) }));
    // And the one behind walks on along it.
    step(0.05f);
    expectNear(last->getPosition(), V(100.0f + 30.0f - 12.5f, 190));
}

TEST_F(TailFixture, RecagingTheSecondOfFiveLeavesTheFirstAndLoosensTheRest)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V at = centre(V2i(0, 0));
    std::vector<FollowMimble*> tail;
    for (int i = 1; i <= 5; ++i)
        tail.push_back(inTail(hero, i == 2 ? MC_BLUE : MC_GREEN, V(at.x, at.y + 30.0f * i)));
    hero->recomputeTailColours();
    mgr->recageFollower(tail[1]);
    EXPECT_EQ(hero->getChild(), tail[0]);
    EXPECT_EQ(tail[0]->getChild(), nullptr);
    EXPECT_EQ(name(tail[1]), "cage state");
    EXPECT_TRUE(tail[1]->isCaged());
    EXPECT_EQ(tail[1]->getCellLoc(), grid->pixelToCell(V(at.x, at.y + 60.0f)));
    EXPECT_FALSE(hero->hasColour(MC_BLUE));
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(tail[i]->getParent(), nullptr) << i;
        EXPECT_EQ(tail[i]->getChild(), nullptr) << i;
    }
    step(0.05f);
    EXPECT_EQ(name(tail[2]), "wander state");
}

// --- warp, blast, loose mimbles -------------------------------------------------------

TEST_F(TailFixture, AWarpedFollowerWaitsHiddenAtTheExitThenSlidesOut)
{
    auto hole = [this](const V2i& cell, int emergeDir) {
        auto* made = new WarpHole(mgr.get());
        mgr->addObject(made);
        made->setCellLoc(cell);
        engine::Params params;
        params.setInt("id", 1);
        params.setInt("emergeDir", emergeDir);
        made->setParams(params);
        return made;
    };
    WarpHole* entry = hole(V2i(1, 1), DIR_NORTH);
    WarpHole* exit = hole(V2i(5, 5), DIR_SOUTH);
    const V in = centre(V2i(1, 1));
    const V out = centre(V2i(5, 5));
    TestTailLink* lead = head({ V(out.x, out.y + 20), out, in });
    FollowMimble* mimble = inTail(lead, MC_GREEN, V(in.x - 10, in.y));
    mimble->warp(entry, exit);
    EXPECT_EQ(name(mimble), "warp state");
    // Into the hole at twice the speed, shrinking away.
    run(0.2f);
    expectNear(mimble->getPosition(), in);
    EXPECT_FLOAT_EQ(mimble->getDisplay()->getScale().x, 0.0f);
    // The lead is only 20 pixels out: it stays hidden.
    run(0.2f);
    expectNear(mimble->getPosition(), in);
    lead->getTrail().assign({ V(out.x, out.y + 60), V(out.x, out.y + 30), out });
    step(0.05f);
    expectNear(mimble->getPosition(), out);
    EXPECT_EQ(trailOf(lead), (std::vector<V> { V(out.x, out.y + 60), V(out.x, out.y + 30) }));
    run(0.3f);
    EXPECT_EQ(name(mimble), "follow state");
    EXPECT_FLOAT_EQ(mimble->getDisplay()->getScale().x, 1.0f);
    EXPECT_GT(mimble->getPosition().y, out.y);
}

TEST_F(TailFixture, ABlastedFollowerFliesASecondToAFreeCellThenWanders)
{
    useGrid({ "+-+-+-+", //
        "|. . .|", //
        "+ +-+ +", //
        "|.|.|.|", //
        "+-+-+-+" });
    HeroMimble* hero = this->hero(V2i(0, 0));
    FollowMimble* mimble = inTail(hero, MC_GREEN, centre(V2i(1, 0)));
    mimble->bombBlasted(nullptr);
    EXPECT_EQ(name(mimble), "BombBlasted state");
    EXPECT_EQ(hero->getChild(), nullptr);
    EXPECT_EQ(plays("ubbraBombed1") + plays("ubbraBombed2") + plays("ubbraBombed3"), 1);
    const V2i target
        = static_cast<FollowMimbleStates::BombBlastedState*>(mimble->getState())->getTargetCell();
    EXPECT_TRUE(grid->isWalkable(target));
    run(0.5f);
    EXPECT_NEAR(mimble->getDisplay()->getScale().x, 1.5f, 1e-3f);
    run(0.4f);
    EXPECT_EQ(name(mimble), "BombBlasted state");
    // Flying, it ignores the hero.
    mimble->touchedByHero(hero);
    EXPECT_EQ(hero->getChild(), nullptr);
    run(0.1f);
    EXPECT_EQ(name(mimble), "wander state");
    EXPECT_EQ(mimble->getCellLoc(), target);
    // Loose, it joins the hero at a touch.
    mimble->touchedByHero(hero);
    EXPECT_EQ(hero->getChild(), mimble);
    EXPECT_EQ(name(mimble), "tailwait state");
    mimble->detachFromChain();
}

TEST_F(TailFixture, AWanderingMimbleThatStraysOffTheMazeGoesBackToItsCage)
{
    useGrid({ "+-+-+-+", //
        "|. . .|", //
        "+ +-+-+", //
        "|. .|.|", //
        "+-+-+-+" });
    FollowMimble* mimble = caged(MC_PURPLE, V2i(0, 0));
    mimble->setCellLoc(V2i(2, 1)); // walled in
    mimble->setState(new FollowMimbleStates::WanderState(mimble));
    step(0.05f);
    EXPECT_EQ(mimble->getCellLoc(), V2i(0, 0));
    expectNear(mimble->getPosition(), centre(V2i(0, 0)));
    // It walks from there, a cell in 0.8 s at game speed 1.
    run(1.0f);
    EXPECT_NE(mimble->getCellLoc(), V2i(0, 0));
    EXPECT_NE(mimble->getCellLoc(), V2i(2, 1));
}

TEST_F(TailFixture, AMimbleReleasedByAPickupChasesTheTailEndAndJoinsIt)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    FollowMimble* mimble = caged(MC_GREEN, V2i(5, 3));
    EXPECT_TRUE(mimble->canReachTailEnd());
    mimble->touchedByOther(hero);
    EXPECT_TRUE(mimble->isBreakingFree());
    EXPECT_EQ(hero->getChild(), nullptr);
    runWhile(mimble, "breakfree state");
    EXPECT_EQ(name(mimble), "chase state");
    // Eight cells at 0.16 s each; it leaves a trail of cell centres.
    run(1.5f);
    EXPECT_EQ(name(mimble), "follow state");
    EXPECT_EQ(hero->getChild(), mimble);
    EXPECT_EQ(mimble->getCellLoc(), V2i(0, 0));
    mimble->detachFromChain();
}

TEST_F(TailFixture, AChaserWithNoWayToTheTailWandersAndCannotReachIt)
{
    useGrid({ "+-+-+-+", //
        "|. .|.|", //
        "+ + + +", //
        "|. .|.|", //
        "+-+-+-+" });
    HeroMimble* hero = this->hero(V2i(0, 0));
    FollowMimble* walledOff = caged(MC_GREEN, V2i(2, 1));
    EXPECT_FALSE(walledOff->canReachTailEnd());
    FollowMimble* onTheGoal = caged(MC_GREEN, V2i(0, 0));
    EXPECT_FALSE(onTheGoal->canReachTailEnd());
    EXPECT_TRUE(caged(MC_GREEN, V2i(1, 1))->canReachTailEnd());
    walledOff->touchedByOther(hero);
    run(0.6f);
    EXPECT_EQ(name(walledOff), "wander state");
}

TEST_F(TailFixture, CagedNeighboursBehindAnOpenEdgeSwapCells)
{
    useGrid({ "+-+-+-+", //
        "|. .|.|", //
        "+-+-+-+" });
    FollowMimble* a = caged(MC_GREEN, V2i(0, 0));
    FollowMimble* b = caged(MC_BLUE, V2i(1, 0));
    FollowMimble* walled = caged(MC_BLUE, V2i(2, 0));
    walled->swapWithRandomNeighbour();
    EXPECT_FALSE(walled->isSwapping());
    a->swapWithRandomNeighbour();
    EXPECT_TRUE(a->isSwapping());
    EXPECT_TRUE(b->isSwapping());
    // A mimble already swapping does not start again.
    b->swapWithRandomNeighbour();
    run(0.35f);
    EXPECT_EQ(a->getCellLoc(), V2i(1, 0));
    EXPECT_EQ(b->getCellLoc(), V2i(0, 0));
    expectNear(a->getPosition(), centre(V2i(1, 0)));
    EXPECT_FALSE(a->isSwapping());
    EXPECT_EQ(name(a), "cage state");
    EXPECT_EQ(name(b), "cage state");
}

// --- scoring ------------------------------------------------------------------------

TEST_F(TailFixture, TheMedalIsTheLevelScoreAgainstParAndItsShares)
{
    struct Case {
        std::vector<MimbleColor> cages;
        int bombsAndOneUps;
        int chainCounters;
        int levelScore;
        int medal;
        int par;
    };
    const Case cases[] = {
        { {}, 0, 0, 0, MEDAL_PLATINUM, 0 },
        { { MC_GREEN }, 0, 0, 100, MEDAL_PLATINUM, 100 },
        { { MC_GREEN }, 0, 0, 99, MEDAL_GOLD, 100 },
        { { MC_GREEN }, 0, 0, 80, MEDAL_GOLD, 100 },
        { { MC_GREEN }, 0, 0, 79, MEDAL_SILVER, 100 },
        { { MC_GREEN }, 0, 0, 65, MEDAL_SILVER, 100 },
        { { MC_GREEN }, 0, 0, 64, MEDAL_BRONZE, 100 },
        { { MC_GREEN, MC_GREEN, MC_BLUE }, 2, 0, 500, MEDAL_PLATINUM, 500 },
        { { MC_GREEN, MC_GREEN, MC_BLUE }, 0, 1, 650, MEDAL_SILVER, 1000 },
        { { MC_YELLOW, MC_YELLOW, MC_YELLOW, MC_PURPLE }, 0, 0, 1000, MEDAL_PLATINUM, 1000 },
    };
    for (const Case& c : cases) {
        mgr->clearLevel();
        int x = 0;
        for (MimbleColor color : c.cages)
            cage(color, V2i(x++, 0));
        for (int i = 0; i < c.bombsAndOneUps; ++i)
            cage(MC_GREEN, V2i(x++, 0), i % 2 ? CageSpawner::TYPE_BOMB : CageSpawner::TYPE_ONE_UP);
        for (int i = 0; i < c.chainCounters; ++i)
            mgr->addObject(new ChainCounter(mgr.get()));
        mgr->getStats()->resetForLevel();
        mgr->getStats()->addScore(c.levelScore, true);
        // Points that do not count for the level never help.
        mgr->getStats()->addScore(5000, false);
        EXPECT_EQ(mgr->computeRating(), c.medal) << c.levelScore << " of " << c.par;
        EXPECT_EQ(mgr->getStats()->getThreshold(MEDAL_PLATINUM), c.par);
        EXPECT_EQ(mgr->getStats()->getThreshold(MEDAL_GOLD), static_cast<int>(c.par * 0.8f));
        EXPECT_EQ(mgr->getStats()->getThreshold(MEDAL_SILVER), static_cast<int>(c.par * 0.65f));
    }
}

// A deadly monster standing where the test puts it, counting its bombings.
class StandingZoog : public testsupport::TestZoog {
public:
    StandingZoog(Level* owner, const V& at)
        : TestZoog(owner)
    {
        m_collisionObj = new CollisionCircle(12.0f);
        m_collisionObj->setPosition(at);
    }
    bool isDeadly() override { return true; }
    void bomb() override { ++bombs; }
    int bombs = 0;
};

TEST_F(TailFixture, ADeadlyMonsterTouchingAFollowerCagesItAndLoosensTheRest)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V at = centre(V2i(0, 0));
    FollowMimble* first = inTail(hero, MC_GREEN, V(at.x, at.y + 30));
    FollowMimble* second = inTail(hero, MC_BLUE, V(at.x, at.y + 60));
    RefPtr<StandingZoog> zoog = new StandingZoog(mgr.get(), first->getPosition());
    mgr->onFollowerHitByMonster(zoog.get(), first);
    EXPECT_EQ(name(first), "cage state");
    EXPECT_EQ(hero->getChild(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    step(0.05f);
    EXPECT_EQ(name(second), "wander state");
}

TEST_F(TailFixture, ABlastThrowsOutTheFollowersAndBombsTheMonstersWithinSeventyFivePixels)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V at = centre(V2i(0, 0));
    FollowMimble* near = inTail(hero, MC_GREEN, V(at.x + 74.0f, at.y));
    FollowMimble* far = inTail(hero, MC_GREEN, V(at.x, at.y + 75.0f));
    RefPtr<StandingZoog> inside = new StandingZoog(mgr.get(), V(at.x + 50.0f, at.y + 50.0f));
    RefPtr<StandingZoog> outside = new StandingZoog(mgr.get(), V(at.x + 60.0f, at.y + 60.0f));
    mgr->addObject(inside.get());
    mgr->addObject(outside.get());
    mgr->blastAt(at, nullptr);
    EXPECT_EQ(name(near), "BombBlasted state");
    EXPECT_EQ(name(far), "follow state");
    EXPECT_EQ(inside->bombs, 1);
    EXPECT_EQ(outside->bombs, 0);
    EXPECT_EQ(hero->getChild(), nullptr);
    EXPECT_EQ(mgr->getShakeAmplitude(), 2.0f);
    EXPECT_EQ(mgr->getShakeTimeLeft(), 0.5f);
}

TEST_F(TailFixture, ARealBombThrowsOutTheFollowersAndBombsTheMonstersWhereItLandsOnly)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V2i landing(3, 3);
    const V at = centre(landing);
    FollowMimble* near = inTail(hero, MC_GREEN, V(at.x - 74.0f, at.y));
    FollowMimble* far = inTail(hero, MC_BLUE, V(at.x, at.y - 80.0f));
    RefPtr<StandingZoog> inside = new StandingZoog(mgr.get(), V(at.x + 40.0f, at.y + 40.0f));
    // Under the bomb's way, but not where it lands.
    RefPtr<StandingZoog> passedOver = new StandingZoog(mgr.get(), centre(V2i(5, 5)));
    mgr->addObject(inside.get());
    mgr->addObject(passedOver.get());
    RefPtr<ZoogBomb> bomb = new ZoogBomb(mgr.get());
    mgr->addObject(bomb.get());
    bomb->setGameMgr(mgr.get());
    bomb->launch(V2i(7, 7), landing, 1.5f);
    // Only the bomb moves, so that the tail stays where it was put.
    engine::UpdateContext ctx;
    ctx.dt = 0.05f;
    for (int i = 0; i < 29; ++i)
        bomb->update(&ctx);
    EXPECT_EQ(name(near), "follow state");
    EXPECT_EQ(inside->bombs + passedOver->bombs, 0);
    for (int i = 0; i < 3 && !bomb->isFinished(); ++i)
        bomb->update(&ctx);
    EXPECT_TRUE(bomb->isFinished());
    EXPECT_EQ(name(near), "BombBlasted state");
    EXPECT_EQ(name(far), "follow state");
    EXPECT_EQ(inside->bombs, 1);
    EXPECT_EQ(passedOver->bombs, 0);
}

TEST_F(TailFixture, ZapsBombingsAndChainBonusesScoreAndOnlyTheBonusCountsForTheMedal)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    RefPtr<StandingZoog> zoog = new StandingZoog(mgr.get(), V(100, 100));
    GameStats* stats = mgr->getStats();
    mgr->onZoogZapped(zoog.get());
    mgr->onZoogZapped(zoog.get());
    EXPECT_EQ(stats->getScore(), 250 + 500);
    EXPECT_EQ(hero->getZapScore(), 1000);
    mgr->onZoogBombed(zoog.get());
    EXPECT_EQ(stats->getScore(), 1250);
    EXPECT_EQ(stats->getLevelScore(), 0);
    mgr->showComboSplat(3, V(100, 100), MC_GREEN);
    mgr->showChainCounterProgress(2, 5, V(100, 100));
    EXPECT_EQ(stats->getScore(), 1250);
    mgr->awardChainBonus(5, MC_GREEN, V2i(1, 1));
    EXPECT_EQ(stats->getScore(), 1750);
    EXPECT_EQ(stats->getLevelScore(), 500);
    // A jewel's points (no colour) do not count for the medal either.
    mgr->showPointsSplat(300, V(100, 100), MC_NONE);
    EXPECT_EQ(stats->getScore(), 2050);
    EXPECT_EQ(stats->getLevelScore(), 500);
}

TEST_F(TailFixture, ARecolouredFollowerKeepsItsPlaceAndShowsItsFreeLook)
{
    HeroMimble* hero = this->hero(V2i(0, 0));
    const V at = centre(V2i(0, 0));
    FollowMimble* first = inTail(hero, MC_GREEN, V(at.x, at.y + 30));
    FollowMimble* second = inTail(hero, MC_GREEN, V(at.x, at.y + 60));
    hero->recomputeTailColours();
    first->setColor(MC_PURPLE);
    EXPECT_EQ(first->getColor(), MC_PURPLE);
    EXPECT_EQ(hero->getChild(), first);
    EXPECT_EQ(first->getChild(), second);
    EXPECT_EQ(first->getLookSelector()->getSelectedIndex(), first->getFreeIndex());
    expectNear(first->getDisplay()->getPosition(), V(at.x, at.y + 30));
    EXPECT_TRUE(hero->hasColour(MC_PURPLE));
    EXPECT_TRUE(hero->hasColour(MC_GREEN));
    EXPECT_EQ(name(first), "follow state");
}

TEST_F(TailFixture, ACagedMimbleIgnoresBlastsAndHolesAndIsFreedOnTheSpotInRetroMode)
{
    FollowMimble* mimble = caged(MC_BLUE, V2i(3, 3));
    mimble->bombBlasted(nullptr);
    mimble->warp(nullptr, nullptr);
    EXPECT_FALSE(mimble->requestFree(0.0f, 0, 1));
    EXPECT_EQ(name(mimble), "cage state");
    EXPECT_TRUE(mimble->retroFree(1));
    EXPECT_TRUE(mimble->isFreed());
    EXPECT_EQ(mimble->getLookSelector()->getSelectedIndex(), -1);
    // No retro effect in this theme: it is done at once.
    step(0.05f);
    EXPECT_TRUE(mgr->getLists().getFollowers().empty());
}

} // namespace
