#include "model/TimedInterpolator.h"

#include "level/PowerTimer.h"

#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

namespace {

void popKeys(TimedInterpolator<float>& t)
{
    t.addKey(0.0f, 0.0f);
    t.addKey(0.25f, 1.3f);
    t.addKey(0.65f, 1.3f);
    t.addKey(0.75f, 1.0f);
}

TEST(TimedInterpolator, PopCurveHoldsAtItsEnd)
{
    TimedInterpolator<float> t;
    popKeys(t);
    EXPECT_FLOAT_EQ(t.getValue(), 0.0f);
    EXPECT_FLOAT_EQ(t.getDuration(), 0.75f);
    t.advance(0.125f);
    EXPECT_FLOAT_EQ(t.getValue(), 0.65f);
    t.advance(0.125f);
    EXPECT_FLOAT_EQ(t.getValue(), 1.3f);
    t.setTime(0.5f);
    EXPECT_FLOAT_EQ(t.getValue(), 1.3f);
    EXPECT_FALSE(t.isDone());
    t.advance(0.2f);
    EXPECT_FLOAT_EQ(t.getValue(), 1.15f);
    t.advance(0.05f);
    EXPECT_TRUE(t.isDone());
    EXPECT_FLOAT_EQ(t.getValue(), 1.0f);
    for (int i = 0; i < 10; ++i)
        t.advance(1.0f);
    EXPECT_FLOAT_EQ(t.getTime(), 0.75f);
    t.setTime(100.0f);
    EXPECT_FLOAT_EQ(t.getTime(), 0.75f);
    EXPECT_FLOAT_EQ(t.getValue(), 1.0f);
}

TEST(TimedInterpolator, EmptyCurveIsDoneAtOnce)
{
    TimedInterpolator<float> t;
    EXPECT_TRUE(t.isDone());
    t.advance(0.5f);
    EXPECT_EQ(t.getTime(), 0.0f);
}

TEST(TimedInterpolator, NegativeTimeAndClearKeepTheClock)
{
    TimedInterpolator<float> t;
    popKeys(t);
    t.setTime(-2.0f);
    EXPECT_EQ(t.getTime(), -2.0f);
    EXPECT_FLOAT_EQ(t.getValue(), 0.0f);

    t.setTime(0.5f);
    t.clear();
    t.addKey(0.0f, 5.0f);
    t.addKey(2.0f, 7.0f);
    EXPECT_FLOAT_EQ(t.getTime(), 0.5f);
    EXPECT_FLOAT_EQ(t.getValue(), 5.5f);
    t.reset();
    EXPECT_EQ(t.getTime(), 0.0f);
    EXPECT_FLOAT_EQ(t.getValue(), 5.0f);
}

TEST(TimedInterpolator, VectorFlight)
{
    using V = engine::Vector2<float>;
    TimedInterpolator<V> t;
    t.addKey(0.0f, V(10, 20));
    t.addKey(1.0f, V(30, -20));
    t.advance(0.25f);
    EXPECT_FLOAT_EQ(t.getValue().x, 15.0f);
    EXPECT_FLOAT_EQ(t.getValue().y, 10.0f);
    // A complete key with its own ease settings.
    t.addKey(TimedInterpolator<V>::Key { 2.0f, V(0, 0), 0.0f, 1.0f, 0.0f, 1.0f });
    t.advance(5.0f);
    EXPECT_TRUE(t.isDone());
    EXPECT_EQ(t.getValue(), V(0, 0));
}

TEST(PowerTimer, StartsFull)
{
    RefPtr<PowerTimer> timer(new PowerTimer(3, 7.5f));
    EXPECT_EQ(timer->getKind(), 3);
    EXPECT_EQ(timer->getDuration(), 7.5f);
    EXPECT_EQ(timer->getRemaining(), 7.5f);
}

} // namespace
