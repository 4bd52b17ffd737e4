#pragma once

#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "model/GameObj.h"
#include "model/MoveHelper.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"

#include <string>

namespace engine {
class Component;
class Container;
class Image;
} // namespace engine

class Level;
class IRunningLevel;
class MonsterManifestEntry;
class MonsterMoveParams;
class MonsterSpawner;
class ParticleSystem;
class Selector;
class Theme;

// The base of every monster (zoog). It pops out at its spawner, moves by the
// movement definitions of its monster type, flees the charged hero, freezes,
// is knocked out by a zap or a blast and comes back at its spawner. Its
// behaviour lives in a small state machine whose states are held by role in
// the monster's data, so a kind changes behaviour by putting its own state in
// a role before the base fills in the rest.
class GenericZoog : public GameObj {
public:
    static constexpr float kCollisionRadius = 14.0f;
    static constexpr float kFreezeMin = 7.75f;
    static constexpr float kFreezeMax = 8.25f;

    class ZoogStateData;

    // The base of the monster states: the monster and its data as plain
    // pointers (the data holds its states, not the other way round).
    class ZoogState : public AbstractState<GenericZoog> {
    public:
        ZoogState(GenericZoog* zoog, ZoogStateData* data);
        // Touching the monster kills a vulnerable hero.
        virtual bool isDeadly() = 0;
        virtual void onHeroCharged(bool charged);

    protected:
        GenericZoog* m_zoog;
        ZoogStateData* m_data;
    };

    // Waits (delay after a knock-out, the hero too close), then pops in.
    class SpawnState : public ZoogState {
    public:
        SpawnState(GenericZoog* zoog, ZoogStateData* data);
        ~SpawnState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }
        void onHeroCharged(bool) override { }
        // Seconds the next pop-in waits after the spawn effect starts.
        virtual void setDelay(float seconds);

        float getDelay() const { return m_delay; }
        bool isStarted() const { return m_started; }

    private:
        void startPopIn();

