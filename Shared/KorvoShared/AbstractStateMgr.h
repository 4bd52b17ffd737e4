#pragma once

#include "KorvoShared/AbstractState.h"
#include "KorvoShared/StateMgr.h"

// A state manager that switches only to states of type T.
template <class T> class AbstractStateMgr : public StateMgr {
public:
    // A typed manager is never changed through the untyped entry (nor through
    // setState, which calls it): a programming error, refused and reported.
    bool changeState(State* state) override
    {
        return refuse(state, "a typed manager takes only states of its own type");
    }

    virtual bool changeState(T* state) { return switchTo(state); }

    // Null before the first change.
    virtual T* getCurrentState() { return static_cast<T*>(currentState()); }
};
