#include "MimbleRumpus/objects/hero/HeroFixture.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/Params.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "model/CollisionCircle.h"
#include "objects/board/WarpHole.h"
#include "support/TestTailLink.h"
#include "view/GameScreen.h"

#include <cmath>
#include <functional>

namespace {

using namespace herotest;

struct HeroStatesTest : HeroFixture {
    HeroStatesTest()
    {
        makeHero();
        // The picture, without a screen: the root shows the scale and tint.
        hero->attachGameDisplay(nullptr);
    }

    engine::Container* root() const { return hero->getRoot(); }
    float radius() const { return dynamic_cast<CollisionCircle*>(hero->getCollisionObj())->getRadius(); }

    // Two partnered holes: entry at (3,3), exit at (6,1) emerging south.
    void makeHoles()
    {
        entry = new WarpHole(mgr.get());
        exit = new WarpHole(mgr.get());
        entry->setCellLoc(V2i(3, 3));
        exit->setCellLoc(V2i(6, 1));
        engine::Params params;
        params.setInt("emergeDir", DIR_SOUTH);
        exit->setParams(params);
    }

    // In play on (2,3), walking east into the entry hole's cell.
    void walkIntoEntry()
    {
        spawnToPlay(V2i(2, 3));
        hold({ DIR_EAST });
        step(0.1f);
        hold({});
    }

    RefPtr<WarpHole> entry;
    RefPtr<WarpHole> exit;
};

struct Flags {
    bool vulnerable, visible, active, charged;
    bool operator==(const Flags& o) const
    {
        return vulnerable == o.vulnerable && visible == o.visible && active == o.active
            && charged == o.charged;
    }
};

void PrintTo(const Flags& f, std::ostream* os)
{
    *os << "{vulnerable " << f.vulnerable << ", visible " << f.visible << ", active " << f.active
        << ", charged " << f.charged << "}";
}

TEST_F(HeroStatesTest, EachStateAnswersItsFlags)
{
    makeHoles();
    const struct {
        const char* state;
        std::function<void()> enter;
        Flags flags;
    } cases[] = {
        { "spawn", [&] { hero->spawn(mgr.get(), V2i(2, 2)); }, { false, false, false, false } },
        { "play", [&] { spawnToPlay(V2i(2, 2)); }, { true, true, true, false } },
        { "charged",
            [&] {
                spawnToPlay(V2i(2, 2));
                hero->charge(10.0f);
            },
            { false, true, true, true } },
        { "invincible",
            [&] {
                hero->spawn(mgr.get(), V2i(2, 2));
                hero->makeInvincible();
            },
            { false, false, true, false } },
        { "warp",
            [&] {
                walkIntoEntry();
                hero->warp(entry.get(), exit.get());
            },
            { false, false, false, false } },
        { "die",
            [&] {
                spawnToPlay(V2i(2, 2));
                hero->die();
            },
            { false, false, false, false } },
        { "trapped",
            [&] {
                spawnToPlay(V2i(2, 2));
                hero->trap();
            },
            { false, false, false, false } },
        { "level finished",
            [&] {
                spawnToPlay(V2i(2, 2));
                hero->levelFinished();
            },
            { false, false, false, false } },
    };
    for (const auto& c : cases) {
        c.enter();
        EXPECT_EQ(
            (Flags { hero->isVulnerable(), hero->isVisible(), hero->isActive(), hero->isCharged() }), c.flags)
            << c.state;
    }
}

TEST_F(HeroStatesTest, SpawnWaitsUnseenThenPopsUpAndSettles)
{
    hero->spawn(mgr.get(), V2i(2, 2));
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(2, 2)));
    EXPECT_EQ(trail(), std::vector<V> { centre(V2i(2, 2)) });
    EXPECT_EQ(hero->getDir(), DIR_NONE);
    EXPECT_EQ(plays("heroSpawn"), 1);

    hold({ DIR_EAST }); // the hero does not move while it appears
    // Frames of 0.07 s: the wait ends in the 23rd (1.61 s), which already
    // runs the curve by its whole step, so the curve is over in the 33rd
    // (2.31 s, 0.77 s of curve).
    const float dt = 0.07f;
    int doneIn = 0;
    for (int i = 1; i <= 40; ++i) {
        step(dt);
        const float scale = root()->getScale().x;
        if (i <= 22) {
            ASSERT_EQ(scale, 0.0f) << i;
        }
        if (i == 23) { // 0.07 s into the curve
            EXPECT_NEAR(scale, 1.3f * 0.07f / 0.25f, 1e-4f);
        }
        if (i == 28 || i == 31) { // popped up and holding
            EXPECT_NEAR(scale, 1.3f, 1e-4f) << i;
        }
        if (doneIn == 0 && hero->isSpawnDone())
            doneIn = i;
    }
    EXPECT_EQ(doneIn, 33);
    EXPECT_EQ(root()->getScale(), V(1.0f, 1.0f));
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(2, 2)));
    EXPECT_EQ(hero->getAbilityCharges(), 5);
}

