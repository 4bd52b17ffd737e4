#include "editor/ObjectSettings.h"

#include "Korvo/Params.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/monsters/GuardRoute.h"
#include "world/Level.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace objectsettings {

namespace {

// The most a warp hole's pair number may be: a board of 11 x 10 cells
// holds 55 pairs at most, and two digits fit the label on a cell.
constexpr long kMaxWarpId = 99;
// A chain counter's jewels: hundreds of points each, how many are thrown
// onto the board, and the seconds each stays there.
constexpr double kMaxJewelPoints = 50;
constexpr double kMaxJewels = 20;
constexpr double kMaxJewelSeconds = 60;

// Why the value is refused, without the label; empty when accepted.
using Check = std::string (*)(const std::string& value, GameObj& obj, Level& level);

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number written plainly: an optional minus and digits, nothing
// else. Too many digits count as out of every range.
bool readWhole(const std::string& text, long& value)
{
    size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (at == text.size())
        return false;
    for (size_t i = at; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    errno = 0;
    value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        value = text[0] == '-' ? -1000000000L : 1000000000L;
    return true;
}

std::string wholeIn(const std::string& value, long low, long high, const std::string& why)
{
    long number = 0;
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    if (!readWhole(value, number))
        return "\"" + value + "\" is not a whole number (" + range + why + ")";
    if (number < low || number > high)
        return range + why;
    return std::string();
}

// A plain decimal number: digits with at most one point, nothing else.
bool readDecimal(const std::string& text, double& value)
{
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (isDigit(c))
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "(low, high)", or one number for both, as the counter reads its ranges;
// each from the least to the most, the low no more than the high.
std::string rangeIn(const std::string& value, double least, double most, bool whole, const char* unit)
{
    auto limit = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    const std::string form = std::string("(low, high) ") + unit + " from " + limit(least) + " to "
        + limit(most) + (whole ? ", whole numbers" : "");
    std::string low = value;
    std::string high = value;
    if (!value.empty() && value[0] == '(') {
        const size_t comma = value.find(',');
        if (comma == std::string::npos || value.back() != ')')
            return form;
        low = trimmed(value.substr(1, comma - 1));
        high = trimmed(value.substr(comma + 1, value.size() - comma - 2));
    }
    double a = 0;
    double b = 0;
    if (!readDecimal(low, a) || !readDecimal(high, b))
        return form;
    const bool fractions = low.find('.') != std::string::npos || high.find('.') != std::string::npos;
    if ((whole && fractions) || a < least || b > most || a > b)
        return form;
    return std::string();
}

std::string checkRoute(const std::string& value, GameObj& obj, Level& level)
{
    auto* spawner = dynamic_cast<MonsterSpawner*>(&obj);
    MonsterManifestEntry* entry = spawner ? spawner->getManifestEntry() : nullptr;
    // Only a guard reads its spawner's text.
    if (!entry || entry->getAIClass() != "GuardZoog")
        return std::string();
    GameGrid* grid = level.getGrid();
    return guardroute::check(value, grid ? grid->getNumCols() : 0, grid ? grid->getNumRows() : 0);
}

std::string checkMinCount(const std::string& value, GameObj& obj, Level& level)
{
    auto* home = dynamic_cast<MimbleHome*>(&obj);
    if (!home)
        return std::string();
    // A run is made of the mimbles freed from the cages of the home's
    // colour: it can never be longer than there are such cages.
    long cages = 0;
    for (const RefPtr<GameObj>& other : level.getObjects()) {
        auto* cage = dynamic_cast<CageSpawner*>(other.get());
        if (cage && !cage->isBonusOnly() && cage->getColor() == home->getColor())
            ++cages;
    }
    return wholeIn(value, 0, cages,
        std::string(", the ") + (cages == 1 ? "cage" : "cages") + " of this home's colour on the level");
}

std::string checkWarpId(const std::string& value, GameObj&, Level&)
{
    return wholeIn(value, 0, kMaxWarpId, std::string());
}

std::string checkEmergeDir(const std::string& value, GameObj&, Level&)
{
    return wholeIn(value, 0, 3, std::string());
}

std::string checkColor(const std::string& value, GameObj&, Level&)
{
    if (mimbleColorFromName(value) == MC_NONE)
        return "Green, Blue, Purple or Yellow";
    return std::string();
}

std::string checkMimbleCount(const std::string& value, GameObj&, Level& level)
{
    // The tail it counts is made of the mimbles of the level's cages.
    long cages = 0;
    for (const RefPtr<GameObj>& other : level.getObjects()) {
        auto* cage = dynamic_cast<CageSpawner*>(other.get());
        if (cage && !cage->isBonusOnly())
            ++cages;
    }
    if (cages < 1)
        return "the level has no cage: a tail to count needs mimbles";
    return wholeIn(value, 1, cages, std::string(", the cages on the level"));
}

std::string checkJewelPoints(const std::string& value, GameObj&, Level&)
{
    return rangeIn(value, 1, kMaxJewelPoints, true, "hundreds of points");
}

std::string checkJewels(const std::string& value, GameObj&, Level&)
{
    return rangeIn(value, 1, kMaxJewels, true, "jewels");
}

std::string checkJewelSeconds(const std::string& value, GameObj&, Level&)
{
    return rangeIn(value, 1, kMaxJewelSeconds, false, "seconds");
}

struct Setting {
    const char* name;
    const char* label;
    int maxLength;
    Check check;
};

// Sized for what each may hold: a route of a dozen or more steps, the
// numbers in their ranges, the longest colour name, a range as the counter
// writes it ("(12.000000,12.500000)").
const Setting kSettings[] = {
    { "spawnParams", "Route", 44, checkRoute },
    { "minCount", "Fewest mimbles", 3, checkMinCount },
    { "id", "Pair number", 2, checkWarpId },
    { "emergeDir", "Way out (0 N, 1 E, 2 S, 3 W)", 1, checkEmergeDir },
    { "color", "Colour", 6, checkColor },
    { "mimbleCount", "Mimbles", 3, checkMimbleCount },
    { "jewelPointRange", "Jewel points (low, high)", 24, checkJewelPoints },
    { "numJewelRange", "Jewels (low, high)", 24, checkJewels },
    { "jewelLifeTime", "Jewel seconds (low, high)", 24, checkJewelSeconds },
};

// A setting the table lacks takes what fits the box.
constexpr int kOtherLength = 24;

const Setting* find(const std::string& name)
{
    for (const Setting& setting : kSettings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

} // namespace

std::string label(const std::string& name)
{
    const Setting* setting = find(name);
    return setting ? setting->label : name;
}

int maxLength(const std::string& name)
{
    const Setting* setting = find(name);
    return setting ? setting->maxLength : kOtherLength;
}

std::string check(const std::string& name, const std::string& value, GameObj& obj, Level& level)
{
    const Setting* setting = find(name);
    const std::string title = label(name);
    const std::string why = setting ? setting->check(value, obj, level) : std::string();
    if (!why.empty())
        return title + ": " + why;
    const int most = maxLength(name);
    if (value.size() > static_cast<size_t>(most))
        return title + ": at most " + std::to_string(most) + " characters, not "
            + std::to_string(value.size());
    return std::string();
}

std::string checkAll(const engine::Params& changes, GameObj& obj, Level& level, std::string* which)
{
    for (const auto& [name, value] : changes) {
        std::string why = check(name, value, obj, level);
        if (!why.empty()) {
            if (which)
                *which = name;
            return why;
        }
    }
    return std::string();
}

} // namespace objectsettings
