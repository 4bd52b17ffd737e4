#include "objects/pickups/FreezePickup.h"

#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/WaveModifier.h"
#include "KorvoShared/XMLWriter.h"
#include "level/IRunningLevel.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"

const GameObjClassInfo FreezePickup::s_classInfo = { "FreezePickup", &FreezePickup::create, CAT_PICKUP };

FreezePickup::FreezePickup(GameMgrBase* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

FreezePickup::~FreezePickup()
{
    dropPickupDisplay(m_display);
    dropIdleEffect();
}

GameObj* FreezePickup::create(GameMgrBase* owner)
{
    return new FreezePickup(owner);
}

const std::string& FreezePickup::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& FreezePickup::getClassInfo() const
{
    return s_classInfo;
}

void FreezePickup::dropIdleEffect()
{
    if (m_freezeFx && !m_freezeFx->isRunning())
        m_freezeFx->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_freezeFx = nullptr;
}

void FreezePickup::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    RefPtr<engine::Image> base = new engine::Image(theme ? theme->getImage("freezePickupBase") : nullptr);
    m_display->addChild(base.get());
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    addToLayer(screen, 15, m_display.get());
    GameObj::attachEditorDisplay(screen);
}

void FreezePickup::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    GameTheme* theme = m_owner->getTheme();
    GameGrid* grid = m_owner->getGrid();
    const bool placed = grid && grid->isInside(m_cellLoc);

    m_freezeFx = theme ? theme->createParticleEffect("freezePickupFx") : nullptr;
    if (m_freezeFx) {
        if (placed)
            m_freezeFx->setPosition(grid->getCellCenter(m_cellLoc));
        addToLayer(screen, 8, m_freezeFx.get());
    }

    m_display = new engine::Container();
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
    RefPtr<engine::Image> base = new engine::Image(theme ? theme->getImage("freezePickupBase") : nullptr);
    m_display->addChild(base.get());
    if (placed)
        m_display->setPosition(grid->getCellCenter(m_cellLoc));
    addToLayer(screen, 15, m_display.get());
    GameObj::attachGameDisplay(screen);
}

void FreezePickup::detachEditorDisplay()
{
    dropPickupDisplay(m_display);
    GameObj::detachEditorDisplay();
}

void FreezePickup::detachGameDisplay()
{
    dropPickupDisplay(m_display);
    dropIdleEffect();
    GameObj::detachGameDisplay();
}

void FreezePickup::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, true);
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

FreezePickup::FreezePickupDocHandler::FreezePickupDocHandler(const std::string& tagName,
    MasterDocHandler* master, const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    readElement<FreezePickup>(attributes, gameMgr);
}
