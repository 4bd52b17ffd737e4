#include "objects/tail/SpecialMimbleStates.h"

#include "Korvo/Container.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/ScaleModifier.h"
#include "KorvoShared/Selector.h"
#include "SimpleSound/SoundHandle.h"
#include "model/GameGrid.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/OneUpMimble.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <algorithm>

namespace FollowMimbleStates {

namespace {

float frameTime(const engine::UpdateContext* context)
{
    return context ? context->dt : 0.0f;
}

GameTheme* levelTheme(FollowMimble* mimble)
{
    Level* mgr = mimble->getPlayingMgr();
    return mgr ? mgr->getTheme() : nullptr;
}

void playLevelSound(FollowMimble* mimble, const std::string& name, float pitch)
{
    if (GameTheme* theme = levelTheme(mimble))
        theme->playSound(name, 1.0f, pitch);
}

// A finished mimble leaves its cell's list, so that nothing finds it there
// once the manager has let it go.
void finish(FollowMimble* mimble)
{
    if (GameGrid* grid = mimble->getGrid())
        grid->removeCellObject(mimble->getCellLoc(), mimble);
    mimble->setFinished();
}

// A peek or the pause between two peeks.
float peekPause()
{
    return engine::randomFloat(3.5f, 6.0f);
}

} // namespace

// --- pop-in and blinking ----------------------------------------------------

SpecialSpawnState::SpecialSpawnState(FollowMimble* owner, float popTime)
    : FollowMimbleState(owner)
{
    m_scale.addKey(0.0f, 3.0f);
    m_scale.addKey(popTime - 0.15f, 1.0f);
    m_scale.addKey(popTime - 0.07f, 1.28f);
    m_scale.addKey(popTime, 1.0f);
    m_alpha.addKey(0.0f, 0.0f);
    m_alpha.addKey(0.4f, 1.0f);
}

void SpecialSpawnState::enter()
{
    FollowMimble* mimble = m_owner;
    m_blinking = false;
    m_blinkTimeLeft = 0.4f;
    m_blinkCount = 5;
    m_scale.reset();
    m_alpha.reset();
    mimble->setCollisionRadius(FollowMimble::kCagedRadius * mimble->getScale());
    mimble->showLook(mimble->getFreeIndex());
    mimble->setSpawned(false);
}

void SpecialSpawnState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    if (mimble->isSpawned())
        return;
    const float dt = frameTime(context);
    if (!m_blinking) {
        m_scale.advance(dt);
        m_alpha.advance(dt);
        mimble->showLook(mimble->getFreeIndex());
        onGrowing(m_scale.getTime());
        mimble->setBodyScale(m_scale.getValue());
        mimble->setBodyAlpha(m_alpha.getValue());
        if (m_scale.isDone() && m_alpha.isDone()) {
            onPoppedIn();
            m_blinking = true;
        }
        return;
    }
    m_blinkTimeLeft -= dt;
    if (m_blinkTimeLeft >= 0.0f)
        return;
    Selector* looks = mimble->getLookSelector();
    const bool faceShown = !looks || looks->getSelectedIndex() == mimble->getFreeIndex();
    if (faceShown) {
        mimble->showLook(mimble->getCagedIndex());
        --m_blinkCount;
    } else {
        mimble->showLook(mimble->getFreeIndex());
    }
    onBlink();
    m_blinkTimeLeft = static_cast<float>(m_blinkCount) * 0.05f;
    if (m_blinkCount < 1) {
        mimble->setSpawned(true);
        mimble->setState(mimble->getCageState());
    }
}

// --- peeking out of the cage --------------------------------------------------

void PeekingCageState::enter()
{
    CageState::enter();
    m_peekTimeLeft = peekPause();
    m_peeking = false;
}

void PeekingCageState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    m_peekTimeLeft -= frameTime(context);
    if (m_peekTimeLeft < 0.0f) {
        m_peeking = !m_peeking;
        mimble->showLook(m_peeking ? mimble->getFreeIndex() : mimble->getCagedIndex());
        m_peekTimeLeft = m_peeking ? 0.5f : peekPause();
    }
    CageState::update(context);
}

// --- the bomb -------------------------------------------------------------------

BombSpawnState::BombSpawnState(BombMimble* bomb)
    : SpecialSpawnState(bomb, 0.65f)
{
}

void BombSpawnState::onGrowing(float time)
{
    if (time > 0.5f && !m_spawnSoundPlayed) {
        m_spawnSoundPlayed = true;
        playLevelSound(m_owner, "bonusBombSpawn", 1.0f);
    }
}

