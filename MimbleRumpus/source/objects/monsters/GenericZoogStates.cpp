#include "objects/monsters/GenericZoog.h"

#include "Korvo/Container.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "io/MonsterManifestEntry.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/IChaseTargets.h"
#include "model/MoveHelperSimpleFlee.h"
#include "objects/hero/HeroMimble.h"
#include "view/GameScreen.h"
#include "view/MixGains.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

// The states of every zoog (declared in GenericZoog): spawn, play, flee,
// knocked out (zapped or bombed) and frozen.

namespace {

const float kTwoPi = 6.2831853f;
const char* const kUndefinedMovement = "Undefined movement type in monster definition encountered";
const int kEffectLayer = 8;

// A missing effect counts as finished, so nothing waits for it.
bool effectDone(const ParticleSystem* effect)
{
    return !effect || effect->isFinished();
}

} // namespace

GenericZoog::ZoogState::ZoogState(GenericZoog* zoog, ZoogStateData* data)
    : m_zoog(zoog)
    , m_data(data)
{
}

void GenericZoog::ZoogState::onHeroCharged(bool)
{
}

// Spawn.

GenericZoog::SpawnState::SpawnState(GenericZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_delay(-1.0f)
    , m_started(false)
{
}

GenericZoog::SpawnState::~SpawnState()
{
    removeFromScreen(m_burst.get());
}

void GenericZoog::SpawnState::setDelay(float seconds)
{
    m_delay = seconds;
}

void GenericZoog::SpawnState::enter()
{
    m_data->m_spawned = false;
    if (m_data->m_body) {
        m_data->m_body->setVisible(true);
        m_data->m_body->setAlpha(0.0f);
    }
    GameGrid* grid = m_zoog->getOwner() ? m_zoog->getOwner()->getGrid() : nullptr;
    const engine::Vector2<float> centre
        = grid ? grid->getCellCenter(m_data->m_spawnCell) : m_zoog->getShapeCenter();
    m_zoog->setPosition(centre);
    if (ParticleSystem* fx = m_zoog->getSpawnFx()) {
        fx->setPosition(centre);
        fx->start();
    }
    m_alpha.clear();
    m_alpha.addKey(0.0f, 0.0f);
    m_alpha.addKey(0.2f, 1.0f);
    m_scale.clear();
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(0.2f, 1.3f);
    m_scale.addKey(0.55f, 1.3f);
    m_scale.addKey(0.65f, 1.0f);
    m_alpha.reset();
    m_scale.reset();
    m_started = false;
}

void GenericZoog::SpawnState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (m_delay > 0.0f && m_zoog->getSpawnFx()) {
        m_delay -= dt;
        return;
    }
    if (!m_started) {
        IRunningLevel* mgr = m_zoog->getZoogMgr();
        GameGrid* grid = m_zoog->getOwner() ? m_zoog->getOwner()->getGrid() : nullptr;
        if (mgr && grid) {
            const engine::Vector2<float> centre = grid->getCellCenter(m_data->m_spawnCell);
            if (HeroMimble* hero = mgr->getHero()) {
                if (CollisionObj* shape = hero->getCollisionObj()) {
                    if ((shape->getPosition() - centre).length()
                        < 1.5f * static_cast<float>(grid->getCellSize()))
                        return;
                }
            }
        }
        startPopIn();
    }
    m_alpha.advance(dt);
    m_scale.advance(dt);
    if (engine::Container* body = m_data->m_body.get()) {
        body->setAlpha(m_alpha.getValue());
        body->setScale(m_scale.getValue());
    }
    m_zoog->showFacing(DIR_SOUTH);
    if (m_scale.isDone()) {
        m_data->m_spawned = true;
        m_data->m_paused = m_data->m_startPaused;
        m_zoog->changeState(m_data->m_playState.get());
    }
}

