#include "objects/pickups/FallIn.h"

#include "Korvo/Image.h"
#include "KorvoShared/XMLWriter.h"
#include "level/IRunningLevel.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"

const GameObjClassInfo FallIn::s_classInfo = { "FallIn", &FallIn::create, CAT_PICKUP };

FallIn::FallIn(GameMgrBase* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

FallIn::~FallIn()
{
    dropPickupDisplay(m_display);
}

GameObj* FallIn::create(GameMgrBase* owner)
{
    return new FallIn(owner);
}

const std::string& FallIn::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& FallIn::getClassInfo() const
{
    return s_classInfo;
}

void FallIn::buildDisplay(GameScreen* screen, bool game)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    if (game)
        m_display->setName("backgroundCharacter");
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("fallIn") : nullptr);
    m_display->addChild(image.get());
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    addToLayer(screen, 15, m_display.get());
}

void FallIn::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen, false);
    GameObj::attachEditorDisplay(screen);
}

void FallIn::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    buildDisplay(screen, true);
    GameObj::attachGameDisplay(screen);
}

void FallIn::detachEditorDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachEditorDisplay();
}

void FallIn::detachGameDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachGameDisplay();
}

void FallIn::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, true);
}

void FallIn::writeXml(XMLWriter* writer)
{
    writer->openTag("fallIn");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

void FallIn::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = playMgr())
        if (mgr->startFallIn())
            m_finished = true;
}

FallIn::FallInDocHandler::FallInDocHandler(const std::string& tagName, MasterDocHandler* master,
    const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    readElement<FallIn>(attributes, gameMgr);
}
