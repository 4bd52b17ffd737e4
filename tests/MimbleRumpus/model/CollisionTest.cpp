#include "model/CollisionCircle.h"
#include "model/CollisionSquare.h"
#include "model/GameObj.h"
#include "support/RecordingDrawContext.h"
#include "support/TestGameMgr.h"

#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using V = engine::Vector2<float>;

RefPtr<CollisionObj> circle(float radius, V pos)
{
    RefPtr<CollisionObj> c(new CollisionCircle(radius));
    c->setPosition(pos);
    return c;
}

RefPtr<CollisionObj> square(float side, V pos)
{
    RefPtr<CollisionObj> s(new CollisionSquare(side));
    s->setPosition(pos);
    return s;
}

// Every pair of kinds, asked from both sides, with the strict boundaries.
TEST(Collision, Table)
{
    const struct {
        const char* what;
        RefPtr<CollisionObj> a;
        RefPtr<CollisionObj> b;
        bool hit;
    } cases[] = {
        { "circles exactly the radii apart", circle(10, V(0, 0)), circle(10, V(20, 0)), false },
        { "circles 19.99 apart", circle(10, V(0, 0)), circle(10, V(19.99f, 0)), true },
        { "circles on a diagonal 3-4-5", circle(2, V(0, 0)), circle(3, V(3, 4)), false },
        { "circles on a diagonal just inside", circle(2, V(0, 0)), circle(3.01f, V(3, 4)), true },
        { "circle radius 0 on another's centre", circle(0, V(5, 5)), circle(0, V(5, 5)), false },
        { "circle centre inside square", circle(1, V(100, 100)), square(20, V(105, 95)), true },
        { "circle radius 0 inside square", circle(0, V(100, 100)), square(20, V(100, 100)), false },
        { "circle touching square side", circle(5, V(115, 100)), square(20, V(100, 100)), false },
        { "circle overlapping square side", circle(5.01f, V(115, 100)), square(20, V(100, 100)), true },
        { "circle off square corner", circle(5, V(113, 113)), square(20, V(100, 100)), true },
        { "circle beyond square corner", circle(4, V(113, 113)), square(20, V(100, 100)), false },
        { "squares sharing an edge", square(20, V(100, 100)), square(20, V(120, 100)), false },
        { "squares sharing a corner", square(20, V(100, 100)), square(20, V(120, 120)), false },
        { "squares overlapping", square(20, V(100, 100)), square(20, V(119.5f, 110)), true },
        { "square inside square", square(4, V(100, 100)), square(20, V(100, 100)), true },
        { "empty square", square(0, V(100, 100)), square(20, V(100, 100)), false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a->collides(c.b), c.hit) << c.what;
        EXPECT_EQ(c.b->collides(c.a), c.hit) << c.what << " (asked the other way)";
    }
}

TEST(Collision, SquareBoxFollowsPosition)
{
    RefPtr<CollisionSquare> held(new CollisionSquare(20));
    CollisionSquare& s = *held;
    EXPECT_FLOAT_EQ(s.getRect().right, 20.0f);
    s.setPosition(V(100, 100));
    const engine::Rect<float>& box = s.getRect();
    EXPECT_EQ(box.left, 90.0f);
    EXPECT_EQ(box.top, 90.0f);
    EXPECT_EQ(box.right, 110.0f);
    EXPECT_EQ(box.bottom, 110.0f);
    EXPECT_EQ(s.getPosition(), V(100, 100));
    s.setPosition(V(-5, 7));
    EXPECT_EQ(s.getRect().left, -15.0f);
    EXPECT_EQ(s.getRect().bottom, 17.0f);
}

TEST(Collision, DebugOutlinesInWhiteInTheirOwnState)
{
    testsupport::RecordingDrawContext dc;
    dc.setColor(0.2f, 0.3f, 0.4f);
    dc.setAlpha(0.5f);
    circle(12, V(40, 50))->debugDraw(&dc);
    square(20, V(100, 100))->debugDraw(&dc);
    ASSERT_EQ(dc.calls().size(), 2u);
    const auto& ring = dc.calls()[0];
    EXPECT_EQ(ring.op, testsupport::RecordingDrawContext::Op::Circle);
    EXPECT_EQ(ring.at, V(40, 50));
    EXPECT_EQ(ring.radius, 12.0f);
    EXPECT_EQ(ring.state.position, V(0, 0));
    const auto& box = dc.calls()[1];
    EXPECT_EQ(box.op, testsupport::RecordingDrawContext::Op::Rect);
    EXPECT_EQ(box.state.position, V(90, 90));
    EXPECT_EQ(box.rect.right, 20);
    EXPECT_EQ(box.rect.bottom, 20);
    for (const auto& call : dc.calls()) {
        EXPECT_EQ(call.state.color.red, 1.0f);
        EXPECT_EQ(call.state.color.blue, 1.0f);
        EXPECT_EQ(call.state.alpha, 1.0f);
    }
    // The caller's state is untouched.
    EXPECT_EQ(dc.currentState().alpha, 0.5f);
}

} // namespace