TEST_F(HeroStatesTest, AChargeLastsItsSecondsOverTheSpeedFactorAndWarnsForTheLastThree)
{
    engine.addImage("fx/spark0.png", 8, 8);
    engine.addFile("fx/spark0.png", "img");
    engine.addFile("fx/charge.xml",
        "<particleSystem><particleStream emitRate='10'><particleLife lifeTime='0.5'/>"
        "<resource path='fx/spark'/></particleStream></particleSystem>");
    creatures->addParticleEffect("heroChargeFx", "fx/charge.xml");
    mgr->setSpeedFactor(1.25f);
    spawnToPlay(V2i(2, 2));

    hero->charge(10.0f);
    ASSERT_TRUE(hero->isCharged());
    EXPECT_EQ(plays("zapperStart"), 1);
    EXPECT_NE(playing("zapperLoop"), nullptr);
    EXPECT_EQ(playing("zapperWarning"), nullptr);
    EXPECT_EQ(radius(), 18.0f);
    EXPECT_EQ(root()->getColorMode(), 1);
    // Shown or hidden by the mask: an effect without particles draws nothing.
    auto shown = [](engine::Component* c) { return (c->getMask() & engine::COMPONENT_MASK_HIDDEN) == 0; };
    ParticleSystem* fx = nullptr;
    for (engine::Component* child : root()->getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            fx = system;
    ASSERT_NE(fx, nullptr);

    run(4.9f, 0.05f); // 5.1 s left: no warning yet
    EXPECT_NE(playing("zapperLoop"), nullptr);
    EXPECT_EQ(playing("zapperWarning"), nullptr);
    EXPECT_TRUE(shown(fx));

    run(0.3f, 0.05f); // 2.8 s left
    const testsupport::RecordingSoundHandle* warning = playing("zapperWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->looping);
    EXPECT_EQ(playing("zapperLoop"), nullptr);
    // The effect blinks every 0.05 s.
    const bool before = shown(fx);
    step(0.06f);
    EXPECT_NE(shown(fx), before);
    step(0.06f);
    EXPECT_EQ(shown(fx), before);

    run(2.6f, 0.05f); // 0.08 s left
    EXPECT_TRUE(hero->isCharged());
    EXPECT_EQ(mgr->count("onHeroChargeEnded"), 0);
    step(0.1f);
    EXPECT_FALSE(hero->isCharged());
    EXPECT_TRUE(hero->isVulnerable());
    EXPECT_EQ(mgr->count("onHeroChargeEnded"), 1);
    EXPECT_EQ(plays("zapperEnd"), 1);
    EXPECT_EQ(playing("zapperWarning"), nullptr);
    EXPECT_EQ(playing("zapperLoop"), nullptr);
    EXPECT_EQ(radius(), 12.0f);
    EXPECT_EQ(root()->getColorMode(), 0);
}

TEST_F(HeroStatesTest, ASecondZapperRestartsTheFullTime)
{
    mgr->setSpeedFactor(2.0f);
    spawnToPlay(V2i(2, 2));
    hero->charge(10.0f); // 5 s at this speed
    run(4.0f, 0.05f);
    hero->charge(10.0f); // 10 s: not divided again
    EXPECT_EQ(plays("zapperStart"), 2);
    run(9.9f, 0.05f);
    EXPECT_TRUE(hero->isCharged());
    run(0.2f, 0.05f);
    EXPECT_FALSE(hero->isCharged());
}

TEST_F(HeroStatesTest, TheZapScoreStartsAt250OnEnteringAndLeavingTheCharge)
{
    spawnToPlay(V2i(2, 2));
    hero->doubleZapScore();
    hero->charge(1.0f);
    EXPECT_EQ(hero->getZapScore(), 250);
    hero->doubleZapScore();
    hero->doubleZapScore();
    EXPECT_EQ(hero->getZapScore(), 1000);
    run(1.1f);
    EXPECT_FALSE(hero->isCharged());
    EXPECT_EQ(hero->getZapScore(), 250);
}

TEST_F(HeroStatesTest, ABubbleTrapsAPlayingHeroButNotAChargedOne)
{
    spawnToPlay(V2i(2, 2));
    hero->charge(10.0f);
    hero->trap();
    EXPECT_TRUE(hero->isCharged());
    EXPECT_EQ(mgr->count("onHeroTrapped"), 0);

    spawnToPlay(V2i(2, 2));
    const V scale = root()->getScale();
    hero->trap();
    EXPECT_EQ(mgr->count("onHeroTrapped"), 1);
    EXPECT_EQ(plays("heroDie"), 1);
    EXPECT_FALSE(hero->isDieDone());
    run(0.45f, 0.05f);
    EXPECT_FALSE(hero->isDieDone());
    EXPECT_EQ(root()->getScale(), scale);
    step(0.1f);
    EXPECT_TRUE(hero->isDieDone());
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(2, 2)));
}

