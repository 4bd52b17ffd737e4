#include "objects/hero/HeroSpeedBurst.h"

#include "Korvo/UpdateContext.h"
#include "model/GameDefs.h"
#include "objects/hero/HeroMimble.h"
#include "support/RecordingLevel.h"

#include <gtest/gtest.h>

namespace {

// The hero's own burst, driven by hand: the hero is only there to show the
// speed multiplier the burst sets.
struct SpeedBurst : ::testing::Test {
    SpeedBurst()
        : mgr(new testsupport::RecordingLevel())
        , hero(new HeroMimble(mgr.get()))
        , burst(dynamic_cast<HeroSpeedBurst*>(hero->getAbility()))
    {
    }

    void advance(float seconds, float step = 0.01f)
    {
        engine::UpdateContext ctx;
        ctx.dt = step;
        for (float t = 0.0f; t < seconds - step / 2; t += step)
            burst->update(&ctx);
    }
    // Runs an active burst to its end.
    void finishBurst() { advance(g_speedBurstDuration + 0.005f, g_speedBurstDuration + 0.005f); }

    RefPtr<testsupport::RecordingLevel> mgr;
    RefPtr<HeroMimble> hero;
    HeroSpeedBurst* burst;
};

TEST_F(SpeedBurst, StartsReadyWithFiveCharges)
{
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getCharges(), 5);
    EXPECT_TRUE(burst->canActivate());
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(hero->getAbilityCharges(), 5);
}

TEST_F(SpeedBurst, ABurstDoublesTheSpeedForItsDuration)
{
    EXPECT_FLOAT_EQ(g_speedBurstDuration, 0.31875f);
    ASSERT_TRUE(burst->activate());
    EXPECT_TRUE(burst->isActive());
    EXPECT_EQ(hero->getSpeedMult(), 2.0f);
    EXPECT_EQ(burst->getCharges(), 4);
    // No stacking.
    EXPECT_FALSE(burst->canActivate());
    EXPECT_FALSE(burst->activate());
    EXPECT_EQ(burst->getCharges(), 4);

    advance(0.31f);
    EXPECT_TRUE(burst->isActive());
    advance(0.02f);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(hero->getSpeedMult(), 1.0f);
}

TEST_F(SpeedBurst, FiveBurstsUseEveryChargeAndTheSixthWaitsForARecharge)
{
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(burst->activate()) << i;
        finishBurst();
    }
    EXPECT_EQ(burst->getCharges(), 0);
    EXPECT_FALSE(burst->canActivate());
    EXPECT_FALSE(burst->activate());

    // The timer restarted when the last burst ended: a charge 2.5 s later.
    advance(2.49f);
    EXPECT_EQ(burst->getCharges(), 0);
    advance(0.02f);
    EXPECT_EQ(burst->getCharges(), 1);
    EXPECT_TRUE(burst->activate());
}

TEST_F(SpeedBurst, FullChargesHoldTheRechargeClock)
{
    advance(10.0f);
    ASSERT_TRUE(burst->activate());
    finishBurst();
    EXPECT_EQ(burst->getCharges(), 4);
    advance(2.49f);
    EXPECT_EQ(burst->getCharges(), 4);
    advance(0.02f);
    EXPECT_EQ(burst->getCharges(), 5);
    // Full again: nothing more comes, however long it waits.
    advance(6.0f);
    EXPECT_EQ(burst->getCharges(), 5);
}

TEST_F(SpeedBurst, ABurstDuringARechargeRestartsTheRechargeWhenItEnds)
{
    ASSERT_TRUE(burst->activate());
    finishBurst();
    advance(2.0f); // half a second before the charge would come back
    ASSERT_TRUE(burst->activate());
    finishBurst();
    EXPECT_EQ(burst->getCharges(), 3);
    advance(2.49f);
    EXPECT_EQ(burst->getCharges(), 3);
    advance(0.02f);
    EXPECT_EQ(burst->getCharges(), 4);
}

TEST_F(SpeedBurst, CancelStopsTheBurstAndResetRefillsTheCharges)
{
    burst->cancel(); // nothing to cancel
    EXPECT_EQ(burst->getCharges(), 5);
    ASSERT_TRUE(burst->activate());
    burst->cancel();
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(hero->getSpeedMult(), 1.0f);
    EXPECT_EQ(burst->getCharges(), 4);

    ASSERT_TRUE(burst->activate());
    ASSERT_TRUE(burst->activate() == false);
    burst->reset();
    EXPECT_EQ(burst->getCharges(), 5);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(hero->getSpeedMult(), 1.0f);
}

} // namespace
