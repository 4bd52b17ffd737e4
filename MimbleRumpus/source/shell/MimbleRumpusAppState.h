#pragma once

#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"

class MimbleRumpusApp;
class ShellScreens;

// What every top-level state of the application shares. A state is owned by
// the application's state manager once handed to it; the application
// outlives all of them. States reach the application through its public
// operations only, and the screens they show through its screens holder.
class MimbleRumpusAppState : public AbstractState<MimbleRumpusApp> {
public:
    explicit MimbleRumpusAppState(MimbleRumpusApp* app);
    // Only the gameplay state answers true.
    virtual bool isGameplay() { return false; }
    virtual void onKeyDown(int) { }
    virtual void onKeyUp(int) { }
    virtual void onLeftButtonDown(const engine::Vector2<int>&) { }
    virtual void onLeftButtonUp(const engine::Vector2<int>&) { }
    virtual void onRightButtonDown(const engine::Vector2<int>&) { }

protected:
    MimbleRumpusApp* m_app; // the owner of the state manager
    ShellScreens& m_screens; // the application's
};
