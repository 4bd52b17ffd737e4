#include "Korvo/Color.h"
#include "Korvo/MathConst.h"
#include "Korvo/Matrix.h"
#include "Korvo/Rect.h"
#include "Korvo/Vector2.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using engine::Rect;
using Vf = engine::Vector2<float>;
using Vi = engine::Vector2<int>;
using Rf = Rect<float>;

void expectRect(const Rf& r, float l, float t, float rt, float b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

TEST(Rect, ContainsIsHalfOpen)
{
    const Rf r(0, 0, 10, 10);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        { 0, 0, true },
        { 9.99f, 9.99f, true },
        { 5, 5, true },
        { 10, 5, false },
        { 5, 10, false },
        { -0.01f, 5, false },
        { 5, -0.01f, false },
        { 10, 10, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(Rf(3, 3, 3, 8).contains(3, 4)) << "an empty rectangle contains nothing";
}

TEST(Rect, ContainsRectAllowsTouchingEdges)
{
    const Rf r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsRect(r));
    EXPECT_TRUE(r.containsRect(Rf(2, 2, 10, 5)));
    EXPECT_FALSE(r.containsRect(Rf(2, 2, 10.5f, 5)));
    EXPECT_FALSE(r.containsRect(Rf(-1, 2, 5, 5)));
}

TEST(Rect, EmptinessAndSize)
{
    struct Case {
        Rf r;
        bool empty;
    };
    const Case cases[] = {
        { Rf(), true },
        { Rf(0, 0, 1, 1), false },
        { Rf(5, 5, 5, 9), true },
        { Rf(5, 5, 9, 5), true },
        { Rf(10, 10, 0, 0), true },
        { Rf(-3, -3, -1, -2), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.isEmpty(), c.empty)
            << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;

    Rect<int> ri(2, 3, 7, 11);
    EXPECT_EQ(ri.getWidth(), 5);
    EXPECT_EQ(ri.getHeight(), 8);
    EXPECT_TRUE(Rect<int>().isEmpty());
}

TEST(Rect, Intersects)
{
    const Rf a(0, 0, 10, 10);
    struct Case {
        Rf b;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        { Rf(5, 5, 15, 15), true, "overlap" },
        { Rf(2, 2, 3, 3), true, "inside" },
        { Rf(10, 0, 20, 10), false, "shares the right edge" },
        { Rf(0, 10, 10, 20), false, "shares the bottom edge" },
        { Rf(-10, 0, 0, 10), false, "shares the left edge" },
        { Rf(4, 4, 4, 6), false, "empty, edges inside" },
        { Rf(6, 6, 4, 4), false, "inverted, edges inside" },
        { Rf(20, 20, 30, 30), false, "apart" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.intersects(c.b), c.hit) << c.what;
        EXPECT_EQ(c.b.intersects(a), c.hit) << c.what << " (swapped)";
    }
}

TEST(Rect, IntersectUniteNormalize)
{
    Rf r;
    r.intersect(Rf(0, 0, 10, 10), Rf(5, -5, 15, 8));
    expectRect(r, 5, 0, 10, 8);
    r.intersect(Rf(0, 0, 1, 1), Rf(5, 5, 6, 6));
    expectRect(r, 5, 5, 1, 1);
    EXPECT_TRUE(r.isEmpty());

    Rect<int> ri;
    ri.intersect(Rect<int>(0, 0, 4, 4), Rect<int>(2, 1, 9, 3));
    EXPECT_EQ(ri.left, 2);
    EXPECT_EQ(ri.top, 1);
    EXPECT_EQ(ri.right, 4);
    EXPECT_EQ(ri.bottom, 3);

    Rf u(0, 0, 1, 1);
    u.unite(Rf(5, 5, 5, 5));
    expectRect(u, 0, 0, 5, 5);
    u.unite(Rf(-2, 1, 3, 2));
    expectRect(u, -2, 0, 5, 5);

    Rf n(10, 10, 0, 0);
    n.normalize();
    expectRect(n, 0, 0, 10, 10);
    Rf half(0, 8, 4, 2);
    half.normalize();
    expectRect(half, 0, 2, 4, 8);
}

TEST(Rect, MovesAndResizes)
{
    Rf r(1, 2, 4, 8);
    r.moveTo(10, 20);
    expectRect(r, 10, 20, 13, 26);
    r.offset(-10, 1);
    expectRect(r, 0, 21, 3, 27);
    r.setWidth(5);
    r.setHeight(1);
    expectRect(r, 0, 21, 5, 22);
    r.scale(2, 10);
    expectRect(r, 0, 210, 10, 220);
    r.setEmpty();
    expectRect(r, 0, 0, 0, 0);
}

TEST(Vector2, NormalizeRotateLength)
{
    Vf zero(0, 0);
    zero.normalize();
    EXPECT_EQ(zero, Vf(0, 0));

    Vf v(3, 4);
    EXPECT_EQ(v.lengthSquared(), 25.0f);
    EXPECT_EQ(v.length(), 5.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    Vf tiny(1e-30f, 0);
    tiny.normalize();
    EXPECT_FALSE(std::isnan(tiny.x)) << "a length that underflows to 0 must not divide";

    Vf r(1, 0);
    r.rotate(engine::PI / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    Vf r2(2, 1);
    r2.rotate(engine::PI);
    EXPECT_NEAR(r2.x, -2.0f, 1e-5f);
    EXPECT_NEAR(r2.y, -1.0f, 1e-5f);
}

TEST(Vector2, ArithmeticAndComparison)
{
    Vf a(1, 2);
    a += Vf(3, 4);
    EXPECT_EQ(a, Vf(4, 6));
    a -= Vf(1, 1);
    EXPECT_EQ(a, Vf(3, 5));
    a *= 2;
    EXPECT_EQ(a, Vf(6, 10));
    a.scale(0.5f);
    a.offset(1, -1);
    EXPECT_EQ(a, Vf(4, 4));
    EXPECT_EQ(Vf(1, 2) + Vf(3, 4), Vf(4, 6));
    EXPECT_EQ(Vf(1, 2) - Vf(3, 4), Vf(-2, -2));
    EXPECT_NE(Vf(1, 2), Vf(1, 3));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(Vf(nan, 0), Vf(nan, 0));

    Vi i(5, 6);
    i -= Vi(1, 2);
    EXPECT_EQ(i, Vi(4, 4));
    EXPECT_EQ(Vi(1, 2) + Vi(3, 4), Vi(4, 6));
    EXPECT_EQ(Vi(1, 2) - Vi(3, 4), Vi(-2, -2));
    i.set(7, 8);
    EXPECT_NE(i, Vi(7, 9));
}

TEST(Vector2, ConversionsTruncateTowardZero)
{
    const Vi i = Vf(-1.7f, 2.7f);
    EXPECT_EQ(i, Vi(-1, 2));
    const Vf f = Vi(-3, 4);
    EXPECT_EQ(f, Vf(-3.0f, 4.0f));
}

TEST(Vector2, ToString)
{
    EXPECT_EQ(Vi(12, -3).toString(), "(12,-3)");
    const std::string widest = Vi(INT_MIN, INT_MIN).toString();
    EXPECT_EQ(widest, "(-2147483648,-2147483648)");
    EXPECT_EQ(widest.size(), 25u);
    EXPECT_EQ(Vf(1.5f, -0.125f).toString(), "(1.50,-0.12)");
    // Far beyond any fixed buffer: nothing is cut.
    EXPECT_EQ(Vf(1e20f, 0).toString(), "(100000002004087734272.00,0.00)");
}

TEST(Matrix, IdentityAndSingleSteps)
{
    engine::Matrix m;
    m.setIdentity();
    EXPECT_EQ(m.transform(3, -4), Vf(3, -4));
    const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.m[i], identity[i]) << i;

    m.translate(10, 20);
    EXPECT_EQ(m.transform(1, 2), Vf(11, 22));

    m.setIdentity();
    m.scale(2, 3);
    EXPECT_EQ(m.transform(1, 2), Vf(2, 6));

    m.setIdentity();
    m.rotate(engine::PI / 2);
    const Vf r = m.transform(1, 0);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

TEST(Matrix, LaterChangesApplyAfterEarlierOnes)
{
    // Scale, then translate, then rotate a quarter turn: (1, 0) -> (2, 0)
    // -> (12, 0) -> (0, 12).
    engine::Matrix m;
    m.setIdentity();
    m.scale(2, 2);
    m.translate(10, 0);
    m.rotate(engine::PI / 2);
    const Vf p = m.transform(1, 0);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 12.0f, 1e-5f);

    // The other order: translate after rotating.
    m.setIdentity();
    m.rotate(engine::PI / 2);
    m.translate(10, 0);
    const Vf q = m.transform(1, 0);
    EXPECT_NEAR(q.x, 10.0f, 1e-5f);
    EXPECT_NEAR(q.y, 1.0f, 1e-5f);
    EXPECT_EQ(m.m[6], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[8], 1.0f);
}

TEST(Color, DefaultsAndSetKeepsAlpha)
{
    const engine::Color white;
    EXPECT_EQ(white.red, 1.0f);
    EXPECT_EQ(white.green, 1.0f);
    EXPECT_EQ(white.blue, 1.0f);
    EXPECT_EQ(white.alpha, 1.0f);
    EXPECT_EQ(engine::Color(0.1f, 0.2f, 0.3f).alpha, 1.0f);

    engine::Color c(0, 0, 0, 0.25f);
    c.set(2.0f, -1.0f, 0.5f);
    EXPECT_EQ(c.red, 2.0f) << "never clamped";
    EXPECT_EQ(c.green, -1.0f);
    EXPECT_EQ(c.alpha, 0.25f);
    c.set(0, 0, 0, 0.75f);
    EXPECT_EQ(c.alpha, 0.75f);
}

TEST(MathConst, Values)
{
    EXPECT_FLOAT_EQ(engine::PI, 3.1415927f);
    EXPECT_FLOAT_EQ(engine::DEG_TO_RAD * 180.0f, engine::PI);
    EXPECT_FLOAT_EQ(engine::RAD_TO_DEG, 57.29578f);
    EXPECT_FLOAT_EQ(engine::GOLDEN_RATIO, 1.618034f);
    EXPECT_FLOAT_EQ(engine::GOLDEN_RATIO - 1.0f, engine::INV_GOLDEN_RATIO);
    EXPECT_DOUBLE_EQ(engine::PI_D, std::acos(-1.0));
    EXPECT_DOUBLE_EQ(engine::DEG_TO_RAD_D * 180.0, engine::PI_D);
    EXPECT_DOUBLE_EQ(engine::RAD_TO_DEG_D * engine::DEG_TO_RAD_D, 1.0);
    EXPECT_DOUBLE_EQ(engine::INV_GOLDEN_RATIO_D, (std::sqrt(5.0) - 1.0) / 2.0);
}

} // namespace
