#pragma once

#include "Korvo/Object.h"

#include <string>

namespace engine {
struct UpdateContext;
}

// One state of a state machine. The hooks do nothing here; concrete states
// override what they need.
class State : public engine::Object {
public:
    // Called once when the state has become current.
    virtual void enter();
    // Called once before the state stops being current. Must not change the
    // manager's state (such a change is refused).
    virtual void exit();
    // Once per update of the owning manager.
    virtual void update(engine::UpdateContext* context);
    // A named event such as "blur" or a screen's action string.
    virtual void onEvent(const std::string& name);
};
