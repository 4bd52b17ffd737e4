#pragma once

#include "game/GameObj.h"

class GameMgr;
class MonsterManifestEntry;
class MonsterSpawner;

// The base of the monsters, as the game manager drives them: configured from
// a manifest entry, spawned at a spawner, paused and resumed, and struck by
// the charged hero, a blast or a freeze. The monster kinds derive from it and
// bring the behaviour; the base stands still and is harmless.
class GenericZoog : public GameObj {
public:
    explicit GenericZoog(GameMgrBase* owner);
    ~GenericZoog() override;

    virtual void setDefinition(MonsterManifestEntry* entry, GameMgr* mgr);
    // Stands on the spawner's cell and keeps the spawner.
    virtual void spawn(GameMgr* mgr, MonsterSpawner* spawner, bool animate);
    virtual bool isSpawned();
    virtual void pause();
    virtual void resume();
    // True in the states in which a touch kills the hero.
    virtual bool isDeadly();
    virtual void zap();
    virtual void bomb();
    virtual void freeze();
    virtual void onHeroCharged(bool charged);

    MonsterManifestEntry* getDefinition() const { return m_definition.get(); }
    MonsterSpawner* getSpawner() const { return m_spawner.get(); }
    bool isPaused() const { return m_paused; }

protected:
    RefPtr<MonsterManifestEntry> m_definition;
    RefPtr<MonsterSpawner> m_spawner;
    bool m_paused;
};
