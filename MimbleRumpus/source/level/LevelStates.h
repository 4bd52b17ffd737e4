#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"
#include "level/GameState.h"

#include <cstddef>
#include <string>

namespace engine {
struct UpdateContext;
}

class BurstingStringFx;
class FollowMimble;
class GenericZoog;
class GrandMasterZoog;

// The states a normal level goes through: set-up, the hero's spawn, the
// count-in, play (normal or bonus), a lost life, the boss's death and the
// level's three ends. The pickup phases are in PickupStates.
namespace LevelStates {

// Idles while a level is loaded and its board built; takes no game keys.
class PauseState : public GameState {
public:
    using GameState::GameState;
    bool acceptsGameKeys() const override { return false; }
};

// Brings the level's monsters out spawner by spawner, each made by its
// manifest class and updated alone until it has appeared. A spawner whose
// class makes no monster is reported and passed over.
class MonsterParade {
public:
    // One frame of it; true, changing nothing, once every spawner has had
    // its turn. With the boss rule, a boss that has appeared lets the level
    // place its many bonus letters.
    bool step(GameMgr* mgr, engine::UpdateContext* context, bool bossRule);
    void restart();

private:
    GenericZoog* m_cur = nullptr; // owned by the manager's lists
    size_t m_pos = 0;
};

// Shows the level-start screen, then brings the caged mimbles in one by
// one (a click, Space or Enter brings the rest at once) and the monsters
// spawner by spawner. Bomb and one-up cages belong to bonus levels: here
// they stay empty.
class SetupBoardState : public GameState {
public:
    explicit SetupBoardState(GameMgr* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;
    void onLeftButtonDown() override;

    int getPhase() const { return m_phase; }
    bool isSkipping() const { return m_skip; }

protected:
    // A boss that appears brings the boss's many letters; the retro start
    // keeps the retro manager's two.
    virtual bool usesBossLetterRule() const { return true; }
    void updateMimbles(engine::UpdateContext* context);
    void updateMonsters(engine::UpdateContext* context);

    // The next cage from the position on that makes a follower here.
    size_t nextOrdinaryCage(size_t from) const;

    int m_phase;
    MonsterParade m_parade;
    FollowMimble* m_curFollower; // owned by the manager's lists
    size_t m_cagePos;
    bool m_skip;
    bool m_allSpawned;
};

// The retro mode's start: every mimble of the level at once, then the
// monsters spawner by spawner. The bonus level-start screen stays as it is.
// Bomb and one-up cages stay empty here too: they follow the bonus rules.
class SetupRetroState : public SetupBoardState {
public:
    using SetupBoardState::SetupBoardState;
    void enter() override;

protected:
    bool usesBossLetterRule() const override { return false; }
};

// The hero appears at the player spawner: the first time in a level it
// is made and the count-in follows; after a lost life it is invincible
// for a while and play goes on at once.
class SpawnPlayerState : public GameState {
public:
    explicit SpawnPlayerState(GameMgr* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;

    bool isFirstSpawn() const { return m_firstSpawn; }

private:
    bool m_firstSpawn;
};

// "READY", "SET", "GO!" over 1.5 s; monsters stay paused.
class PrePlayState : public GameState {
public:
    explicit PrePlayState(GameMgr* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;

    float getTimeLeft() const { return m_timeLeft; }

private:
    float m_timeLeft;
};

// The play frame of a normal level.
class PlayState : public GameState, public sigslot::HasSlots {
public:
    explicit PlayState(GameMgr* mgr);
    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;
    void onLeftButtonDown() override;
    // The level is won.
    virtual void onAllMimblesFreed();

protected:
    void playFrame(engine::UpdateContext* context);
    void steerByMouse(float dt);
};

// A bonus level's play frame, under its countdown.
class PlayStateBonus : public PlayState {
public:
    explicit PlayStateBonus(GameMgr* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onBombFreed() override;
};

// A life is lost; the next state follows the hero's death animation.
class KillHeroState : public GameState {
public:
    KillHeroState(GameMgr* mgr, bool killedByMonster);
    void enter() override;
    void update(engine::UpdateContext* context) override;

    bool isKilledByMonster() const { return m_killedByMonster; }

private:
    bool m_killedByMonster;
};

// "GAME OVER!": reports the lost game; "gameContinue" plays on with 5000
// points less.
class GameOverState : public GameState {
public:
    explicit GameOverState(GameMgr* mgr);
    ~GameOverState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    bool acceptsGameKeys() const override { return false; }

    BurstingStringFx* getTitle() const { return m_title.get(); }
    bool hasBurst() const { return m_burst; }

private:
    RefPtr<BurstingStringFx> m_title;
    bool m_burst;
    float m_timeLeft;
    bool m_reported;
};

// The boss's death before the level counts as won: the screen shakes, the
// other monsters are blasted and stand still, and only monsters and shots
// move until the boss is defeated. A boss that cannot end that way (it is
// not dying, or has left the level) does not hold the level up.
class GMZDeathState : public GameState {
public:
    GMZDeathState(GrandMasterZoog* boss, GameMgr* mgr);
    ~GMZDeathState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;

    GrandMasterZoog* getBoss() const { return m_boss.get(); }

private:
    RefPtr<GrandMasterZoog> m_boss;
};

// "ALL CLEAR!": rates and reports the won level once.
class LevelClearState : public GameState {
public:
    explicit LevelClearState(GameMgr* mgr);
    ~LevelClearState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    bool acceptsGameKeys() const override { return false; }

    BurstingStringFx* getTitle() const { return m_title.get(); }
    bool hasBurst() const { return m_burst; }

private:
    RefPtr<BurstingStringFx> m_title;
    float m_timeLeft;
    bool m_burst;
    bool m_reported;
};

// "SORRY!": the bonus level's specials go off one by one, then the lost
// level is reported once.
class BonusFailedState : public GameState {
public:
    explicit BonusFailedState(GameMgr* mgr);
    ~BonusFailedState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    bool acceptsGameKeys() const override { return false; }

    int getPhase() const { return m_phase; }

private:
    int m_phase;
    RefPtr<BurstingStringFx> m_title;
    float m_timeLeft;
    bool m_burst;
    bool m_reported;
};

} // namespace LevelStates
