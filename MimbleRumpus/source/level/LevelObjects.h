#pragma once

#include "Korvo/RefPtr.h"

#include <vector>

class CageSpawner;
class ChainCounter;
class ColorChanger;
class FollowMimble;
class GameObj;
class GenericZoog;
class MimbleHome;
class MonsterSpawner;
class Powerup;
class Projectile;
class WarpHole;

// The running level's objects filed by kind, each list typed by its kind so
// that the play frame and the manager use them without casts. An object
// joins the lists of its class record's category; one whose class is not of
// the category's kind joins none (it still lives in the level's object list).
class LevelObjects {
public:
    LevelObjects();
    ~LevelObjects();

    LevelObjects(const LevelObjects&) = delete;
    LevelObjects& operator=(const LevelObjects&) = delete;

    void file(GameObj* obj);
    // Takes the object out of every list it was filed in.
    void unfile(GameObj* obj);
    void clear();

    // Followers of every kind, special ones included, in the order added.
    const std::vector<RefPtr<FollowMimble>>& getFollowers() const { return m_followers; }
    const std::vector<RefPtr<FollowMimble>>& getSpecialFollowers() const { return m_specialFollowers; }
    const std::vector<RefPtr<MimbleHome>>& getHomes() const { return m_homes; }
    const std::vector<RefPtr<GenericZoog>>& getMonsters() const { return m_monsters; }
    const std::vector<RefPtr<MonsterSpawner>>& getMonsterSpawners() const { return m_monsterSpawners; }
    const std::vector<RefPtr<CageSpawner>>& getCageSpawners() const { return m_cageSpawners; }
    // Pickups of every kind, colour changers included.
    const std::vector<RefPtr<Powerup>>& getPickups() const { return m_pickups; }
    const std::vector<RefPtr<ColorChanger>>& getColorChangers() const { return m_colorChangers; }
    // The chain counters among the pickups: each adds to the level's par.
    const std::vector<RefPtr<ChainCounter>>& getChainCounters() const { return m_chainCounters; }
    const std::vector<RefPtr<Projectile>>& getProjectiles() const { return m_projectiles; }
    const std::vector<RefPtr<WarpHole>>& getWarpHoles() const { return m_warpHoles; }

private:
    std::vector<RefPtr<FollowMimble>> m_followers;
    std::vector<RefPtr<FollowMimble>> m_specialFollowers;
    std::vector<RefPtr<MimbleHome>> m_homes;
    std::vector<RefPtr<GenericZoog>> m_monsters;
    std::vector<RefPtr<MonsterSpawner>> m_monsterSpawners;
    std::vector<RefPtr<CageSpawner>> m_cageSpawners;
    std::vector<RefPtr<Powerup>> m_pickups;
    std::vector<RefPtr<ColorChanger>> m_colorChangers;
    std::vector<RefPtr<ChainCounter>> m_chainCounters;
    std::vector<RefPtr<Projectile>> m_projectiles;
    std::vector<RefPtr<WarpHole>> m_warpHoles;
};
