#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/Projectile.h"

namespace engine {
class Container;
}
class GameGrid;
class MoveHelperProjectile;

// The shooter's bubble. It grows from a speck to full size over its first
// fifth of a second while it already flies, travels straight on from cell
// centre to cell centre and vanishes on the last cell before a closed edge.
// Once grown it traps the hero it touches, or sends a loose follower it
// touches back into a cage, and vanishes.
class BubbleProjectile : public Projectile {
public:
    static constexpr float kCollisionSide = 10.0f;
    static constexpr float kSecsPerCell = 0.2f;
    static constexpr float kGrowTime = 0.2f;
    static constexpr float kStartScale = 0.1f;
    static constexpr int kLayer = 7;

    class BubbleProjectileState : public AbstractState<BubbleProjectile> {
    public:
        explicit BubbleProjectileState(BubbleProjectile* bubble)
            : m_bubble(bubble)
        {
        }
        virtual void hitHero(HeroMimble* hero) = 0;
        virtual void hitMimble(FollowMimble* mimble) = 0;

    protected:
        BubbleProjectile* m_bubble; // the bubble holds its states
    };

    // Growing and already flying; it passes through whatever it touches.
    class Spawning : public BubbleProjectileState {
    public:
        Spawning(BubbleProjectile* bubble, int dir);
        ~Spawning() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void hitHero(HeroMimble*) override { }
        void hitMimble(FollowMimble*) override { }

        MoveHelperProjectile* getMover() const { return m_mover.get(); }
        float getTimeLeft() const { return m_timeLeft; }

    private:
        int m_dir;
        RefPtr<MoveHelperProjectile> m_mover;
        float m_timeLeft;
    };

    // Full size, flying on with the mover the growth started.
    class Moving : public BubbleProjectileState {
    public:
        Moving(BubbleProjectile* bubble, MoveHelperProjectile* mover);
        ~Moving() override;
        void update(engine::UpdateContext* context) override;
        void hitHero(HeroMimble* hero) override;
        void hitMimble(FollowMimble* mimble) override;

        MoveHelperProjectile* getMover() const { return m_mover.get(); }

    private:
        RefPtr<MoveHelperProjectile> m_mover;
    };

    explicit BubbleProjectile(Level* owner);
    ~BubbleProjectile() override;

    GAME_OBJ_KIND(BubbleProjectile)
    void update(engine::UpdateContext* context) override;
    void attachEditorDisplay(GameScreen* screen) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Also puts the bubble on the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // A bubble never belongs to a level file.
    void writeXml(XMLWriter* writer) override;
    // Hidden until launched.
    void setGameMgr(Level* gameMgr) override;
    void hitHero(HeroMimble* hero) override;
    void hitMimble(FollowMimble* mimble) override;

    // The picture and the collision square at a pixel position.
    virtual void setPosition(const engine::Vector2<float>& position);
    // Starts on the cell's centre, growing, towards the direction.
    virtual void launch(const engine::Vector2<int>& cell, int dir);

    engine::Container* getContainer() const { return m_container.get(); }
    BubbleProjectileState* getState() { return m_stateMgr.getCurrentState(); }

private:
    // Hides the picture and reports the bubble finished.
    void vanish();
    GameGrid* grid() const;
    float speedFactor() const;

    RefPtr<engine::Container> m_container;
    AbstractStateMgr<BubbleProjectileState> m_stateMgr;
};
