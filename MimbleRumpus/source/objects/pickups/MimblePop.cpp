#include "objects/pickups/MimblePop.h"

#include "Korvo/Image.h"
#include "KorvoShared/XMLWriter.h"
#include "level/IRunningLevel.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"

const GameObjClassInfo MimblePop::s_classInfo = { "MimblePop", &MimblePop::create, CAT_PICKUP };

MimblePop::MimblePop(GameMgrBase* owner)
    : Powerup(owner)
    , m_color(MC_GREEN)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

MimblePop::~MimblePop()
{
    dropPickupDisplay(m_display);
}

GameObj* MimblePop::create(GameMgrBase* owner)
{
    return new MimblePop(owner);
}

const std::string& MimblePop::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& MimblePop::getClassInfo() const
{
    return s_classInfo;
}

void MimblePop::buildDisplay(GameScreen* screen)
{
    m_display = new engine::Container();
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    addToLayer(screen, 4, m_display.get());
    setColor(m_color);
}

void MimblePop::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen);
    GameObj::attachEditorDisplay(screen);
}

void MimblePop::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    buildDisplay(screen);
    GameObj::attachGameDisplay(screen);
}

void MimblePop::detachEditorDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachEditorDisplay();
}

void MimblePop::detachGameDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachGameDisplay();
}

void MimblePop::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, false);
}

void MimblePop::writeXml(XMLWriter* writer)
{
    writer->openTag("mimblePop");
    writer->writeStringAttr("color", mimbleColorName(m_color));
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

engine::Params* MimblePop::getParams()
{
    auto* params = new engine::Params();
    params->set("color", mimbleColorName(m_color));
    return params;
}

void MimblePop::setParams(const engine::Params& params)
{
    setColor(mimbleColorFromName(params.getString("color", mimbleColorName(m_color))));
}

void MimblePop::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = playMgr())
        if (mgr->startMimblePop(m_color))
            m_finished = true;
}

void MimblePop::setColor(MimbleColor color)
{
    m_color = color;
    if (!m_display)
        return;
    m_display->removeAllChildren();
    GameTheme* theme = m_owner->getTheme();
    RefPtr<engine::Image> image
        = new engine::Image(theme ? theme->getImage("mimblePop" + mimbleColorName(color)) : nullptr);
    m_display->addChild(image.get());
}

MimbleColor MimblePop::getColor() const
{
    return m_color;
}

MimblePop::MimblePopDocHandler::MimblePopDocHandler(const std::string& tagName, MasterDocHandler* master,
    const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    readElement<MimblePop>(attributes, gameMgr);
}
