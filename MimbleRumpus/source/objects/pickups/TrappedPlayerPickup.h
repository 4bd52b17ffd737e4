#pragma once

#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

// The bubble that holds the hero after a monster's bubble trapped it: it
// bobs where the hero was caught for the rest of the level. Touched by the
// (respawned) hero, it gives a free life and the rescued hero flies to its
// portrait on the HUD.
class TrappedPlayerPickup : public Powerup {
public:
    static constexpr float kCollisionSide = 10.0f;
    static constexpr float kFlightTime = 1.0f;

    class TrappedPlayerPickupState : public AbstractState<TrappedPlayerPickup> {
    public:
        explicit TrappedPlayerPickupState(TrappedPlayerPickup* bubble)
            : m_bubble(bubble)
        {
        }
        virtual void onPickup(HeroMimble* hero) = 0;

    protected:
        TrappedPlayerPickup* m_bubble; // the bubble holds its states
    };

    // Bobs in place, with no life limit.
    class Active : public TrappedPlayerPickupState {
    public:
        using TrappedPlayerPickupState::TrappedPlayerPickupState;
        void enter() override;
        // The free life, then the flight.
        void onPickup(HeroMimble* hero) override;
    };

    // The hero alone flies to the HUD, shrinking.
    class Accepted : public TrappedPlayerPickupState {
    public:
        using TrappedPlayerPickupState::TrappedPlayerPickupState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

    private:
        TimedInterpolator<engine::Vector2<float>> m_flight;
        TimedInterpolator<float> m_scale;
    };

    explicit TrappedPlayerPickup(Level* owner);
    ~TrappedPlayerPickup() override;

    GAME_OBJ_KIND(TrappedPlayerPickup)
    void update(engine::UpdateContext* context) override;
    // The chosen hero facing south inside a cage bubble, hidden, on layer 7.
    void attachGameDisplay(GameScreen* screen) override;
    // Never shown in the editor, nor written to a level.
    void attachEditorDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override { }
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // Hidden until spawned.
    void setGameMgr(Level* gameMgr) override;
    void onPickup(HeroMimble* hero) override;

    // Moves the display and the collision square.
    virtual void setPosition(const engine::Vector2<float>& position);
    // Shows the bubble on the cell, floating.
    virtual void spawnAt(const engine::Vector2<int>& cell);

    engine::Image* getBubbleImage() const { return m_bubbleImage.get(); }
    TrappedPlayerPickupState* getState() { return m_stateMgr.getCurrentState(); }

private:
    RefPtr<engine::Image> m_bubbleImage;
    AbstractStateMgr<TrappedPlayerPickupState> m_stateMgr;
};
