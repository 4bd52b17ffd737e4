#pragma once

namespace engine {

// The counting root of every shared object. Interfaces derive from it
// virtually, so an object that implements several of them still has one count.
class Interface {
public:
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual int getRefCount() = 0;

protected:
    // Objects are destroyed through their own virtual destructor, never
    // through this root.
    ~Interface() = default;
};

} // namespace engine
