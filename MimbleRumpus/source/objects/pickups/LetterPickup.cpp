#include "objects/pickups/LetterPickup.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Random.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/WaveModifier.h"
#include "model/CollisionCircle.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/MoveHelperWander.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

#include <cassert>

const engine::Vector2<float> LetterPickup::kHudTarget(600.0f, 310.0f);

namespace {

float frameTime(const engine::UpdateContext* context)
{
    return context ? context->dt : 0.0f;
}

} // namespace

LetterPickup::LetterPickup(Level* owner)
    : Powerup(owner)
    , m_letter('?')
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

LetterPickup::~LetterPickup()
{
    detachGameDisplay();
    m_inner = nullptr;
}

void LetterPickup::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

engine::Vector2<float> LetterPickup::shapePosition() const
{
    return m_collisionObj ? m_collisionObj->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

void LetterPickup::buildLetterImage()
{
    m_letterImage = new engine::Image();
    engine::Engine* engine = engine::Engine::getInstance();
    GameGrid* grid = m_owner->getGrid();
    const int size = grid ? grid->getCellSize() : 0;
    if (!engine || size <= 0)
        return;
    RefPtr<engine::Surface> surface = engine->createSurface(size, size);
    if (!surface)
        return;
    surface->fill(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    surface->setPivotMode(1);
    RefPtr<engine::DrawContext> dc = engine->createDrawContext(surface.get());
    if (dc) {
        surface->setAlphaMode(0, 255);
        GameTheme* theme = m_owner->getTheme();
        dc->setFont(theme ? theme->getFont("bigHeaderFont") : nullptr);
        dc->setHorizontalAlignment(engine::ALIGN_CENTER);
        dc->setVerticalAlignment(engine::ALIGN_CENTER);
        dc->setPosition(size * 0.5f + 3.0f, size * 0.5f);
        dc->setSmoothing(true);
        dc->setAlpha(1.0f);
        dc->setColorMode(engine::COLORMODE_ADD);
        dc->setColor(1.0f, 0.0f, 0.0f, 1.0f);
        dc->setScale(0.8f, 0.65f);
        dc->drawText(m_letter);
        surface->setAlphaMode(2, 255);
    }
    m_letterImage->setSurface(surface.get());
}

void LetterPickup::buildDisplay(GameScreen* screen, bool game)
{
    detachGameDisplay();
    m_display = new engine::Container();
    buildLetterImage();
    Theme* creatures = m_owner->getMimbleTheme();
    m_bubbleImage = new engine::Image(creatures ? creatures->getImage("bubbleCage") : nullptr);
    m_inner = new engine::Container();
    m_display->addChild(m_inner.get());
    m_inner->addChild(m_letterImage.get());
    m_inner->addChild(m_bubbleImage.get());
    if (game) {
        addToLayer(screen, 15, m_display.get());
        m_display->setVisible(false);
        m_display->setScale(0.75f, 0.75f);
        // Shrunk: filtered, or the bubble's rim comes out jagged.
        m_display->setSmoothing(1);
    } else {
        addToLayer(screen, 7, m_display.get());
        m_display->setVisible(false);
    }
}

void LetterPickup::attachGameDisplay(GameScreen* screen)
{
    buildDisplay(screen, true);
    GameObj::attachGameDisplay(screen);
}

void LetterPickup::attachEditorDisplay(GameScreen* screen)
{
    buildDisplay(screen, false);
    GameObj::attachEditorDisplay(screen);
}

void LetterPickup::detachEditorDisplay()
{
    detachGameDisplay();
}

void LetterPickup::detachGameDisplay()
{
    if (m_display) {
        m_display->removeAllChildren();
        m_display->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    }
    m_bubbleImage = nullptr;
    m_display = nullptr;
    m_letterImage = nullptr;
    GameObj::detachGameDisplay();
}

void LetterPickup::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    placeAtCell(m_display.get(), cell, false);
}

void LetterPickup::writeXml(XMLWriter*)
{
    assert(!"a letter bubble is never written to a level");
}

void LetterPickup::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    if (m_display)
        m_display->setVisible(false);
}

void LetterPickup::onPickup(HeroMimble* hero)
{
    RefPtr<LetterPickupState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onPickup(hero);
}

void LetterPickup::setPosition(const engine::Vector2<float>& position)
{
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
    if (!m_display)
        return;
    m_display->setPosition(position);
    if (m_gameScreen && m_display->getParent())
        m_gameScreen->resortChild(m_display.get());
}

