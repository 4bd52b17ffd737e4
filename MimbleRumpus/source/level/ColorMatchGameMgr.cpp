#include "level/ColorMatchGameMgr.h"

#include "objects/board/MimbleHome.h"
#include "objects/hero/ColorMatchHeroMimble.h"
#include "objects/tail/FollowMimble.h"

#include <algorithm>

ColorMatchGameMgr::ColorMatchGameMgr(GameScreen* screen)
    : GameMgr(screen)
{
}

ColorMatchGameMgr::~ColorMatchGameMgr()
{
    m_colorHero = nullptr;
}

float ColorMatchGameMgr::getTailSpacing() const
{
    return 35.0f;
}

HeroMimble* ColorMatchGameMgr::createHero()
{
    m_colorHero = new ColorMatchHeroMimble(this);
    m_hero = m_colorHero.get();
    addObject(m_hero.get());
    return m_hero.get();
}

void ColorMatchGameMgr::breakTail()
{
    if (!m_hero)
        return;
    RefPtr<MimbleBase> link = m_hero->getChild();
    while (link) {
        RefPtr<MimbleBase> next = link->getChild();
        if (link->getClassName() == "FollowMimble")
            static_cast<FollowMimble*>(link.get())->recage();
        link->setParent(nullptr);
        link->setChild(nullptr);
        link = next;
    }
    m_hero->setChild(nullptr);
}

void ColorMatchGameMgr::changeHeroColor(int color)
{
    if (!m_colorHero || m_colorHero->getColor() == color)
        return;
    breakTail();
    m_colorHero->setColor(static_cast<MimbleColor>(color));
}

void ColorMatchGameMgr::onFollowerTouched(FollowMimble* follower)
{
    if (!follower || !m_colorHero || !follower->canBreakFree())
        return;
    const MimbleColor color = follower->getColor();
    if (color != m_colorHero->getColor()) {
        breakTail();
        m_colorHero->setColor(color);
    }
    follower->touchedByHero(m_hero.get());
}

void ColorMatchGameMgr::onHeroAtHome(MimbleHome* home)
{
    if (!home)
        return;
    // As in the adventure, but a run shorter than the home asks for stays
    // in the tail.
    const size_t needed = static_cast<size_t>(std::max(0, home->getMinCount()));
    m_tail.closeRunsAtHome(home, needed, [this](TailRules::Run& run) { freeMimbles(run); });
}
