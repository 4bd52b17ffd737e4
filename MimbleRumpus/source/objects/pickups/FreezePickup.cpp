#include "objects/pickups/FreezePickup.h"

#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/WaveModifier.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

FreezePickup::FreezePickup(Level* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

FreezePickup::~FreezePickup()
{
    dropIdleEffect();
}

void FreezePickup::dropIdleEffect()
{
    if (m_freezeFx && !m_freezeFx->isRunning())
        m_freezeFx->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_freezeFx = nullptr;
}

void FreezePickup::buildDisplay(GameScreen* screen, bool game)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    if (game) {
        m_freezeFx = theme ? theme->createParticleEffect("freezePickupFx") : nullptr;
        if (m_freezeFx) {
            GameGrid* grid = m_owner->getGrid();
            if (grid && grid->isInside(m_cellLoc))
                m_freezeFx->setPosition(grid->getCellCenter(m_cellLoc));
            addToLayer(screen, 8, m_freezeFx.get());
        }
        m_display->setName("backgroundCharacter");
        // The puffs drift out of step with each other.
        const engine::Vector2<float> puffs[] = { { 0.0f, -8.0f }, { -12.0f, 6.0f }, { 12.0f, 6.0f } };
        for (const engine::Vector2<float>& at : puffs) {
            RefPtr<engine::Image> puff = new engine::Image(theme ? theme->getImage("freezePuff") : nullptr);
            puff->setPosition(at);
            puff->setScale(1.0f, 1.0f);
            RefPtr<WaveModifier> drift
                = new WaveModifier(1.1f, 1.5f, 1.5f, 1.5f, engine::randomFloat(0.0f, 1.0f));
            puff->addModifier(drift.get());
            m_display->addChild(puff.get());
        }
    }
    RefPtr<engine::Image> base = new engine::Image(theme ? theme->getImage("freezePickupBase") : nullptr);
    m_display->addChild(base.get());
    showDisplay(screen, 15);
}

void FreezePickup::detachGameDisplay()
{
    dropIdleEffect();
    Powerup::detachGameDisplay();
}

void FreezePickup::setCellLoc(const engine::Vector2<int>& cell)
{
    Powerup::setCellLoc(cell);
    if (m_freezeFx)
        m_freezeFx->setPosition(cellCentre(cell));
}

void FreezePickup::writeXml(XMLWriter* writer)
{
    writer->openTag("freezePickup");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

void FreezePickup::onPickup(HeroMimble*)
{
    IRunningLevel* mgr = playMgr();
    if (!mgr)
        return;
    mgr->freezeMonsters();
    m_finished = true;
    if (m_freezeFx) {
        // The burst outlives the pickup and leaves its layer when it is over.
        m_freezeFx->setAutoRemove(true);
        m_freezeFx->start();
    }
}