void BombSpawnState::onBlink()
{
    playLevelSound(m_owner, "bonusBombBlink", 1.4f);
}

BombCageState::BombCageState(BombMimble* bomb)
    : PeekingCageState(bomb)
    , m_bomb(bomb)
{
}

void BombCageState::touchedByHero(HeroMimble*)
{
    m_bomb->ignite();
}

BombFreeState::BombFreeState(BombMimble* bomb)
    : FollowMimbleState(bomb)
    , m_bomb(bomb)
{
}

BombFreeState::~BombFreeState()
{
    // A level cleared while the fuse burns must not leave the hiss behind.
    stopWarning();
}

void BombFreeState::enter()
{
    BombMimble* bomb = m_bomb;
    bomb->showLook(bomb->getFreeIndex());
    const float period = bomb->getFusePeriod();
    if (engine::Container* face = bomb->getFreeLook()) {
        RefPtr<ScaleModifier> pulse = new ScaleModifier(period, 1.0f, 1.4f, period, 1.0f, 1.4f, 0.0f);
        face->addModifier(pulse.get());
    }
    m_fuseTimeLeft = static_cast<float>(bomb->getFuseTicks()) * period;
    m_exploded = false;
    stopWarning();
    if (GameTheme* theme = levelTheme(bomb)) {
        m_warningLoop = theme->playSound("bombWarningLoop");
        if (m_warningLoop) {
            m_warningTheme = theme;
            m_warningLoop->setLooping(true);
            m_warningLoop->play();
        }
    }
}

void BombFreeState::update(engine::UpdateContext* context)
{
    m_fuseTimeLeft -= frameTime(context);
    if (m_fuseTimeLeft > 0.0f || m_exploded)
        return;
    BombMimble* bomb = m_bomb;
    // Held: the level may let the bomb go when it hears of the blast.
    RefPtr<BombMimble> hold(bomb);
    if (engine::Container* face = bomb->getFreeLook()) {
        face->clearModifiers();
        face->setScale(1.0f);
    }
    bomb->showLook(-1);
    bomb->startExplosion();
    IRunningLevel* level = bomb->getFollowMgr();
    if (level)
        level->shakeScreen(0.8f, 2.0f);
    finish(bomb);
    m_exploded = true;
    if (level)
        level->onBombFreed();
    playLevelSound(bomb, "bombExplode", 1.0f);
    stopWarning();
}

void BombFreeState::stopWarning()
{
    if (m_warningLoop)
        m_warningLoop->stop();
    m_warningLoop = nullptr;
    m_warningTheme = nullptr;
}

// --- the one-up -------------------------------------------------------------------

OneUpSpawnState::OneUpSpawnState(OneUpMimble* oneUp)
    : SpecialSpawnState(oneUp, 0.85f)
{
}

void OneUpSpawnState::onPoppedIn()
{
    if (Theme* creatures = m_owner->getCreatureTheme())
        creatures->playSound("jewelPickup", 1.0f, 1.0f);
}

OneUpCageState::OneUpCageState(OneUpMimble* oneUp)
    : PeekingCageState(oneUp)
    , m_oneUp(oneUp)
{
}

void OneUpCageState::touchedByHero(HeroMimble* hero)
{
    m_oneUp->touchedByOther(hero);
}

OneUpFreeState::OneUpFreeState(OneUpMimble* oneUp)
    : FollowMimbleState(oneUp)
    , m_oneUp(oneUp)
{
}

void OneUpFreeState::enter()
{
    OneUpMimble* oneUp = m_oneUp;
    if (oneUp->wasLetGo()) {
        oneUp->showLook(oneUp->getFreeIndex());
        return;
    }
    finish(oneUp);
    if (IRunningLevel* level = oneUp->getFollowMgr())
        level->giveOneUp(oneUp->getPosition());
}

void OneUpFreeState::update(engine::UpdateContext* context)
{
    OneUpMimble* oneUp = m_oneUp;
    if (!oneUp->wasLetGo() || oneUp->isFinished())
        return;
    m_fadeTimeLeft = std::max(0.0f, m_fadeTimeLeft - frameTime(context));
    const float left = m_fadeTimeLeft / kFadeTime;
    if (Selector* looks = oneUp->getLookSelector()) {
        looks->setScale(2.0f - left);
        looks->setAlpha(left);
    }
    if (m_fadeTimeLeft <= 0.0f)
        finish(oneUp);
}

} // namespace FollowMimbleStates
