#pragma once

#include "Korvo/Interface.h"

#include <cstdint>

namespace engine {

// A body that a thread runs. An object that is both an Object and a Runnable
// has one reference count.
class Runnable : public virtual Interface {
public:
    virtual int32_t run() = 0;

protected:
    ~Runnable() = default;
};

} // namespace engine
