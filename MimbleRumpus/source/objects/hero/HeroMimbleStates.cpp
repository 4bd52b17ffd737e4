#include "objects/hero/HeroMimble.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "SimpleSound/SoundHandle.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroAbility.h"
#include "objects/pickups/TrappedPlayerPickup.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <algorithm>

// The states of the hero (declared in its class): spawn, play, charged,
// invincible, warp, die and trapped.

void HeroMimble::HeroMimbleState::warp(WarpHole*, WarpHole*)
{
}
void HeroMimble::HeroMimbleState::trap()
{
}
void HeroMimble::HeroMimbleState::dash()
{
}
void HeroMimble::HeroMimbleState::charge(float)
{
}

bool HeroMimble::HeroMimbleState::isCharged()
{
    return false;
}

// Spawn: unseen for a moment, then the hero pops up at the spawner.

HeroMimble::SpawnState::SpawnState(HeroMimble* hero)
    : HeroMimbleState(hero)
    , m_spawnCell(-1, -1)
    , m_waitTimer(0.0f)
{
}

void HeroMimble::SpawnState::setSpawnCell(const engine::Vector2<int>& cell)
{
    m_spawnCell = cell;
}

void HeroMimble::SpawnState::enter()
{
    HeroMimble* hero = m_hero;
    hero->m_spawnDone = false;
    hero->hideDeath();
    if (hero->m_root) {
        hero->m_root->setVisible(true);
        hero->m_root->setAlpha(1.0f);
        hero->m_root->setScale(0.0f, 0.0f);
    }
    GameGrid* grid = hero->m_manager ? hero->m_manager->getGrid() : nullptr;
    const engine::Vector2<float> centre
        = grid ? grid->getCellCenter(m_spawnCell) : engine::Vector2<float>(0.0f, 0.0f);
    hero->setPixelPosition(centre);
    hero->m_trail.clear();
    hero->m_trail.push_back(centre);
    hero->m_pendingPoints.clear();
    hero->m_direction = DIR_NONE;
    m_waitTimer = 1.6f;
    if (hero->m_spawnFx)
        hero->m_spawnFx->start();
    m_scale.clear();
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(0.25f, 1.3f);
    m_scale.addKey(0.65f, 1.3f);
    m_scale.addKey(0.75f, 1.0f);
    m_scale.reset();
    std::fill(std::begin(hero->m_colourFlags), std::end(hero->m_colourFlags), false);
    hero->playCreatureSound("heroSpawn");
}

void HeroMimble::SpawnState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_hero;
    if (hero->m_spawnDone)
        return;
    m_waitTimer = std::max(0.0f, m_waitTimer - context->dt);
    if (m_waitTimer > 0.0f)
        return;
    // The update that ends the wait already runs the curve.
    m_scale.advance(context->dt);
    const float scale = m_scale.getValue();
    if (hero->m_root)
        hero->m_root->setScale(scale, scale);
    if (m_scale.isDone())
        hero->m_spawnDone = true;
    hero->updateAnimation();
}

void HeroMimble::SpawnState::levelFinished()
{
    m_hero->changeState(new LevelFinishedState(m_hero));
}

// Play: the player steers.

HeroMimble::PlayState::PlayState(HeroMimble* hero)
    : HeroMimbleState(hero)
    , m_idleTimer(1.0f)
{
}

void HeroMimble::PlayState::enter()
{
    m_idleTimer = 1.0f;
}

void HeroMimble::PlayState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_hero;
    hero->wobble(m_idleTimer, context->dt);
    static_cast<MimbleBase*>(hero)->move(context);
    hero->updateAnimation();
    if (hero->m_ability)
        hero->m_ability->update(context);
}

void HeroMimble::PlayState::warp(WarpHole* entry, WarpHole* exit)
{
    m_hero->changeState(new WarpState(m_hero, entry, exit, false, 0.0f));
}

void HeroMimble::PlayState::trap()
{
    m_hero->changeState(new TrappedState(m_hero));
}

void HeroMimble::PlayState::dash()
{
    HeroAbility* ability = m_hero->m_ability.get();
    if (ability && ability->canActivate()) {
        ability->activate();
        m_hero->playCreatureSound("playerDash");
    }
}

