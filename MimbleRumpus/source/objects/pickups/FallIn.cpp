#include "objects/pickups/FallIn.h"

#include "Korvo/Image.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

FallIn::FallIn(Level* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

FallIn::~FallIn() = default;

void FallIn::buildDisplay(GameScreen* screen, bool game)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    if (game)
        m_display->setName("backgroundCharacter");
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("fallIn") : nullptr);
    m_display->addChild(image.get());
    showDisplay(screen, 15);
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
