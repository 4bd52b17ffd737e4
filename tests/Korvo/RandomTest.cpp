#include "Korvo/Random.h"
#include "Korvo/Range.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>

namespace {

TEST(Random, IntFollowsTheRandFormula)
{
    std::srand(1234);
    const int r1 = std::rand();
    const int r2 = std::rand();
    std::srand(1234);
    EXPECT_EQ(engine::randomInt(10, 20), 10 + r1 % 11);
    EXPECT_EQ(engine::randomInt(20, 10), 10 + r2 % 11) << "reversed bounds pick from the same span";
}

TEST(Random, IntStaysWithinBothBoundsInEitherOrder)
{
    std::srand(99);
    struct Case {
        int a, b;
    };
    const Case cases[] = { { 3, 3 }, { 5, 2 }, { 2, 5 }, { -4, -1 }, { -1, -4 }, { 0, 1 } };
    for (const Case& c : cases) {
        const int low = c.a < c.b ? c.a : c.b;
        const int high = c.a < c.b ? c.b : c.a;
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int v = engine::randomInt(c.a, c.b);
            ASSERT_GE(v, low) << c.a << ".." << c.b;
            ASSERT_LE(v, high) << c.a << ".." << c.b;
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(high - low + 1)) << c.a << ".." << c.b;
    }
}

TEST(Random, IntWideBoundsNeitherOverflowNorDivideByZero)
{
    // Under UBSan an overflowing span or a modulo by 0 stops the test.
    std::srand(7);
    struct Case {
        int a, b;
    };
    const Case cases[] = { { INT_MIN, INT_MAX }, { INT_MAX, INT_MIN }, { INT_MIN, 0 }, { -1, INT_MAX },
        { INT_MAX, INT_MAX } };
    for (const Case& c : cases) {
        const long long low = c.a < c.b ? c.a : c.b;
        const long long high = c.a < c.b ? c.b : c.a;
        for (int i = 0; i < 100; ++i) {
            const long long v = engine::randomInt(c.a, c.b);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
        }
    }
    std::srand(7);
    const int r = std::rand();
    std::srand(7);
    EXPECT_EQ(engine::randomInt(INT_MIN, INT_MAX), static_cast<int>(static_cast<long long>(INT_MIN) + r));
}

TEST(Random, FloatFormulaAndBounds)
{
    std::srand(5);
    const int r = std::rand();
    std::srand(5);
    const float expected = 1.0f + static_cast<float>(r) * (1.0f / 2147483648.0f) * (3.0f - 1.0f);
    EXPECT_EQ(engine::randomFloat(1.0f, 3.0f), expected);
    EXPECT_EQ(engine::randomFloat(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 200; ++i) {
        const float v = engine::randomFloat(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Range, DefaultsAndRandomPick)
{
    const engine::Range<int> none;
    EXPECT_EQ(none.min, 0);
    EXPECT_EQ(none.max, 0);
    EXPECT_EQ(none.random(), 0);
    EXPECT_EQ(engine::Range<float>().random(), 0.0f);

    std::srand(3);
    const int r = std::rand();
    std::srand(3);
    EXPECT_EQ(engine::Range<int>(9, 4).random(), 4 + r % 6);
    const engine::Range<float> f(0.5f, 0.75f);
    for (int i = 0; i < 50; ++i) {
        const float v = f.random();
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 0.75f);
    }
}

} // namespace
