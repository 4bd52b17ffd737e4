#include "model/HeroTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Saved games name their hero by the speed factor alone: the factors older
// saves hold, as the store writes them, go on naming the same heroes.
TEST(HeroTable, TheFactorsOfOlderSavesNameTheirHeroes)
{
    const struct {
        const char* stored;
        const char* hero;
    } cases[] = { { "1.000000", "Dorid" }, { "1.050000", "Vurov" }, { "1.250000", "Zuzar" },
        { "1.400000", "Rezu" }, { "1.450000", "Vaz" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const float factor = std::strtof(c.stored, nullptr);
        EXPECT_STREQ(heroForSpeed(factor).name, c.hero);
        ASSERT_NE(findHero(c.hero), nullptr);
        EXPECT_EQ(findHero(c.hero)->speed, factor) << "the hero plays at the factor his saves hold";
    }
}

// Each hero's factor maps back to him, and a factor between two heroes' to
// the faster one: the rows run from the slowest hero to the fastest.
TEST(HeroTable, EverySpeedFactorNamesOneHero)
{
    for (int i = 0; i < kHeroCount; ++i) {
        const HeroRow& row = kHeroTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(&heroForSpeed(row.speed), &row);
        if (i + 1 < kHeroCount) {
            EXPECT_LT(row.speed, kHeroTable[i + 1].speed);
            const float above = std::nextafter(row.speed, 10.0f);
            EXPECT_EQ(&heroForSpeed(above), &kHeroTable[i + 1]);
        }
    }
    // A factor no game stored: the nearest end of the table.
    for (float factor : { 0.0f, -1.0f, 0.99f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ(&heroForSpeed(factor), &kHeroTable[0]) << factor;
    EXPECT_EQ(&heroForSpeed(9.0f), &kHeroTable[kHeroCount - 1]);
}

TEST(HeroTable, NamesAreExact)
{
    for (const HeroRow& row : kHeroTable) {
        EXPECT_EQ(findHero(row.name), &row);
        EXPECT_EQ(&heroRules(row.name), &row);
    }
    for (const char* other : { "", "vurov", "VAZ", "Dorid ", "Nobody" }) {
        SCOPED_TRACE(other);
        EXPECT_EQ(findHero(other), nullptr);
        // Plays as the first hero would, under no hero's name.
        const HeroRow& rules = heroRules(other);
        EXPECT_STREQ(rules.name, "");
        EXPECT_EQ(rules.speed, kHeroTable[0].speed);
        EXPECT_EQ(rules.bossBonus, kHeroTable[0].bossBonus);
        EXPECT_EQ(rules.retroBonus, kHeroTable[0].retroBonus);
        EXPECT_FALSE(rules.boosted);
        EXPECT_TRUE(rules.storyShown);
    }
}

} // namespace
