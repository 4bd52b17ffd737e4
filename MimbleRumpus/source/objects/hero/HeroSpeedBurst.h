#pragma once

#include "Korvo/RefPtr.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "objects/hero/HeroAbility.h"

// The speed burst: a charge spent runs the hero at double speed for a
// fraction of a cell. Up to five charges are held; while fewer are held, one
// comes back every 2.5 s.
class HeroSpeedBurst : public HeroAbility {
public:
    static constexpr int kMaxCharges = 5;
    static constexpr float kRechargeSeconds = 2.5f;
    static constexpr float kSpeedMult = 2.0f;

    class SpeedBurstState : public AbstractState<HeroSpeedBurst> {
    public:
        explicit SpeedBurstState(HeroSpeedBurst* burst)
            : m_burst(burst)
            , m_timer(0.0f)
        {
        }
        virtual bool canActivate() = 0;
        virtual bool activate() = 0;
        virtual bool isActive() = 0;
        virtual void cancel() = 0;

        float getTimer() const { return m_timer; }

    protected:
        HeroSpeedBurst* m_burst; // the burst's state manager holds the state
        float m_timer;
    };

    // Recharging, or ready with all charges.
    class Inactive : public SpeedBurstState {
    public:
        using SpeedBurstState::SpeedBurstState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool canActivate() override;
        bool activate() override;
        bool isActive() override { return false; }
        void cancel() override { }
    };

    // Bursting.
    class Active : public SpeedBurstState {
    public:
        using SpeedBurstState::SpeedBurstState;
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        bool canActivate() override { return false; }
        bool activate() override { return false; }
        bool isActive() override { return true; }
        void cancel() override;
    };

    explicit HeroSpeedBurst(HeroMimble* hero);
    ~HeroSpeedBurst() override;

    void reset() override;
    bool canActivate() override;
    bool activate() override;
    bool isActive() override;
    int getCharges() override;
    void update(engine::UpdateContext* context) override;
    void cancel() override;

    SpeedBurstState* getState() { return m_stateMgr->getCurrentState(); }

private:
    void setSpeedMult(float mult);

    int m_charges;
    RefPtr<AbstractStateMgr<SpeedBurstState>> m_stateMgr;
};
