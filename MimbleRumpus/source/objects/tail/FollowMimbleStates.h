#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"
#include "KorvoShared/AbstractState.h"
#include "model/TimedInterpolator.h"

#include <string>

namespace engine {
struct UpdateContext;
}
class FollowMimble;
class HeroMimble;
class MoveHelperPathFinder;
class MoveHelperWander;
class ParticleSystem;
class WarpHole;
class ZoogBomb;

// The states of a following mimble. The mimble holds its current state (and
// its pre-built spawn and cage states); a state keeps a plain pointer back.
namespace FollowMimbleStates {

class FollowMimbleState : public AbstractState<FollowMimble> {
public:
    explicit FollowMimbleState(FollowMimble* owner)
        : m_owner(owner)
    {
    }

    virtual std::string getName() const { return "un-named state"; }
    virtual bool canBreakFree() { return false; }
    virtual void touchedByHero(HeroMimble*) { }
    virtual void touchedByOther(HeroMimble*) { }
    virtual void move(engine::UpdateContext*) { }
    virtual void bombBlasted(ZoogBomb*) { }
    virtual bool requestFree(float, int, int) { return false; }
    virtual bool retroFree(int) { return false; }
    virtual void recage() { }
    virtual void warp(WarpHole*, WarpHole*) { }
    virtual bool isBreakingFree() { return false; }

