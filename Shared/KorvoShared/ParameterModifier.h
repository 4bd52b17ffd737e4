#pragma once

#include "Korvo/Interface.h"

namespace engine {
class Component;
}

// Sets one property of a component from a value that depends on time.
class ParameterModifier : public virtual engine::Interface {
public:
    virtual void modify(float time, engine::Component* target) = 0;

protected:
    ~ParameterModifier() = default;
};
