#include "objects/pickups/JewelPickup.h"

#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/ScaleModifier.h"
#include "KorvoShared/WaveModifier.h"
#include "model/CollisionObj.h"
#include "model/CollisionSquare.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

#include <algorithm>
#include <cmath>

namespace {

float frameTime(const engine::UpdateContext* context)
{
    return context ? context->dt : 0.0f;
}

} // namespace

JewelPickup::JewelPickup(Level* owner)
    : Powerup(owner)
    , m_points(100)
    , m_lifeTime(12.0f)
    , m_remainingLife(0.0f)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

JewelPickup::~JewelPickup() = default;

void JewelPickup::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

void JewelPickup::buildDisplay(GameScreen* screen, bool game)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    if (!game) {
        RefPtr<engine::Image> base = new engine::Image(theme ? theme->getImage("jewelPickupBase") : nullptr);
        m_display->addChild(base.get());
        m_display->setVisible(false);
        addToLayer(screen, 7, m_display.get());
        return;
    }
    if (theme && theme->getParticleEffect("jewelGlowFx")) {
        RefPtr<ParticleSystem> glow = theme->createParticleEffect("jewelGlowFx");
        if (glow) {
            glow->start();
            m_display->addChild(glow.get());
        }
    }
    RefPtr<engine::Image> underGlow = new engine::Image(theme ? theme->getImage("jewelUnderGlow") : nullptr);
    underGlow->setAlpha(0.5f);
    RefPtr<ScaleModifier> pulse
        = new ScaleModifier(2.5f, 1.0f, 1.2f, 2.5f, 1.0f, 1.2f, engine::randomFloat(0.0f, 1.5f));
    underGlow->addModifier(pulse.get());
    m_display->addChild(underGlow.get());
    RefPtr<engine::Image> base = new engine::Image(theme ? theme->getImage("jewelPickupBase") : nullptr);
    m_display->addChild(base.get());
    if (m_collisionObj)
        m_display->setPosition(m_collisionObj->getPosition());
    m_display->setVisible(true);
    // It grows out of its spawner and its glow pulses: filtered, not jagged.
    m_display->setSmoothing(1);
    addToLayer(screen, 7, m_display.get());
    m_display->setName("backgroundCharacter");
}

void JewelPickup::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    if (m_display)
        m_display->setVisible(false);
}

void JewelPickup::onPickup(HeroMimble* hero)
{
    RefPtr<JewelPickupState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onPickup(hero);
}

void JewelPickup::setPosition(const engine::Vector2<float>& position)
{
    if (m_display)
        m_display->setPosition(position);
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
}

void JewelPickup::launch(const engine::Vector2<int>& fromCell, const engine::Vector2<int>& toCell)
{
    m_stateMgr.changeState(new Spawning(this, fromCell, toCell));
}

void JewelPickup::setPoints(int points)
{
    m_points = points;
}

void JewelPickup::setLifeTime(float seconds)
{
    m_lifeTime = seconds;
}

JewelPickup::Spawning::Spawning(
    JewelPickup* jewel, const engine::Vector2<int>& fromCell, const engine::Vector2<int>& toCell)
    : JewelPickupState(jewel)
    , m_fromCell(fromCell)
    , m_toCell(toCell)
    , m_fromPoint(0.0f, 0.0f)
    , m_toPoint(0.0f, 0.0f)
    , m_distance(0.0f)
    , m_timeLeft(0.0f)
    , m_duration(0.0f)
{
}

void JewelPickup::Spawning::enter()
{
    Level* mgr = m_jewel->getGameMgr();
    GameGrid* grid = mgr ? mgr->getGrid() : nullptr;
    if (grid) {
        m_fromPoint = grid->getCellCenter(m_fromCell);
        m_toPoint = grid->getCellCenter(m_toCell);
    }
    if (engine::Container* display = m_jewel->getDisplay()) {
        display->setScale(0.1f, 0.1f);
        display->setVisible(true);
    }
    m_distance = (m_toPoint - m_fromPoint).length();
    m_duration = m_distance * kFlightTimePerPixel;
    m_timeLeft = m_duration;
    m_jewel->setPosition(m_fromPoint);
}

void JewelPickup::Spawning::update(engine::UpdateContext* context)
{
    m_timeLeft = std::max(0.0f, m_timeLeft - frameTime(context));
    const float t = m_duration > 0.0f ? 1.0f - m_timeLeft / m_duration : 1.0f;
    const float scale = t + 1.5f * std::sin(static_cast<float>(M_PI) * t);
    if (engine::Container* display = m_jewel->getDisplay())
        display->setScale(scale, scale);
    // Along the straight line; a flight of no length stays where it is.
    engine::Vector2<float> step = m_toPoint - m_fromPoint;
    step *= t;
    const engine::Vector2<float> position = m_fromPoint + step;
    m_jewel->setPosition(position);
    if (t >= 1.0f)
        m_jewel->m_stateMgr.changeState(new Active(m_jewel));
}

void JewelPickup::Active::enter()
{
    if (engine::Container* display = m_jewel->getDisplay()) {
        RefPtr<WaveModifier> bob = new WaveModifier(0.5f, engine::randomFloat(2.0f, 4.0f), 0.0f, 4.0f, 0.0f);
        display->addModifier(bob.get());
    }
    m_jewel->m_remainingLife = kLifeFactor * m_jewel->m_lifeTime;
}

void JewelPickup::Active::update(engine::UpdateContext* context)
{
    m_jewel->m_remainingLife -= frameTime(context);
    if (m_jewel->m_remainingLife < kFlashTime)
        m_jewel->m_stateMgr.changeState(new Flashing(m_jewel));
}

void JewelPickup::Active::onPickup(HeroMimble*)
{
    if (IRunningLevel* mgr = m_jewel->playMgr()) {
        CollisionObj* shape = m_jewel->getCollisionObj();
        mgr->onJewelCollected(
            m_jewel->m_points, shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f));
    }
    m_jewel->m_stateMgr.changeState(new Accepted(m_jewel));
}

void JewelPickup::Flashing::enter()
{
    m_blinkTimer = kBlinkPeriod;
}

void JewelPickup::Flashing::update(engine::UpdateContext* context)
{
    const float dt = frameTime(context);
    m_jewel->m_remainingLife -= dt;
    if (m_jewel->m_remainingLife < 0.0f)
        m_jewel->m_finished = true;
    m_blinkTimer -= dt;
    if (m_blinkTimer < 0.0f) {
        if (engine::Container* display = m_jewel->getDisplay())
            display->setAlpha(display->getAlpha() < 1.0f ? 1.0f : 0.5f);
        m_blinkTimer = kBlinkPeriod;
    }
}

void JewelPickup::Accepted::enter()
{
    m_speed = -100.0f;
    if (engine::Container* display = m_jewel->getDisplay())
        display->setAlpha(1.0f);
}

void JewelPickup::Accepted::update(engine::UpdateContext* context)
{
    const float dt = frameTime(context);
    engine::Container* display = m_jewel->getDisplay();
    CollisionObj* shape = m_jewel->getCollisionObj();
    engine::Vector2<float> position = display
        ? display->getPosition()
        : (shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f));
    // Above the top of the board picture it is gone.
    if (position.y < -100.0f) {
        if (display)
            display->setVisible(false);
        m_jewel->m_finished = true;
        return;
    }
    if (m_speed > -2000.0f)
        m_speed += -700.0f * dt;
    position.y += m_speed * dt;
    m_jewel->setPosition(position);
}
