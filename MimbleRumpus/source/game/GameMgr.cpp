#include "game/GameMgr.h"

#include "game/Deco.h"
#include "game/GameGrid.h"
#include "game/GameScreen.h"
#include "game/GameStats.h"
#include "gameObjects/HeroMimble.h"

#include <algorithm>

GameMgr::GameMgr(GameScreen* screen)
    : m_screen(screen)
    , m_stats(new GameStats())
    , m_speedFactor(1.0f)
{
    m_grid = new GameGrid();
}

GameMgr::~GameMgr()
{
    // The tail's links hold each other; the chain goes with the manager.
    if (m_hero)
        m_hero->detachFromChain();
}

HeroMimble* GameMgr::createHero()
{
    m_hero = new HeroMimble(this);
    addObject(m_hero.get());
    return m_hero.get();
}

void GameMgr::addDeco(Deco* deco)
{
    m_decos.emplace_back(deco);
}

void GameMgr::removeDeco(Deco* deco)
{
    m_decos.erase(std::remove_if(m_decos.begin(), m_decos.end(),
                      [deco](const RefPtr<Deco>& entry) { return entry.get() == deco; }),
        m_decos.end());
}

void GameMgr::setSpeedFactor(float factor)
{
    m_speedFactor = std::max(1.0f, factor);
}

float GameMgr::getSpeedFactor() const
{
    return std::max(1.0f, m_speedFactor);
}

int GameMgr::getChainBonusPerMimble() const
{
    return 200;
}

float GameMgr::getTailSpacing() const
{
    return 23.0f;
}

int GameMgr::getHeroAbilityCharges() const
{
    return m_hero ? m_hero->getAbilityCharges() : 0;
}

// The answers to these come with the level's play states; until then the
// calls change nothing.
void GameMgr::chargeHero() {}
void GameMgr::onHeroChargeEnded() {}
void GameMgr::onHeroTrapped() {}
void GameMgr::rebuildBoard() {}
void GameMgr::onSecretRevealed(const engine::Vector2<float>&) {}
void GameMgr::freezeMonsters() {}
void GameMgr::onZoogZapped(GenericZoog*) {}
void GameMgr::onZoogBombed(GenericZoog*) {}
void GameMgr::onBombExploded(ZoogBomb*) {}
