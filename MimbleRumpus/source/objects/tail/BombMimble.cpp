#include "objects/tail/BombMimble.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "objects/tail/SpecialMimbleStates.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/Level.h"

BombMimble::BombMimble(Level* owner)
    : FollowMimble(owner)
    , m_fusePeriod(kFusePeriod)
    , m_fuseTicks(kIgniteTicks)
    , m_explosionStarted(false)
{
}

BombMimble::~BombMimble()
{
    dropExplodeFx();
}

void BombMimble::buildStates()
{
    m_spawnState = new FollowMimbleStates::BombSpawnState(this);
    m_cageState = new FollowMimbleStates::BombCageState(this);
    m_fuseState = new FollowMimbleStates::BombFreeState(this);
}

void BombMimble::setPosition(const engine::Vector2<float>& position)
{
    FollowMimble::setPosition(position);
    if (m_explodeFx)
        m_explodeFx->setPosition(position);
}

void BombMimble::spawnHidden(Level* mgr)
{
    spawnAt(mgr, 1.0f, 0.15f);
    showLook(-1);
}

void BombMimble::ignite()
{
    light(kIgniteTicks);
}

void BombMimble::touchedByOther(HeroMimble*)
{
    light(kReleaseTicks);
}

void BombMimble::light(int ticks)
{
    if (!m_fuseState || isIgnited())
        return;
    m_fusePeriod = kFusePeriod;
    m_fuseTicks = ticks;
    setState(m_fuseState.get());
}

bool BombMimble::isIgnited() const
{
    return m_fuseState && getState() == m_fuseState.get();
}

void BombMimble::startExplosion()
{
    if (!m_explodeFx)
        return;
    m_explodeFx->start();
    m_explodeFx->setAutoRemove(true);
    m_explosionStarted = true;
}

void BombMimble::createFreeDisplay(GameScreen* screen)
{
    Level* mgr = getPlayingMgr();
    Theme* creatures = getCreatureTheme();
    GameTheme* level = mgr ? mgr->getTheme() : nullptr;
    m_freeDisplay = new engine::Container();
    m_lookSelector->addChild(m_freeDisplay.get());
    m_freeIndex = m_lookSelector->getCount() - 1;
    RefPtr<engine::Image> face = new engine::Image(creatures ? creatures->getImage("mimbleBomb") : nullptr);
    face->setScale(0.8f);
    face->setSmoothing(1);
    m_freeDisplay->addChild(face.get());
    m_fuseFx = level ? level->createParticleEffect("bombFuse") : nullptr;
    if (m_fuseFx) {
        m_fuseFx->setPosition(engine::Vector2<float>(12.0f, -12.0f));
        m_freeDisplay->addChild(m_fuseFx.get());
        m_fuseFx->start();
    }
    dropExplodeFx();
    m_explodeFx = level ? level->createParticleEffect("zoogBombExplode") : nullptr;
    if (m_explodeFx) {
        m_explodeFx->setPosition(getPosition());
        if (screen)
            screen->addToLayer(8, m_explodeFx.get());
    }
}

void BombMimble::detachGameDisplay()
{
    dropExplodeFx();
    m_fuseFx = nullptr;
    FollowMimble::detachGameDisplay();
}

void BombMimble::dropExplodeFx()
{
    if (m_explodeFx && !m_explosionStarted)
        dropDisplayPart(m_explodeFx);
    m_explodeFx = nullptr;
    m_explosionStarted = false;
}