void GenericZoog::SpawnState::startPopIn()
{
    m_started = true;
    m_zoog->playSound("zoogSpawn", 1.0f, 1.0f);
    if (ParticleSystem* fx = m_zoog->getSpawnFx())
        fx->stop();
    removeFromScreen(m_burst.get());
    m_burst = m_zoog->makeEffect("monsterSpawnBurstFx");
    if (!m_burst)
        return;
    GameGrid* grid = m_zoog->getOwner() ? m_zoog->getOwner()->getGrid() : nullptr;
    if (grid)
        m_burst->setPosition(grid->getCellCenter(m_data->m_spawnCell));
    if (GameScreen* screen = m_zoog->getGameScreen())
        screen->addToLayer(kEffectLayer, m_burst.get());
    m_burst->start();
    m_burst->setAutoRemove(true);
    m_burst->setAutoStop(0.4f);
}

// Play.

GenericZoog::PlayState::PlayState(GenericZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_bobTimer(1.0f)
{
}

void GenericZoog::PlayState::startMover(const MonsterMoveParams& params)
{
    m_mover = nullptr;
    RefPtr<MoveHelper> mover = m_zoog->createMoveHelper(params);
    if (!mover)
        throw engine::Exception(kUndefinedMovement);
    IRunningLevel* mgr = m_zoog->getZoogMgr();
    mover->setSpeed(mgr ? mgr->getSpeedFactor() : 1.0f);
    m_mover = mover;
}

void GenericZoog::PlayState::enter()
{
    const MonsterManifestEntry* definition = m_data->m_definition.get();
    if (!definition)
        throw engine::Exception(kUndefinedMovement);
    startMover(definition->pickMoveParams());
    m_bobTimer = 1.0f;
}

void GenericZoog::PlayState::bob(float dt)
{
    m_bobTimer = std::max(0.0f, m_bobTimer - dt);
    const bool standing = !m_mover || m_mover->getDir() == DIR_NONE;
    if (standing && m_bobTimer <= 0.0f)
        m_bobTimer = 1.0f;
    const float amplitude = standing ? 0.075f : 0.1f;
    const float s = amplitude * std::sin(kTwoPi * m_bobTimer);
    if (engine::Container* blobs = m_data->m_blobs.get())
        blobs->setScale(1.0f - s, 1.0f + s);
    if (m_bobTimer <= 0.0f)
        m_bobTimer = 1.0f;
}

void GenericZoog::PlayState::followMover(engine::UpdateContext* context)
{
    m_mover->update(context);
    m_data->m_facing = m_mover->getDir();
    m_zoog->GameObj::setCellLoc(m_mover->getCell());
    m_zoog->setPosition(m_mover->getPos());
    m_zoog->showFacing(m_mover->getDir());

    const int stopAfter = m_mover->getStopAfter();
    if (stopAfter <= 0 || m_mover->getCellsEntered() < stopAfter)
        return;
    // A new definition takes over where the old mover stopped, carrying the
    // leftover of its last step so the monster does not hitch.
    const float overshoot = m_mover->getOvershoot();
    const int dir = m_mover->getDir();
    m_data->m_facing = dir;
    m_mover = nullptr;
    startMover(m_data->m_definition->pickMoveParams());
    m_mover->setDir(dir);
    engine::UpdateContext carry;
    carry.dt = overshoot;
    m_mover->update(&carry);
    m_mover->setDir(dir);
    m_zoog->GameObj::setCellLoc(m_mover->getCell());
    m_zoog->setPosition(m_mover->getPos());
    m_zoog->showFacing(m_mover->getDir());
}

void GenericZoog::PlayState::update(engine::UpdateContext* context)
{
    bob(context ? context->dt : 0.0f);
    followMover(context);
}

void GenericZoog::PlayState::onHeroCharged(bool charged)
{
    if (charged && m_data->m_fleeState)
        m_zoog->changeState(m_data->m_fleeState.get());
}

// Flee.

GenericZoog::FleeState::FleeState(GenericZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
{
}

void GenericZoog::FleeState::enter()
{
    if (m_data->m_scaredEyes)
        m_data->m_scaredEyes->setVisible(true);
    if (m_data->m_eyes)
        m_data->m_eyes->setVisible(false);
    m_mover = nullptr;
    IRunningLevel* mgr = m_zoog->getZoogMgr();
    IChaseTargets* targets = mgr ? mgr->getChaseTargets() : nullptr;
    if (!targets || !targets->getChaseGrid())
        return;
    m_mover = new MoveHelperSimpleFlee(targets);
    m_mover->setRate(0.65f / mgr->getSpeedFactor());
    const float rate = m_mover->getRate();
    const engine::Params params
        = m_data->m_definition ? m_data->m_definition->getFleeParams().getParams() : engine::Params();
    m_mover->loadParams(params);
    // A flee definition without its own rate keeps the computed one; the
    // movers' default would carry the monster a cell every frame.
    if (params.getString("rate", "").empty())
        m_mover->setRate(rate);
    m_mover->setPosition(m_zoog->getShapeCenter(), m_data->m_facing);
}

void GenericZoog::FleeState::update(engine::UpdateContext* context)
{
    if (!m_mover)
        return;
    m_mover->update(context);
    m_zoog->GameObj::setCellLoc(m_mover->getCell());
    m_zoog->setPosition(m_mover->getPos());
    m_zoog->showFacing(m_mover->getDir());
    m_data->m_facing = m_mover->getDir();
}

void GenericZoog::FleeState::exit()
{
    if (!m_data->m_scaredEyes)
        return;
    m_data->m_scaredEyes->setVisible(false);
    if (m_data->m_eyes)
        m_data->m_eyes->setVisible(true);
}

void GenericZoog::FleeState::onHeroCharged(bool charged)
{
    if (!charged && m_data->m_playState)
        m_zoog->changeState(m_data->m_playState.get());
}

// Knocked out.

GenericZoog::KnockedOutState::KnockedOutState(GenericZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_timer(0.0f)
    , m_heroCharged(false)
    , m_blinkTimer(0.0f)
    , m_blinkCount(0)
{
}

GenericZoog::KnockedOutState::~KnockedOutState()
{
    removeFromScreen(m_effect.get());
}

void GenericZoog::KnockedOutState::knockOut(bool zapped)
{
    removeFromScreen(m_effect.get());
    m_effect = m_zoog->makeEffect("genericZoogZappedFx");
    if (m_effect) {
        m_effect->setPosition(m_zoog->getShapeCenter());
        if (GameScreen* screen = m_zoog->getGameScreen())
            screen->addToLayer(kEffectLayer, m_effect.get());
        m_effect->start();
    }
    if (zapped)
        m_zoog->playSound("zapperStart", 1.0f, 2.0f);

    m_shrink.clear();
    m_shrink.addKey(0.0f, 1.0f);
    m_shrink.addKey(1.0f, 0.0f);
    m_shrink.reset();
    m_flyUp.clear();
    m_flyUp.reset();
    if (m_data->m_spriteHolder) {
        m_flyUp.addKey(0.0f, engine::Vector2<float>(0.0f, 0.0f));
        m_flyUp.addKey(0.8f, engine::Vector2<float>(0.0f, -480.0f));
    }
    if (IRunningLevel* mgr = m_zoog->getZoogMgr()) {
        if (zapped)
            mgr->onZoogZapped(m_zoog);
        else
            mgr->onZoogBombed(m_zoog);
    }
    if (m_data->m_trail)
        m_data->m_trail->stop();
    if (m_data->m_eyes)
        m_data->m_eyes->setVisible(false);
    if (m_data->m_blobs)
        m_data->m_blobs->setVisible(false);
    m_blinkTimer = 1.5f;
    m_blinkCount = 0;
}

void GenericZoog::KnockedOutState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (engine::Container* holder = m_data->m_spriteHolder.get()) {
        m_flyUp.advance(dt);
        holder->setPosition(m_flyUp.getValue());
    }
    if (Selector* eyes = m_data->m_scaredEyes.get()) {
        if (m_blinkCount >= 2) {
            m_shrink.advance(dt);
            eyes->setScale(m_shrink.getValue());
        } else {
            m_blinkTimer -= dt;
            if (m_blinkTimer < 0.0f) {
                if (eyes->getSelectedIndex() == 4) {
                    eyes->select(5, 0.0f, true);
                    m_blinkTimer = 0.2f;
                } else {
                    eyes->select(4, 0.0f, true);
                    ++m_blinkCount;
                    m_blinkTimer = 0.3f;
                }
            }
        }
    }
    m_timer -= dt;
    if (m_timer < 0.0f && !m_heroCharged && effectDone(m_effect.get())
        && (m_shrink.isDone() || !m_data->m_scaredEyes)) {
        if (m_data->m_spawnState)
            m_data->m_spawnState->setDelay(getRespawnDelay());
        m_zoog->spawn(m_data->m_gameMgr, m_data->m_spawner, false);
    }
}

void GenericZoog::KnockedOutState::exit()
{
    removeFromScreen(m_effect.get());
    m_effect = nullptr;
}

void GenericZoog::ZappedState::enter()
{
    // A zap only happens while the hero is charged.
    m_heroCharged = true;
    m_timer = 2.0f;
    knockOut(true);
}

void GenericZoog::BombedState::enter()
{
    m_zoog->showDazed();
    m_zoog->playSound("zoogBombed", kBombedCryGain, engine::randomFloat(0.8f, 1.0f));
    if (m_data->m_blobs)
        m_data->m_blobs->setVisible(false);
    m_heroCharged = false;
    m_timer = 3.0f;
    knockOut(false);
}

// Frozen.

GenericZoog::FrozenState::FrozenState(GenericZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_timer(0.0f)
    , m_phase(0)
    , m_heroCharged(false)
    , m_refreezePending(false)
{
}

GenericZoog::FrozenState::~FrozenState()
{
    dropDisplay();
}

void GenericZoog::FrozenState::enter()
{
    m_heroCharged = false;
    startFreezing();
}

void GenericZoog::FrozenState::startFreezing()
{
    if (!m_iceImage) {
        m_iceImage = m_zoog->makeImage(m_data->m_iceImageName);
        if (m_data->m_body)
            m_data->m_body->addChild(m_iceImage.get());
    }
    if (!m_breakFreeFx) {
        m_breakFreeFx = m_zoog->makeEffect("frozenZoogBreakFreeFx");
        if (m_breakFreeFx)
            if (GameScreen* screen = m_zoog->getGameScreen())
                screen->addToLayer(kEffectLayer, m_breakFreeFx.get());
    }
    m_iceImage->setVisible(true);
    if (m_breakFreeFx)
        m_breakFreeFx->setPosition(m_zoog->getShapeCenter());
    m_phase = 0;
    m_refreezePending = false;
}

void GenericZoog::FrozenState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    switch (m_phase) {
    case 0:
        m_timer = engine::randomFloat(m_data->m_freezeTime.min, m_data->m_freezeTime.max);
        m_phase = 1;
        break;
    case 1:
        m_timer -= dt;
        if (m_timer < 0.0f) {
            m_iceImage->setVisible(false);
            if (m_breakFreeFx)
                m_breakFreeFx->start();
            m_zoog->playSound("zoogUnfreeze", 1.0f, 1.0f);
            m_zoog->onUnfreeze();
            m_phase = 2;
        }
        break;
    default:
        if (!effectDone(m_breakFreeFx.get()))
            break;
        if (m_refreezePending)
            startFreezing();
        else if (m_heroCharged && m_data->m_fleeState)
            m_zoog->changeState(m_data->m_fleeState.get());
        else
            m_zoog->changeState(m_data->m_playState.get());
        break;
    }
}

void GenericZoog::FrozenState::refreeze()
{
    if (m_phase == 2) {
        m_refreezePending = true;
        return;
    }
    m_timer = engine::randomFloat(m_data->m_freezeTime.min, m_data->m_freezeTime.max);
    m_phase = 1;
}

void GenericZoog::FrozenState::exit()
{
    dropDisplay();
}

void GenericZoog::FrozenState::dropDisplay()
{
    removeFromScreen(m_iceImage.get());
    m_iceImage = nullptr;
    removeFromScreen(m_breakFreeFx.get());
    m_breakFreeFx = nullptr;
}
