#pragma once

#include "Korvo/Color.h"
#include "Korvo/Vector2.h"

#include <string>

// The game's small vocabulary: creature colours, grid directions and medals,
// with their name, tint and vector tables. Every table has one entry per value
// including the trailing "None"; the lookup functions below clamp their index,
// so a value read from data never reads past a table.

using MimbleColor = int;
enum : int {
    MC_GREEN = 0,
    MC_BLUE = 1,
    MC_PURPLE = 2,
    MC_YELLOW = 3,
    MC_NONE = 4,
    MC_COUNT = 5,
};

using Direction = int;
enum : int {
    DIR_NORTH = 0,
    DIR_EAST = 1,
    DIR_SOUTH = 2,
    DIR_WEST = 3,
    DIR_NONE = 4,
    DIR_COUNT = 5,
};

using Medal = int;
enum : int {
    MEDAL_NONE = 0,
    MEDAL_BRONZE = 1,
    MEDAL_SILVER = 2,
    MEDAL_GOLD = 3,
    MEDAL_PLATINUM = 4,
    // The name table has one more entry, "Last", at this index.
    MEDAL_NAME_COUNT = 6,
};

extern const engine::Vector2<int> g_dirVectors[DIR_COUNT];
extern const std::string g_dirNames[DIR_COUNT];
extern const std::string g_mimbleColorNames[MC_COUNT];
extern const std::string g_medalNames[MEDAL_NAME_COUNT];
extern const engine::Color g_mimbleColorTints[MC_COUNT];

// Length of the hero's speed burst in seconds.
extern const float g_speedBurstDuration;
// Put before the level number in the level caption ("%s%d").
extern const std::string g_levelCaptionPrefix;

// Bounded readers of the tables: an index outside the table reads the "None"
// entry (colour and direction) or "None" (medal).
const std::string& mimbleColorName(MimbleColor color);
const engine::Color& mimbleColorTint(MimbleColor color);
const std::string& directionName(Direction dir);
const engine::Vector2<int>& directionVector(Direction dir);
const std::string& medalName(int medal);

// "Green"/"green" and so on, compared exactly; anything else is MC_NONE.
MimbleColor mimbleColorFromName(const std::string& name);

// The direction of a straight step between two cells, of any length; a
// diagonal or no step at all is DIR_NONE.
Direction directionFromTo(const engine::Vector2<int>& from, const engine::Vector2<int>& to);
