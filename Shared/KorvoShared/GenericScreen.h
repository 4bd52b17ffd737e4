#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"
#include "KorvoShared/ILayoutActionListener.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/Transition.h"

#include <cstdint>
#include <string>

using ScreenTransState = int32_t;
enum : int32_t {
    SCREEN_NEW = 0, // never shown or hidden
    SCREEN_HIDDEN = 1, // the out transition has finished
    SCREEN_SHOW_DELAY = 2, // waiting before the in transition
    SCREEN_SHOWING = 3, // the in transition runs
    SCREEN_SHOWN = 4, // arrived; input enabled
    SCREEN_HIDE_DELAY = 5, // waiting before the out transition
    SCREEN_HIDING = 6, // the out transition runs
};

// The base of every screen: a layout that is its own listener and re-emits
// each action on m_actionSignal, with an in and an out transition run by a
// small state machine. Input is off from show or hide until the in
// transition has finished.
class GenericScreen : public ScreenLayout, public ILayoutActionListener {
public:
    GenericScreen();
    ~GenericScreen() override;

    // The transition machine, then the container's update (which advances
    // the attached transition in the same frame).
    void update(engine::UpdateContext* context) override;

    // Both required; one object may serve both ways. Puts the screen at the
    // start of its in transition.
    virtual void setTransitions(Transition* in, Transition* out);
    virtual void setTransitionDelay(float seconds);
    // Attaches the in transition at progress 0 and disables input; the state
    // stays as it is.
    virtual void beginIn();
    virtual void show();
    // Nothing once hidden; otherwise runs the out transition from the
    // fully-in look after the delay.
    virtual void hide();
    virtual bool isIdle();
    void onLayoutAction(std::string action) override;

    ScreenTransState getTransState() const { return m_transState; }
    float getTransitionDelay() const { return m_transDelay; }

    sigslot::signal1<const std::string&> m_actionSignal;

private:
    ScreenTransState m_transState;
    RefPtr<Transition> m_outTrans;
    RefPtr<Transition> m_inTrans;
    float m_transDelay;
    float m_delayTimer;
};
