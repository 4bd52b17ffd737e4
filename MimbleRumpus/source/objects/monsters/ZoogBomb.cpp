#include "objects/monsters/ZoogBomb.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "model/CollisionSquare.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/MixGains.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <cassert>

namespace {

const int kBombLayer = 7;
const int kEffectLayer = 8;

// A missing effect counts as finished: nothing waits on it.
bool effectDone(const ParticleSystem* effect)
{
    return !effect || effect->isFinished();
}

} // namespace

ZoogBomb::ZoogBomb(Level* owner)
    : Projectile(owner)
    , m_flightTime(kDefaultFlightTime)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

ZoogBomb::~ZoogBomb()
{
    detachGameDisplay();
}

void ZoogBomb::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

void ZoogBomb::attachEditorDisplay(GameScreen*)
{
    assert(false);
}

void ZoogBomb::detachEditorDisplay()
{
}

void ZoogBomb::writeXml(XMLWriter*)
{
    assert(false);
}

Theme* ZoogBomb::theme() const
{
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    return mgr ? mgr->getTheme() : nullptr;
}

GameGrid* ZoogBomb::getGrid() const
{
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    return mgr ? mgr->getGrid() : nullptr;
}

void ZoogBomb::playSound(const char* name, float volume) const
{
    if (Theme* t = theme())
        t->playSound(name, volume, 1.0f);
}

void ZoogBomb::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    Theme* t = theme();
    m_container = new engine::Container();
    m_container->addChild(
        RefPtr<engine::Image>(new engine::Image(t ? t->getImage("zoogBomb") : nullptr)).get());
    m_fuseFx = t ? t->createParticleEffect("bombFuse") : nullptr;
    if (m_fuseFx) {
        m_container->addChild(m_fuseFx.get());
        m_fuseFx->start();
        m_fuseFx->setPosition(18.0f, -18.0f);
    }
    m_explosionFx = t ? t->createParticleEffect("zoogBombExplode") : nullptr;
    if (screen) {
        if (m_explosionFx)
            screen->addToLayer(kEffectLayer, m_explosionFx.get());
        screen->addToLayer(kBombLayer, m_container.get());
    }
    GameObj::attachGameDisplay(screen);
}

void ZoogBomb::detachGameDisplay()
{
    dropDisplayPart(m_container);
    dropDisplayPart(m_explosionFx);
    m_fuseFx = nullptr;
    GameObj::detachGameDisplay();
}

void ZoogBomb::setPosition(const engine::Vector2<float>& position)
{
    if (m_container)
        m_container->setPosition(position);
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
    if (m_explosionFx)
        m_explosionFx->setPosition(position);
}

void ZoogBomb::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    if (GameGrid* grid = m_owner ? m_owner->getGrid() : nullptr)
        setPosition(grid->getCellCenter(cell));
}

void ZoogBomb::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    if (m_container)
        m_container->setVisible(false);
}

void ZoogBomb::launch(const engine::Vector2<int>& from, const engine::Vector2<int>& to, float flightTime)
{
    m_flightTime = flightTime;
    playSound("bombShoot");
    changeState(new Spawning(this, from, to));
}

void ZoogBomb::changeState(ZoogBombState* state)
{
    m_stateMgr.changeState(state);
}

// Flight.

ZoogBomb::Spawning::Spawning(ZoogBomb* bomb, const engine::Vector2<int>& from, const engine::Vector2<int>& to)
    : m_bomb(bomb)
    , m_fromCell(from)
    , m_toCell(to)
    , m_from(0.0f, 0.0f)
    , m_to(0.0f, 0.0f)
{
    if (GameGrid* grid = bomb->getGrid()) {
        m_from = grid->getCellCenter(from);
        m_to = grid->getCellCenter(to);
    }
}

void ZoogBomb::Spawning::enter()
{
    const float t = m_bomb->getFlightTime();
    // Out of the shooter at full speed, settling onto the target.
    m_position.clear();
    m_position.addKey({ 0.0f, m_from, 0.0f, 0.0f, 0.0f, 1.0f });
    m_position.addKey({ t, m_to, t * 0.125f, 0.0f, 0.0f, 0.0f });
    m_position.reset();
    m_scale.clear();
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(t / 3.0f, 1.5f);
    m_scale.addKey(t / 2.0f, 1.5f);
    m_scale.addKey(t, 0.5f);
    m_scale.reset();
    if (engine::Container* container = m_bomb->getContainer())
        container->setVisible(true);
    show();
}

void ZoogBomb::Spawning::show()
{
    m_bomb->setPosition(m_position.getValue());
    if (engine::Container* container = m_bomb->getContainer())
        container->setScale(m_scale.getValue());
}

void ZoogBomb::Spawning::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_position.advance(dt);
    m_scale.advance(dt);
    show();
    if (m_position.isDone())
        m_bomb->changeState(new Exploding(m_bomb));
}

// Explosion.

ZoogBomb::Exploding::Exploding(ZoogBomb* bomb)
    : m_bomb(bomb)
{
}

void ZoogBomb::Exploding::enter()
{
    m_bomb->playSound("bombExplode", kBombBlastGain);
    if (engine::Container* container = m_bomb->getContainer())
        container->setVisible(false);
    if (ParticleSystem* fx = m_bomb->getExplosionFx())
        fx->start();
    Level* mgr = m_bomb->getGameMgr();
    if (IRunningLevel* level = mgr ? mgr->getRunningLevel() : nullptr)
        level->onBombExploded(m_bomb);
}

void ZoogBomb::Exploding::update(engine::UpdateContext*)
{
    if (effectDone(m_bomb->getExplosionFx()))
        m_bomb->m_finished = true;
}
