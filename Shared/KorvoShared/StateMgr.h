#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/State.h"

#include <string>

namespace engine {
struct UpdateContext;
}

// Holds the current state of a state machine (one reference), switches to
// another and forwards updates and named events to the current one.
//
// A state may change its manager's state from enter, update or onEvent; the
// change runs completely (old exit, new enter) before the call returns. The
// manager holds the state it calls for the length of update and onEvent, so
// a state that changes state there is left but not destroyed until it
// returns.
//
// Misuse that has a safe answer (a null state, a change from inside exit, the
// untyped change of a typed manager) is refused with an error report in every
// build, not asserted: the refusal is the behaviour.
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
    // Reports a refused change; a new state nobody holds is freed.
    static bool refuse(State* state, const char* why);
    State* currentState() const { return m_currentState.get(); }

private:
    RefPtr<State> m_currentState;
    // True while the old state's exit runs: a change from there would exit
    // that state a second time.
    bool m_exiting;
};
