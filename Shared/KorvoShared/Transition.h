#pragma once

#include "Korvo/Modifier.h"
#include "Korvo/Object.h"

#include <cstdint>

namespace engine {
class Component;
}

enum {
    TRANSITION_FORWARD = 0, // progress rises to 1
    TRANSITION_BACKWARD = 1, // progress falls to 0
};

// Moves one component between two looks over a fixed time: the progress runs
// from 0 to 1 (forward) or from 1 to 0 (backward) and a derived class shows
// it on the target. Attached to a component's modifiers, the component's
// update advances it by the frame's time step.
//
// Idle (done) until started; running until the progress reaches the end of
// its direction. While running, forward progress = 1 - remaining / duration
// and backward progress = remaining / duration.
class Transition : public engine::Modifier, public engine::Object {
public:
    // duration in seconds, above 0. A new transition is idle, forward, at
    // progress 0 and has no target.
    explicit Transition(float duration);

    // Advances the running sweep by the context's time step; the component
    // argument is ignored (the transition works on its target).
    void modify(engine::UpdateContext* context, engine::Component* component) override;
    // Not referenced: whoever attaches the transition keeps the target alive.
    virtual void setTarget(engine::Component* target);
    // Shows the progress (clamped to 0..1) at once. A running sweep goes on
    // from there and ends if it is at its end; an idle transition stays idle.
    virtual void setProgress(float progress);
    // Idle: a whole sweep in that direction. Running the other way: turns back
    // where it stands. Running the same way: nothing.
    virtual void start(int32_t direction);
    virtual bool isDone();
    // Shows m_progress on the target.
    virtual void apply() = 0;

protected:
    // The time the running direction still needs from the current progress.
    float remainingFromProgress() const;

    engine::Component* m_target;
    int32_t m_direction;
    float m_progress;
    float m_duration;
    float m_remaining;
    bool m_done;
};
