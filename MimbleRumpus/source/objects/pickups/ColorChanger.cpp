#include "objects/pickups/ColorChanger.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Image.h"
#include "KorvoShared/XMLWriter.h"
#include "level/IRunningLevel.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"

const GameObjClassInfo ColorChanger::s_classInfo
    = { "ColorChanger", &ColorChanger::create, CAT_COLOR_CHANGER };

ColorChanger::ColorChanger(GameMgrBase* owner)
    : Powerup(owner)
    , m_color(MC_GREEN)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

ColorChanger::~ColorChanger()
{
    dropPickupDisplay(m_display);
}

GameObj* ColorChanger::create(GameMgrBase* owner)
{
    return new ColorChanger(owner);
}

const std::string& ColorChanger::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& ColorChanger::getClassInfo() const
{
    return s_classInfo;
}

void ColorChanger::buildDisplay(GameScreen* screen)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("colorChangerBase") : nullptr);
    m_display->addChild(image.get());
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    addToLayer(screen, 4, m_display.get());
    setColor(m_color);
}

void ColorChanger::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen);
    GameObj::attachEditorDisplay(screen);
}

void ColorChanger::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    buildDisplay(screen);
    GameObj::attachGameDisplay(screen);
}

void ColorChanger::detachEditorDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachEditorDisplay();
}

void ColorChanger::detachGameDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachGameDisplay();
}

void ColorChanger::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, false);
}

void ColorChanger::writeXml(XMLWriter* writer)
{
    writer->openTag("colorChanger");
    writer->writeStringAttr("color", mimbleColorName(m_color));
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

engine::Params* ColorChanger::getParams()
{
    auto* params = new engine::Params();
    params->set("color", mimbleColorName(m_color));
    return params;
}

void ColorChanger::setParams(const engine::Params& params)
{
    setColor(mimbleColorFromName(params.getString("color", mimbleColorName(m_color))));
}

void ColorChanger::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = playMgr())
        mgr->changeHeroColor(m_color);
}

void ColorChanger::setColor(MimbleColor color)
{
    m_color = color;
    if (!m_display)
        return;
    m_display->setColorMode(engine::COLORMODE_TINT);
    m_display->setColor(mimbleColorTint(color));
}

MimbleColor ColorChanger::getColor() const
{
    return m_color;
}

void ColorChanger::setFinished()
{
    m_finished = true;
}

ColorChanger::ColorChangerDocHandler::ColorChangerDocHandler(const std::string& tagName,
    MasterDocHandler* master, const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    readElement<ColorChanger>(attributes, gameMgr);
}