void HeroMimble::PlayState::charge(float seconds)
{
    m_hero->changeState(new ChargedState(m_hero, seconds, true));
}

void HeroMimble::PlayState::levelFinished()
{
    m_hero->changeState(new LevelFinishedState(m_hero));
}

// Charged: a zapper was collected; monsters touched are zapped.

HeroMimble::ChargedState::ChargedState(HeroMimble* hero, float seconds, bool startSound)
    : PlayState(hero)
    , m_seconds(seconds)
    , m_startSound(startSound)
    , m_warning(nullptr)
    , m_loop(nullptr)
    , m_timeLeft(0.0f)
    , m_blinkTimer(0.0f)
{
}

void HeroMimble::ChargedState::enter()
{
    PlayState::enter();
    HeroMimble* hero = m_hero;
    hero->m_zapScore = kFirstZapScore;
    Theme* creatures = hero->creatureTheme();
    m_chargeFx = creatures ? creatures->createParticleEffect("heroChargeFx") : nullptr;
    Theme* level = hero->levelTheme();
    m_warning = level ? level->playSound("zapperWarning") : nullptr;
    m_loop = level ? level->playSound("zapperLoop") : nullptr;
    if (m_loop) {
        m_loop->fadeIn(0.4f);
        m_loop->setLooping(true);
    }
    if (m_chargeFx) {
        if (hero->m_root)
            hero->m_root->addChild(m_chargeFx.get());
        m_chargeFx->start();
        m_chargeFx->setVisible(true);
    }
    if (hero->m_root) {
        hero->m_root->setColor(0.2f, 0.2f, 0.3f);
        hero->m_root->setColorMode(1);
    }
    hero->setCollisionRadius(kChargedRadius);
    IRunningLevel* running = hero->level();
    m_timeLeft = m_seconds / (running ? running->getSpeedFactor() : 1.0f);
    m_blinkTimer = 0.05f;
    if (m_startSound) {
        hero->playLevelSound("zapperStart");
        if (m_loop)
            m_loop->play();
    } else if (m_timeLeft >= 3.0f) {
        if (m_loop)
            m_loop->play();
    } else if (m_warning) {
        m_warning->setLooping(true);
        m_warning->play();
    }
    m_startSound = false;
}

void HeroMimble::ChargedState::update(engine::UpdateContext* context)
{
    m_timeLeft -= context->dt;
    if (m_timeLeft < 0.0f) {
        m_hero->playLevelSound("zapperEnd");
        m_hero->changeState(new PlayState(m_hero));
        return;
    }
    if (m_timeLeft >= 3.0f) {
        if (m_chargeFx)
            m_chargeFx->setVisible(true);
        if (m_warning && m_warning->isPlaying())
            m_warning->stop();
        if (m_loop && !m_loop->isPlaying())
            m_loop->play();
    } else {
        // The last seconds: the warning loops and the effect blinks.
        m_blinkTimer -= context->dt;
        if (m_warning && !m_warning->isPlaying()) {
            m_warning->setLooping(true);
            m_warning->play();
            if (m_loop)
                m_loop->stop();
        }
        if (m_blinkTimer < 0.0f) {
            // The mask, not isVisible: an effect between puffs draws nothing
            // and would never count as shown.
            if (m_chargeFx)
                m_chargeFx->setVisible((m_chargeFx->getMask() & engine::COMPONENT_MASK_HIDDEN) != 0);
            m_blinkTimer = 0.05f;
        }
    }
    PlayState::update(context);
}

void HeroMimble::ChargedState::exit()
{
    HeroMimble* hero = m_hero;
    hero->m_zapScore = kFirstZapScore;
    if (hero->m_root)
        hero->m_root->setColorMode(0);
    if (m_chargeFx) {
        m_chargeFx->setAutoRemove(true);
        m_chargeFx->stop();
    }
    if (IRunningLevel* running = hero->level())
        running->onHeroChargeEnded();
    hero->setCollisionRadius(kCollisionRadius);
    stopSounds();
}

