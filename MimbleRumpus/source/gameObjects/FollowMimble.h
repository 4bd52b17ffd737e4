#pragma once

#include "gameObjects/MimbleBase.h"

class CageSpawner;
class HeroMimble;
class WarpHole;

// A rescued creature, as the game manager drives it: brought in from its
// cage spawner, touched by the hero, carried through warp holes and freed at
// homes. Its states (caged, following, freed) come with the tail; until then
// a follower appears at once and stays in its cage.
class FollowMimble : public MimbleBase {
public:
    explicit FollowMimble(GameMgr* owner);
    ~FollowMimble() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    void move(engine::UpdateContext* context) override;
    MimbleColor getColor() const override;
    bool requestFree(float delay, int indexInRun, int runLength) override;

    // Keeps the spawner and takes its colour.
    virtual void setSpawner(CageSpawner* spawner);
    // Pops in on the spawner's cell after the delay.
    virtual void spawnAt(GameMgr* mgr, float scale, float delay);
    virtual bool isSpawned();
    virtual bool isCaged();
    virtual bool isFreed();
    virtual void touchedByHero(HeroMimble* hero);
    // Recolours the mimble (the auto-sort deals colours out along the tail).
    virtual void setColor(MimbleColor color);
    // Broken out of its cage by a pickup rather than by the hero, it runs
    // after the tail.
    virtual void touchedByOther(HeroMimble* hero);
    virtual bool isBreakingFree();
    // A path leads from its cell to the end of the tail.
    virtual bool canReachTailEnd();
    virtual void warp(WarpHole* entry, WarpHole* exit);

    CageSpawner* getSpawner() const { return m_spawner.get(); }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

protected:
    RefPtr<CageSpawner> m_spawner;
    MimbleColor m_color;
};
