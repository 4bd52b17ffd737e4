#pragma once

#include <cstddef>
#include <utility>

// Holds one reference to a counted object (anything with addRef/release).
// The new reference is taken before the old one is dropped, so assigning the
// object already held never deletes it.
template <class T> class RefPtr {
public:
    RefPtr()
        : m_ptr(nullptr)
    {
    }
    RefPtr(std::nullptr_t)
        : m_ptr(nullptr)
    {
    }
    RefPtr(T* p)
        : m_ptr(p)
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    RefPtr(const RefPtr& other)
        : RefPtr(other.m_ptr)
    {
    }
    template <class U>
    RefPtr(const RefPtr<U>& other)
        : RefPtr(other.get())
    {
    }
    RefPtr(RefPtr&& other) noexcept
        : m_ptr(other.m_ptr)
    {
        other.m_ptr = nullptr;
    }
    ~RefPtr()
    {
        if (m_ptr)
            m_ptr->release();
    }

    RefPtr& operator=(T* p)
    {
        if (p)
            p->addRef();
        T* old = m_ptr;
        m_ptr = p;
        if (old)
            old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.m_ptr; }
    template <class U> RefPtr& operator=(const RefPtr<U>& other) { return *this = other.get(); }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = m_ptr;
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    T* get() const { return m_ptr; }
    operator T*() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }

private:
    T* m_ptr;
};