TEST_F(HeroStatesTest, DyingShrinksTheHeroAwayInHalfASecond)
{
    spawnToPlay(V2i(2, 2));
    hero->die();
    EXPECT_EQ(plays("heroDie"), 1);
    step(0.25f);
    EXPECT_NEAR(root()->getScale().x, 0.5f, 1e-5f);
    EXPECT_FALSE(hero->isDieDone());
    step(0.25f);
    EXPECT_EQ(root()->getScale(), V(0.0f, 0.0f));
    EXPECT_TRUE(hero->isDieDone());

    // Respawning starts over, the burst's charges too.
    spawnToPlay(V2i(1, 1));
    hero->useAbility();
    EXPECT_EQ(hero->getAbilityCharges(), 4);
    EXPECT_EQ(plays("playerDash"), 1);
    hero->die();
    run(0.6f);
    hero->spawn(mgr.get(), V2i(1, 1));
    EXPECT_EQ(hero->getAbilityCharges(), 5);
}

// Caught in play, the hero stays in sight: at 30 frames a second its death
// pose stands over the zoogs' layer from the touch and shrinks for the whole
// half second, and the burst under it starts in the same frame.
TEST_F(HeroStatesTest, ACaughtHeroShowsItsDeathPoseOverTheZoogsAndItsBurstAtOnce)
{
    engine.addFile("fx/heroDieFx.xml",
        "<particleSystem><particleStream emitRate='100' autoStop='0.05'><particleLife lifeTime='0.5'/>"
        "<resource path='fx/star'/></particleStream></particleSystem>");
    engine.addImage("fx/star0.png", 8, 8);
    engine.addFile("fx/star0.png", "img");
    creatures->addParticleEffect("heroDieFx", "fx/heroDieFx.xml");
    engine.addImage("res/themes/mimbles/DoridDying.png", 48, 48);
    engine.addFile("res/themes/mimbles/DoridDying.png", "img");
    RefPtr<GameScreen> screen = new GameScreen();
    hero->attachGameDisplay(screen.get());
    spawnToPlay(V2i(2, 2));
    engine::Image* pose = hero->getDeathPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_NE(pose->getSurface(), nullptr);
    EXPECT_FALSE(pose->isVisible());
    // On the effects layer, drawn after the sort layer with the zoogs.
    EXPECT_EQ(pose->getParent(), screen->getLayer(8));

    hero->die();
    EXPECT_EQ(plays("heroDie"), 1);
    EXPECT_TRUE(pose->isVisible());
    EXPECT_FALSE(root()->isVisible());
    EXPECT_EQ(pose->getPosition(), centre(V2i(2, 2)));
    EXPECT_EQ(pose->getScale(), V(1.0f, 1.0f));
    ParticleSystem* burst = nullptr;
    for (engine::Component* child : screen->getLayer(7)->getChildren())
        if (auto* fx = dynamic_cast<ParticleSystem*>(child))
            burst = fx;
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->isRunning());
    EXPECT_EQ(burst->getPosition(), centre(V2i(2, 2)));

    const float frame = 1.0f / 30.0f;
    for (int i = 1; i < 15; ++i) {
        step(frame);
        EXPECT_TRUE(pose->isVisible()) << "frame " << i;
        EXPECT_NEAR(pose->getScale().x, 1.0f - i / 15.0f, 1e-4f) << "frame " << i;
        EXPECT_FALSE(hero->isDieDone()) << "frame " << i;
    }
    step(frame * 1.01f);
    EXPECT_TRUE(hero->isDieDone());
    EXPECT_EQ(pose->getScale(), V(0.0f, 0.0f));

    // The next life walks again.
    hero->spawn(mgr.get(), V2i(1, 1));
    EXPECT_FALSE(pose->isVisible());
    EXPECT_TRUE(root()->isVisible());
}

