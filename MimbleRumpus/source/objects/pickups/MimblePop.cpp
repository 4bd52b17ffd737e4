#include "objects/pickups/MimblePop.h"

#include "Korvo/Image.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

MimblePop::MimblePop(Level* owner)
    : Powerup(owner)
    , m_color(MC_GREEN)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

MimblePop::~MimblePop() = default;

void MimblePop::buildDisplay(GameScreen* screen, bool)
{
    m_display = new engine::Container();
    showDisplay(screen, 4);
    setColor(m_color);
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
