#include "model/GameDefs.h"

// Built in this order at start-up: direction vectors, direction names, colour
// names, medal names, colour tints, then the two constants.
const engine::Vector2<int> g_dirVectors[DIR_COUNT] = {
    engine::Vector2<int>(0, -1),
    engine::Vector2<int>(1, 0),
    engine::Vector2<int>(0, 1),
    engine::Vector2<int>(-1, 0),
    engine::Vector2<int>(0, 0),
};

const std::string g_dirNames[DIR_COUNT] = { "North", "East", "South", "West", "None" };

const std::string g_mimbleColorNames[MC_COUNT] = { "Green", "Blue", "Purple", "Yellow", "None" };

const std::string g_medalNames[MEDAL_NAME_COUNT] = { "None", "Bronze", "Silver", "Gold", "Platinum", "Last" };

const engine::Color g_mimbleColorTints[MC_COUNT] = {
    engine::Color(42.0f / 255.0f, 195.0f / 255.0f, 36.0f / 255.0f),
    engine::Color(76.0f / 255.0f, 153.0f / 255.0f, 245.0f / 255.0f),
    engine::Color(233.0f / 255.0f, 105.0f / 255.0f, 8.0f / 255.0f),
    engine::Color(245.0f / 255.0f, 245.0f / 255.0f, 132.0f / 255.0f),
    engine::Color(1.0f, 1.0f, 1.0f),
};

const float g_speedBurstDuration = 0.85f * 0.375f;

const std::string g_levelCaptionPrefix = "Level:";

namespace {

int clampIndex(int value, int count, int fallback)
{
    return value >= 0 && value < count ? value : fallback;
}

} // namespace

const std::string& mimbleColorName(MimbleColor color)
{
    return g_mimbleColorNames[clampIndex(color, MC_COUNT, MC_NONE)];
}

const engine::Color& mimbleColorTint(MimbleColor color)
{
    return g_mimbleColorTints[clampIndex(color, MC_COUNT, MC_NONE)];
}

const std::string& directionName(Direction dir)
{
    return g_dirNames[clampIndex(dir, DIR_COUNT, DIR_NONE)];
}

const engine::Vector2<int>& directionVector(Direction dir)
{
    return g_dirVectors[clampIndex(dir, DIR_COUNT, DIR_NONE)];
}

const std::string& medalName(int medal)
{
    return g_medalNames[clampIndex(medal, MEDAL_NAME_COUNT, MEDAL_NONE)];
}

MimbleColor mimbleColorFromName(const std::string& name)
{
    if (name == "Green" || name == "green")
        return MC_GREEN;
    if (name == "Blue" || name == "blue")
        return MC_BLUE;
    if (name == "Purple" || name == "purple")
        return MC_PURPLE;
    if (name == "Yellow" || name == "yellow")
        return MC_YELLOW;
    return MC_NONE;
}

Direction directionFromTo(const engine::Vector2<int>& from, const engine::Vector2<int>& to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if ((dx != 0) == (dy != 0))
        return DIR_NONE; // diagonal, or no step
    if (dy == 0)
        return dx < 0 ? DIR_WEST : DIR_EAST;
    return dy < 0 ? DIR_NORTH : DIR_SOUTH;
}
