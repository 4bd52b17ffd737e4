#include "objects/pickups/TrappedPlayerPickup.h"

#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/WaveModifier.h"
#include "model/CollisionObj.h"
#include "model/CollisionSquare.h"
#include "model/IGameApp.h"
#include "view/GameHudNormal.h"
#include "view/Theme.h"
#include "world/IRunningLevel.h"

#include <cassert>

TrappedPlayerPickup::TrappedPlayerPickup(Level* owner)
    : Powerup(owner)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

TrappedPlayerPickup::~TrappedPlayerPickup()
{
    TrappedPlayerPickup::detachGameDisplay();
}

void TrappedPlayerPickup::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

void TrappedPlayerPickup::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    m_display = new engine::Container();
    Theme* creatures = m_owner->getMimbleTheme();
    IGameApp* app = IGameApp::getInstance();
    const std::string hero = (app ? app->getHeroName() : std::string()) + "South0";
    RefPtr<engine::Image> heroImage = new engine::Image(creatures ? creatures->getImage(hero) : nullptr);
    m_display->addChild(heroImage.get());
    m_display->setVisible(true);
    m_bubbleImage = new engine::Image(creatures ? creatures->getImage("bubbleCage") : nullptr);
    m_display->addChild(m_bubbleImage.get());
    addToLayer(screen, 7, m_display.get());
    m_display->setVisible(false);
    GameObj::attachGameDisplay(screen);
}

void TrappedPlayerPickup::attachEditorDisplay(GameScreen*)
{
    assert(!"the trapped hero's bubble has no place in the editor");
}

void TrappedPlayerPickup::detachGameDisplay()
{
    if (m_display)
        m_display->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_bubbleImage = nullptr;
    m_display = nullptr;
    GameObj::detachGameDisplay();
}

void TrappedPlayerPickup::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, false);
}

void TrappedPlayerPickup::writeXml(XMLWriter*)
{
    assert(!"the trapped hero's bubble is never written to a level");
}

void TrappedPlayerPickup::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    if (m_display)
        m_display->setVisible(false);
}

void TrappedPlayerPickup::onPickup(HeroMimble* hero)
{
    RefPtr<TrappedPlayerPickupState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onPickup(hero);
}

void TrappedPlayerPickup::setPosition(const engine::Vector2<float>& position)
{
    if (m_display)
        m_display->setPosition(position);
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
}

void TrappedPlayerPickup::spawnAt(const engine::Vector2<int>& cell)
{
    setCellLoc(cell);
    if (m_display)
        m_display->setVisible(true);
    m_stateMgr.changeState(new Active(this));
}

void TrappedPlayerPickup::Active::enter()
{
    if (engine::Container* display = m_bubble->getDisplay()) {
        RefPtr<WaveModifier> bob = new WaveModifier(0.5f, engine::randomFloat(2.0f, 4.0f), 0.0f, 4.0f, 0.0f);
        display->addModifier(bob.get());
    }
}

void TrappedPlayerPickup::Active::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = m_bubble->playMgr()) {
        engine::Container* display = m_bubble->getDisplay();
        mgr->giveOneUp(display ? display->getPosition() : engine::Vector2<float>(0.0f, 0.0f));
    }
    m_bubble->m_stateMgr.changeState(new Accepted(m_bubble));
}

void TrappedPlayerPickup::Accepted::enter()
{
    CollisionObj* shape = m_bubble->getCollisionObj();
    IRunningLevel* mgr = m_bubble->playMgr();
    GameHudNormal* hud = mgr ? mgr->getHud() : nullptr;
    const engine::Vector2<float> from = shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
    m_flight.clear();
    m_flight.addKey(0.0f, from);
    // Without a HUD the hero stays where it is while it shrinks.
    m_flight.addKey(kFlightTime, hud ? hud->getHeroHudPosition() : from);
    m_flight.reset();
    m_scale.clear();
    m_scale.addKey(0.0f, 1.0f);
    m_scale.addKey(kFlightTime, 0.5f);
    m_scale.reset();
    if (engine::Image* bubble = m_bubble->getBubbleImage())
        bubble->setVisible(false);
}

void TrappedPlayerPickup::Accepted::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_scale.advance(dt);
    m_flight.advance(dt);
    m_bubble->setPosition(m_flight.getValue());
    if (engine::Container* display = m_bubble->getDisplay())
        display->setScale(m_scale.getValue(), m_scale.getValue());
    if (m_flight.isDone())
        m_bubble->m_finished = true;
}
