#pragma once

#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

// A timed bonus thrown onto the board by an accepting chain counter: it flies
// to its cell swelling and settling, bobs there, blinks out the last seconds
// of its life and vanishes; touched first, it gives its points and flies up
// off the board. Never part of a level file.
class JewelPickup : public Powerup {
public:
    static constexpr float kCollisionSide = 10.0f;
    // Seconds per pixel of the flight in.
    static constexpr float kFlightTimePerPixel = 0.0025f;
    // The life actually lived is this many times the life time set.
    static constexpr float kLifeFactor = 1.8f;
    static constexpr float kFlashTime = 5.0f;
    static constexpr float kBlinkPeriod = 0.15f;

    class JewelPickupState : public AbstractState<JewelPickup> {
    public:
        explicit JewelPickupState(JewelPickup* jewel)
            : m_jewel(jewel)
        {
        }
        virtual void onPickup(HeroMimble* hero) = 0;

    protected:
        JewelPickup* m_jewel; // the jewel holds its states
    };

    // The flight from the counter to the jewel's cell.
    class Spawning : public JewelPickupState {
    public:
        Spawning(
            JewelPickup* jewel, const engine::Vector2<int>& fromCell, const engine::Vector2<int>& toCell);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

        float getDuration() const { return m_duration; }

    private:
        engine::Vector2<int> m_fromCell;
        engine::Vector2<int> m_toCell;
        engine::Vector2<float> m_fromPoint;
        engine::Vector2<float> m_toPoint;
        float m_distance;
        float m_timeLeft;
        float m_duration;
    };

    // Bobs on its cell while its life runs down.
    class Active : public JewelPickupState {
    public:
        using JewelPickupState::JewelPickupState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        // Gives the points and flies off.
        void onPickup(HeroMimble* hero) override;
    };

    // The last seconds of the life, blinking.
    class Flashing : public Active {
    public:
        using Active::Active;
        void enter() override;
        void update(engine::UpdateContext* context) override;

    private:
        float m_blinkTimer = 0.0f;
    };

    // Collected: rises ever faster off the top of the board.
    class Accepted : public JewelPickupState {
    public:
        using JewelPickupState::JewelPickupState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

    private:
        float m_speed = 0.0f;
    };

    explicit JewelPickup(Level* owner);
    ~JewelPickup() override;

    GAME_OBJ_KIND(JewelPickup)
    void update(engine::UpdateContext* context) override;
    // Hides the display until the jewel is launched.
    void setGameMgr(Level* gameMgr) override;
    void onPickup(HeroMimble* hero) override;

    // Moves the display and the collision square.
    virtual void setPosition(const engine::Vector2<float>& position);
    // Flies from one cell's centre to the other's; the game manager must be
    // set, for its grid.
    virtual void launch(const engine::Vector2<int>& fromCell, const engine::Vector2<int>& toCell);
    virtual void setPoints(int points);
    virtual void setLifeTime(float seconds);

    int getPoints() const { return m_points; }
    float getLifeTime() const { return m_lifeTime; }
    float getRemainingLife() const { return m_remainingLife; }
    JewelPickupState* getState() { return m_stateMgr.getCurrentState(); }

private:
    // The editor's: the base image, hidden, on layer 7. Play's: glow effect,
    // pulsing under-glow and the base image on layer 7.
    void buildDisplay(GameScreen* screen, bool game) override;

    int m_points;
    float m_lifeTime;
    float m_remainingLife;
    AbstractStateMgr<JewelPickupState> m_stateMgr;
};
