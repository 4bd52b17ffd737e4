#include "level/LevelObjects.h"

#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/Projectile.h"
#include "objects/pickups/ChainCounter.h"
#include "objects/pickups/ColorChanger.h"
#include "objects/pickups/Powerup.h"
#include "objects/tail/FollowMimble.h"

#include <algorithm>

namespace {

// The one place where an object's kind is read back from its category: the
// class record names the category, the list holds the kind.
template <class T> T* fileAs(std::vector<RefPtr<T>>& list, GameObj* obj)
{
    auto* typed = dynamic_cast<T*>(obj);
    if (typed)
        list.emplace_back(typed);
    return typed;
}

template <class T> void removeFrom(std::vector<RefPtr<T>>& list, GameObj* obj)
{
    list.erase(std::remove_if(
                   list.begin(), list.end(), [obj](const RefPtr<T>& entry) { return entry.get() == obj; }),
        list.end());
}

} // namespace

LevelObjects::LevelObjects() = default;

LevelObjects::~LevelObjects() = default;

void LevelObjects::file(GameObj* obj)
{
    if (!obj)
        return;
    switch (obj->getClassInfo().category) {
    case CAT_FOLLOWER:
        fileAs(m_followers, obj);
        break;
    case CAT_SPECIAL_FOLLOWER:
        if (fileAs(m_followers, obj))
            m_specialFollowers.emplace_back(m_followers.back());
        break;
    case CAT_HOME:
        fileAs(m_homes, obj);
        break;
    case CAT_MONSTER:
        fileAs(m_monsters, obj);
        break;
    case CAT_MONSTER_SPAWNER:
        fileAs(m_monsterSpawners, obj);
        break;
    case CAT_CAGE_SPAWNER:
        fileAs(m_cageSpawners, obj);
        break;
    case CAT_PICKUP:
        if (fileAs(m_pickups, obj))
            fileAs(m_chainCounters, obj);
        break;
    case CAT_COLOR_CHANGER:
        if (fileAs(m_pickups, obj))
            fileAs(m_colorChangers, obj);
        break;
    case CAT_PROJECTILE:
        fileAs(m_projectiles, obj);
        break;
    case CAT_WARP_HOLE:
        fileAs(m_warpHoles, obj);
        break;
    default:
        // The hero and the player spawner are kept by the manager itself;
        // other categories join no list.
        break;
    }
}

void LevelObjects::unfile(GameObj* obj)
{
    if (!obj)
        return;
    removeFrom(m_followers, obj);
    removeFrom(m_specialFollowers, obj);
    removeFrom(m_homes, obj);
    removeFrom(m_monsters, obj);
    removeFrom(m_monsterSpawners, obj);
    removeFrom(m_cageSpawners, obj);
    removeFrom(m_pickups, obj);
    removeFrom(m_colorChangers, obj);
    removeFrom(m_chainCounters, obj);
    removeFrom(m_projectiles, obj);
    removeFrom(m_warpHoles, obj);
}

void LevelObjects::clear()
{
    m_cageSpawners.clear();
    m_followers.clear();
    m_homes.clear();
    m_monsters.clear();
    m_monsterSpawners.clear();
    m_pickups.clear();
    m_warpHoles.clear();
    m_specialFollowers.clear();
    m_projectiles.clear();
    m_colorChangers.clear();
    m_chainCounters.clear();
}
