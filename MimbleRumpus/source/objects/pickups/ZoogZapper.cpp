#include "objects/pickups/ZoogZapper.h"

#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "KorvoShared/WaveModifier.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

ZoogZapper::ZoogZapper(Level* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

ZoogZapper::~ZoogZapper() = default;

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
    showDisplay(screen, 15);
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
