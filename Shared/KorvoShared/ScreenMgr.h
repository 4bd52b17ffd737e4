#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/GenericScreen.h"

#include <deque>

// Shows one screen at a time and swaps screens one swap at a time: the
// current screen leaves at once while the queued one enters after its own
// delay, and the next request is taken only once both are idle.
class ScreenMgr : public engine::Container {
public:
    ScreenMgr();
    ~ScreenMgr() override;

    std::string getClassName() const override;
    // The mouse only; the screens keep their own input state.
    void enableInput() override;
    void disableInput() override;
    void update(engine::UpdateContext* context) override;

    // A null screen asks for an empty manager. The delay applies to the
    // screen's entrance.
    void queueScreen(GenericScreen* screen, float delay);
    // True while a swap runs or requests wait.
    bool isBusy() const { return m_swapping || !m_queue.empty(); }
    // Without a new reference; null when none.
    GenericScreen* getCurrentScreen() const { return m_currentScreen.get(); }
    // Forgets every screen and request; hides nothing.
    void clear();

private:
    void finishSwap();

    RefPtr<GenericScreen> m_currentScreen;
    RefPtr<GenericScreen> m_nextScreen;
    std::deque<RefPtr<GenericScreen>> m_queue;
    bool m_swapping;
};
