#pragma once

#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/SimpleZoog.h"

class AnimImage;
class ParticleSystem;

// A monster that never moves: it waits by its spawner, opens its hatch and
// lobs a bomb at a free cell near the hero, then closes the hatch and waits
// again. Touching it is harmless, zaps and blasts leave it alone, it never
// flees; a freeze holds it like any other monster.
class BombShooterZoog : public SimpleZoog {
public:
    // Hatch frames a second, each way.
    static constexpr float kHatchFrameRate = 10.0f;
    // Seconds the hatch stays open before and after the throw.
    static constexpr float kOpenTime = 1.0f;

    // Waits for the next throw.
    class PlayState : public ZoogState {
    public:
        PlayState(BombShooterZoog* zoog, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }
        void onHeroCharged(bool) override { }

        float getTimeLeft() const { return m_timeLeft; }

    private:
        BombShooterZoog* m_shooter;
        float m_timeLeft;
    };

    // Opens the hatch, throws, closes the hatch.
    class FireBombState : public ZoogState {
    public:
        enum Phase { OPENING = 0, OPEN = 1, THROWN = 2, CLOSING = 3 };

        FireBombState(BombShooterZoog* zoog, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }
        void onHeroCharged(bool) override { }
        // A freeze while the bomb is out waits for the hatch to start closing;
        // at any other time it stops the throw and freezes the monster.
        virtual void freeze();
        // Throws a bomb at a free cell near the hero.
        virtual void fireBomb();

        int getPhase() const { return m_phase; }
        float getTimer() const { return m_timer; }
        bool isFreezePending() const { return m_freezePending; }

    private:
        BombShooterZoog* m_shooter;
        float m_timer;
        int m_phase;
        bool m_freezePending;
    };

    // The bomb's radius of error around the hero's cell, in cells, and its
    // flight time in seconds, for an accuracy (computed in single precision:
    // accuracy 0.8 gives radius 1).
    static int aimRadius(float accuracy);
    static float flightTime(float accuracy);

    explicit BombShooterZoog(Level* owner);
    ~BombShooterZoog() override;

    GAME_OBJ_KIND(BombShooterZoog)
    void attachGameDisplay(GameScreen* screen) override;
    void detachGameDisplay() override;
    void setDefinition(MonsterManifestEntry* entry, Level* mgr) override;
    bool isDeadly() override;
    void zap() override;
    void bomb() override;
    void freeze() override;
    void setPosition(const engine::Vector2<float>& position) override;
    void createStates() override;

    AnimImage* getHatch() const { return m_hatch.get(); }
    ParticleSystem* getLaunchFx() const { return m_launchFx.get(); }
    const engine::Range<float>& getDelayRange() const { return m_delayRange; }
    float getAccuracy() const { return m_accuracy; }
    FireBombState* getFireState() const { return m_fireState.get(); }

private:
    RefPtr<AnimImage> m_hatch;
    RefPtr<ParticleSystem> m_launchFx;
    engine::Range<float> m_delayRange;
    float m_accuracy;
    RefPtr<FireBombState> m_fireState;
};
