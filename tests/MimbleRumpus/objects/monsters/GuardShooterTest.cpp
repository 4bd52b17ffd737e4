#include "objects/GameObjKind.h"
#include "objects/monsters/BubbleProjectile.h"
#include "objects/monsters/GuardRoute.h"
#include "objects/monsters/GuardZoog.h"
#include "objects/monsters/ShooterZoog.h"

#include "Korvo/Container.h"
#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "MimbleRumpus/objects/hero/HeroFixture.h"
#include "io/MonsterManifestEntry.h"
#include "model/CollisionCircle.h"
#include "model/MoveHelperProjectile.h"
#include "model/MoveHelperSlider.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/tail/FollowMimble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using herotest::V;
using herotest::V2i;

const float kDt = 1.0f / 100.0f;

// The guard, the shooter and the bubble on a recording level: a grid drawn
// in ASCII, a hero when a test wants one, a clock advanced by hand.
class GuardShooterTest : public herotest::HeroFixture {
protected:
    GuardShooterTest()
    {
        engine.addFile("sfx/zoogBubbleShoot.wav", "RIFF");
        level->addSound("zoogBubbleShoot", "sfx/zoogBubbleShoot.wav", 2, 1.0f, 1.0f, 0);
        std::srand(5);
    }

    ~GuardShooterTest() override
    {
        m_zoog = nullptr;
        m_spawner = nullptr;
    }

    // A monster type of the class whose first movement is a slide.
    static RefPtr<MonsterManifestEntry> slideType(const std::string& cls, const char* slideDist = "(3,3)")
    {
        RefPtr<MonsterManifestEntry> type = new MonsterManifestEntry();
        engine::Params attributes;
        attributes.set("name", cls);
        attributes.set("aiClass", cls);
        type->readAttributes(attributes);
        engine::Params move;
        move.set("type", "Slide");
        move.set("rate", "0.5");
        move.set("slideDist", slideDist);
        type->addMoveParams(MonsterMoveParams(move));
        return type;
    }

    // A monster of the class at its spawner on the cell, popped in and
    // playing.
    GenericZoog* make(const std::string& cls, const V2i& cell, const std::string& spawnParams = "",
        const char* slideDist = "(3,3)")
    {
        m_spawner = new MonsterSpawner(mgr.get());
        m_spawner->setCellLoc(cell);
        engine::Params params;
        params.set("spawnParams", spawnParams);
        m_spawner->setParams(params);
        m_zoog = static_cast<GenericZoog*>(GameObjRegistry::create(cls, mgr.get()));
        m_zoog->setDefinition(slideType(cls, slideDist).get(), mgr.get());
        mgr->addObject(m_zoog.get());
        // Its picture, on no screen.
        m_zoog->attachGameDisplay(nullptr);
        m_zoog->spawn(mgr.get(), m_spawner.get(), false);
        for (int i = 0; i < 100 && !m_zoog->isSpawned(); ++i)
            frame();
        EXPECT_TRUE(m_zoog->isSpawned());
        return m_zoog.get();
    }

    void frame(float dt = kDt)
    {
        engine::UpdateContext context;
        context.dt = dt;
        // Over a copy: a shooter adds its bubble while it updates.
        const std::vector<RefPtr<GameObj>> objects = mgr->getObjects();
        for (const RefPtr<GameObj>& obj : objects)
            if (obj != hero)
                obj->update(&context);
    }

    void run(float seconds, float dt = kDt)
    {
        const int steps = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < steps; ++i)
            frame(dt);
    }

    BubbleProjectile* bubble() const
    {
        BubbleProjectile* found = nullptr;
        for (const RefPtr<GameObj>& obj : mgr->getObjects())
            if (auto* b = dynamic_cast<BubbleProjectile*>(obj.get()))
                found = b;
        return found;
    }

    int bubbles() const
    {
        int n = 0;
        for (const RefPtr<GameObj>& obj : mgr->getObjects())
            n += dynamic_cast<BubbleProjectile*>(obj.get()) != nullptr;
        return n;
    }

    GuardZoog::PlayState* patrol() const { return static_cast<GuardZoog*>(m_zoog.get())->getPlayState(); }
    ShooterZoog* shooter() const { return static_cast<ShooterZoog*>(m_zoog.get()); }
    template <class S> bool is() const { return dynamic_cast<S*>(m_zoog->getState()) != nullptr; }
    // Frames until the monster is in the state; false when it never gets
    // there within the time.
    template <class S> bool until(float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds && !is<S>(); t += kDt)
            frame();
        return is<S>();
    }

    RefPtr<MonsterSpawner> m_spawner;
    RefPtr<GenericZoog> m_zoog;
};

