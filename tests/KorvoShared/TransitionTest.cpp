#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/SlideTransition.h"

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TestComponent;

bool hidden(const engine::Component& c)
{
    return (c.getMask() & engine::COMPONENT_MASK_HIDDEN) != 0;
}

class TransitionTest : public ::testing::Test {
protected:
    void step(Transition* t, float dt)
    {
        engine::UpdateContext context;
        context.dt = dt;
        t->modify(&context, nullptr);
    }

    RefPtr<TestComponent> target = new TestComponent("target");
};

TEST_F(TransitionTest, FadeForwardRunsAWholeSweepAndStops)
{
    RefPtr<FadeTransition> fade = new FadeTransition(0.5f);
    fade->setTarget(target);
    EXPECT_TRUE(fade->isDone());
    fade->start(TRANSITION_FORWARD);
    EXPECT_FALSE(fade->isDone());
    step(fade, 0.25f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.5f);
    EXPECT_FALSE(fade->isDone());
    step(fade, 0.25f);
    EXPECT_EQ(target->getAlpha(), 1.0f);
    EXPECT_FALSE(hidden(*target));
    EXPECT_TRUE(fade->isDone());

    // Done: later updates leave the target's look alone.
    target->setAlpha(0.3f);
    step(fade, 0.25f);
    EXPECT_EQ(target->getAlpha(), 0.3f);
}

TEST_F(TransitionTest, FadeBackwardEndsHiddenAndTransparent)
{
    RefPtr<FadeTransition> fade = new FadeTransition(0.5f);
    fade->setTarget(target);
    fade->start(TRANSITION_BACKWARD);
    step(fade, 0.1f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.8f);
    EXPECT_FALSE(hidden(*target));
    step(fade, 1.0f);
    EXPECT_EQ(target->getAlpha(), 0.0f);
    EXPECT_TRUE(hidden(*target));
    EXPECT_TRUE(fade->isDone());
}

TEST_F(TransitionTest, ProgressOnAnIdleFadeOnlyShowsTheLook)
{
    RefPtr<FadeTransition> fade = new FadeTransition(0.5f);
    fade->setTarget(target);
    fade->setProgress(0);
    EXPECT_EQ(target->getAlpha(), 0.0f);
    EXPECT_TRUE(hidden(*target));
    EXPECT_TRUE(fade->isDone());

    fade->start(TRANSITION_FORWARD);
    step(fade, 0.125f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.25f);
    EXPECT_FALSE(hidden(*target));
}

TEST_F(TransitionTest, ReversingTurnsBackWhereItStands)
{
    RefPtr<FadeTransition> fade = new FadeTransition(1.0f);
    fade->setTarget(target);
    fade->start(TRANSITION_FORWARD);
    step(fade, 0.3f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.3f);

    fade->start(TRANSITION_BACKWARD);
    step(fade, 0.2f);
    EXPECT_NEAR(target->getAlpha(), 0.1f, 1e-6);
    fade->start(TRANSITION_FORWARD);
    step(fade, 0.4f);
    EXPECT_NEAR(target->getAlpha(), 0.5f, 1e-6);

    // The same direction again changes nothing: 0.5 s still ends the sweep.
    fade->start(TRANSITION_FORWARD);
    step(fade, 0.49f);
    EXPECT_FALSE(fade->isDone());
    step(fade, 0.01f);
    EXPECT_TRUE(fade->isDone());
    EXPECT_EQ(target->getAlpha(), 1.0f);

    // A reversed sweep from 0.3 down to 0 takes 0.3 of the duration.
    fade->start(TRANSITION_FORWARD);
    step(fade, 0.3f);
    fade->start(TRANSITION_BACKWARD);
    step(fade, 0.29f);
    EXPECT_FALSE(fade->isDone());
    step(fade, 0.011f);
    EXPECT_TRUE(fade->isDone());
    EXPECT_TRUE(hidden(*target));
}

TEST_F(TransitionTest, SetProgressClampsAndEndsARunningSweep)
{
    RefPtr<FadeTransition> fade = new FadeTransition(1.0f);
    fade->setTarget(target);
    fade->start(TRANSITION_FORWARD);
    fade->setProgress(-2);
    EXPECT_EQ(target->getAlpha(), 0.0f);
    EXPECT_FALSE(fade->isDone());
    // Running on from the new progress: a whole second left.
    step(fade, 0.5f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.5f);
    fade->setProgress(1.5f);
    EXPECT_EQ(target->getAlpha(), 1.0f);
    EXPECT_TRUE(fade->isDone());
}

TEST_F(TransitionTest, SlideMovesBetweenItsPositionsFullyOpaque)
{
    RefPtr<SlideTransition> slide = new SlideTransition(0.6f);
    slide->setTarget(target);
    slide->setPositions(engine::Vector2<float>(0, 100), engine::Vector2<float>(0, 0));
    target->setAlpha(0.2f);
    slide->setProgress(0.5f);
    EXPECT_EQ(target->getPosition(), engine::Vector2<float>(0, 50));
    EXPECT_EQ(target->getAlpha(), 1.0f);

    slide->start(TRANSITION_BACKWARD);
    step(slide, 0.15f);
    EXPECT_FLOAT_EQ(target->getPosition().y, 25.0f);
}

TEST_F(TransitionTest, AttachedTransitionRunsWithItsComponentsUpdates)
{
    RefPtr<SlideTransition> slide = new SlideTransition(1.0f);
    slide->setTarget(target);
    slide->setPositions(engine::Vector2<float>(-100, 0), engine::Vector2<float>(0, 0));
    slide->start(TRANSITION_FORWARD);
    target->addModifier(slide);
    engine::UpdateContext context;
    context.dt = 0.25f;
    target->update(&context);
    EXPECT_FLOAT_EQ(target->getX(), -75.0f);
    for (int i = 0; i < 3; ++i)
        target->update(&context);
    EXPECT_EQ(target->getX(), 0.0f);
    EXPECT_TRUE(slide->isDone());
    target->removeModifier(slide);
    EXPECT_EQ(slide->getRefCount(), 1);
}

} // namespace
