#pragma once

#include "KorvoShared/AbstractState.h"
#include "KorvoShared/StateMgr.h"

#include <cassert>

// A state manager that switches only to states of type T.
template <class T>
class AbstractStateMgr : public StateMgr {
public:
    // A typed manager is never changed through the untyped entry (nor through
    // setState, which calls it): that is a programming error.
    bool changeState(State*) override
    {
        assert(false);
        return false;
    }

    virtual bool changeState(T* state) { return switchTo(state); }

    // Null before the first change.
    virtual T* getCurrentState() { return static_cast<T*>(currentState()); }
};
