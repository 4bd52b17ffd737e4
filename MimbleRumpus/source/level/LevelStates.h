#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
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
    bool steers() const override { return false; }
};

// Brings a level's caged mimbles out of their cages one by one; a click,
// Space or Enter brings the rest at once.
class CageSpawnState : public GameState {
public:
    using GameState::GameState;
    void onKeyDown(int key) override;
    void onLeftButtonDown() override;

    bool isSkipping() const { return m_skip; }

protected:
    // None out yet, from the first cage, one by one.
    void restartCages();
    // One frame of the follower coming out (of every follower while they
    // come out at once), and past its cage once it is out; false, doing
    // nothing, when none is coming out.
    bool updateComingOut(engine::UpdateContext* context);

    FollowMimble* m_curFollower = nullptr; // owned by the manager's lists
    size_t m_cagePos = 0;
    bool m_skip = false;
    // Brought out at once: the position is past the last cage already.
    bool m_allSpawned = false;
};

// Brings the level's monsters out spawner by spawner, each made by its
// manifest class and updated alone until it has appeared. A spawner whose
// class makes no monster is reported and passed over.
class MonsterParade {
public:
    // One frame of it; true, changing nothing, once every spawner has had
    // its turn. With the boss rule, a boss that has appeared lets the level
    // place its many bonus letters.
    bool step(LevelFlow* mgr, engine::UpdateContext* context, bool bossRule);
    void restart();

private:
    GenericZoog* m_cur = nullptr; // owned by the manager's lists
    size_t m_pos = 0;
};

// Shows the level-start screen, then brings the caged mimbles in one by
// one and the monsters spawner by spawner. Bomb and one-up cages belong to
// bonus levels: here they stay empty.
class SetupBoardState : public CageSpawnState {
public:
    explicit SetupBoardState(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;

    int getPhase() const { return m_phase; }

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
    explicit SpawnPlayerState(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;

    bool isFirstSpawn() const { return m_firstSpawn; }

private:
    bool m_firstSpawn;
};

// "READY", "SET", "GO!" over 1.5 s; monsters stay paused.
class PrePlayState : public GameState {
public:
    explicit PrePlayState(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;

    float getTimeLeft() const { return m_timeLeft; }

private:
    float m_timeLeft;
};

// The play frame of a normal level.
class PlayState : public GameState, public sigslot::HasSlots {
public:
    explicit PlayState(LevelFlow* mgr);
    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    // Space, as a click, uses the hero's ability.
    void onKeyDown(int key) override;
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
    explicit PlayStateBonus(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onBombFreed() override;
};

// A life is lost; the next state follows the hero's death animation.
class KillHeroState : public GameState {
public:
    KillHeroState(LevelFlow* mgr, bool killedByMonster);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool steers() const override { return false; }

    bool isKilledByMonster() const { return m_killedByMonster; }

private:
    bool m_killedByMonster;
};

// The level's three ends: a big title bursts, and 2 s later the end is
// reported to the application, once. An interrupted level bursts the title
// at once. They take no game keys and steer nothing.
class LevelEndState : public GameState {
public:
    explicit LevelEndState(LevelFlow* mgr);
    ~LevelEndState() override;
    void onEvent(const std::string& event) override;
    bool acceptsGameKeys() const override { return false; }
    bool steers() const override { return false; }

    BurstingStringFx* getTitle() const { return m_title.get(); }
    bool hasBurst() const { return m_burst; }

protected:
    // A lost level: the notice to the application, the sound, the end of a
    // running fall-in, and the title over the stopped monsters.
    void showLoss(const std::string& text, float letterDelay, float spacing, int layer,
        const engine::Vector2<float>& position);
    // The title of the level's end, on a layer of the screen.
    void makeTitle(const std::string& text, float letterDelay, float spacing, int layer,
        const engine::Vector2<float>& position);
    // The title bursts; the report is due 2 s later.
    void burstTitle();
    // The end's event to the application, the first time only.
    void report(const std::string& event);

    RefPtr<BurstingStringFx> m_title;
    float m_timeLeft = 0.0f;
    bool m_burst = false;
    bool m_reported = false;
};

// "GAME OVER!": reports the lost game; "gameContinue" plays on with 5000
// points less.
class GameOverState : public LevelEndState {
public:
    using LevelEndState::LevelEndState;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
};

// The boss's death before the level counts as won: the screen shakes, the
// other monsters are blasted and stand still, and only monsters and shots
// move until the boss is defeated. A boss that cannot end that way (it is
// not dying, or has left the level) does not hold the level up.
class GMZDeathState : public GameState {
public:
    GMZDeathState(GrandMasterZoog* boss, LevelFlow* mgr);
    ~GMZDeathState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool steers() const override { return false; }

    GrandMasterZoog* getBoss() const { return m_boss.get(); }

private:
    RefPtr<GrandMasterZoog> m_boss;
};

// "ALL CLEAR!": rates and reports the won level once.
class LevelClearState : public LevelEndState {
public:
    using LevelEndState::LevelEndState;
    void enter() override;
    void update(engine::UpdateContext* context) override;
};

// "SORRY!": the bonus level's specials go off one by one, then the lost
// level is reported once.
class BonusFailedState : public LevelEndState {
public:
    using LevelEndState::LevelEndState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

    int getPhase() const { return m_phase; }

private:
    int m_phase = 0;
};

} // namespace LevelStates
