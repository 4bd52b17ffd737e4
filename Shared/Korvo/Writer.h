#pragma once

#include "Korvo/Interface.h"

namespace engine {

// A sink of bytes. It has no count of its own: the object that implements it
// supplies one through the shared Interface.
class Writer : public virtual Interface {
public:
    // Ends the writer; false when anything written was lost.
    virtual bool close() = 0;
    // Writes count bytes; the number actually written.
    virtual int write(const void* buffer, int count) = 0;

protected:
    ~Writer() = default;
};

} // namespace engine