TEST_F(HeroStatesTest, InvincibilityLastsTwoAndAHalfSecondsBlinkingGrey)
{
    mgr->setSpeedFactor(2.0f);
    hero->spawn(mgr.get(), V2i(2, 2));
    run(2.4f, 0.05f);
    hero->makeInvincible();
    std::vector<int> modes;
    for (int i = 0; i < 12; ++i) {
        step(0.03f);
        modes.push_back(root()->getColorMode());
    }
    // The 0.1 s blink timer runs out in every fourth frame of 0.03 s.
    EXPECT_EQ(modes, (std::vector<int> { 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1 }));
    run(2.09f, 0.01f); // 2.45 s in
    EXPECT_FALSE(hero->isVulnerable());
    run(0.1f, 0.01f);
    EXPECT_TRUE(hero->isVulnerable());
    EXPECT_EQ(root()->getColorMode(), 0);
}

TEST_F(HeroStatesTest, AZapperDuringInvincibilityEndsItAndCharges)
{
    hero->spawn(mgr.get(), V2i(2, 2));
    hero->makeInvincible();
    run(0.15f, 0.05f);
    ASSERT_EQ(root()->getColorMode(), 1); // grey
    hero->charge(10.0f);
    EXPECT_TRUE(hero->isCharged());
    EXPECT_EQ(plays("zapperStart"), 1);
    EXPECT_EQ(root()->getColor().red, 0.2f); // the charge's tint, not the grey
}

TEST_F(HeroStatesTest, AWarpSinksHidesAndEmergesFromTheExitHole)
{
    makeHoles();
    walkIntoEntry();
    hero->warp(entry.get(), exit.get());
    EXPECT_EQ(plays("warpEnter"), 1);
    // Sinking: the step into the hole's cell finishes.
    run(0.3f, 0.05f);
    EXPECT_EQ(hero->getPixelPosition(), centre(V2i(6, 1)));
    EXPECT_EQ(hero->getCellLoc(), V2i(3, 3));
    EXPECT_EQ(hero->getDir(), DIR_SOUTH);
    EXPECT_EQ(plays("warpExit"), 0);
    run(0.25f, 0.05f);
    EXPECT_EQ(plays("warpExit"), 1);
    run(0.5f, 0.05f);
    EXPECT_EQ(hero->getCellLoc(), V2i(6, 2));
    EXPECT_TRUE(hero->isVulnerable());
    EXPECT_FALSE(hero->isCharged());
}

TEST_F(HeroStatesTest, AWarpCarriesTheCharge)
{
    makeHoles();
    const struct {
        const char* name;
        float chargeBefore; // 0: not charged
        float zapperInWarp; // 0: none
        bool charged;
        float timeLeft; // after coming out
        int zapperStarts;
    } cases[] = {
        { "4 s left at factor 2", 8.0f, 0.0f, true, 2.0f, 0 },
        { "a zapper while warping", 0.0f, 10.0f, true, 5.0f, 1 },
        { "no charge", 0.0f, 0.0f, false, 0.0f, 0 },
    };
    mgr->setSpeedFactor(2.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int startsBefore = plays("zapperStart");
        walkIntoEntry();
        if (c.chargeBefore > 0.0f) {
            hero->charge(c.chargeBefore); // 4 s at factor 2
            hero->warp(entry.get(), exit.get());
        } else {
            hero->warp(entry.get(), exit.get());
            step(0.05f);
            if (c.zapperInWarp > 0.0f)
                hero->charge(c.zapperInWarp);
        }
        for (int i = 0; i < 100 && !hero->isVulnerable() && !hero->isCharged(); ++i)
            step(0.01f);
        EXPECT_EQ(hero->isCharged(), c.charged);
        if (c.charged) {
            auto* charged = dynamic_cast<HeroMimble::ChargedState*>(hero->getState());
            ASSERT_NE(charged, nullptr);
            // Divided by the speed factor once more on the way out.
            EXPECT_NEAR(charged->getTimeLeft(), c.timeLeft, 1e-4f);
        }
        EXPECT_EQ(plays("zapperStart") - startsBefore, c.zapperStarts + (c.chargeBefore > 0.0f ? 1 : 0));
        hero->levelFinished();
    }
}