    FollowMimble* getOwner() const { return m_owner; }

protected:
    FollowMimble* m_owner;
};

// Pops in over the last 0.15 s of the spawn delay, then the cage.
class SpawnState : public FollowMimbleState {
public:
    using FollowMimbleState::FollowMimbleState;
    std::string getName() const override { return "spawn state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;

    float getTimeLeft() const { return m_timeLeft; }

private:
    float m_timeLeft = 0.0f;
};

// Waits in its bubble, blinking now and then. The hero may break it out
// once it has been more than 0.9 cell away from it.
class CageState : public FollowMimbleState {
public:
    using FollowMimbleState::FollowMimbleState;
    std::string getName() const override { return "cage state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool canBreakFree() override { return m_breakable; }
    void touchedByHero(HeroMimble* hero) override;
    void touchedByOther(HeroMimble* hero) override;
    bool retroFree(int combo) override;

    float getTimeLeft() const { return m_timeLeft; }
    int getBlinkCount() const { return m_blinkCount; }

private:
    float m_timeLeft = 0.0f;
    int m_blinkCount = 0;
    bool m_breakable = false;
    bool m_eyesClosed = false;
};

// The bubble bursts: the mimble shrinks out of its caged look and grows into
// its free one, then joins the tail (freed by the hero), chases it (freed by
// a pickup), wanders (blasted meanwhile) or goes back into a cage.
class BreakFreeState : public FollowMimbleState {
public:
    BreakFreeState(FollowMimble* owner, HeroMimble* hero, bool freedByHero);
    std::string getName() const override { return "breakfree state"; }
    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void bombBlasted(ZoogBomb* bomb) override;
    void recage() override;
    bool isBreakingFree() override;

private:
    float m_timeLeft = 0.0f;
    bool m_growing = false;
    HeroMimble* m_hero; // the hero outlives the moment of breaking free
    bool m_freedByHero;
    bool m_recaged = false;
    bool m_blasted = false;
};

// Just joined the tail: waits where it stands until the tail comes by.
class TailWaitState : public FollowMimbleState {
public:
    using FollowMimbleState::FollowMimbleState;
    std::string getName() const override { return "tailwait state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void bombBlasted(ZoogBomb* bomb) override;
    bool requestFree(float delay, int indexInRun, int runLength) override;
    void recage() override;
};

// Walks along the trail of the link in front.
class FollowState : public FollowMimbleState {
public:
    FollowState(FollowMimble* owner, bool fromTailWait);
    std::string getName() const override { return "follow state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void bombBlasted(ZoogBomb* bomb) override;
    bool requestFree(float delay, int indexInRun, int runLength) override;
    void recage() override;
    void warp(WarpHole* entry, WarpHole* exit) override;

    bool isFromTailWait() const { return m_fromTailWait; }

private:
    bool m_fromTailWait;
};

// Freed at a home: effect and chimes, then it shrinks away and is done.
class FreeState : public FollowMimbleState {
public:
    FreeState(FollowMimble* owner, float delay, int indexInRun, int runLength);
    ~FreeState() override;
    std::string getName() const override { return "free state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;

    bool isStarted() const { return m_started; }
    float getFadeTimeLeft() const { return m_fadeTimeLeft; }

private:
    void start();

    float m_fadeTimeLeft = 0.0f;
    float m_delay;
    int m_indexInRun;
    int m_runLength;
    bool m_started = false;
    RefPtr<ParticleSystem> m_freeFx;
};

// Freed on the spot in retro mode: gone at once, done when its effect is.
class RetroFreeState : public FollowMimbleState {
public:
    explicit RetroFreeState(FollowMimble* owner);
    ~RetroFreeState() override;
    std::string getName() const override { return "retro free state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    RefPtr<ParticleSystem> m_freeFx;
};

// Follows the hero into a warp hole, waits hidden at the exit until the tail
// in front has moved on, and slides out.
class WarpState : public FollowMimbleState {
public:
    WarpState(FollowMimble* owner, WarpHole* entry, WarpHole* exit);
    ~WarpState() override;
    std::string getName() const override { return "warp state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void bombBlasted(ZoogBomb* bomb) override;
    bool requestFree(float delay, int indexInRun, int runLength) override;

    int getPhase() const { return m_phase; }

private:
    TimedInterpolator<float> m_shrink;
    TimedInterpolator<float> m_grow;
    TimedInterpolator<engine::Vector2<float>> m_slide;
    int m_phase = 0;
    RefPtr<WarpHole> m_entry;
    RefPtr<WarpHole> m_exit;
    engine::Vector2<float> m_exitPoint { 0.0f, 0.0f };
    engine::Vector2<float> m_emergePoint { 0.0f, 0.0f };
    bool m_reached = false;
    bool m_caughtUp = false;
};

// Thrown out of the tail by a blast: flies for a second to a free cell.
class BombBlastedState : public FollowMimbleState {
public:
    using FollowMimbleState::FollowMimbleState;
    std::string getName() const override { return "BombBlasted state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;

    const engine::Vector2<int>& getTargetCell() const { return m_targetCell; }

private:
    engine::Vector2<float> m_target { 0.0f, 0.0f };
    engine::Vector2<int> m_targetCell { 0, 0 };
    TimedInterpolator<engine::Vector2<float>> m_flight;
    TimedInterpolator<float> m_scale;
};

// Loose: walks the maze at random until the hero picks it up.
class WanderState : public FollowMimbleState {
public:
    explicit WanderState(FollowMimble* owner);
    ~WanderState() override;
    std::string getName() const override { return "wander state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;
    void touchedByHero(HeroMimble* hero) override;
    void recage() override;

    MoveHelperWander* getHelper() const;

private:
    RefPtr<MoveHelperWander> m_helper;
};

// Broken out without the hero: runs the shortest way to the end of the
// tail and joins it.
class ChaseTailState : public FollowMimbleState, public sigslot::HasSlots {
public:
    explicit ChaseTailState(FollowMimble* owner);
    ~ChaseTailState() override;
    std::string getName() const override { return "chase state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool isBreakingFree() override { return true; }
    void recage() override;
    virtual void onCellReached(const engine::Vector2<int>& cell);

    MoveHelperPathFinder* getHelper() const;

private:
    RefPtr<MoveHelperPathFinder> m_pathHelper;
};

// Slides to a neighbouring cell (bonus levels), then back into the cage.
class SwapState : public FollowMimbleState {
public:
    SwapState(FollowMimble* owner, const engine::Vector2<int>& target);
    std::string getName() const override { return "swap state"; }
    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;

private:
    engine::Vector2<int> m_target;
    TimedInterpolator<engine::Vector2<float>> m_slide;
};

} // namespace FollowMimbleStates
