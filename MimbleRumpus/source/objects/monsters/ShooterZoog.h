#pragma once

#include "Korvo/RefPtr.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/GenericZoog.h"

class Selector;

// A monster that slides, stops, looks around in quarter turns, winds up and
// shoots a bubble the way it faces, then slides again. It is deadly in all
// three of its own states; only while it slides (or flees, or stands frozen)
// can the charged hero zap it.
class ShooterZoog : public GenericZoog {
public:
    static constexpr float kTurnTime = 0.4f;
    static constexpr float kWindUp = 0.6f;
    // The curve time past which the bubble leaves.
    static constexpr float kReleaseTime = 0.46f;
    // Look-around weights of an open way: ahead or behind, and sideways.
    static constexpr int kStraightWeight = 5;
    static constexpr int kSideWeight = 10;

    // Walks with the type's first movement until it reports done.
    class PlayState : public ZoogState {
    public:
        PlayState(ShooterZoog* shooter, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return true; }
        void onHeroCharged(bool charged) override;

        MoveHelper* getMover() const { return m_mover.get(); }

    private:
        RefPtr<MoveHelper> m_mover;
        ShooterZoog* m_shooter;
    };

    // Turns clockwise a quarter at a time towards a weighted choice of the
    // open ways.
    class LookAround : public ZoogState {
    public:
        LookAround(ShooterZoog* shooter, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return true; }
        void onHeroCharged(bool charged) override;

        // The weight of each way out of the cell for a shooter facing so.
        static void weights(GameGrid* grid, const engine::Vector2<int>& cell, int facing, int out[4]);
        int getTurnsLeft() const { return m_turnsLeft; }
        float getTurnTimer() const { return m_turnTimer; }
        // No way out: the shooter turns a full circle and walks on unshot.
        bool isShotless() const { return m_shotless; }

    private:
        ShooterZoog* m_shooter;
        int m_turnsLeft;
        float m_turnTimer;
        bool m_shotless;
    };

    // Stands, squashes and stretches, and lets the bubble go.
    class Shoot : public ZoogState {
    public:
        Shoot(ShooterZoog* shooter, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return true; }
        // Remembered until the shot is done.
        void onHeroCharged(bool charged) override { m_heroCharged = charged; }

        float getWindUp() const { return m_windUp; }
        bool hasFired() const { return m_fired; }
        bool isHeroCharged() const { return m_heroCharged; }
        TimedInterpolator<float>& getSquash() { return m_squash; }

    private:
        ShooterZoog* m_shooter;
        float m_windUp;
        TimedInterpolator<float> m_squash;
        bool m_fired;
        bool m_heroCharged;
    };

    explicit ShooterZoog(Level* owner);
    ~ShooterZoog() override;

    GAME_OBJ_KIND(ShooterZoog)
    void update(engine::UpdateContext* context) override;
    // The four directional pictures; no eyes.
    void attachGameDisplay(GameScreen* screen) override;
    // Also while it looks around or shoots.
    void bomb() override;
    // Also while it looks around or shoots; a frozen shooter stays as it is.
    void freeze() override;
    // A direction outside North..West shows no picture.
    void showFacing(int dir) override;
    void createStates() override;

    // Stores the facing and shows it.
    virtual void setFacing(int dir);
    // Releases a bubble from its cell the way it faces.
    void shootBubble();

    int getFacing() const { return m_facing; }
    Selector* getSprites() const { return m_sprites.get(); }
    LookAround* getLookAround() const { return m_lookAround.get(); }
    Shoot* getShoot() const { return m_shoot.get(); }

private:
    // The current state is play, flee, look-around or shoot.
    bool isActing();

    int m_facing;
    RefPtr<LookAround> m_lookAround;
    RefPtr<Shoot> m_shoot;
    RefPtr<Selector> m_sprites;
};