// --- the guard ----------------------------------------------------------------

std::string stepText(const GuardZoog::MoveStep& step)
{
    static const char* const kLetters = "NESWP";
    char text[32];
    std::snprintf(text, sizeof text, "%c%g", kLetters[step.type == GuardZoog::MoveStep::PAUSE ? 4 : step.dir],
        static_cast<double>(step.value));
    return text;
}

TEST(GuardRoute, TokensAreALetterAndANumberSplitAtCommasAndSpaces)
{
    struct Case {
        const char* text;
        std::vector<std::string> steps;
        std::vector<std::string> skipped;
    };
    const Case cases[] = {
        { "N3,E2 P1.5  S3, W2", { "N3", "E2", "P1.5", "S3", "W2" }, {} },
        { "e2.5 n1 s0.5 w-1 P0.75", { "E2.5", "N1", "S0.5", "W-1", "P0.75" }, {} },
        // A lower-case p is no pause; a letter without a number right after
        // it gives no step (never a stale or made-up value).
        { "p2 N3", { "N3" }, { "p2" } },
        { "N E4", { "E4" }, { "N" } },
        { "North3,S2", { "S2" }, { "North3" } },
        { "X1 Nnan Winf 7", {}, { "X1", "Nnan", "Winf", "7" } },
        { "", {}, {} },
        { " ,, ,", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> skipped;
        std::vector<std::string> steps;
        for (const GuardZoog::MoveStep& step : GuardZoog::PlayState::parsePath(c.text, &skipped))
            steps.push_back(stepText(step));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(skipped, c.skipped);
    }
}

// The editor's check of a route takes what the guard walks as written, on
// the board it walks: every token a step, whole cells within the board,
// pauses within a minute; what it takes the guard reads whole.
TEST(GuardRoute, TheCheckTakesOnlyRoutesTheGuardWalksAsWritten)
{
    const struct {
        const char* text;
        bool taken; // on an 11 x 10 board
    } cases[] = {
        { "", true },
        { "E3,S2,W3,N2,E3,S2,W3,N2,P1,E1", true },
        { "e10 w10, n9 s9 P0.25 P60", true },
        { "E2147483647", false },
        { "P1e30", false },
        { "N-1000", false },
        { "Pnan", false },
        { "E11", false },
        { "S10", false },
        { "E0", false },
        { "E2.5", false },
        { "E3x", false },
        { "p1", false },
        { "P0", false },
        { "P-1", false },
        { "P60.01", false },
        { "North3", false },
        { "E3,,X1", false },
        { "Einf", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string why = guardroute::check(c.text, 11, 10);
        EXPECT_EQ(why.empty(), c.taken) << why;
        if (!c.taken)
            continue;
        std::vector<std::string> skipped;
        EXPECT_EQ(guardroute::parse(c.text, &skipped).size(), guardroute::tokens(c.text).size());
        EXPECT_TRUE(skipped.empty());
    }
    // The board decides how far a move may go.
    EXPECT_EQ(guardroute::check("E4", 5, 20), "");
    EXPECT_NE(guardroute::check("E5", 5, 20), "");
    EXPECT_EQ(guardroute::check("S19", 5, 20), "");
}

// The steps a guard takes, in order: the index, '>' forwards or '<' back,
// and the cell it starts from, e.g. "1>(3,1)".
std::vector<std::string> trace(
    GuardZoog::PlayState* play, const std::function<void()>& frame, float seconds, GenericZoog* guard)
{
    std::vector<std::string> steps;
    int index = -2;
    bool back = false;
    for (float t = 0.0f; t < seconds; t += kDt) {
        if (play->getStepIndex() != index || play->isBackwards() != back) {
            index = play->getStepIndex();
            back = play->isBackwards();
            const V2i cell = guard->getCellLoc();
            steps.push_back(std::to_string(index) + (back ? "<" : ">") + "(" + std::to_string(cell.x) + ","
                + std::to_string(cell.y) + ")");
        }
        frame();
    }
    return steps;
}

TEST_F(GuardShooterTest, AGuardLoopsARouteEndingAtItsSpawnAndWalksAnyOtherBackWithoutDoublePauses)
{
    struct Case {
        const char* route;
        float seconds;
        std::vector<std::string> steps;
    };
    // At 0.5 s a cell.
    const Case cases[] = {
        { "N2 E2 S2 W2", 9.0f,
            { "0>(3,3)", "1>(3,1)", "2>(5,1)", "3>(5,3)", "0>(3,3)", "1>(3,1)", "2>(5,1)", "3>(5,3)",
                "0>(3,3)" } },
        { "N3", 5.0f, { "0>(3,3)", "0<(3,0)", "0>(3,3)", "0<(3,0)" } },
        // Held once at each end: the far pause is not held again on the way
        // back, nor the first on the way out again.
        { "P2, N3, P1", 12.0f,
            { "0>(3,3)", "1>(3,3)", "2>(3,0)", "1<(3,0)", "0<(3,3)", "1>(3,3)", "2>(3,0)", "1<(3,0)" } },
        // 2.9 cells are two; half a cell is none.
        { "N2.9 E1", 3.2f, { "0>(3,3)", "1>(3,1)", "1<(4,1)", "0<(3,1)", "0>(3,3)" } },
        { "N0.5 E1", 1.1f, { "0>(3,3)", "1>(3,3)", "1<(4,3)", "0<(3,3)", "0>(3,3)", "1>(3,3)" } },
        // The board's edge cuts the slide short: the route no longer ends
        // where it began and is walked back, all the way to the other edge.
        { "E9", 8.0f, { "0>(3,3)", "0<(7,3)", "0>(0,3)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        make("GuardZoog", V2i(3, 3), c.route);
        ASSERT_TRUE(is<GuardZoog::PlayState>());
        EXPECT_EQ(trace(
                      patrol(), [this] { frame(); }, c.seconds, m_zoog.get()),
            c.steps);
        mgr->clearLevel();
    }
}

TEST_F(GuardShooterTest, AGuardWithoutARouteStandsOnItsSpawnAndStaysDeadly)
{
    for (const char* route : { "", " , ", "p3 x2" }) {
        SCOPED_TRACE(route);
        make("GuardZoog", V2i(2, 2), route);
        run(3.0f);
        EXPECT_EQ(m_zoog->getCellLoc(), V2i(2, 2));
        EXPECT_EQ(m_zoog->getCollisionObj()->getPosition(), centre(V2i(2, 2)));
        EXPECT_TRUE(patrol()->isPausing());
        EXPECT_GT(patrol()->getPauseTime(), 9990.0f);
        EXPECT_TRUE(m_zoog->isDeadly());
        mgr->clearLevel();
    }
}

TEST_F(GuardShooterTest, AGuardIgnoresTheChargeKeepsItsPlaceThroughAFreezeAndRestartsAfterAKnockOut)
{
    GenericZoog* guard = make("GuardZoog", V2i(1, 6), "N5 E4");
    auto* circle = dynamic_cast<CollisionCircle*>(guard->getCollisionObj());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), GuardZoog::kCollisionRadius);
    run(1.25f); // two and a half cells North
    EXPECT_EQ(guard->getCellLoc(), V2i(1, 4));
    guard->onHeroCharged(true);
    EXPECT_TRUE(is<GuardZoog::PlayState>());
    EXPECT_TRUE(guard->isDeadly());

    // Frozen, it stands; afterwards the same slide goes on.
    const V at = guard->getCollisionObj()->getPosition();
    guard->freeze();
    ASSERT_TRUE(is<GenericZoog::FrozenState>());
    run(3.0f);
    EXPECT_EQ(guard->getCollisionObj()->getPosition(), at);
    ASSERT_TRUE(until<GuardZoog::PlayState>());
    EXPECT_EQ(patrol()->getStepIndex(), 0);
    EXPECT_LT((guard->getCollisionObj()->getPosition() - at).length(), 1.0f);
    run(1.0f);
    EXPECT_EQ(guard->getCellLoc(), V2i(1, 2));

    // Zapped, it comes back at its spawner and starts the route over.
    run(1.0f);
    EXPECT_EQ(patrol()->getStepIndex(), 1);
    EXPECT_EQ(guard->getCellLoc(), V2i(2, 1));
    guard->zap();
    ASSERT_TRUE(is<GenericZoog::ZappedState>());
    guard->onHeroCharged(false);
    for (int i = 0; i < 2000 && !is<GuardZoog::PlayState>(); ++i)
        frame();
    ASSERT_TRUE(is<GuardZoog::PlayState>());
    EXPECT_EQ(guard->getCellLoc(), V2i(1, 6));
    EXPECT_EQ(patrol()->getStepIndex(), 0);
    EXPECT_FALSE(patrol()->isBackwards());
    run(1.0f);
    EXPECT_EQ(guard->getCellLoc(), V2i(1, 5));

    // A blast knocks it out as well; it shows the forward scared eyes.
    guard->bomb();
    ASSERT_TRUE(is<GenericZoog::BombedState>());
    ASSERT_NE(guard->getData()->m_scaredEyes, nullptr);
    EXPECT_TRUE(guard->getData()->m_scaredEyes->isVisible());
}

// --- the bubble ---------------------------------------------------------------

// A row of cells closed off east of (4,3) and west of (0,3).
const std::vector<std::string> kCorridor {
    "+-+-+-+-+-+-+-+",
    "|. . . . . . .|",
    "+ + + + + + + +",
    "|. . . . . . .|",
    "+ + + + + + + +",
    "|. . . . . . .|",
    "+ + + + + + + +",
    "|. . . . .|. .|",
    "+-+-+-+-+-+-+-+",
};

class BubbleTest : public GuardShooterTest {
protected:
    BubbleProjectile* launch(const V2i& cell, int dir)
    {
        m_bubble = new BubbleProjectile(mgr.get());
        mgr->addObject(m_bubble.get());
        m_bubble->attachGameDisplay(nullptr);
        m_bubble->setGameMgr(mgr.get());
        EXPECT_FALSE(m_bubble->getContainer()->isVisible());
        m_bubble->launch(cell, dir);
        return m_bubble.get();
    }
    void fly(float seconds)
    {
        const int steps = static_cast<int>(seconds / kDt + 0.5f);
        engine::UpdateContext context;
        context.dt = kDt;
        for (int i = 0; i < steps; ++i)
            m_bubble->update(&context);
    }
    float scale() const { return m_bubble->getContainer()->getScale().x; }
    template <class S> bool in() const { return dynamic_cast<S*>(m_bubble->getState()) != nullptr; }

    RefPtr<BubbleProjectile> m_bubble;
};

TEST_F(BubbleTest, ABubbleGrowsWhileItFliesAndVanishesOnTheLastCellBeforeAClosedEdge)
{
    useGrid(kCorridor);
    launch(V2i(1, 3), DIR_EAST);
    EXPECT_EQ(m_bubble->getClassInfo().category, CAT_PROJECTILE);
    EXPECT_TRUE(m_bubble->getContainer()->isVisible());
    EXPECT_EQ(scale(), BubbleProjectile::kStartScale);
    ASSERT_TRUE(in<BubbleProjectile::Spawning>());
    fly(0.1f);
    EXPECT_NEAR(scale(), 0.5f, 0.01f);
    // 0.2 s a cell.
    EXPECT_NEAR(m_bubble->getCollisionObj()->getPosition().x, centre(V2i(1, 3)).x + 20.0f, 0.5f);
    fly(0.1f);
    EXPECT_TRUE(in<BubbleProjectile::Moving>());
    EXPECT_EQ(scale(), 1.0f);
    fly(0.39f);
    EXPECT_FALSE(m_bubble->isFinished());
    fly(0.02f);
    EXPECT_TRUE(m_bubble->isFinished());
    EXPECT_FALSE(m_bubble->getContainer()->isVisible());
    EXPECT_EQ(m_bubble->getCollisionObj()->getPosition(), centre(V2i(4, 3)));
}

TEST_F(BubbleTest, TheSpeedFactorAtLaunchSetsThePaceAndABlockedBubbleCanVanishStillGrowing)
{
    useGrid(kCorridor);
    mgr->setSpeedFactor(2.0f);
    launch(V2i(3, 3), DIR_EAST);
    mgr->setSpeedFactor(1.0f);
    fly(0.09f);
    EXPECT_FALSE(m_bubble->isFinished());
    fly(0.02f);
    EXPECT_TRUE(m_bubble->isFinished());
    EXPECT_EQ(m_bubble->getCollisionObj()->getPosition(), centre(V2i(4, 3)));
    EXPECT_LT(scale(), 1.0f);
}

TEST_F(BubbleTest, AGrownBubbleTrapsAPlayingHeroAndBurstsOnAnyOther)
{
    spawnToPlay(V2i(5, 0));
    launch(V2i(0, 0), DIR_EAST);
    // Growing, it passes through.
    m_bubble->hitHero(hero.get());
    EXPECT_EQ(mgr->count("onHeroTrapped"), 0);
    EXPECT_FALSE(m_bubble->isFinished());
    fly(0.25f);
    m_bubble->hitHero(hero.get());
    EXPECT_EQ(mgr->count("onHeroTrapped"), 1);
    EXPECT_TRUE(m_bubble->isFinished());
    EXPECT_FALSE(m_bubble->getContainer()->isVisible());

    // A charged hero, and one still spawning, are not caught; the bubble
    // bursts all the same.
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        { "charged",
            [this] {
                spawnToPlay(V2i(5, 0));
                hero->charge(10.0f);
            } },
        { "spawning", [this] { hero->spawn(mgr.get(), V2i(5, 0)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        launch(V2i(0, 0), DIR_EAST);
        fly(0.25f);
        m_bubble->hitHero(hero.get());
        EXPECT_EQ(mgr->count("onHeroTrapped"), 1);
        EXPECT_TRUE(m_bubble->isFinished());
    }
}

TEST_F(BubbleTest, AGrownBubbleSendsEveryLooseFollowerItTouchesBackIntoACage)
{
    RefPtr<FollowMimble> first = new FollowMimble(mgr.get());
    RefPtr<FollowMimble> second = new FollowMimble(mgr.get());
    launch(V2i(0, 0), DIR_EAST);
    m_bubble->hitMimble(first.get());
    EXPECT_TRUE(mgr->recaged.empty());
    fly(0.25f);
    m_bubble->hitMimble(first.get());
    m_bubble->hitMimble(second.get());
    EXPECT_EQ(mgr->recaged, (std::vector<MimbleBase*> { first.get(), second.get() }));
    EXPECT_TRUE(m_bubble->isFinished());
}

// --- the shooter --------------------------------------------------------------

TEST_F(GuardShooterTest, TheShooterWeighsOpenWaysSidewaysTwiceAsMuchAsAheadOrBehind)
{
    struct Case {
        const char* name;
        std::vector<std::string> drawing;
        int facing;
        std::vector<int> weights;
    };
    const Case cases[] = {
        { "corridor", { "+-+-+-+", "|.|.|.|", "+-+ +-+", "|.|.|.|", "+-+ +-+", "|.|.|.|", "+-+-+-+" },
            DIR_NORTH, { 5, 0, 5, 0 } },
        { "crossing", { "+-+-+-+", "|.|.|.|", "+-+ +-+", "|. . .|", "+-+ +-+", "|.|.|.|", "+-+-+-+" },
            DIR_EAST, { 10, 5, 10, 5 } },
        // One-way edges count along their way only; secret walls are shut.
        { "one-way and secret",
            { "+-+-+-+", "|.|.|.|", "+-+v+-+", "|.<.s.|", "+-+^+-+", "|.|.|.|", "+-+-+-+" }, DIR_SOUTH,
            { 0, 0, 0, 10 } },
        { "shut in", { "+-+-+-+", "|.|.|.|", "+-+-+-+", "|.|.|.|", "+-+-+-+", "|.|.|.|", "+-+-+-+" },
            DIR_WEST, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useGrid(c.drawing);
        int w[4];
        ShooterZoog::LookAround::weights(grid.get(), V2i(1, 1), c.facing, w);
        EXPECT_EQ(std::vector<int>(w, w + 4), c.weights);
    }
    // Off the board counts as shut.
    useGrid(testsupport::openBoard(3, 3));
    int w[4];
    ShooterZoog::LookAround::weights(grid.get(), V2i(0, 0), DIR_EAST, w);
    EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int> { 0, 5, 10, 0 }));
}

TEST_F(GuardShooterTest, TheShooterPicksByWeightAndTurnsClockwiseUpToAFullCircle)
{
    struct Case {
        const char* name;
        std::vector<std::string> drawing;
        std::vector<double> shares; // N, E, S, W
    };
    const Case cases[] = {
        { "corridor", { "+-+-+-+", "|.|.|.|", "+-+ +-+", "|.|.|.|", "+-+ +-+", "|.|.|.|", "+-+-+-+" },
            { 0.5, 0.0, 0.5, 0.0 } },
        { "crossing", { "+-+-+-+", "|.|.|.|", "+-+ +-+", "|. . .|", "+-+ +-+", "|.|.|.|", "+-+-+-+" },
            { 1.0 / 6, 1.0 / 3, 1.0 / 6, 1.0 / 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useGrid(c.drawing);
        make("ShooterZoog", V2i(1, 1));
        ShooterZoog* s = shooter();
        ShooterZoog::LookAround* look = s->getLookAround();
        const int kDraws = 6000;
        int counts[4] = { 0, 0, 0, 0 };
        for (int i = 0; i < kDraws; ++i) {
            s->setFacing(DIR_NORTH);
            look->enter();
            ASSERT_GE(look->getTurnsLeft(), 1);
            ASSERT_LE(look->getTurnsLeft(), 4);
            ++counts[look->getTurnsLeft() % 4];
        }
        for (int d = 0; d < 4; ++d)
            EXPECT_NEAR(counts[d] / double(kDraws), c.shares[d], 0.025) << "direction " << d;
        mgr->clearLevel();
    }
}

TEST_F(GuardShooterTest, TheShooterSlidesLooksAroundWindsUpAndReleasesItsBubbleOnTime)
{
    // A corridor from North to South: after its slide it faces South and
    // turns to North (two quarter turns) or full circle to South (four).
    useGrid({ "+-+-+-+", "|.|.|.|", "+-+ +-+", "|.|.|.|", "+-+ +-+", "|.|.|.|", "+-+ +-+", "|.|.|.|",
        "+-+ +-+", "|.|.|.|", "+-+-+-+" });
    make("ShooterZoog", V2i(1, 0), "", "(3,3)");
    ASSERT_TRUE(is<ShooterZoog::PlayState>());
    float t = 0.0f;
    while (!is<ShooterZoog::LookAround>() && t < 5.0f) {
        frame();
        t += kDt;
    }
    ASSERT_TRUE(is<ShooterZoog::LookAround>());
    EXPECT_EQ(m_zoog->getCellLoc(), V2i(1, 3));
    EXPECT_EQ(shooter()->getFacing(), DIR_SOUTH);
    const int turns = shooter()->getLookAround()->getTurnsLeft();
    ASSERT_TRUE(turns == 2 || turns == 4) << turns;
    EXPECT_TRUE(m_zoog->isDeadly());

    // A quarter turn every 0.4 s; the last one starts the wind-up.
    std::vector<int> facings;
    for (t = 0.0f; !is<ShooterZoog::Shoot>() && t < 3.0f; t += kDt) {
        const int before = shooter()->getFacing();
        frame();
        if (shooter()->getFacing() != before)
            facings.push_back(shooter()->getFacing());
    }
    // A timer acts once it falls below 0: up to a frame late each turn.
    EXPECT_NEAR(t, 0.4f * turns, kDt * turns + 0.005f);
    EXPECT_EQ(facings,
        turns == 2 ? (std::vector<int> { DIR_WEST, DIR_NORTH })
                   : (std::vector<int> { DIR_WEST, DIR_NORTH, DIR_EAST, DIR_SOUTH }));
    const int facing = shooter()->getFacing();
    EXPECT_TRUE(m_zoog->isDeadly());

    // Stands 0.6 s, squashes, and the bubble leaves just past 0.46 s of the
    // curve, from its cell the way it faces.
    float minScale = 1.0f;
    for (t = 0.0f; bubbles() == 0 && t < 2.0f; t += kDt) {
        frame();
        minScale = std::min(minScale, m_zoog->getData()->m_body->getScale().y);
    }
    EXPECT_NEAR(t, 0.6f + 0.47f, 0.025f);
    EXPECT_NEAR(minScale, 0.7f, 0.02f);
    EXPECT_EQ(plays("zoogBubbleShoot"), 1);
    BubbleProjectile* shot = bubble();
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(dynamic_cast<BubbleProjectile::Spawning*>(shot->getState()));
    EXPECT_EQ(shot->getCellLoc(), V2i(1, 3));
    frame(0.1f);
    const V2i ahead = V2i(1, 3) + directionVector(facing);
    const V moved = shot->getCollisionObj()->getPosition() - centre(V2i(1, 3));
    const V way = centre(ahead) - centre(V2i(1, 3));
    EXPECT_GT(moved.x * way.x + moved.y * way.y, 0.0f);

    // Stretched past 1, it settles by 0.65 s and slides again.
    for (t = 0.0f; is<ShooterZoog::Shoot>() && t < 1.0f; t += kDt)
        frame();
    EXPECT_NEAR(t, 0.65f - 0.47f - 0.1f, 0.02f);
    EXPECT_TRUE(is<ShooterZoog::PlayState>());
    EXPECT_EQ(m_zoog->getData()->m_body->getScale().y, 1.0f);
    EXPECT_EQ(bubbles(), 1);
}

TEST_F(GuardShooterTest, AChargeDuringTheShotIsRememberedAndBlastsAndFreezesReachEveryOwnState)
{
    make("ShooterZoog", V2i(3, 3));
    ShooterZoog* s = shooter();
    struct Case {
        const char* name;
        bool chargeEnds;
        bool flees;
    };
    const Case cases[] = { { "charge holds", false, true }, { "charge ends", true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(until<ShooterZoog::Shoot>());
        const int shots = bubbles();
        s->onHeroCharged(true);
        EXPECT_TRUE(is<ShooterZoog::Shoot>());
        if (c.chargeEnds)
            s->onHeroCharged(false);
        run(0.6f + 0.7f);
        EXPECT_EQ(bubbles(), shots + 1);
        EXPECT_EQ(is<GenericZoog::FleeState>(), c.flees);
        EXPECT_EQ(is<ShooterZoog::PlayState>(), !c.flees);
        s->onHeroCharged(false);
    }

    // A shooter that looks around or shoots cannot be zapped, but is bombed
    // and frozen; frozen again, it keeps its running freeze.
    for (bool shooting : { false, true }) {
        SCOPED_TRACE(shooting ? "shooting" : "looking around");
        for (const char* event : { "zap", "bomb", "freeze" }) {
            s->spawn(mgr.get(), m_spawner.get(), false);
            for (int i = 0; i < 100 && !s->isSpawned(); ++i)
                frame();
            ASSERT_TRUE(shooting ? until<ShooterZoog::Shoot>() : until<ShooterZoog::LookAround>());
            const std::string e = event;
            if (e == "zap") {
                s->zap();
                EXPECT_TRUE(shooting ? is<ShooterZoog::Shoot>() : is<ShooterZoog::LookAround>());
            } else if (e == "bomb") {
                s->bomb();
                EXPECT_TRUE(is<GenericZoog::BombedState>());
            } else {
                s->freeze();
                ASSERT_TRUE(is<GenericZoog::FrozenState>());
                frame();
                auto* frozen = dynamic_cast<GenericZoog::FrozenState*>(m_zoog->getState());
                run(2.0f);
                const float left = frozen->getTimer();
                s->freeze();
                EXPECT_EQ(frozen->getTimer(), left);
                s->zap();
                EXPECT_TRUE(is<GenericZoog::ZappedState>());
            }
        }
    }
}

TEST_F(GuardShooterTest, AShooterShutInOnEverySideTurnsRoundAndNeverShoots)
{
    useGrid({ "+-+-+-+", "|.|.|.|", "+-+-+-+", "|.|.|.|", "+-+-+-+", "|.|.|.|", "+-+-+-+" });
    make("ShooterZoog", V2i(1, 1));
    run(10.0f);
    EXPECT_EQ(bubbles(), 0);
    EXPECT_EQ(m_zoog->getCellLoc(), V2i(1, 1));
    EXPECT_TRUE(m_zoog->isDeadly());
    EXPECT_TRUE(is<ShooterZoog::LookAround>() || is<ShooterZoog::PlayState>());
}

} // namespace
