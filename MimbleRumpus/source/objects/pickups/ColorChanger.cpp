#include "objects/pickups/ColorChanger.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Image.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

ColorChanger::ColorChanger(Level* owner)
    : Powerup(owner)
    , m_color(MC_GREEN)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

ColorChanger::~ColorChanger() = default;

void ColorChanger::buildDisplay(GameScreen* screen, bool)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("colorChangerBase") : nullptr);
    m_display->addChild(image.get());
    showDisplay(screen, 4);
    setColor(m_color);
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