void HeroMimble::ChargedState::stopSounds()
{
    if (m_warning)
        m_warning->stop();
    if (m_loop)
        m_loop->stop();
}

void HeroMimble::ChargedState::warp(WarpHole* entry, WarpHole* exit)
{
    m_hero->changeState(new WarpState(m_hero, entry, exit, true, m_timeLeft));
}

void HeroMimble::ChargedState::charge(float seconds)
{
    // A second zapper restarts the full time, not divided by the speed.
    m_timeLeft = seconds;
    m_hero->playLevelSound("zapperStart");
}

void HeroMimble::ChargedState::levelFinished()
{
    stopSounds();
    m_hero->changeState(new LevelFinishedState(m_hero));
}

// Invincible: a short grey-blinking grace after a respawn.

HeroMimble::InvincibleState::InvincibleState(HeroMimble* hero)
    : PlayState(hero)
    , m_tinted(false)
    , m_blinkTimer(0.0f)
    , m_timeLeft(0.0f)
{
}

void HeroMimble::InvincibleState::enter()
{
    PlayState::enter();
    m_blinkTimer = 0.1f;
    m_timeLeft = 2.5f;
    m_tinted = false;
}

void HeroMimble::InvincibleState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_hero;
    m_timeLeft -= context->dt;
    if (m_timeLeft < 0.0f) {
        hero->changeState(hero->m_playState.get());
        return;
    }
    m_blinkTimer -= context->dt;
    if (m_blinkTimer < 0.0f) {
        if (hero->m_root) {
            if (m_tinted) {
                hero->m_root->setColorMode(0);
                hero->m_root->setColor(0.0f, 0.0f, 0.0f);
            } else {
                hero->m_root->setColor(0.4f, 0.4f, 0.4f);
                hero->m_root->setColorMode(1);
            }
        }
        m_tinted = !m_tinted;
        m_blinkTimer = 0.1f;
    }
    PlayState::update(context);
}

void HeroMimble::InvincibleState::exit()
{
    if (m_hero->m_root) {
        m_hero->m_root->setColorMode(0);
        m_hero->m_root->setColor(0.0f, 0.0f, 0.0f);
    }
}

// Warp: sink into the entry hole, stay hidden a moment, come out of the exit
// hole one step in its direction.

HeroMimble::WarpState::WarpState(
    HeroMimble* hero, WarpHole* entry, WarpHole* exit, bool chargeCarried, float chargeSeconds)
    : HeroMimbleState(hero)
    , m_entry(entry)
    , m_exit(exit)
    , m_phase(0)
    , m_growTime(hero->m_secsPerCell)
    , m_chargeCarried(chargeCarried)
    , m_chargeAdded(false)
    , m_chargeSeconds(chargeCarried ? chargeSeconds : 0.0f)
    , m_shrinkTimer(0.0f)
    , m_waitTimer(0.0f)
{
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(0.75f * m_growTime, 1.2f);
    m_scale.addKey(m_growTime, 1.0f);
    hero->playCreatureSound("warpEnter");
}

HeroMimble::WarpState::~WarpState() = default;

void HeroMimble::WarpState::enter()
{
    m_phase = 0;
    m_shrinkTimer = 0.25f;
    m_scale.reset();
}

