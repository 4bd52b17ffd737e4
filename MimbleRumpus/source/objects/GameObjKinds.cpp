#include "objects/GameObjKind.h"

#include "Korvo/Exception.h"
#include "Korvo/StringUtil.h"
#include "objects/hero/ColorMatchHeroMimble.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"

#include <cassert>
#include <map>

namespace {

// Filled on the first look-up; names compare byte by byte.
std::map<std::string, const GameObjClassInfo*>& classMap()
{
    static std::map<std::string, const GameObjClassInfo*> s_classes;
    return s_classes;
}

bool s_registered = false;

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

const GameObjKind* findKindByName(const std::string& className)
{
    for (const GameObjKind* kind : gameObjKinds())
        if (kind->name == className)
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

namespace GameObjRegistry {

void registerClass(const std::string& name, const GameObjClassInfo* info)
{
    classMap()[name] = info;
}

void registerClasses()
{
    // The kinds' own tables say which classes can be made by name.
    for (const GameObjKind* kind : gameObjKinds())
        if (kind->byName)
            registerClass(kind->name, kind);
    s_registered = true;
}

const GameObjClassInfo& findClassInfo(const std::string& name)
{
    if (!s_registered)
        registerClasses();
    const auto it = classMap().find(name);
    if (it != classMap().end())
        return *it->second;
    std::string message;
    engine::stringPrintf(message, "Construction Error (%s)", name.c_str());
    throw engine::Exception(message);
}

GameObj* create(const std::string& name, Level* owner)
{
    return findClassInfo(name).create(owner);
}

bool areClassesRegistered()
{
    return s_registered;
}

} // namespace GameObjRegistry
