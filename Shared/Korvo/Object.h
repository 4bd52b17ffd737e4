#pragma once

#include "Korvo/Interface.h"

#include <atomic>
#include <cstdint>

namespace engine {

// An intrusive reference count. A new object starts at 0; the release that
// brings the count to 0 or below deletes it. The count belongs to the object:
// copies start at 0 and assignment leaves the target's count alone.
class Object : public virtual Interface {
public:
    Object()
        : m_refCount(0)
    {
    }
    Object(const Object&)
        : Interface()
        , m_refCount(0)
    {
    }
    Object& operator=(const Object&) { return *this; }

    int addRef() override;
    int release() override;
    int getRefCount() override;

    virtual ~Object();

private:
    std::atomic<int32_t> m_refCount;
};

} // namespace engine
