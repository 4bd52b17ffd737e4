#pragma once

#include "Korvo/RefPtr.h"
#include "level/GameState.h"
#include "model/GameDefs.h"

namespace engine {
struct UpdateContext;
}

class AutoSort;
class InOutFx;

// The pickup states: play stands still (only the followers move) while a
// pickup's effect runs under its big title; then play goes on.
namespace PickupStates {

using LevelStates::GameState;

// Breaks open, one every 0.2 s from the far end of the board towards the
// hero, the cages of the caged followers of one colour that can reach
// the tail's end; done once the last of them has broken out.
class MimblePopState : public GameState {
public:
    MimblePopState(LevelFlow* mgr, MimbleColor color);
    ~MimblePopState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;

    MimbleColor getColor() const { return m_color; }
    InOutFx* getTitle() const { return m_title.get(); }

private:
    MimbleColor m_color;
    float m_popTimer;
    RefPtr<InOutFx> m_title;
};

// The title of the fall-in, over one second; the phase itself runs on
// in the play frame.
class FallInState : public GameState {
public:
    explicit FallInState(LevelFlow* mgr);
    ~FallInState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;

    float getTimeLeft() const { return m_timeLeft; }
    InOutFx* getTitle() const { return m_title.get(); }

private:
    float m_timeLeft;
    RefPtr<InOutFx> m_title;
};

// The auto-sort pickup recolours the tail link by link.
class AutoSortState : public GameState {
public:
    AutoSortState(LevelFlow* mgr, AutoSort* pickup);
    ~AutoSortState() override;
    void enter() override;
    void update(engine::UpdateContext* context) override;

    InOutFx* getTitle() const { return m_title.get(); }

private:
    RefPtr<AutoSort> m_pickup;
    RefPtr<InOutFx> m_title;
};

} // namespace PickupStates
