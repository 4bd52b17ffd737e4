#include "objects/GameObjKind.h"

#include "objects/hero/ColorMatchHeroMimble.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"

#include <cassert>

namespace {

// The mimbles: the heroes, the tail's follower and the bonus levels' bomb and
// one-up, which the game manager makes itself.
void addMimbleKinds(std::vector<const GameObjKind*>& kinds)
{
    // class name, create, category; element, reader, made by name; the
    // editor's picture for what a cage holds
    static const GameObjKind s_kinds[] = {
        { { "HeroMimble", &HeroMimble::create, CAT_HERO }, nullptr, nullptr, false },
        { { "ColorMatchHeroMimble", &ColorMatchHeroMimble::create, CAT_HERO }, nullptr, nullptr, false },
        { { "FollowMimble", &FollowMimble::create, CAT_FOLLOWER }, nullptr, nullptr, false, {}, {},
            "trapped%s0" },
        { { "BombMimble", &BombMimble::create, CAT_SPECIAL_FOLLOWER }, nullptr, nullptr, false, {}, {},
            "mimbleBomb" },
        { { "OneUpMimble", &OneUpMimble::create, CAT_SPECIAL_FOLLOWER }, nullptr, nullptr, false, {}, {},
            "DoridSouth0" },
    };
    for (const GameObjKind& kind : s_kinds)
        kinds.push_back(&kind);
}

} // namespace

const std::vector<const GameObjKind*>& gameObjKinds()
{
    static const std::vector<const GameObjKind*> s_kinds = [] {
        std::vector<const GameObjKind*> kinds;
        addPickupKinds(kinds);
        addMonsterKinds(kinds);
        addBoardKinds(kinds);
        addMimbleKinds(kinds);
        return kinds;
    }();
    return s_kinds;
}

const GameObjKind* findKindByElement(const std::string& tag)
{
    for (const GameObjKind* kind : gameObjKinds())
        if (kind->element && tag == kind->element)
            return kind;
    return nullptr;
}

const GameObjKind& findKind(GameObj* (*create)(Level* owner))
{
    for (const GameObjKind* kind : gameObjKinds())
        if (kind->create == create)
            return *kind;
    // A class declared with GAME_OBJ_KIND whose row was never written.
    assert(!"every kind has a row in its family's table");
    return *gameObjKinds().front();
}
