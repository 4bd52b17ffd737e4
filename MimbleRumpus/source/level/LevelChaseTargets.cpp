#include "level/LevelChaseTargets.h"

#include "model/CollisionObj.h"
#include "objects/hero/HeroMimble.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

LevelChaseTargets::LevelChaseTargets(Level& level, const IRunningLevel& running)
    : m_level(level)
    , m_running(running)
{
}

GameGrid* LevelChaseTargets::getChaseGrid()
{
    return m_level.getGrid();
}

bool LevelChaseTargets::hasHero() const
{
    return m_running.getHero() != nullptr;
}

engine::Vector2<int> LevelChaseTargets::getHeroCell() const
{
    HeroMimble* hero = m_running.getHero();
    return hero ? hero->getCellLoc() : engine::Vector2<int>(0, 0);
}

bool LevelChaseTargets::isHeroVisible() const
{
    HeroMimble* hero = m_running.getHero();
    return hero && hero->isVisible();
}

void LevelChaseTargets::getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const
{
    positions.clear();
    HeroMimble* hero = m_running.getHero();
    if (!hero)
        return;
    for (MimbleBase* link = hero->getChild(); link; link = link->getChild())
        if (CollisionObj* shape = link->getCollisionObj())
            positions.push_back(shape->getPosition());
}
