#pragma once

#include "Korvo/Object.h"

#include <string>

namespace engine {
struct UpdateContext;
}

class State;

// Holds the current state of a state machine (one reference), switches to
// another and forwards updates and named events to the current one.
//
// A state may change its manager's state from enter, update or onEvent; the
// change runs completely before the call returns and may have destroyed the
// caller, which must then return without touching its own fields.
class StateMgr : public engine::Object {
public:
    StateMgr();
    // Releases the current state without calling its exit.
    ~StateMgr() override;

    StateMgr(const StateMgr&) = delete;
    StateMgr& operator=(const StateMgr&) = delete;

    // Exits and releases the current state, then enters state. Changing to the
    // current state exits and re-enters it. Answers true; false only for a
    // refused change (a null state, or a change asked for from inside exit).
    virtual bool changeState(State* state);
    // The same change, through the changeState slot.
    virtual bool setState(State* state);
    virtual void update(engine::UpdateContext* context);
    virtual void onEvent(const std::string& name);

protected:
    // The change itself, shared with the typed managers.
    bool switchTo(State* state);
    State* currentState() const { return m_currentState; }

private:
    State* m_currentState;
    // True while the old state's exit runs: a change from there would exit
    // that state a second time.
    bool m_exiting;
};