void LetterPickup::spawnAt(const engine::Vector2<int>& cell)
{
    setCellLoc(cell);
    if (m_display)
        m_display->setVisible(true);
    m_stateMgr.changeState(new Spawning(this));
}

void LetterPickup::Spawning::enter()
{
    m_scale.addKey(0.0f, 2.0f);
    m_scale.addKey(0.3f, 0.9f);
    m_alpha.addKey(0.0f, 0.0f);
    m_alpha.addKey(0.4f, 1.0f);
    m_scale.reset();
    m_alpha.reset();
    if (engine::Container* display = m_letter->getDisplay())
        display->setAlpha(0.0f);
}

void LetterPickup::Spawning::update(engine::UpdateContext* context)
{
    const float dt = frameTime(context);
    m_scale.advance(dt);
    m_alpha.advance(dt);
    if (engine::Container* display = m_letter->getDisplay()) {
        display->setScale(m_scale.getValue(), m_scale.getValue());
        display->setAlpha(m_alpha.getValue());
    }
    if (m_scale.isDone() && m_alpha.isDone())
        m_letter->m_stateMgr.changeState(new Active(m_letter));
}

LetterPickup::Active::~Active() = default;

void LetterPickup::Active::enter()
{
    if (engine::Container* inner = m_letter->getInner()) {
        RefPtr<WaveModifier> bob = new WaveModifier(
            engine::randomFloat(2.0f, 4.0f), engine::randomFloat(2.0f, 4.0f), 3.0f, 3.0f, 0.0f);
        inner->addModifier(bob.get());
    }
    Level* mgr = m_letter->getGameMgr();
    m_mover = new MoveHelperWander(mgr ? mgr->getGrid() : m_letter->m_owner->getGrid());
    m_mover->setCell(m_letter->getCellLoc());
    IRunningLevel* play = m_letter->playMgr();
    m_mover->setRate(1.0f / (play ? play->getSpeedFactor() : 1.0f));
    m_blinkTimer = kBlinkPeriod;
    m_life = kLife;
}

void LetterPickup::Active::update(engine::UpdateContext* context)
{
    const float dt = frameTime(context);
    m_mover->update(context);
    m_letter->setPosition(m_mover->getPos());
    m_letter->GameObj::setCellLoc(m_mover->getCell());
    m_life -= dt;
    if (m_life < kBlinkFrom) {
        m_blinkTimer -= dt;
        if (m_blinkTimer < 0.0f) {
            if (engine::Container* display = m_letter->getDisplay()) {
                display->setColor(0.5f, 0.5f, 0.5f);
                display->setColorMode(display->getColorMode() == 0 ? 1 : 0);
            }
            m_blinkTimer = kBlinkPeriod;
        }
    }
    if (m_life < 0.0f)
        m_letter->m_finished = true;
}

void LetterPickup::Active::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = m_letter->playMgr())
        mgr->onLetterCollected(m_letter);
    m_letter->m_stateMgr.changeState(new Accepted(m_letter));
}

void LetterPickup::Accepted::enter()
{
    m_flight.clear();
    m_flight.addKey(0.0f, m_letter->shapePosition());
    m_flight.addKey(kFlightTime, kHudTarget);
    m_flight.reset();
    m_scale.clear();
    m_scale.addKey(0.0f, 1.0f);
    m_scale.addKey(0.25f, 1.5f);
    m_scale.addKey(kFlightTime, 0.75f);
    m_scale.reset();
    // Above the HUD, out of the sort layer.
    if (engine::Container* display = m_letter->getDisplay()) {
        if (engine::Container* parent = display->getParent())
            parent->removeChild(display);
        addToLayer(m_letter->getGameScreen(), 11, display);
    }
    if (engine::Image* bubble = m_letter->getBubbleImage())
        bubble->setVisible(false);
}

void LetterPickup::Accepted::update(engine::UpdateContext* context)
{
    const float dt = frameTime(context);
    m_scale.advance(dt);
    m_flight.advance(dt);
    m_letter->setPosition(m_flight.getValue());
    if (engine::Container* display = m_letter->getDisplay())
        display->setScale(m_scale.getValue(), m_scale.getValue());
    if (m_flight.isDone())
        m_letter->m_finished = true;
}