        float m_delay;
        bool m_started;
        TimedInterpolator<float> m_scale;
        TimedInterpolator<float> m_alpha;
        RefPtr<ParticleSystem> m_burst;
    };

    // Moves by weighted picks of the type's movement definitions and bobs.
    class PlayState : public ZoogState {
    public:
        PlayState(GenericZoog* zoog, ZoogStateData* data);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return true; }
        void onHeroCharged(bool charged) override;

        MoveHelper* getMover() const { return m_mover.get(); }

    protected:
        // The mover for the definition, its speed set; throws when the
        // definition names no movement.
        void startMover(const MonsterMoveParams& params);
        // Squash and stretch of the blobs, a period of one second.
        void bob(float dt);
        // The monster follows its mover, and takes up a new definition when
        // the mover's cell count is reached.
        void followMover(engine::UpdateContext* context);

        RefPtr<MoveHelper> m_mover;
        float m_bobTimer;
    };

    // Runs from the charged hero with the type's flee definition.
    class FleeState : public ZoogState {
    public:
        FleeState(GenericZoog* zoog, ZoogStateData* data);
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }
        void onHeroCharged(bool charged) override;

        MoveHelper* getMover() const { return m_mover.get(); }

    private:
        RefPtr<MoveHelper> m_mover;
    };

    // Knocked out: the monster shows its effect and its dazed eyes, and comes
    // back at its spawner once its time is up, the hero's charge is over and
    // the effect and the eyes have finished.
    class KnockedOutState : public ZoogState {
    public:
        KnockedOutState(GenericZoog* zoog, ZoogStateData* data);
        ~KnockedOutState() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }
        void onHeroCharged(bool charged) override { m_heroCharged = charged; }

        float getTimer() const { return m_timer; }
        int getBlinkCount() const { return m_blinkCount; }
        bool isHeroCharged() const { return m_heroCharged; }
        ParticleSystem* getEffect() const { return m_effect.get(); }

    protected:
        // The effect, the eye curves and the report shared by both kinds.
        void knockOut(bool zapped);
        // Seconds the spawn state waits before the monster comes back.
        virtual float getRespawnDelay() const = 0;

        float m_timer;
        bool m_heroCharged;
        RefPtr<ParticleSystem> m_effect;
        float m_blinkTimer;
        int m_blinkCount;
        TimedInterpolator<float> m_shrink;
        TimedInterpolator<engine::Vector2<float>> m_flyUp;
    };

    class ZappedState : public KnockedOutState {
    public:
        using KnockedOutState::KnockedOutState;
        void enter() override;

    protected:
        float getRespawnDelay() const override { return 2.0f; }
    };

    class BombedState : public KnockedOutState {
    public:
        using KnockedOutState::KnockedOutState;
        void enter() override;

    protected:
        float getRespawnDelay() const override { return 4.0f; }
    };

    // In an ice block for a while, then breaks free.
    class FrozenState : public ZoogState {
    public:
        FrozenState(GenericZoog* zoog, ZoogStateData* data);
        ~FrozenState() override;
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return false; }
        void onHeroCharged(bool charged) override { m_heroCharged = charged; }
        // Frozen again while frozen: the freeze starts over, or follows the
        // break-free effect that is playing.
        virtual void refreeze();

        int getPhase() const { return m_phase; }
        float getTimer() const { return m_timer; }
        bool isRefreezePending() const { return m_refreezePending; }
        engine::Image* getIceImage() const { return m_iceImage.get(); }

    private:
        void startFreezing();
        void dropDisplay();

        float m_timer;
        int m_phase;
        RefPtr<ParticleSystem> m_breakFreeFx;
        RefPtr<engine::Image> m_iceImage;
        bool m_heroCharged;
        bool m_refreezePending;
    };

    // Everything the states share: the picture, the monster type, where it
    // comes out, the states by role and the state machine.
    class ZoogStateData : public engine::Object {
    public:
        ZoogStateData();
        ~ZoogStateData() override;

        RefPtr<engine::Container> m_body;
        // The directional sprites of the sprite kinds; the knock-out lifts it.
        RefPtr<engine::Container> m_spriteHolder;
        RefPtr<engine::Container> m_blobs;
        RefPtr<Selector> m_eyes;
        RefPtr<engine::Image> m_frontEyes;
        RefPtr<Selector> m_scaredEyes;
        RefPtr<ParticleSystem> m_trail;
        RefPtr<MonsterManifestEntry> m_definition;
        // The spawner and the manager are back-links: the manager holds both
        // it and the monster among its objects, and a reference from here
        // would keep the level alive in a cycle.
        MonsterSpawner* m_spawner;
        bool m_spawned;
        bool m_startPaused;
        Level* m_gameMgr;
        AbstractStateMgr<ZoogState> m_stateMgr;
        bool m_paused;
        RefPtr<ZoogState> m_playState;
        RefPtr<SpawnState> m_spawnState;
        RefPtr<ZoogState> m_zappedState;
        RefPtr<FrozenState> m_frozenState;
        RefPtr<ZoogState> m_fleeState;
        RefPtr<ZoogState> m_bombedState;
        engine::Vector2<int> m_spawnCell;
        int m_facing;
        std::string m_iceImageName;
        engine::Range<float> m_freezeTime;
    };

    explicit GenericZoog(Level* owner);
    ~GenericZoog() override;

    GAME_OBJ_KIND(GenericZoog)
    void update(engine::UpdateContext* context) override;
    // Monsters have no place in the editor, which shows their spawners.
    void attachEditorDisplay(GameScreen* screen) override;
    // The blob look.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Also puts the monster on the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;

    virtual void setDefinition(MonsterManifestEntry* entry, Level* mgr);
    // Comes out at the spawner's cell; at board set-up it stays paused
    // once it has popped in.
    virtual void spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused);
    // The pop-in has finished.
    virtual bool isSpawned();
    virtual void pause();
    virtual void resume();
    virtual bool isDeadly();
    // A level's boss (GrandMasterZoog): a level without mimbles is won once
    // it is dying, its death plays before "ALL CLEAR!", and its board brings
    // more bonus letters.
    virtual bool isBoss() const { return false; }
    // The charged hero touched the monster.
    virtual void zap();
    // A bomb blast reached the monster.
    virtual void bomb();
    // The hero took a freeze pickup.
    virtual void freeze();
    // The frozen monster breaks free.
    virtual void onUnfreeze();
    virtual void onHeroCharged(bool charged);
    // Collision shape and picture at a pixel position.
    virtual void setPosition(const engine::Vector2<float>& position);
    // 0 North .. 3 West, 4 none.
    virtual void showFacing(int dir);
    // A mover for one movement definition, placed where the monster stands
    // and heading its way, or null when the definition names no movement.
    virtual MoveHelper* createMoveHelper(const MonsterMoveParams& params);
    virtual void createEyes();
    virtual void createScaredEyes();
    // The knocked-out look.
    virtual void showDazed();
    virtual void onDazed();
    // The picture as it pops in again.
    virtual void resetDisplay();
    // The states this monster lacks, by role.
    virtual void createStates();

    // The movement types a definition's "type" may name, case-sensitive.
    static bool isMoveType(const std::string& type);

    MonsterManifestEntry* getDefinition() const;
    MonsterSpawner* getSpawner() const;
    bool isPaused() const;
    ZoogStateData* getData() const { return m_data.get(); }
    ZoogState* getState();
    ParticleSystem* getSpawnFx() const { return m_spawnFx.get(); }
    // The level the monster plays in, or null before it was defined and
    // outside play.
    IRunningLevel* getZoogMgr() const;
    // The level theme, null while there is none.
    Theme* levelTheme() const;
    // A particle effect of the level theme, or null.
    ParticleSystem* makeEffect(const std::string& name) const;
    // A picture of the level theme; an empty image when it lacks it.
    engine::Image* makeImage(const std::string& name) const;
    void playSound(const std::string& name, float volume, float pitch) const;
    engine::Vector2<float> getShapeCenter();

protected:
    // Builds the spawn effect and a new body, after dropping the old
    // picture: the start of every look.
    void beginDisplay(GameScreen* screen);
    // Puts the body on the sort layer, hidden, facing none.
    void finishDisplay(GameScreen* screen);
    // Parts of the blob look, in drawing order: the front eyes and the trail,
    // the three blobs (into the blobs container), the eyes and scared eyes.
    void addFrontEyesAndTrail(const char* trailName);
    void addBlobs(const std::string& prefix);
    void addEyes();
    // The sprite look: an empty blobs container and a selector of the four
    // directional pictures (North, East, South, West) in the sprite holder;
    // no eyes and no trail. The caller finishes it with finishDisplay.
    Selector* beginSpriteDisplay(GameScreen* screen, const char* const names[4]);
    // Swaps the state machine to the state.
    void changeState(ZoogState* state);
    // Gives a component the removal flag, so that its container drops it.
    static void removeFromScreen(engine::Component* component);

    RefPtr<ParticleSystem> m_spawnFx;
    RefPtr<ZoogStateData> m_data;
};
