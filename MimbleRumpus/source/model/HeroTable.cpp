#include "model/HeroTable.h"

const HeroRow kHeroTable[kHeroCount] = {
    { "Dorid", 1.0f, MEDAL_NONE, 0, 150000, 25000, false, true, "DoridBtn", nullptr },
    { "Vurov", 1.05f, MEDAL_NONE, 0, 160000, 25500, false, true, "VurovBtn", nullptr },
    { "Zuzar", 1.25f, MEDAL_SILVER, 25, 200000, 50000, false, true, "ZuzarBtn", nullptr },
    { "Rezu", 1.4f, MEDAL_GOLD, 40, 300000, 100000, false, true, "RezuBtn", nullptr },
    { "Vaz", 1.45f, MEDAL_PLATINUM, 50, 400000, 150000, true, false, "DocBtn", "docGrp" },
};

namespace {

const HeroRow kUnknownHero = { "", 1.0f, MEDAL_NONE, 0, 150000, 25000, false, true, nullptr, nullptr };

} // namespace

const HeroRow* findHero(const std::string& name)
{
    for (const HeroRow& row : kHeroTable) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

const HeroRow& heroRules(const std::string& name)
{
    const HeroRow* row = findHero(name);
    return row ? *row : kUnknownHero;
}

const HeroRow& heroForSpeed(float factor)
{
    for (int i = kHeroCount - 1; i > 0; --i) {
        if (factor > kHeroTable[i - 1].speed)
            return kHeroTable[i];
    }
    return kHeroTable[0];
}
