#include "level/LevelChaseTargets.h"

#include "level/GameMgr.h"
#include "model/CollisionObj.h"
#include "objects/hero/HeroMimble.h"

LevelChaseTargets::LevelChaseTargets(GameMgr* mgr)
    : m_mgr(mgr)
{
}

GameGrid* LevelChaseTargets::getChaseGrid()
{
    return m_mgr->getGrid();
}

bool LevelChaseTargets::hasHero() const
{
    return m_mgr->getHero() != nullptr;
}

engine::Vector2<int> LevelChaseTargets::getHeroCell() const
{
    HeroMimble* hero = m_mgr->getHero();
    return hero ? hero->getCellLoc() : engine::Vector2<int>(0, 0);
}

bool LevelChaseTargets::isHeroVisible() const
{
    HeroMimble* hero = m_mgr->getHero();
    return hero && hero->isVisible();
}

void LevelChaseTargets::getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const
{
    positions.clear();
    HeroMimble* hero = m_mgr->getHero();
    if (!hero)
        return;
    for (MimbleBase* link = hero->getChild(); link; link = link->getChild())
        if (CollisionObj* shape = link->getCollisionObj())
            positions.push_back(shape->getPosition());
}
