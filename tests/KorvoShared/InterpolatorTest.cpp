#include "KorvoShared/EaseCurve.h"
#include "KorvoShared/KeyInterpolator.h"
#include "KorvoShared/NonUniformScaleInterpolator.h"
#include "KorvoShared/OpacityInterpolator.h"
#include "KorvoShared/PositionInterpolator.h"
#include "KorvoShared/TimeDriver.h"
#include "KorvoShared/UniformScaleInterpolator.h"

#include "Korvo/RefPtr.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FloatKeys = KeyInterpolator<float>;
using VectorKeys = KeyInterpolator<engine::Vector2<float>>;

FloatKeys::Key linear(float time, float value)
{
    return FloatKeys::Key { time, value, 0, 1, 0, 1 };
}

TEST(EaseCurve, LinearIsTheIdentity)
{
    EaseCurve curve;
    curve.set(1, 1, 0, 1);
    EXPECT_FLOAT_EQ(curve.cruiseSpeed, 1);
    for (float s : { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f })
        EXPECT_FLOAT_EQ(curve.evaluate(s), s) << s;
}

TEST(EaseCurve, EaseInAndOut)
{
    EaseCurve curve;
    curve.set(0, 0, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(curve.cruiseSpeed, 2);
    EXPECT_FLOAT_EQ(curve.evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.evaluate(0.25f), 0.125f);
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.evaluate(0.75f), 0.875f);
    EXPECT_FLOAT_EQ(curve.evaluate(1), 1);
}

TEST(EaseCurve, EndsStayAtZeroAndOneForAnySpeeds)
{
    const struct {
        float p, q, a, b;
    } cases[] = { { 3, 0, 0.2f, 0.7f }, { 0, 4, 0.1f, 0.9f }, { 2, 2, 0, 1 }, { 0.5f, 1.5f, 0.3f, 0.3f } };
    for (const auto& c : cases) {
        EaseCurve curve;
        curve.set(c.p, c.q, c.a, c.b);
        EXPECT_NEAR(curve.evaluate(0), 0, 1e-6) << c.p << " " << c.q;
        EXPECT_NEAR(curve.evaluate(1), 1, 1e-5) << c.p << " " << c.q;
    }
}

TEST(KeyInterpolator, LinearKeysAndTheEnds)
{
    RefPtr<FloatKeys> keys = new FloatKeys;
    EXPECT_EQ(keys->getStartTime(), 0);
    EXPECT_EQ(keys->getEndTime(), 0);
    EXPECT_EQ(keys->evaluate(1), 0);
    keys->addKey(linear(0, 0));
    keys->addKey(linear(2, 10));
    EXPECT_FLOAT_EQ(keys->evaluate(1), 5);
    EXPECT_FLOAT_EQ(keys->evaluate(-1), 0);
    EXPECT_FLOAT_EQ(keys->evaluate(3), 10);
    EXPECT_FLOAT_EQ(keys->evaluate(2), 10);
    EXPECT_EQ(keys->getStartTime(), 0);
    EXPECT_EQ(keys->getEndTime(), 2);
    keys->clear();
    EXPECT_EQ(keys->getEndTime(), 0);
}

TEST(KeyInterpolator, EasedSegment)
{
    RefPtr<FloatKeys> keys = new FloatKeys;
    keys->addKey(FloatKeys::Key { 0, 0, 0, 1, 0.5f, 0 });
    keys->addKey(FloatKeys::Key { 1, 1, 0.5f, 0, 0, 1 });
    EXPECT_FLOAT_EQ(keys->evaluate(0.25f), 0.125f);
    EXPECT_FLOAT_EQ(keys->evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(keys->evaluate(0.75f), 0.875f);
}

TEST(KeyInterpolator, KeyAtAnExistingTimeIsIgnored)
{
    RefPtr<FloatKeys> keys = new FloatKeys;
    keys->addKey(linear(0, 0));
    keys->addKey(linear(1, 10));
    keys->addKey(linear(1, 99));
    EXPECT_FLOAT_EQ(keys->evaluate(1), 10);
    EXPECT_FLOAT_EQ(keys->evaluate(0.5f), 5);
}

// Each segment has its own curve: keys 0 -> 10 linear over 0..1, then an
// eased 10 -> 20 over 1..3.
std::vector<FloatKeys::Key> mixedKeys()
{
    return { linear(0, 0), FloatKeys::Key { 1, 10, 0, 1, 1, 0 }, FloatKeys::Key { 3, 20, 1, 0, 0, 1 } };
}

float fresh(float t)
{
    RefPtr<FloatKeys> keys = new FloatKeys;
    for (const auto& key : mixedKeys())
        keys->addKey(key);
    return keys->evaluate(t);
}

TEST(KeyInterpolator, KeysAddedInDecreasingOrderUseTheirSegmentsCurve)
{
    RefPtr<FloatKeys> keys = new FloatKeys;
    const auto list = mixedKeys();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        keys->addKey(*it);
    // In the eased segment: a quarter of the way in time is 1/8 of the distance.
    EXPECT_FLOAT_EQ(keys->evaluate(1.5f), 11.25f);
    EXPECT_FLOAT_EQ(keys->evaluate(0.5f), 5);
}

TEST(KeyInterpolator, SweepingBothWaysMatchesFreshEvaluation)
{
    RefPtr<FloatKeys> keys = new FloatKeys;
    for (const auto& key : mixedKeys())
        keys->addKey(key);
    std::vector<float> times;
    for (int i = -2; i <= 34; ++i)
        times.push_back(i * 0.1f);
    for (int i = 34; i >= -2; i -= 3)
        times.push_back(i * 0.1f);
    for (float t : { 2.5f, 0.2f, 2.9f, 1.0f, 3.0f, 0.0f })
        times.push_back(t);
    for (float t : times)
        EXPECT_FLOAT_EQ(keys->evaluate(t), fresh(t)) << t;
}

TEST(KeyInterpolator, VectorsUseOneFactorForBothComponents)
{
    RefPtr<VectorKeys> keys = new VectorKeys;
    keys->addKey(VectorKeys::Key { 0, engine::Vector2<float>(0, 100), 0, 1, 0.5f, 0 });
    keys->addKey(VectorKeys::Key { 1, engine::Vector2<float>(8, 0), 0.5f, 0, 0, 1 });
    const engine::Vector2<float> v = keys->evaluate(0.25f);
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 87.5f);
    EXPECT_EQ(keys->evaluate(-5), engine::Vector2<float>(0, 100));
}