void HeroMimble::WarpState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_hero;
    const float dt = context->dt;
    if (m_phase == 0) {
        if (hero->m_progress < 1.0f)
            hero->move(context, false, false);
        hero->updateAnimation();
        m_shrinkTimer = std::max(0.0f, m_shrinkTimer - dt);
        if (hero->m_root)
            hero->m_root->setScale(m_shrinkTimer / 0.25f, m_shrinkTimer / 0.25f);
        if (hero->m_progress < 1.0f || m_shrinkTimer > 0.0f)
            return;
        GameGrid* grid = hero->m_manager ? hero->m_manager->getGrid() : nullptr;
        if (!grid || !m_exit)
            return;
        // Out of sight at the exit hole, the hero lines up its emerging step;
        // its cell stays the entry's until that step arrives.
        const engine::Vector2<float> p = grid->getCellCenter(m_exit->getCellLoc());
        hero->setPixelPosition(p);
        hero->m_trail.push_front(p);
        hero->m_from = p;
        const int dir = m_exit->getEmergeDir();
        hero->m_targetCell = m_exit->getCellLoc() + directionVector(dir);
        hero->m_to = grid->getCellCenter(hero->m_targetCell);
        hero->m_progress = 0.0f;
        hero->m_direction = dir;
        m_phase = 1;
        m_waitTimer = 0.2f;
        return;
    }
    if (m_phase == 1) {
        m_waitTimer -= dt;
        if (m_waitTimer < 0.0f) {
            m_phase = 2;
            hero->playCreatureSound("warpExit");
        }
        return;
    }
    m_scale.advance(dt);
    hero->move(context, false, false);
    hero->updateAnimation();
    const float scale = m_scale.getValue();
    if (hero->m_root)
        hero->m_root->setScale(scale, scale);
    if (!m_scale.isDone() || hero->m_progress < 1.0f)
        return;
    if (hero->m_dirSelector) {
        hero->m_dirSelector->select(DIR_SOUTH, 0.0f, true);
        if (hero->m_vazFxSelector)
            hero->m_vazFxSelector->select(DIR_SOUTH, 0.0f, true);
    }
    if (m_chargeCarried && m_chargeSeconds > 0.0f)
        hero->changeState(new ChargedState(hero, m_chargeSeconds, m_chargeAdded));
    else
        hero->changeState(new PlayState(hero));
}

void HeroMimble::WarpState::charge(float seconds)
{
    if (m_chargeCarried)
        m_chargeSeconds += seconds;
    else
        m_chargeSeconds = seconds;
    m_chargeCarried = true;
    m_chargeAdded = true;
}

void HeroMimble::WarpState::levelFinished()
{
    m_hero->changeState(new LevelFinishedState(m_hero));
}

// Die: the hero shows its death pose over the board and shrinks away.

HeroMimble::DieState::DieState(HeroMimble* hero)
    : HeroMimbleState(hero)
    , m_timer(0.0f)
{
}

void HeroMimble::DieState::enter()
{
    m_timer = 0.5f;
    m_hero->m_dieDone = false;
    m_hero->showDeath();
    m_hero->playCreatureSound("heroDie");
}

void HeroMimble::DieState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_hero;
    if (hero->m_dieDone)
        return;
    m_timer = std::max(0.0f, m_timer - context->dt);
    hero->scaleDeath(m_timer / 0.5f);
    if (m_timer <= 0.0f)
        hero->m_dieDone = true;
}

void HeroMimble::DieState::levelFinished()
{
    m_hero->changeState(new LevelFinishedState(m_hero));
}

// Trapped: a bubble caught the hero.

HeroMimble::TrappedState::TrappedState(HeroMimble* hero)
    : HeroMimbleState(hero)
    , m_timer(0.0f)
{
}

void HeroMimble::TrappedState::enter()
{
    HeroMimble* hero = m_hero;
    if (IRunningLevel* running = hero->level())
        running->onHeroTrapped();
    // The bubble that holds the trapped hero stays where it was caught, a
    // free life for whoever collects it.
    if (Level* mgr = hero->m_manager) {
        const engine::Vector2<float> at
            = hero->m_collisionObj ? hero->m_collisionObj->getPosition() : hero->getPixelPosition();
        RefPtr<TrappedPlayerPickup> bubble = new TrappedPlayerPickup(mgr);
        mgr->addObject(bubble.get());
        bubble->setGameMgr(mgr);
        GameGrid* grid = mgr->getGrid();
        bubble->spawnAt(grid ? grid->pixelToCell(at) : hero->getCellLoc());
        bubble->setPosition(at);
    }
    m_timer = 0.5f;
    hero->m_dieDone = false;
    hero->playCreatureSound("heroDie");
}

void HeroMimble::TrappedState::update(engine::UpdateContext* context)
{
    m_timer -= context->dt;
    if (m_timer < 0.0f)
        m_hero->m_dieDone = true;
}

void HeroMimble::TrappedState::levelFinished()
{
    m_hero->changeState(new LevelFinishedState(m_hero));
}
