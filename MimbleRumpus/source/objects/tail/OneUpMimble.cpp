#include "objects/tail/OneUpMimble.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "KorvoShared/Selector.h"
#include "objects/tail/SpecialMimbleStates.h"
#include "view/GameTheme.h"
#include "world/Level.h"

OneUpMimble::OneUpMimble(Level* owner)
    : FollowMimble(owner)
    , m_released(false)
{
}

OneUpMimble::~OneUpMimble() = default;

void OneUpMimble::buildStates()
{
    m_spawnState = new FollowMimbleStates::OneUpSpawnState(this);
    m_cageState = new FollowMimbleStates::OneUpCageState(this);
    m_freeState = new FollowMimbleStates::OneUpFreeState(this);
}

void OneUpMimble::spawnHidden(Level* mgr)
{
    spawnAt(mgr, 1.0f, 0.15f);
    showLook(-1);
}

void OneUpMimble::touchedByOther(HeroMimble*)
{
    leaveCage(false);
}

void OneUpMimble::letGo()
{
    leaveCage(true);
}

void OneUpMimble::leaveCage(bool released)
{
    // Collected or let go, a one-up leaves once: its fade runs at most once
    // and it never gives a second life.
    if (!m_freeState || isReleased())
        return;
    m_released = released;
    setState(m_freeState.get());
}

bool OneUpMimble::isReleased() const
{
    return m_freeState && getState() == m_freeState.get();
}

void OneUpMimble::createFreeDisplay(GameScreen*)
{
    Level* mgr = getPlayingMgr();
    GameTheme* level = mgr ? mgr->getTheme() : nullptr;
    Theme* creatures = getCreatureTheme();
    m_freeDisplay = new engine::Container();
    m_lookSelector->addChild(m_freeDisplay.get());
    m_freeIndex = m_lookSelector->getCount() - 1;
    m_freeDisplay->addChild(new engine::Image(level ? level->getImage("oneUpBase") : nullptr));
    m_freeDisplay->addChild(new engine::Image(creatures ? creatures->getImage("bubbleCage") : nullptr));
}
