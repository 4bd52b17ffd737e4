#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/tail/FollowMimble.h"

class ParticleSystem;

// A bonus level's bomb, hidden among the caged mimbles. It pops in, blinks
// into its cage and now and then shows its bomb face. Touched, its fuse
// burns down and it explodes, which loses the bonus level; it never joins
// the tail and its blast hurts nothing.
class BombMimble : public FollowMimble {
public:
    // Seconds per fuse tick; a tick is one pulse of the bomb.
    static constexpr float kFusePeriod = 0.3f;
    // Ticks of a fuse lit by the hero or by the lost level, and of one lit
    // by anything else (the mimble-pop pickup).
    static constexpr int kIgniteTicks = 3;
    static constexpr int kReleaseTicks = 5;

    explicit BombMimble(Level* owner);
    ~BombMimble() override;

    GAME_OBJ_KIND(BombMimble)
    // The explosion waits where the bomb stands.
    void setPosition(const engine::Vector2<float>& position) override;
    // Lights the fuse for the longer burn.
    void touchedByOther(HeroMimble* hero) override;
    void buildStates() override;
    // The bomb face with its burning fuse; the explosion on layer 8.
    void createFreeDisplay(GameScreen* screen) override;
    void detachGameDisplay() override;

    // Pops in like spawnAt with its own delay, showing nothing until its
    // spawn state shows a look.
    virtual void spawnHidden(Level* mgr);
    // Lights the fuse; a lit fuse burns on unchanged.
    virtual void ignite();
    virtual bool isIgnited() const;
    // The blast's effect plays where the bomb stood and then leaves.
    void startExplosion();

    float getFusePeriod() const { return m_fusePeriod; }
    int getFuseTicks() const { return m_fuseTicks; }
    ParticleSystem* getFuseFx() const { return m_fuseFx.get(); }
    ParticleSystem* getExplodeFx() const { return m_explodeFx.get(); }
    engine::Container* getFreeLook() const { return m_freeDisplay.get(); }
    State* getFuseState() const { return m_fuseState.get(); }

private:
    void light(int ticks);
    // An explosion that never went off leaves its layer with the bomb; one
    // that did removes itself when done.
    void dropExplodeFx();

    RefPtr<State> m_fuseState;
    RefPtr<ParticleSystem> m_fuseFx;
    RefPtr<ParticleSystem> m_explodeFx;
    float m_fusePeriod;
    int m_fuseTicks;
    bool m_explosionStarted;
};