TEST(TimeDriver, RunsForwardAndBackwardWithinItsDuration)
{
    RefPtr<TimeDriver> driver = new TimeDriver;
    driver->set(2, 1);
    driver->update(0.5f);
    EXPECT_FLOAT_EQ(driver->getValue(), 0.25f);
    EXPECT_FALSE(driver->isDone());
    driver->update(3);
    EXPECT_FLOAT_EQ(driver->getValue(), 1);
    EXPECT_TRUE(driver->isDone());

    driver->setForward(false);
    driver->update(0.5f);
    EXPECT_FLOAT_EQ(driver->getValue(), 0.75f);
    driver->update(5);
    EXPECT_EQ(driver->getValue(), 0);
    EXPECT_FALSE(driver->isDone());

    driver->stop();
    driver->setForward(true);
    driver->update(1);
    EXPECT_EQ(driver->getValue(), 0);
    driver->resume();
    driver->update(1);
    EXPECT_FLOAT_EQ(driver->getValue(), 0.5f);

    driver->setTime(7);
    EXPECT_FLOAT_EQ(driver->getValue(), 3.5f);
    driver->reset();
    EXPECT_EQ(driver->getValue(), 0);
}

TEST(TimeDriver, ZeroDurationIsDoneWithValueZero)
{
    RefPtr<TimeDriver> driver = new TimeDriver;
    EXPECT_TRUE(driver->isDone());
    driver->set(0, 5);
    driver->update(1);
    EXPECT_EQ(driver->getValue(), 0);
    EXPECT_TRUE(driver->isDone());
}

} // namespace

namespace {

TEST(ParameterInterpolators, ApplyTheirValueToTheComponent)
{
    using V = engine::Vector2<float>;
    RefPtr<testsupport::TestComponent> c = new testsupport::TestComponent("c");

    RefPtr<PositionInterpolator> position = new PositionInterpolator;
    position->addKey({ 0, V(0, 0), 0, 1, 0, 1 });
    position->addKey({ 2, V(10, 20), 0, 1, 0, 1 });
    RefPtr<NonUniformScaleInterpolator> scale = new NonUniformScaleInterpolator;
    scale->addKey({ 0, V(1, 1), 0, 1, 0, 1 });
    scale->addKey({ 2, V(3, 5), 0, 1, 0, 1 });
    RefPtr<UniformScaleInterpolator> uniform = new UniformScaleInterpolator;
    uniform->addKey(linear(0, 2));
    uniform->addKey(linear(2, 4));
    RefPtr<OpacityInterpolator> opacity = new OpacityInterpolator;
    opacity->addKey(linear(0, 0));
    opacity->addKey(linear(2, 1));

    ParameterModifier* position_ = position.get();
    position_->modify(1, c);
    EXPECT_EQ(c->getPosition(), V(5, 10));
    scale->modify(1, c);
    EXPECT_EQ(c->getScale(), V(2, 3));
    uniform->modify(1, c);
    EXPECT_EQ(c->getScale(), V(3, 3));
    opacity->modify(1, c);
    EXPECT_FLOAT_EQ(c->getAlpha(), 0.5f);
}

TEST(ParameterInterpolators, DrivenForwardAndBackByATimeDriver)
{
    RefPtr<testsupport::TestComponent> c = new testsupport::TestComponent("c");
    RefPtr<OpacityInterpolator> opacity = new OpacityInterpolator;
    opacity->addKey(linear(0, 0));
    opacity->addKey(linear(1, 1));
    RefPtr<TimeDriver> driver = new TimeDriver;
    driver->set(opacity->getEndTime(), opacity->getEndTime());
    std::vector<float> seen;
    while (!driver->isDone()) {
        driver->update(0.25f);
        opacity->modify(driver->getValue(), c);
        seen.push_back(c->getAlpha());
    }
    EXPECT_EQ(seen, (std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f }));
    driver->setForward(false);
    driver->update(0.75f);
    opacity->modify(driver->getValue(), c);
    EXPECT_FLOAT_EQ(c->getAlpha(), 0.25f);
}

} // namespace
