#pragma once

#include "Korvo/Interface.h"

namespace engine {

class Component;
struct UpdateContext;

// Animates a component: called on every update of each component that holds
// it, in the order the component holds its modifiers.
class Modifier : public virtual Interface {
public:
    virtual void modify(UpdateContext* context, Component* component) = 0;

protected:
    ~Modifier() = default;
};

} // namespace engine
