#include "objects/pickups/Powerup.h"

#include "Korvo/Container.h"
#include "level/IRunningLevel.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"

Powerup::Powerup(GameMgrBase* owner)
    : GameObj(owner)
{
}

Powerup::~Powerup() = default;

IRunningLevel* Powerup::playMgr() const
{
    return m_gameMgr ? m_gameMgr->getRunningLevel() : nullptr;
}

engine::Vector2<float> Powerup::cellCentre(const engine::Vector2<int>& cell) const
{
    GameGrid* grid = m_owner ? m_owner->getGrid() : nullptr;
    return grid ? grid->getCellCenter(cell) : engine::Vector2<float>(0.0f, 0.0f);
}

void Powerup::addToLayer(GameScreen* screen, int layer, engine::Component* component)
{
    if (screen && component)
        screen->addToLayer(layer, component);
}

void Powerup::placeAtCell(engine::Component* display, const engine::Vector2<int>& cell, bool resort)
{
    const engine::Vector2<float> centre = cellCentre(cell);
    if (m_collisionObj)
        m_collisionObj->setPosition(centre);
    if (!display)
        return;
    display->setPosition(centre);
    if (resort && m_gameScreen && display->getParent())
        m_gameScreen->resortChild(display);
}

void dropPickupDisplay(RefPtr<engine::Container>& display)
{
    if (!display)
        return;
    display->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    display = nullptr;
}
