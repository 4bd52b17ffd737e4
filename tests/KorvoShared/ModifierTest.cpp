#include "KorvoShared/ColorFlashModifier.h"
#include "KorvoShared/OpacityModifier.h"
#include "KorvoShared/ScaleModifier.h"
#include "KorvoShared/VisibilityFlashModifier.h"
#include "KorvoShared/WaveModifier.h"

#include "Korvo/DrawContext.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::TestComponent;

void step(engine::Modifier* m, engine::Component* target, float dt)
{
    engine::UpdateContext context;
    context.dt = dt;
    m->modify(&context, target);
}

TEST(Modifiers, OpacityPulse)
{
    // The clock is advanced before the value is computed: starting at -0.5
    // the first update reads 0 s.
    RefPtr<TestComponent> c = new TestComponent("c");
    RefPtr<OpacityModifier> pulse = new OpacityModifier(2, 0.2f, 1.0f, -0.5f);
    const float expected[] = { 0.6f, 1.0f, 0.6f, 0.2f };
    for (float alpha : expected) {
        step(pulse, c, 0.5f);
        EXPECT_NEAR(c->getAlpha(), alpha, 1e-6);
    }
}

TEST(Modifiers, ColorFlashTints)
{
    RefPtr<TestComponent> c = new TestComponent("c");
    RefPtr<ColorFlashModifier> flash = new ColorFlashModifier(1, engine::Color(1, 0, 0, 0.25f), -0.25f);
    step(flash, c, 0.25f);
    EXPECT_FLOAT_EQ(c->getColor().red, 0.5f);
    EXPECT_EQ(c->getColor().green, 0.0f);
    EXPECT_EQ(c->getColor().alpha, 1.0f);
    EXPECT_EQ(c->getColorMode(), engine::COLORMODE_TINT);
    step(flash, c, 0.25f);
    EXPECT_FLOAT_EQ(c->getColor().red, 1.0f);

    flash->setFlash(1, engine::Color(0, 0, 1));
    step(flash, c, 0.25f);
    EXPECT_EQ(c->getColor().red, 0.0f);
    EXPECT_NEAR(c->getColor().blue, 0.5f, 1e-6);
}

TEST(Modifiers, ScalePulsePerAxis)
{
    RefPtr<TestComponent> c = new TestComponent("c");
    RefPtr<ScaleModifier> pulse = new ScaleModifier(2, 1, 3, 1, 2, 2);
    step(pulse, c, 0.5f);
    EXPECT_FLOAT_EQ(c->getScale().x, 3);
    EXPECT_FLOAT_EQ(c->getScale().y, 2);
    step(pulse, c, 0.25f);
    EXPECT_NEAR(c->getScale().x, 2 + std::sin(0.75 * M_PI), 1e-6);
    EXPECT_FLOAT_EQ(c->getScale().y, 2);

    pulse->setY(4, 0, 8);
    step(pulse, c, 0.25f);
    EXPECT_NEAR(c->getScale().y, 8, 1e-5);
}

TEST(Modifiers, VisibilityBlink)
{
    RefPtr<TestComponent> c = new TestComponent("c");
    c->setFlags(engine::COMPONENT_DRAWABLE);
    RefPtr<VisibilityFlashModifier> blink = new VisibilityFlashModifier(0.3f, 0.1f);
    std::vector<int> toggles;
    bool visible = c->isVisible();
    for (int i = 0; i < 20; ++i) {
        step(blink, c, 0.04f);
        if (c->isVisible() != visible) {
            visible = c->isVisible();
            toggles.push_back(i);
        }
    }
    // Hidden at once, shown 0.12 s later (the first step past 0.1 s), hidden
    // again 0.32 s after that.
    EXPECT_EQ(toggles, (std::vector<int> { 0, 3, 11, 14 }));
    // Hiding leaves the flag words alone.
    EXPECT_NE(c->getAggregateFlags() & engine::COMPONENT_DRAWABLE, 0u);
}

TEST(Modifiers, WaveAddsItsOffsetToTheTargetsOwnMotion)
{
    RefPtr<TestComponent> still = new TestComponent("still");
    RefPtr<TestComponent> moving = new TestComponent("moving");
    still->setPosition(5, 7);
    RefPtr<WaveModifier> a = new WaveModifier(1, 1, 10, 0);
    RefPtr<WaveModifier> b = new WaveModifier(1, 1, 10, 0);
    for (int i = 1; i <= 6; ++i) {
        step(a, still, 0.25f);
        moving->setPosition(moving->getPosition() + engine::Vector2<float>(1, 2));
        step(b, moving, 0.25f);
        const double offset = 10 * std::sin(i * 0.5 * M_PI);
        EXPECT_NEAR(still->getX(), 5 + offset, 1e-4) << i;
        EXPECT_NEAR(still->getY(), 7, 1e-6);
        EXPECT_NEAR(moving->getX(), i + offset, 1e-4) << i;
        EXPECT_NEAR(moving->getY(), 2 * i, 1e-4);
    }
}

TEST(Modifiers, WaveWithAZeroPeriodUsesOneSecond)
{
    RefPtr<TestComponent> c = new TestComponent("c");
    RefPtr<WaveModifier> wave = new WaveModifier(0, 0, 10, 4);
    step(wave, c, 0.25f);
    EXPECT_NEAR(c->getX(), 10, 1e-5);
    EXPECT_NEAR(c->getY(), 4, 1e-5);
}

TEST(Modifiers, ZeroPeriodHoldsTheStartValueInsteadOfNaN)
{
    RefPtr<TestComponent> c = new TestComponent("c");
    RefPtr<OpacityModifier> pulse = new OpacityModifier;
    pulse->setPulse(0, 0.2f, 1.0f);
    step(pulse, c, 0.3f);
    EXPECT_FLOAT_EQ(c->getAlpha(), 0.6f);
    RefPtr<WaveModifier> wave = new WaveModifier;
    wave->setX(0, 10);
    step(wave, c, 0.3f);
    EXPECT_EQ(c->getX(), 0.0f);
}

TEST(Modifiers, SharedModifierAdvancesOneClockForAllItsTargets)
{
    RefPtr<TestComponent> a = new TestComponent("a");
    RefPtr<TestComponent> b = new TestComponent("b");
    RefPtr<OpacityModifier> pulse = new OpacityModifier(2, 0, 1);
    a->addModifier(pulse);
    b->addModifier(pulse);
    engine::UpdateContext context;
    context.dt = 0.5f;
    a->update(&context);
    b->update(&context);
    EXPECT_FLOAT_EQ(a->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(b->getAlpha(), 0.5f);
}

} // namespace
