#include "objects/pickups/Powerup.h"

#include "Korvo/Container.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "world/IRunningLevel.h"

Powerup::Powerup(Level* owner)
    : GameObj(owner)
    , m_displayLayer(-1)
{
}

Powerup::~Powerup()
{
    dropPickupDisplay(m_display);
}

void Powerup::buildDisplay(GameScreen*, bool)
{
}

void Powerup::showDisplay(GameScreen* screen, int layer)
{
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    m_displayLayer = layer;
    addToLayer(screen, layer, m_display.get());
}

void Powerup::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen, false);
    GameObj::attachEditorDisplay(screen);
}

void Powerup::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    buildDisplay(screen, true);
    GameObj::attachGameDisplay(screen);
}

void Powerup::detachEditorDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachEditorDisplay();
}

void Powerup::detachGameDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachGameDisplay();
}

void Powerup::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, m_displayLayer == GameScreen::kSortLayer);
}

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
