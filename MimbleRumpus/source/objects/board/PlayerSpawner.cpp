#include "objects/board/PlayerSpawner.h"

#include "Korvo/Params.h"
#include "KorvoShared/XMLWriter.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/Level.h"

PlayerSpawner::PlayerSpawner(Level* owner)
    : GameObj(owner)
{
}

PlayerSpawner::~PlayerSpawner()
{
    dropDisplayPart(m_image);
}

void PlayerSpawner::makeImage()
{
    dropDisplayPart(m_image);
    GameTheme* theme = m_owner->getTheme();
    m_image = new engine::Image(theme ? theme->getImage("playerSpawner") : nullptr);
    if (GameGrid* grid = m_owner->getGrid(); grid && grid->isInside(m_cellLoc))
        m_image->setPosition(grid->getCellCenter(m_cellLoc));
}

void PlayerSpawner::attachEditorDisplay(GameScreen* screen)
{
    makeImage();
    if (screen)
        screen->addToLayer(4, m_image.get());
    GameObj::attachEditorDisplay(screen);
}

void PlayerSpawner::attachGameDisplay(GameScreen* screen)
{
    makeImage();
    m_image->setScale(0.75f, 0.75f);
    m_image->setAlpha(0.4f);
    if (screen)
        screen->addToLayer(GameScreen::kDebugLayer, m_image.get());
    GameObj::attachGameDisplay(screen);
}

void PlayerSpawner::detachEditorDisplay()
{
    dropDisplayPart(m_image);
    GameObj::detachEditorDisplay();
}

void PlayerSpawner::detachGameDisplay()
{
    GameObj::detachGameDisplay();
}

void PlayerSpawner::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    GameGrid* grid = m_owner->getGrid();
    if (!grid)
        return;
    if (m_image)
        m_image->setPosition(grid->getCellCenter(cell));
    grid->setCellFlag(cell, CELL_FLAG_PLAYER_SPAWNER);
}

void PlayerSpawner::writeXml(XMLWriter* writer)
{
    writer->openTag("playerSpawner");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

void PlayerSpawner::readElement(const engine::Params& attributes, Level* gameMgr)
{
    RefPtr<PlayerSpawner> spawner = new PlayerSpawner(gameMgr);
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
    gameMgr->addObject(spawner);
    spawner->setCellLoc(cell);
}
