#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

#include <vector>

class MimbleBase;

// Sorts the colours of the hero's tail: while the manager holds play in its
// auto-sort state, an effect hops from the hero down the tail, one link every
// 0.15 s, and deals the tail's colours out again highest value first, so that
// equal colours end up together.
class AutoSort : public Powerup {
public:
    static constexpr float kCollisionRadius = 14.0f;
    static constexpr float kHopTime = 0.15f;

    class AutoSortState : public AbstractState<AutoSort> {
    public:
        explicit AutoSortState(AutoSort* owner)
            : m_owner(owner)
        {
        }
        void update(engine::UpdateContext* context) override = 0;
        virtual void onPickup(HeroMimble* hero) = 0;

    protected:
        AutoSort* m_owner; // the pickup holds its states
    };

    // Lies on the board until the hero touches it.
    class WaitingState : public AutoSortState {
    public:
        using AutoSortState::AutoSortState;
        void update(engine::UpdateContext*) override { }
        // Asks the manager for its auto-sort state; refused, the pickup keeps
        // waiting for the next touch.
        void onPickup(HeroMimble* hero) override;
    };

    // The effect travels down the tail recolouring each link it reaches.
    class SortState : public AutoSortState {
    public:
        SortState(AutoSort* owner, HeroMimble* hero);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

        int getDoneCount() const { return m_doneCount; }
        int getTotalCount() const { return m_totalCount; }
        MimbleBase* getCurrentLink() const { return m_currentLink.get(); }
        engine::Container* getSortEffect() const { return m_sortFx.get(); }

    private:
        void nextHop();

        std::vector<int> m_colors;
        HeroMimble* m_hero; // the manager holds the hero for the whole level
        int m_doneCount;
        int m_totalCount;
        RefPtr<engine::Container> m_sortFx;
        TimedInterpolator<engine::Vector2<float>> m_hop;
        RefPtr<MimbleBase> m_currentLink;
    };

    explicit AutoSort(Level* owner);
    ~AutoSort() override;

    GAME_OBJ_KIND(AutoSort)
    // The current state's update; the manager's auto-sort state calls it
    // once a frame while the sort runs.
    void update(engine::UpdateContext* context) override;
    void writeXml(XMLWriter* writer) override;
    // Waits for a touch from now on.
    void setGameMgr(Level* gameMgr) override;
    void onPickup(HeroMimble* hero) override;

    // The sort has passed the last link.
    virtual bool isDone();

    AutoSortState* getState() { return m_stateMgr.getCurrentState(); }

private:
    // The editor's: image "autoSort" on the sort layer. Play's: the same,
    // faded near foreground characters.
    void buildDisplay(GameScreen* screen, bool game) override;

    AbstractStateMgr<AutoSortState> m_stateMgr;
    bool m_done;
};
