#pragma once

#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"

class LevelFlow;

namespace LevelStates {

// The base of every state of a running level (LevelStates, PickupStates).
// The level holds its states, so a state keeps only a plain pointer back to
// it; a state sees the level through its face, LevelFlow.
class GameState : public AbstractState<LevelFlow> {
public:
    explicit GameState(LevelFlow* mgr)
        : m_mgr(mgr)
    {
    }

    virtual void onBombFreed() { }
    // The arrow keys steer the hero in every state that steers.
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);
    virtual void onLeftButtonDown() { }
    virtual void onLeftButtonUp() { }
    virtual void onRightButtonDown() { }
    // Escape and P pause the game only in states that take game keys.
    virtual bool acceptsGameKeys() const { return true; }
    // False where the hero is not steered: the arrow keys do nothing there,
    // not even on release.
    virtual bool steers() const { return true; }

    LevelFlow* getMgr() const { return m_mgr; }

protected:
    LevelFlow* m_mgr;
};

// The level's state machine. Deaths, traps, pickup phases and a freed bonus
// bomb change state through the guarded change, which allows one such change
// per manager frame.
class GameMgrStateMgr : public AbstractStateMgr<GameState> {
public:
    using AbstractStateMgr<GameState>::changeState;

    // False, changing nothing, when a guarded change was made in this frame
    // already.
    bool changeStateGuarded(GameState* state);
    bool isGuardedChangeMade() const { return m_guardedChange; }
    // At the start of every manager frame.
    void clearGuard() { m_guardedChange = false; }

private:
    bool m_guardedChange = false;
};

} // namespace LevelStates
