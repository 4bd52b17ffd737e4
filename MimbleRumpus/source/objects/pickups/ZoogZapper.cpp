#include "objects/pickups/ZoogZapper.h"

#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "KorvoShared/WaveModifier.h"
#include "KorvoShared/XMLWriter.h"
#include "level/IRunningLevel.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"

const GameObjClassInfo ZoogZapper::s_classInfo = { "ZoogZapper", &ZoogZapper::create, CAT_PICKUP };

ZoogZapper::ZoogZapper(GameMgrBase* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

ZoogZapper::~ZoogZapper()
{
    dropPickupDisplay(m_display);
}

GameObj* ZoogZapper::create(GameMgrBase* owner)
{
    return new ZoogZapper(owner);
}

const std::string& ZoogZapper::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& ZoogZapper::getClassInfo() const
{
    return s_classInfo;
}

void ZoogZapper::buildDisplay(GameScreen* screen, bool game)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    if (game) {
        m_display->setName("backgroundCharacter");
        RefPtr<WaveModifier> bob = new WaveModifier(0.5f, engine::randomFloat(3.0f, 6.0f), 0.0f, 2.0f, 0.0f);
        m_display->addModifier(bob.get());
    }
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("zoogZapper") : nullptr);
    m_display->addChild(image.get());
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    addToLayer(screen, 15, m_display.get());
}

void ZoogZapper::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen, false);
    GameObj::attachEditorDisplay(screen);
}

void ZoogZapper::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    buildDisplay(screen, true);
    GameObj::attachGameDisplay(screen);
}

void ZoogZapper::detachEditorDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachEditorDisplay();
}

void ZoogZapper::detachGameDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachGameDisplay();
}

void ZoogZapper::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, true);
}

void ZoogZapper::writeXml(XMLWriter* writer)
{
    writer->openTag("zoogZapper");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

void ZoogZapper::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = playMgr()) {
        mgr->chargeHero();
        m_finished = true;
    }
}

ZoogZapper::ZoogZapperDocHandler::ZoogZapperDocHandler(const std::string& tagName, MasterDocHandler* master,
    const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    readElement<ZoogZapper>(attributes, gameMgr);
}
