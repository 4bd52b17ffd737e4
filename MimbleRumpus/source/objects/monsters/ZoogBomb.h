#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/Projectile.h"

namespace engine {
class Container;
}
class GameGrid;
class ParticleSystem;
class Theme;

// The bomb a bomb shooter lobs: it flies from the shooter's cell to its
// target cell in a fixed time, swelling and shrinking on the way, and goes
// off where it lands. The blast itself is the running level's
// (IRunningLevel::onBombExploded); touching a flying bomb does nothing.
class ZoogBomb : public Projectile {
public:
    static constexpr float kCollisionSide = 10.0f;
    static constexpr float kDefaultFlightTime = 2.5f;

    class ZoogBombState : public AbstractState<ZoogBomb> { };

    // The flight from one cell centre to another.
    class Spawning : public ZoogBombState {
    public:
        Spawning(ZoogBomb* bomb, const engine::Vector2<int>& from, const engine::Vector2<int>& to);
        void enter() override;
        void update(engine::UpdateContext* context) override;

        const engine::Vector2<int>& getFromCell() const { return m_fromCell; }
        const engine::Vector2<int>& getToCell() const { return m_toCell; }
        const engine::Vector2<float>& getToPosition() const { return m_to; }

    private:
        void show();

        ZoogBomb* m_bomb; // the bomb owns its state machine
        engine::Vector2<int> m_fromCell;
        engine::Vector2<int> m_toCell;
        engine::Vector2<float> m_from;
        engine::Vector2<float> m_to;
        TimedInterpolator<engine::Vector2<float>> m_position;
        TimedInterpolator<float> m_scale;
    };

    // Goes off, then waits for its explosion effect to end.
    class Exploding : public ZoogBombState {
    public:
        explicit Exploding(ZoogBomb* bomb);
        void enter() override;
        void update(engine::UpdateContext* context) override;

    private:
        ZoogBomb* m_bomb;
    };

    explicit ZoogBomb(Level* owner);
    ~ZoogBomb() override;

    GAME_OBJ_KIND(ZoogBomb)
    void update(engine::UpdateContext* context) override;
    // A bomb hurts by its blast alone, never by touch.
    void hitHero(HeroMimble*) override { }
    void hitMimble(FollowMimble*) override { }
    // A bomb is never placed in the editor nor written to a level.
    void attachEditorDisplay(GameScreen* screen) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Also puts the bomb on the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // Hides the bomb until it is launched.
    void setGameMgr(Level* gameMgr) override;

    // Container, shape and explosion at a pixel position.
    virtual void setPosition(const engine::Vector2<float>& position);
    // Throws the bomb from one cell to another; called after setGameMgr.
    virtual void launch(const engine::Vector2<int>& from, const engine::Vector2<int>& to, float flightTime);

    float getFlightTime() const { return m_flightTime; }
    ZoogBombState* getState() { return m_stateMgr.getCurrentState(); }
    engine::Container* getContainer() const { return m_container.get(); }
    ParticleSystem* getFuseFx() const { return m_fuseFx.get(); }
    ParticleSystem* getExplosionFx() const { return m_explosionFx.get(); }
    // The manager's grid, or the owner's.
    GameGrid* getGrid() const;

private:
    Theme* theme() const;
    void playSound(const char* name, float volume = 1.0f) const;
    void changeState(ZoogBombState* state);

    RefPtr<engine::Container> m_container;
    RefPtr<ParticleSystem> m_fuseFx;
    RefPtr<ParticleSystem> m_explosionFx;
    float m_flightTime;
    AbstractStateMgr<ZoogBombState> m_stateMgr;
};
