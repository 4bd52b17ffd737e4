#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/SimpleZoog.h"

namespace engine {
class Image;
}
class Selector;

// The boss: a walking, deadly zoog drawn in parts (body, two arms, head) for
// each facing, whom only bomb blasts hurt. Each blast that reaches it while
// it walks or flees makes it cry out, blink red and come back faster; the
// sixth starts its death, and the level waits until it has played out.
class GrandMasterZoog : public SimpleZoog {
public:
    // Hits the boss takes; the last one starts its death.
    static constexpr int kHitsToDie = 6;
    // Each hit multiplies the speed factor, which stops at the cap.
    static constexpr float kSpeedUp = 1.2f;
    static constexpr float kMaxSpeedFactor = 2.85f;
    // A freeze holds it only this long.
    static constexpr float kFreezeTime = 0.5f;
    static constexpr float kBlinkTime = 0.1f;
    // It stands still this long after the last hit before it comes apart.
    static constexpr float kDeathWait = 2.0f;

    // Hit: blinks red, once more for every earlier hit, then walks on
    // faster (or starts dying). Harmless meanwhile; further blasts miss.
    class BombedState : public ZoogState {
    public:
        BombedState(GrandMasterZoog* boss, ZoogStateData* data);
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }

        int getBlinksLeft() const { return m_blinksLeft; }
        bool isRed() const { return m_red; }

    private:
        GrandMasterZoog* m_boss;
        int m_blinksLeft;
        float m_blinkTimer;
        bool m_red;
    };

    // Stands still, then its head flies up, its arms fly apart and it
    // fades and shrinks away: defeated.
    class TragicDeathState : public ZoogState {
    public:
        TragicDeathState(GrandMasterZoog* boss, ZoogStateData* data);
        ~TragicDeathState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }

        float getWaitTimer() const { return m_waitTimer; }
        bool isStarted() const { return m_started; }

    private:
        // Resorts the body in the sort layer, as the boss stands or falls.
        void resort();

        GrandMasterZoog* m_boss;
        float m_waitTimer;
        bool m_started;
        TimedInterpolator<float> m_partScale;
        TimedInterpolator<float> m_partAlpha;
        TimedInterpolator<engine::Vector2<float>> m_headOffset;
        TimedInterpolator<engine::Vector2<float>> m_armOffset;
        TimedInterpolator<float> m_bodyScale;
    };

    explicit GrandMasterZoog(Level* owner);
    ~GrandMasterZoog() override;

    GAME_OBJ_KIND(GrandMasterZoog)
    void attachGameDisplay(GameScreen* screen) override;
    // Laughs as it comes out.
    void spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused) override;
    void showFacing(int dir) override;
    // The definition's mover, sped up by the hits taken so far.
    MoveHelper* createMoveHelper(const MonsterMoveParams& params) override;
    void createStates() override;
    bool isBoss() const override { return true; }

    // The last hit landed: from now on the level counts as won.
    virtual bool isDying();
    // The death has played out.
    virtual bool isDefeated();

    int getHitCount() const { return m_hitCount; }
    float getSpeedFactor() const { return m_speedFactor; }
    Selector* getDirectionSelector() const { return m_directionSelector.get(); }
    // The four parts of the south facing, which the death moves.
    engine::Image* getHead() const { return m_head.get(); }
    engine::Image* getLeftArm() const { return m_leftArm.get(); }
    engine::Image* getRightArm() const { return m_rightArm.get(); }
    engine::Image* getBodyPart() const { return m_bodyPart.get(); }

private:
    // Counts a hit, when the blinking ends: faster, or dying after the last.
    void onHitTaken();
    void onDeathPlayed() { m_defeated = true; }

    RefPtr<engine::Image> m_head;
    RefPtr<engine::Image> m_leftArm;
    RefPtr<engine::Image> m_rightArm;
    RefPtr<engine::Image> m_bodyPart;
    RefPtr<Selector> m_directionSelector;
    int m_hitCount;
    float m_speedFactor;
    bool m_dying;
    bool m_defeated;
};
