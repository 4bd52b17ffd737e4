#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "model/GameDefs.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/MimbleBase.h"

#include <list>
#include <string>

namespace engine {
class Container;
class Image;
} // namespace engine
namespace simplesound {
class SoundHandle;
}

class Level;
class IRunningLevel;
class HeroAbility;
class ParticleSystem;
class Selector;
class Theme;
class WarpHole;

// The player's hero: the head of the tail and the only object the player
// steers. It walks from cell centre to cell centre by the directions the
// player holds (newest first, turning back at once), keeps the waypoint trail
// that the tail walks, and runs its own states: spawn, play, charged,
// invincible, warp, die, trapped and level finished.
class HeroMimble : public MimbleBase, public sigslot::HasSlots {
public:
    static constexpr float kBaseSecsPerCell = 0.375f;
    static constexpr float kBoostFactor = 1.2f;
    static constexpr float kCollisionRadius = 12.0f;
    static constexpr float kChargedRadius = 18.0f;
    // Trail kept behind a hero without followers.
    static constexpr float kLoneTrailLength = 23.0f;
    static constexpr int kFirstZapScore = 250;
    static constexpr int kMaxZapScore = 8000;
    static constexpr float kWalkFrameRate = 17.0f;
    // The effects layer: the death pose goes there, its burst one below.
    static constexpr int kDeathLayer = 8;

    // The states share one frame: the four flags the game manager reads and
    // the operations the hero hands to its current state.
    class HeroMimbleState : public AbstractState<HeroMimble> {
    public:
        explicit HeroMimbleState(HeroMimble* hero)
            : m_hero(hero)
        {
        }
        virtual void warp(WarpHole* entry, WarpHole* exit);
        virtual bool isVulnerable() = 0;
        virtual bool isVisible() = 0;
        virtual bool isActive() = 0;
        virtual void trap();
        virtual void dash();
        virtual void charge(float seconds);
        virtual bool isCharged();
        virtual void levelFinished() = 0;

    protected:
        HeroMimble* m_hero; // the hero holds its states, not the other way
    };

    class SpawnState : public HeroMimbleState {
    public:
        explicit SpawnState(HeroMimble* hero);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isVulnerable() override { return false; }
        bool isVisible() override { return false; }
        bool isActive() override { return false; }
        void levelFinished() override;
        virtual void setSpawnCell(const engine::Vector2<int>& cell);

    private:
        engine::Vector2<int> m_spawnCell;
        float m_waitTimer;
        TimedInterpolator<float> m_scale;
    };

    class PlayState : public HeroMimbleState {
    public:
        explicit PlayState(HeroMimble* hero);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void warp(WarpHole* entry, WarpHole* exit) override;
        bool isVulnerable() override { return true; }
        bool isVisible() override { return true; }
        bool isActive() override { return true; }
        void trap() override;
        void dash() override;
        void charge(float seconds) override;
        void levelFinished() override;

    protected:
        float m_idleTimer;
    };

    class ChargedState : public PlayState {
    public:
        ChargedState(HeroMimble* hero, float seconds, bool startSound);
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        void warp(WarpHole* entry, WarpHole* exit) override;
        bool isVulnerable() override { return false; }
        void trap() override { }
        void charge(float seconds) override;
        bool isCharged() override { return true; }
        void levelFinished() override;

        float getTimeLeft() const { return m_timeLeft; }

    private:
        void stopSounds();

        RefPtr<ParticleSystem> m_chargeFx;
        float m_seconds;
        bool m_startSound;
        simplesound::SoundHandle* m_warning; // voices of the theme's pools
        simplesound::SoundHandle* m_loop;
        float m_timeLeft;
        float m_blinkTimer;
    };

    class InvincibleState : public PlayState {
    public:
        explicit InvincibleState(HeroMimble* hero);
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        bool isVulnerable() override { return false; }
        bool isVisible() override { return false; }

    private:
        bool m_tinted;
        float m_blinkTimer;
        float m_timeLeft;
    };

    class WarpState : public HeroMimbleState {
    public:
        WarpState(HeroMimble* hero, WarpHole* entry, WarpHole* exit, bool chargeCarried, float chargeSeconds);
        ~WarpState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isVulnerable() override { return false; }
        bool isVisible() override { return false; }
        bool isActive() override { return false; }
        void charge(float seconds) override;
        void levelFinished() override;

        int getPhase() const { return m_phase; }
        bool isChargeCarried() const { return m_chargeCarried; }
        float getChargeSeconds() const { return m_chargeSeconds; }

    private:
        RefPtr<WarpHole> m_entry;
        RefPtr<WarpHole> m_exit;
        int m_phase;
        TimedInterpolator<float> m_scale;
        float m_growTime;
        bool m_chargeCarried;
        bool m_chargeAdded;
        float m_chargeSeconds;
        float m_shrinkTimer;
        float m_waitTimer;
    };

    class DieState : public HeroMimbleState {
    public:
        explicit DieState(HeroMimble* hero);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isVulnerable() override { return false; }
        bool isVisible() override { return false; }
        bool isActive() override { return false; }
        void levelFinished() override;

    private:
        float m_timer;
    };

    class TrappedState : public HeroMimbleState {
    public:
        explicit TrappedState(HeroMimble* hero);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isVulnerable() override { return false; }
        bool isVisible() override { return false; }
        bool isActive() override { return false; }
        void levelFinished() override;

    private:
        float m_timer;
    };

    class LevelFinishedState : public HeroMimbleState {
    public:
        using HeroMimbleState::HeroMimbleState;
        bool isVulnerable() override { return false; }
        bool isVisible() override { return false; }
        bool isActive() override { return false; }
        void levelFinished() override { }
    };

