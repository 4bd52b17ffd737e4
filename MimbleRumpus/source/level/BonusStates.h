#pragma once

#include "level/GameState.h"
#include "level/LevelStates.h"

#include <cstddef>

namespace engine {
struct UpdateContext;
}

class FollowMimble;

// The start of a bonus level: the banner fades in and the time limit pops
// up, the caged mimbles appear, the number flies to the HUD, the bombs and
// one-ups appear, the monsters come out, and the caged mimbles are shuffled
// in five rounds of swaps before the hero spawns. The countdown runs only in
// play.
namespace LevelStates {

// The banner and the big number, for 1.5 s.
class SetupBonusState : public GameState {
public:
    static constexpr float kShowTime = 1.5f;

    explicit SetupBonusState(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool steers() const override { return false; }

    float getTimeLeft() const { return m_timeLeft; }

private:
    float m_timeLeft;
};

// The ordinary caged mimbles, one by one; then the banner fades and the
// number flies to the HUD.
class SpawnBonusCages : public CageSpawnState {
public:
    using CageSpawnState::CageSpawnState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    FollowMimble* makeFollower(size_t index, float spawnDelay);
};

// Once the number has landed, the bombs and the one-ups, one by one; they
// are never skipped.
class SpawnBonusBombs : public GameState {
public:
    explicit SpawnBonusBombs(LevelFlow* mgr);
    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;

private:
    FollowMimble* m_curSpecial; // owned by the manager's lists
    size_t m_cagePos;
};

// The monsters, spawner by spawner.
class SpawnBonusMonsters : public GameState {
public:
    explicit SpawnBonusMonsters(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    MonsterParade m_parade;
};

// Five rounds of swaps: the first 0.5 s after the monsters are out, each
// further one 0.6 s after the slides of the last have ended; the hero
// spawns once the fifth round's slides have ended.
class SwapBonusMimbles : public GameState {
public:
    static constexpr int kRounds = 5;

    explicit SwapBonusMimbles(LevelFlow* mgr);
    void enter() override;
    void update(engine::UpdateContext* context) override;

    int getRoundsLeft() const { return m_roundsLeft; }
    bool isWaiting() const { return m_phase == PHASE_WAITING; }

private:
    enum { PHASE_SWAPPING = 0, PHASE_WAITING = 1 };

    int m_roundsLeft;
    float m_timeLeft;
    int m_phase;
};

} // namespace LevelStates
