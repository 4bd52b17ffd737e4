#pragma once

#include <cstddef>

namespace engine {

// A cursor of a walk over an indexed list whose entries the walked code may
// insert or erase. The list's owner links its running walks (they nest, so
// they form a stack) and reports every change; each walk then keeps its
// position on the same entries. A walk covers the indexes it has still to
// visit: [next, size) walking forward, [0, next) walking backward; one rule
// serves both.
class ListWalk {
public:
    ListWalk(ListWalk*& head, size_t start)
        : next(start)
        , m_head(head)
        , m_outer(head)
    {
        head = this;
    }
    ~ListWalk() { m_head = m_outer; }

    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    // The entry at index has left the list.
    static void erased(ListWalk* head, size_t index)
    {
        for (ListWalk* w = head; w; w = w->m_outer) {
            if (index < w->next)
                --w->next;
        }
    }

    // An entry was inserted at index.
    static void inserted(ListWalk* head, size_t index)
    {
        for (ListWalk* w = head; w; w = w->m_outer) {
            if (index < w->next)
                ++w->next;
        }
    }

    // The list was emptied.
    static void cleared(ListWalk* head)
    {
        for (ListWalk* w = head; w; w = w->m_outer)
            w->next = 0;
    }

    size_t next;

private:
    ListWalk*& m_head;
    ListWalk* m_outer;
};

} // namespace engine
