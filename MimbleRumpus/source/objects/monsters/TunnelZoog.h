#pragma once

#include "Korvo/Container.h"
#include "Korvo/Rect.h"
#include "Korvo/RefPtr.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/SimpleZoog.h"

class ParticleSystem;
class Selector;

// The tunnel zoog's drill pictures, one looping animation a direction, in a
// container that can clip its drawing to a rectangle: the body sinks below
// the ground line and vanishes, and rises out of it again.
class TunnelZoogVisGroup : public engine::Container {
public:
    TunnelZoogVisGroup();
    ~TunnelZoogVisGroup() override;

    // Loads the four drill animations (North, East, South, West) and shows
    // South.
    void init();
    void draw(engine::DrawContext* dc) override;
    // In the draw target's pixels.
    void setClipRect(const engine::Rect<int>& rect);
    void clearClip() { m_clip = false; }
    // Moves the drill pictures within the group.
    void setBodyOffset(const engine::Vector2<float>& offset);
    // The animation of the direction loops at 20 frames a second; a
    // direction outside 0..3 shows none.
    void showDirection(int dir);

    bool isClipped() const { return m_clip; }
    const engine::Rect<int>& getClipRect() const { return m_clipRect; }
    Selector* getDrills() const { return m_drills.get(); }

private:
    RefPtr<Selector> m_drills;
    engine::Rect<int> m_clipRect;
    bool m_clip;
};

// A monster that walks with its first movement and, each time that movement
// ends, drills into the ground: it stops, sinks while its drill spins, stays
// under ground for a while and comes up on a free cell within three cells of
// where it went down. It is harmless from late in the sinking until well into
// the emergence; a charge does not make it flee.
class TunnelZoog : public SimpleZoog {
public:
    static constexpr float kStopTime = 1.0f;
    // Seconds into the sinking after which it is no longer deadly, and after
    // which a zap no longer reaches it.
    static constexpr float kSinkDeadlyUntil = 0.6f;
    static constexpr float kSinkExposedUntil = 0.75f;
    // Seconds into the emergence from which a zap reaches it again, and from
    // which it is deadly.
    static constexpr float kEmergeExposedFrom = 1.5f;
    static constexpr float kEmergeDeadlyFrom = 2.0f;
    static constexpr float kUnderGroundMin = 2.0f;
    static constexpr float kUnderGroundMax = 4.0f;
    // Cells the emergence may lie from the descent, in each axis.
    static constexpr int kEmergeReach = 3;

    // Walks with movement definition 0 until the mover ends.
    class PlayState : public ZoogState {
    public:
        PlayState(TunnelZoog* zoog, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return true; }
        void onHeroCharged(bool) override { }

        MoveHelper* getMover() const { return m_mover.get(); }

    private:
        TunnelZoog* m_tunneller;
        RefPtr<MoveHelper> m_mover;
    };

    // Stops, sinks, waits under ground.
    class DrillState : public ZoogState {
    public:
        enum Phase { STOP = 0, SINK = 1, UNDER_GROUND = 2 };

        DrillState(TunnelZoog* zoog, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override;
        void onHeroCharged(bool) override { }

        int getPhase() const { return m_phase; }
        float getTimer() const { return m_timer; }
        float getSinkTime() const { return m_sink.getTime(); }

    private:
        void startSinking();
        // One step of the sinking; false once the curve is done.
        bool sinkStep(float dt);

        TunnelZoog* m_tunneller;
        int m_phase;
        float m_timer;
        float m_spin;
        TimedInterpolator<engine::Vector2<float>> m_sink;
    };

    // Comes up on a free cell near the descent.
    class EmergeState : public ZoogState {
    public:
        EmergeState(TunnelZoog* zoog, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return m_rise.getTime() > kEmergeDeadlyFrom; }
        void onHeroCharged(bool) override { }

        float getRiseTime() const { return m_rise.getTime(); }

    private:
        TunnelZoog* m_tunneller;
        float m_spin;
        TimedInterpolator<engine::Vector2<float>> m_rise;
        bool m_outSoundPlayed;
    };

    explicit TunnelZoog(Level* owner);
    ~TunnelZoog() override;

    GAME_OBJ_KIND(TunnelZoog)
    void attachGameDisplay(GameScreen* screen) override;
    void zap() override;
    void showFacing(int dir) override;
    // Also puts the drill back on its rest, unclipped.
    void resetDisplay() override;
    void createStates() override;

    bool isExposed() const { return m_exposed; }
    void setExposed(bool exposed) { m_exposed = exposed; }
    TunnelZoogVisGroup* getVisGroup() const { return m_visGroup.get(); }
    ParticleSystem* getDrillFx() const { return m_drillFx.get(); }
    ParticleSystem* getEmergeFx() const { return m_emergeFx.get(); }
    // The clip window around the collision shape: 30 pixels to each side and
    // above, 18 below, where the ground line is.
    void clipAroundShape();
    // Makes the next state current (the drill and emerge states are new each
    // time).
    void enterState(ZoogState* state) { changeState(state); }
    // The spin of the drill: the counter advances 20 steps a second through
    // the four directions, and the picture shows it.
    void spin(float& counter, float dt);

private:
    bool m_exposed;
    RefPtr<TunnelZoogVisGroup> m_visGroup;
    RefPtr<ParticleSystem> m_drillFx;
    RefPtr<ParticleSystem> m_emergeFx;
};