TEST_F(HeroStatesTest, AtTheLevelsEndTheHeroStopsAndTheChargeFallsSilent)
{
    spawnToPlay(V2i(2, 2));
    hero->charge(10.0f);
    hold({ DIR_EAST });
    step(0.1f);
    const V at = hero->getPixelPosition();
    hero->levelFinished();
    EXPECT_EQ(playing("zapperLoop"), nullptr);
    EXPECT_FALSE(hero->isCharged());
    run(1.0f);
    EXPECT_EQ(hero->getPixelPosition(), at);
    // Nothing moves it on from there.
    hero->charge(5.0f);
    hero->trap();
    hero->levelFinished();
    EXPECT_EQ((Flags { hero->isVulnerable(), hero->isVisible(), hero->isActive(), hero->isCharged() }),
        (Flags { false, false, false, false }));
}

TEST_F(HeroStatesTest, OnlyTheBoostedHeroSkipsTheWobble)
{
    for (const char* name : { "Dorid", "Vaz" }) {
        SCOPED_TRACE(name);
        app.heroName = name;
        hero->detachGameDisplay();
        hero->attachGameDisplay(nullptr);
        spawnToPlay(V2i(2, 2));
        std::vector<float> widths;
        for (int i = 0; i < 10; ++i) {
            step(0.05f);
            widths.push_back(root()->getScale().x);
        }
        const auto range = std::minmax_element(widths.begin(), widths.end());
        if (std::string(name) == "Vaz")
            EXPECT_EQ(*range.second - *range.first, 0.0f);
        else
            EXPECT_GT(*range.second - *range.first, 0.05f);
    }
}

} // namespace

namespace {

using namespace herotest;

using HeroDisplayTest = HeroFixture;

// The hero's picture: a root named for the sort layer, Vaz's flames behind
// the walk cycles, and what a detach leaves behind.
TEST_F(HeroDisplayTest, ThePictureCarriesTheWalkCyclesAndVazsFlames)
{
    for (const char* fx : { "docNorthFx", "docWestFx", "docSouthFx", "shrinkHeroFx" }) {
        engine.addFile(std::string("fx/") + fx + ".xml",
            "<particleSystem><particleStream emitRate='10'><particleLife lifeTime='0.5'/>"
            "<resource path='fx/spark'/></particleStream></particleSystem>");
    }
    engine.addImage("fx/spark0.png", 8, 8);
    engine.addFile("fx/spark0.png", "img");
    for (const char* fx : { "docNorthFx", "docWestFx", "docSouthFx" })
        creatures->addParticleEffect(fx, std::string("fx/") + fx + ".xml");
    level->addParticleEffect("shrinkHeroFx", "fx/shrinkHeroFx.xml");
    app.heroName = "Vaz";
    makeHero();
    hero->attachGameDisplay(nullptr);

    engine::Container* root = hero->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "foregroundCharacter");
    ASSERT_EQ(root->getChildren().size(), 2u);
    auto* flames = dynamic_cast<Selector*>(root->getChildren()[0]);
    ASSERT_NE(flames, nullptr);
    EXPECT_EQ(flames->getCount(), 4);
    EXPECT_EQ(root->getChildren()[1], hero->getDirSelector());
    EXPECT_EQ(hero->getDirSelector()->getSelectedIndex(), DIR_SOUTH);
    ASSERT_NE(hero->getShrinkFx(), nullptr);

    spawnToPlay(V2i(3, 3));
    EXPECT_TRUE(hero->isBoosted());
    hold({ DIR_WEST });
    step(0.05f);
    EXPECT_EQ(hero->getDirSelector()->getSelectedIndex(), DIR_WEST);
    EXPECT_EQ(flames->getSelectedIndex(), DIR_WEST);
    // The fall-in swirl follows the hero, a pixel above it.
    hero->startShrinkFx();
    EXPECT_TRUE(hero->getShrinkFx()->isRunning());
    EXPECT_EQ(
        hero->getShrinkFx()->getPosition(), V(hero->getPixelPosition().x, hero->getPixelPosition().y - 1.0f));
    hero->stopShrinkFx();
    EXPECT_FALSE(hero->getShrinkFx()->isRunning());

    RefPtr<engine::Container> held(root);
    hero->detachGameDisplay();
    EXPECT_EQ(hero->getRoot(), nullptr);
    EXPECT_EQ(hero->getDirSelector(), nullptr);
    EXPECT_EQ(flames->getCount(), 0);
    // Its layer drops the picture at its next update; the swirl stays.
    EXPECT_NE(held->getFlags() & engine::COMPONENT_NEEDS_UPDATE, 0u);
    EXPECT_NE(hero->getShrinkFx(), nullptr);
    // Without a picture the hero still plays.
    step(0.5f);
    EXPECT_EQ(hero->getCellLoc(), V2i(2, 3));
}

} // namespace
