#include "Korvo/Object.h"

namespace engine {

int Object::addRef()
{
    return m_refCount.fetch_add(1, std::memory_order_seq_cst) + 1;
}

int Object::release()
{
    const int32_t count = m_refCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (count <= 0)
        delete this;
    return count;
}

int Object::getRefCount()
{
    return m_refCount.load(std::memory_order_relaxed);
}

Object::~Object() = default;

} // namespace engine
