#include "model/GameDefs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GameDefs, ColourFromName)
{
    const struct {
        const char* name;
        MimbleColor color;
    } cases[] = {
        { "Green", MC_GREEN },
        { "green", MC_GREEN },
        { "Blue", MC_BLUE },
        { "blue", MC_BLUE },
        { "Purple", MC_PURPLE },
        { "purple", MC_PURPLE },
        { "Yellow", MC_YELLOW },
        { "yellow", MC_YELLOW },
        { "GREEN", MC_NONE },
        { " Green", MC_NONE },
        { "Green ", MC_NONE },
        { "None", MC_NONE },
        { "none", MC_NONE },
        { "", MC_NONE },
        { "Red", MC_NONE },
    };
    for (const auto& c : cases)
        EXPECT_EQ(mimbleColorFromName(c.name), c.color) << '"' << c.name << '"';
}

TEST(GameDefs, NameTablesRoundTripAndEndInNone)
{
    for (MimbleColor c = MC_GREEN; c < MC_COUNT; ++c) {
        if (c != MC_NONE) {
            EXPECT_EQ(mimbleColorFromName(g_mimbleColorNames[c]), c);
        }
    }
    EXPECT_EQ(g_mimbleColorNames[MC_NONE], "None");
    EXPECT_EQ(g_dirNames[DIR_NORTH], "North");
    EXPECT_EQ(g_dirNames[DIR_WEST], "West");
    EXPECT_EQ(g_dirNames[DIR_NONE], "None");
    EXPECT_EQ(MEDAL_NAME_COUNT, 6);
    EXPECT_EQ(g_medalNames[MEDAL_PLATINUM], "Platinum");
    EXPECT_EQ(g_medalNames[5], "Last");
}

TEST(GameDefs, TintsAndConstants)
{
    EXPECT_NEAR(g_mimbleColorTints[MC_GREEN].red, 0.164706, 1e-6);
    EXPECT_NEAR(g_mimbleColorTints[MC_BLUE].blue, 0.960784, 1e-6);
    EXPECT_NEAR(g_mimbleColorTints[MC_PURPLE].green, 0.411765, 1e-6);
    EXPECT_NEAR(g_mimbleColorTints[MC_YELLOW].blue, 0.517647, 1e-6);
    EXPECT_FLOAT_EQ(g_mimbleColorTints[MC_NONE].red, 1.0f);
    for (const engine::Color& tint : g_mimbleColorTints)
        EXPECT_EQ(tint.alpha, 1.0f);
    EXPECT_FLOAT_EQ(g_speedBurstDuration, 0.31875f);
    EXPECT_EQ(g_levelCaptionPrefix, "Level:");
}

// A colour, direction or medal that came from data must never read past its
// table: out-of-range values read the "None" entry.
TEST(GameDefs, BoundedReadersFallBackToNone)
{
    for (int bad : { -1, 5, 99, -2147483647 - 1 }) {
        EXPECT_EQ(mimbleColorName(bad), "None") << bad;
        EXPECT_EQ(mimbleColorTint(bad).green, 1.0f) << bad;
        EXPECT_EQ(directionName(bad), "None") << bad;
        EXPECT_EQ(directionVector(bad), engine::Vector2<int>(0, 0)) << bad;
    }
    EXPECT_EQ(mimbleColorName(MC_NONE), "None");
    EXPECT_EQ(mimbleColorName(MC_PURPLE), "Purple");
    EXPECT_EQ(directionVector(DIR_SOUTH), engine::Vector2<int>(0, 1));
    EXPECT_EQ(medalName(MEDAL_GOLD), "Gold");
    EXPECT_EQ(medalName(5), "Last");
    EXPECT_EQ(medalName(6), "None");
    EXPECT_EQ(medalName(-1), "None");
}

TEST(GameDefs, DirectionFromTo)
{
    using V = engine::Vector2<int>;
    const struct {
        V from;
        V to;
        Direction dir;
    } cases[] = {
        { V(0, 0), V(0, 0), DIR_NONE },
        { V(4, 7), V(4, 7), DIR_NONE },
        { V(0, 0), V(3, 0), DIR_EAST },
        { V(2, 5), V(2, 1), DIR_NORTH },
        { V(0, 0), V(1, 1), DIR_NONE },
        { V(3, 3), V(2, 4), DIR_NONE },
        { V(5, 2), V(4, 2), DIR_WEST },
        { V(1, 1), V(1, 2), DIR_SOUTH },
        { V(-3, 0), V(-9, 0), DIR_WEST },
        { V(0, -1), V(0, 10), DIR_SOUTH },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionFromTo(c.from, c.to), c.dir) << c.from.toString() << " -> " << c.to.toString();
        // A single step in the answer's direction leads towards the target.
        if (c.dir != DIR_NONE) {
            EXPECT_EQ(directionFromTo(c.from, c.from + g_dirVectors[c.dir]), c.dir);
        }
    }
}

} // namespace
