#include "objects/monsters/BubbleProjectile.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "model/CollisionSquare.h"
#include "model/GameGrid.h"
#include "model/MoveHelperProjectile.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/FollowMimble.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <cassert>

BubbleProjectile::BubbleProjectile(Level* owner)
    : Projectile(owner)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

BubbleProjectile::~BubbleProjectile()
{
    if (m_container)
        m_container->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_container = nullptr;
}

void BubbleProjectile::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

void BubbleProjectile::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    GameTheme* theme = mgr ? mgr->getTheme() : nullptr;
    m_container = new engine::Container();
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("bubbleProjectile") : nullptr);
    m_container->addChild(image.get());
    m_container->setVisible(false);
    if (screen)
        screen->addToLayer(kLayer, m_container.get());
    GameObj::attachGameDisplay(screen);
}

void BubbleProjectile::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    GameTheme* theme = mgr ? mgr->getTheme() : nullptr;
    m_container = new engine::Container();
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("bubbleProjectile") : nullptr);
    m_container->addChild(image.get());
    m_container->setVisible(false);
    if (screen)
        screen->addToLayer(kLayer, m_container.get());
    GameObj::attachEditorDisplay(screen);
}

void BubbleProjectile::detachGameDisplay()
{
    dropDisplayPart(m_container);
    GameObj::detachGameDisplay();
}

void BubbleProjectile::detachEditorDisplay()
{
    dropDisplayPart(m_container);
    GameObj::detachEditorDisplay();
}

void BubbleProjectile::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    GameGrid* owned = m_owner ? m_owner->getGrid() : nullptr;
    if (owned)
        setPosition(owned->getCellCenter(cell));
}

void BubbleProjectile::writeXml(XMLWriter*)
{
    assert(false);
}

void BubbleProjectile::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    if (m_container)
        m_container->setVisible(false);
}

void BubbleProjectile::hitHero(HeroMimble* hero)
{
    if (BubbleProjectileState* state = m_stateMgr.getCurrentState())
        state->hitHero(hero);
}

void BubbleProjectile::hitMimble(FollowMimble* mimble)
{
    if (BubbleProjectileState* state = m_stateMgr.getCurrentState())
        state->hitMimble(mimble);
}

void BubbleProjectile::setPosition(const engine::Vector2<float>& position)
{
    if (m_container)
        m_container->setPosition(position);
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
}

void BubbleProjectile::launch(const engine::Vector2<int>& cell, int dir)
{
    setCellLoc(cell);
    if (GameGrid* g = grid())
        setPosition(g->getCellCenter(cell));
    m_stateMgr.changeState(new Spawning(this, dir));
}

void BubbleProjectile::vanish()
{
    if (m_container)
        m_container->setVisible(false);
    m_finished = true;
}

GameGrid* BubbleProjectile::grid() const
{
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    return mgr ? mgr->getGrid() : nullptr;
}

float BubbleProjectile::speedFactor() const
{
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    IRunningLevel* level = mgr ? mgr->getRunningLevel() : nullptr;
    return level ? level->getSpeedFactor() : 1.0f;
}

// --- growing ----------------------------------------------------------------

BubbleProjectile::Spawning::Spawning(BubbleProjectile* bubble, int dir)
    : BubbleProjectileState(bubble)
    , m_dir(dir)
    , m_timeLeft(kGrowTime)
{
    if (GameGrid* grid = bubble->grid())
        m_mover = new MoveHelperProjectile(grid);
}

BubbleProjectile::Spawning::~Spawning() = default;

void BubbleProjectile::Spawning::enter()
{
    m_timeLeft = kGrowTime;
    if (engine::Container* container = m_bubble->m_container.get()) {
        container->setVisible(true);
        container->setScale(kStartScale, kStartScale);
    }
    if (!m_mover) {
        // Without a board there is nowhere to fly.
        m_bubble->vanish();
        return;
    }
    m_mover->setCell(m_bubble->getCellLoc());
    m_mover->setRate(kSecsPerCell / m_bubble->speedFactor());
    m_mover->launch(m_dir);
}

void BubbleProjectile::Spawning::update(engine::UpdateContext* context)
{
    if (!m_mover)
        return;
    const float t = m_timeLeft - (context ? context->dt : 0.0f);
    float scale = 1.0f;
    if (t > 0.0f) {
        scale = 1.0f - t / kGrowTime;
        m_timeLeft = t;
    } else {
        m_timeLeft = 0.0f;
    }
    if (engine::Container* container = m_bubble->m_container.get())
        container->setScale(scale, scale);
    if (context)
        m_mover->update(context);
    m_bubble->setPosition(m_mover->getPos());
    if (m_mover->isDone())
        m_bubble->vanish();
    if (scale >= 1.0f)
        m_bubble->m_stateMgr.changeState(new Moving(m_bubble, m_mover.get()));
}

// --- flying -----------------------------------------------------------------

BubbleProjectile::Moving::Moving(BubbleProjectile* bubble, MoveHelperProjectile* mover)
    : BubbleProjectileState(bubble)
    , m_mover(mover)
{
}

BubbleProjectile::Moving::~Moving() = default;

void BubbleProjectile::Moving::update(engine::UpdateContext* context)
{
    if (!m_mover)
        return;
    if (context)
        m_mover->update(context);
    m_bubble->setPosition(m_mover->getPos());
    if (m_mover->isDone())
        m_bubble->vanish();
}

void BubbleProjectile::Moving::hitHero(HeroMimble* hero)
{
    // Only a hero in play (or invincible) is caught; the bubble bursts on
    // any hero all the same.
    if (hero)
        hero->trap();
    m_bubble->vanish();
}

void BubbleProjectile::Moving::hitMimble(FollowMimble* mimble)
{
    Level* mgr = m_bubble->m_gameMgr ? m_bubble->m_gameMgr : m_bubble->m_owner;
    IRunningLevel* level = mgr ? mgr->getRunningLevel() : nullptr;
    if (level && mimble)
        level->recageFollower(mimble);
    m_bubble->vanish();
}