    explicit HeroMimble(Level* owner);
    ~HeroMimble() override;

    static GameObj* create(Level* owner);

    GAME_OBJ_CLASS_RECORD(HeroMimble)
    void update(engine::UpdateContext* context) override;
    // The hero has no place in the editor.
    void attachEditorDisplay(GameScreen* screen) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // The trail, corner by corner, over the collision shape.
    void debugDraw(engine::DrawContext* context) override;

    void move(engine::UpdateContext* context) override;
    MimbleColor getColor() const override;
    // The hero is never freed like a follower.
    bool requestFree(float delay, int indexInRun, int runLength) override;

    virtual void spawn(Level* gameMgr, const engine::Vector2<int>& cell);
    virtual bool isSpawnDone() const;
    virtual void makeInvincible();
    virtual bool hasColour(MimbleColor color) const;
    virtual void recomputeTailColours();
    virtual bool isVulnerable();
    virtual bool isVisible();
    virtual int getDir() const;
    virtual bool isActive();
    virtual void warp(WarpHole* entry, WarpHole* exit);
    virtual void die();
    virtual bool isDieDone() const;
    virtual void trap();
    virtual void charge(float seconds);
    virtual bool isCharged();
    virtual void startShrinkFx();
    virtual void stopShrinkFx();
    virtual void levelFinished();
    virtual int getAbilityCharges();
    virtual void useAbility();
    virtual int getZapScore() const;
    virtual void doubleZapScore();
    // Remembers the object's position as a detour for the tail, entered into
    // the trail at the next arrival.
    virtual void queuePathPoint(GameObj* obj);
    // Appends the link at the end of the tail and notes its colour.
    virtual void addFollower(MimbleBase* follower);
    // One frame of movement: turning back on the player's newest direction
    // (allowReverse) and choosing the next step on arrival (keepGoing).
    virtual void move(engine::UpdateContext* context, bool allowReverse, bool keepGoing);
    virtual void setSpeedMult(float mult);

    // Places the hero, its picture and its trail's front point.
    void setPixelPosition(const engine::Vector2<float>& position);
    // Points the walk cycle at the direction of travel and plays it.
    void updateAnimation();
    void dumpTrail() const;

    engine::Vector2<float> getPixelPosition() const;
    float getProgress() const { return m_progress; }
    const engine::Vector2<int>& getTargetCell() const { return m_targetCell; }
    float getSecsPerCell() const { return m_secsPerCell; }
    float getSpeedMult() const { return m_speedMult; }
    bool isBoosted() const { return m_boost; }
    const std::list<engine::Vector2<float>>& getPendingPoints() const { return m_pendingPoints; }
    HeroAbility* getAbility() const { return m_ability.get(); }
    HeroMimbleState* getState() { return m_stateMgr->getCurrentState(); }
    Level* getHeroGameMgr() const { return m_manager; }
    // The level the hero plays in; null outside play.
    IRunningLevel* level() const;
    engine::Container* getRoot() const { return m_root.get(); }
    Selector* getDirSelector() const { return m_dirSelector.get(); }
    ParticleSystem* getSpawnFx() const { return m_spawnFx.get(); }
    ParticleSystem* getShrinkFx() const { return m_shrinkFx.get(); }
    // The picture of the dying hero, drawn over the zoogs; hidden otherwise.
    engine::Image* getDeathPose() const { return m_deathPose.get(); }

protected:
    // Starts a step in the newest held direction that the hero may take,
    // revealing a hidden secret wall on the way; stands otherwise.
    virtual void chooseNextMove();
    void changeState(HeroMimbleState* state);
    void setCollisionRadius(float radius);
    // The level theme and the creature theme; null while the manager has none.
    Theme* levelTheme() const;
    Theme* creatureTheme() const;
    void playCreatureSound(const char* name) const;
    void playLevelSound(const char* name) const;
    GameScreen* screen() const;
    // The dying hero: the walking picture gives way to the death pose over
    // everything on the board, with its burst under it.
    void showDeath();
    // The pose and the walking picture at the dying scale.
    void scaleDeath(float scale);
    void hideDeath();
    // The squash and stretch of the play states: one wobble per cell, or per
    // second standing.
    void wobble(float& idleTimer, float dt);
    // The directions the player holds, oldest first.
    const std::vector<int>& heldDirections() const;

    float m_progress;
    engine::Vector2<int> m_targetCell;
    int m_direction;
    engine::Vector2<float> m_from;
    engine::Vector2<float> m_to;
    std::list<engine::Vector2<float>> m_pendingPoints;
    bool m_colourFlags[4];
    float m_secsPerCell;
    float m_speedMult;
    bool m_boost;
    int m_zapScore;
    RefPtr<engine::Container> m_root;
    RefPtr<engine::Image> m_colorMatchImage;
    RefPtr<ParticleSystem> m_spawnFx;
    RefPtr<ParticleSystem> m_shrinkFx;
    RefPtr<engine::Image> m_deathPose;
    RefPtr<Selector> m_dirSelector;
    RefPtr<Selector> m_vazFxSelector;
    bool m_spawnDone;
    bool m_dieDone;
    RefPtr<HeroAbility> m_ability;
    // Not held: the manager holds the hero among its objects, and a
    // reference back would keep both alive.
    Level* m_manager;
    RefPtr<SpawnState> m_spawnState;
    RefPtr<PlayState> m_playState;
    RefPtr<AbstractStateMgr<HeroMimbleState>> m_stateMgr;
};
