#include "objects/GameObjKind.h"
#include "objects/pickups/AutoSort.h"
#include "objects/pickups/ChainCounter.h"
#include "objects/pickups/ColorChanger.h"
#include "objects/pickups/FallIn.h"
#include "objects/pickups/FreezePickup.h"
#include "objects/pickups/JewelPickup.h"
#include "objects/pickups/LetterPickup.h"
#include "objects/pickups/MimblePop.h"
#include "objects/pickups/TrappedPlayerPickup.h"
#include "objects/pickups/ZoogZapper.h"

// The pickups a level names are read the same way, by Powerup::readElement;
// jewels, letters and trapped players are only made in play.
void addPickupKinds(std::vector<const GameObjKind*>& kinds)
{
    // class name, create, category; element, reader, made by name; the
    // editor's picture for it, its place in the power-up palette and its
    // title there
    static const GameObjKind s_kinds[] = {
        { { "ChainCounter", &ChainCounter::create, CAT_PICKUP }, "chainCounter",
            &Powerup::readElement<ChainCounter>, true, {}, {}, "ChainCounterEditor", 1, "Chain Counter" },
        { { "ColorChanger", &ColorChanger::create, CAT_COLOR_CHANGER }, "colorChanger",
            &Powerup::readElement<ColorChanger>, true },
        { { "MimblePop", &MimblePop::create, CAT_PICKUP }, "mimblePop", &Powerup::readElement<MimblePop>,
            true, {}, {}, "MimblePopEditor", 4, "Pop!" },
        { { "ZoogZapper", &ZoogZapper::create, CAT_PICKUP }, "zoogZapper", &Powerup::readElement<ZoogZapper>,
            true, {}, {}, "ZoogZapperEditor", 5, "Zapper" },
        { { "FreezePickup", &FreezePickup::create, CAT_PICKUP }, "freezePickup",
            &Powerup::readElement<FreezePickup>, true, {}, {}, "FreezePickupEditor", 3, "Freeze" },
        { { "FallIn", &FallIn::create, CAT_PICKUP }, "fallIn", &Powerup::readElement<FallIn>, true, {}, {},
            "FallInEditor", 6, "Fall-in" },
        { { "AutoSort", &AutoSort::create, CAT_PICKUP }, "autoSort", &Powerup::readElement<AutoSort>, true,
            {}, {}, "AutoSortEditor", 7, "Sorter" },
        { { "JewelPickup", &JewelPickup::create, CAT_PICKUP }, nullptr, nullptr, false },
        { { "LetterPickup", &LetterPickup::create, CAT_PICKUP }, nullptr, nullptr, false },
        { { "TrappedPlayerPickup", &TrappedPlayerPickup::create, CAT_PICKUP }, nullptr, nullptr, false },
    };
    for (const GameObjKind& kind : s_kinds)
        kinds.push_back(&kind);
}
