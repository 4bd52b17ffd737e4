#include "objects/tail/FollowMimbleStates.h"

#include "Korvo/Container.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/MoveHelperPathFinder.h"
#include "model/MoveHelperWander.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/FollowMimble.h"
#include "view/GameScreen.h"
#include "view/MixGains.h"
#include "view/Theme.h"
#include "world/IRunningLevel.h"

#include <algorithm>
#include <cmath>

namespace FollowMimbleStates {

namespace {

float frameTime(const engine::UpdateContext* context)
{
    return context ? context->dt : 0.0f;
}

// 0 without a grid: a stray mimble then never counts as near anything.
float cellSize(FollowMimble* mimble)
{
    GameGrid* grid = mimble->getGrid();
    return grid ? static_cast<float>(grid->getCellSize()) : 0.0f;
}

void playCreatureSound(FollowMimble* mimble, const std::string& name, float volume, float pitch)
{
    if (Theme* theme = mimble->getCreatureTheme())
        theme->playSound(name, volume, pitch);
}

void updateHeroColours(FollowMimble* mimble)
{
    if (IRunningLevel* mgr = mimble->getFollowMgr())
        mgr->updateHeroColours();
}

// A finished mimble leaves its cell's list too, so that nothing finds it
// there once the manager has let it go.
void finish(FollowMimble* mimble)
{
    if (GameGrid* grid = mimble->getGrid())
        grid->removeCellObject(mimble->getCellLoc(), mimble);
    updateHeroColours(mimble);
    mimble->setFinished();
}

} // namespace

// --- spawn ------------------------------------------------------------------------

void SpawnState::enter()
{
    FollowMimble* mimble = m_owner;
    mimble->setSpawned(false);
    if (engine::Container* body = mimble->getDisplay()) {
        body->setVisible(true);
        body->setAlpha(0.0f);
        body->setScale(0.0f, 0.0f);
    }
    mimble->setCollisionRadius(FollowMimble::kCagedRadius * mimble->getScale());
    GameGrid* grid = mimble->getGrid();
    if (grid && mimble->getSpawner())
        mimble->setPosition(grid->getCellCenter(mimble->getSpawner()->getCellLoc()));
    m_timeLeft = mimble->getSpawnDelay();
    if (mimble->getScale() > 0.5f)
        playCreatureSound(mimble, "ubbraSpawn", 1.0f, 1.0f);
}

void SpawnState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    m_timeLeft -= frameTime(context);
    float t = 1.0f;
    if (m_timeLeft > 0.0f)
        t = 1.0f - m_timeLeft / 0.15f;
    else
        m_timeLeft = 0.0f;
    // Over the last 0.15 s it fades in, shrinking from three times its size;
    // before that it is not seen.
    mimble->setBodyAlpha(std::max(0.0f, t));
    mimble->setBodyScale((3.0f - 2.0f * t) * mimble->getScale());
    if (m_timeLeft <= 0.0f) {
        mimble->setSpawned(true);
        mimble->setState(mimble->getCageState());
    }
}

// --- cage -------------------------------------------------------------------------

void CageState::enter()
{
    FollowMimble* mimble = m_owner;
    mimble->setCaged(true);
    mimble->setCollisionRadius(FollowMimble::kCagedRadius * mimble->getScale());
    mimble->getTrail().clear();
    m_eyesClosed = false;
    if (Selector* blink = mimble->getBlinkSelector())
        blink->select(0, 0.0f, false);
    m_blinkCount = engine::randomInt(0, 2);
    m_timeLeft = engine::randomFloat(4.0f, 15.0f);
    m_breakable = false;
}

void CageState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    m_timeLeft -= frameTime(context);
    if (!m_breakable) {
        IRunningLevel* mgr = mimble->getFollowMgr();
        HeroMimble* hero = mgr ? mgr->getHero() : nullptr;
        if (hero && hero->getCollisionObj()) {
            const engine::Vector2<float> a = hero->getCollisionObj()->getPosition();
            const engine::Vector2<float> b = mimble->getPosition();
            // A hero that stood on the cage as it popped up must step away
            // first, or the cage would break under it at once.
            if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) > cellSize(mimble) * 0.9f)
                m_breakable = true;
        }
    }
    if (m_timeLeft >= 0.0f)
        return;
    Selector* blink = mimble->getBlinkSelector();
    if (!m_eyesClosed) {
        m_eyesClosed = true;
        if (blink)
            blink->select(1, 0.0f, false);
        --m_blinkCount;
        m_timeLeft = engine::randomFloat(0.15f, 0.3f);
    } else {
        m_eyesClosed = false;
        if (blink)
            blink->select(0, 0.0f, false);
        if (m_blinkCount > 0) {
            m_timeLeft = engine::randomFloat(0.3f, 0.7f);
        } else {
            m_timeLeft = engine::randomFloat(4.0f, 12.0f);
            m_blinkCount = engine::randomInt(0, 2);
        }
    }
}

void CageState::touchedByHero(HeroMimble* hero)
{
    if (!m_breakable || !hero)
        return;
    hero->queuePathPoint(m_owner);
    m_owner->setState(new BreakFreeState(m_owner, hero, true));
}

void CageState::touchedByOther(HeroMimble* hero)
{
    m_owner->setState(new BreakFreeState(m_owner, hero, false));
}

bool CageState::retroFree(int)
{
    m_owner->setState(new RetroFreeState(m_owner));
    return true;
}

// --- break free -------------------------------------------------------------------

BreakFreeState::BreakFreeState(FollowMimble* owner, HeroMimble* hero, bool freedByHero)
    : FollowMimbleState(owner)
    , m_hero(hero)
    , m_freedByHero(freedByHero)
{
    owner->playBreakFreeSounds();
}

void BreakFreeState::enter()
{
    FollowMimble* mimble = m_owner;
    mimble->setCaged(false);
    m_timeLeft = 0.2f;
    m_growing = false;
    if (AnimImage* pop = mimble->getBubblePop()) {
        pop->setFrame(0);
        pop->setVisible(true);
        pop->play();
    }
    mimble->getTrail().push_front(mimble->getPosition());
    if (m_freedByHero && m_hero)
        m_hero->addFollower(mimble);
    if (engine::Container* body = mimble->getDisplay())
        body->clearModifiers();
    mimble->setCollisionRadius(FollowMimble::kTailRadius);
}

void BreakFreeState::exit()
{
    if (AnimImage* pop = m_owner->getBubblePop())
        pop->setVisible(false);
}

void BreakFreeState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    m_timeLeft = std::max(0.0f, m_timeLeft - frameTime(context));
    AnimImage* pop = mimble->getBubblePop();
    if (pop && pop->isVisible() && !pop->isPlaying())
        pop->setVisible(false);
    if (!m_growing) {
        mimble->setBodyScale(m_timeLeft / 0.2f);
        if (m_timeLeft <= 0.0f) {
            mimble->showLook(mimble->getFreeIndex());
            m_timeLeft = 0.2f;
            m_growing = true;
        }
        return;
    }
    mimble->setBodyScale((1.0f - m_timeLeft / 0.2f) * mimble->getScale());
    if (m_timeLeft > 0.0f)
        return;
    if (m_recaged) {
        mimble->returnToCage();
    } else if (m_blasted) {
        mimble->detachFromChain();
        updateHeroColours(mimble);
        mimble->setState(new WanderState(mimble));
    } else if (m_freedByHero) {
        mimble->setState(new TailWaitState(mimble));
    } else {
        mimble->setState(new ChaseTailState(mimble));
    }
}

void BreakFreeState::bombBlasted(ZoogBomb*)
{
    m_blasted = true;
}

void BreakFreeState::recage()
{
    m_recaged = true;
}

bool BreakFreeState::isBreakingFree()
{
    return !m_recaged && !m_blasted && !m_freedByHero;
}

// --- in the tail ------------------------------------------------------------------

namespace {

void blastOutOfTail(FollowMimble* mimble)
{
    mimble->detachFromChain();
    updateHeroColours(mimble);
    mimble->setState(new BombBlastedState(mimble));
}

} // namespace

void TailWaitState::enter()
{
    m_owner->setCollisionRadius(FollowMimble::kTailRadius);
}

void TailWaitState::update(engine::UpdateContext*)
{
    FollowMimble* mimble = m_owner;
    MimbleBase* parent = mimble->getParent();
    if (!parent) {
        mimble->setState(new WanderState(mimble));
        return;
    }
    // The mimble stays put until the tail comes by its position; the
    // parent's older waypoints are of no use to it meanwhile.
    MimbleBase::Trail& trail = parent->getTrail();
    const engine::Vector2<float> position = mimble->getPosition();
    while (trail.size() >= 2) {
        if (trail.back() == position) {
            mimble->setState(new FollowState(mimble, true));
            return;
        }
        trail.pop_back();
    }
}

void TailWaitState::bombBlasted(ZoogBomb*)
{
    blastOutOfTail(m_owner);
}

bool TailWaitState::requestFree(float delay, int indexInRun, int runLength)
{
    return m_owner->freeFromChain(delay, indexInRun, runLength);
}

void TailWaitState::recage()
{
    m_owner->returnToCage();
}

FollowState::FollowState(FollowMimble* owner, bool fromTailWait)
    : FollowMimbleState(owner)
    , m_fromTailWait(fromTailWait)
{
}

void FollowState::enter()
{
    FollowMimble* mimble = m_owner;
    MimbleBase* parent = mimble->getParent();
    MimbleBase::Trail& trail = mimble->getTrail();
    if (!parent) {
        trail.clear();
        mimble->setState(new WanderState(mimble));
        return;
    }
    if (!m_fromTailWait)
        return;
    trail.clear();
    MimbleBase::Trail& parentTrail = parent->getTrail();
    const engine::Vector2<float> position = mimble->getPosition();
    while (parentTrail.size() >= 2 && parentTrail.back() != position) {
        trail.push_front(parentTrail.back());
        parentTrail.pop_back();
    }
    trail.push_front(position);
}

void FollowState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    MimbleBase* parent = mimble->getParent();
    if (!parent) {
        mimble->setState(new WanderState(mimble));
        return;
    }
    mimble->followParent(context, parent, FollowMimble::kFollowSpeed, false);
}

void FollowState::bombBlasted(ZoogBomb*)
{
    blastOutOfTail(m_owner);
}

bool FollowState::requestFree(float delay, int indexInRun, int runLength)
{
    m_owner->freeFromChain(delay, indexInRun, runLength);
    return true;
}

void FollowState::recage()
{
    m_owner->returnToCage();
}

void FollowState::warp(WarpHole* entry, WarpHole* exit)
{
    // A hole without a partner leads nowhere.
    if (!exit)
        return;
    m_owner->setState(new WarpState(m_owner, entry, exit));
}

// --- freed ------------------------------------------------------------------------

FreeState::FreeState(FollowMimble* owner, float delay, int indexInRun, int runLength)
    : FollowMimbleState(owner)
    , m_delay(delay)
    , m_indexInRun(indexInRun)
    , m_runLength(runLength)
{
}

FreeState::~FreeState() = default;

void FreeState::enter()
{
    m_owner->setCaged(false);
    m_owner->setFreed(true);
}

void FreeState::start()
{
    FollowMimble* mimble = m_owner;
    m_fadeTimeLeft = 0.5f;
    Theme* theme = mimble->getCreatureTheme();
    GameScreen* screen = mimble->getGameScreen();
    const std::string effect = "freeFx" + mimbleColorName(mimble->getColor());
    // A theme without the effect frees the mimble all the same, unseen.
    if (theme && screen && theme->getParticleEffect(effect)) {
        m_freeFx = theme->createParticleEffect(effect);
        if (m_freeFx) {
            m_freeFx->setPosition(mimble->getPosition());
            m_freeFx->start();
            screen->addToLayer(8, m_freeFx.get());
            m_freeFx->setAutoRemove(true);
            m_freeFx = nullptr;
        }
    }
    m_started = true;
    // The run's voices start together: each plays lower in a longer run.
    const float gain = runFreedGain(m_runLength);
    playCreatureSound(mimble, "mimbleFreeChime", 0.5f * gain, 1.5f);
    if (m_indexInRun == 0 && m_runLength >= 2)
        playCreatureSound(
            mimble, "comboChime", 1.2f * gain, std::min(1.5f, 0.8f + 0.1f * static_cast<float>(m_runLength)));
    if (m_indexInRun % 2 == 0) {
        const float pitch = engine::randomFloat(1.0f, 1.3f);
        playCreatureSound(
            mimble, "mimbleFreed" + std::to_string(engine::randomInt(1, 6)), 0.75f * gain, pitch);
    }
}

void FreeState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    const float dt = frameTime(context);
    if (!m_started) {
        m_delay -= dt;
        if (m_delay < 0.0f)
            start();
        return;
    }
    m_fadeTimeLeft = std::max(0.0f, m_fadeTimeLeft - dt);
    const float f = 2.0f * m_fadeTimeLeft;
    mimble->setBodyScale(f * mimble->getScale());
    mimble->setBodyAlpha(f);
    if (m_fadeTimeLeft <= 0.0f && !mimble->isFinished())
        finish(mimble);
}

RetroFreeState::RetroFreeState(FollowMimble* owner)
    : FollowMimbleState(owner)
{
}

RetroFreeState::~RetroFreeState() = default;

void RetroFreeState::enter()
{
    FollowMimble* mimble = m_owner;
    mimble->setCaged(false);
    mimble->setFreed(true);
    Theme* theme = mimble->getCreatureTheme();
    if (theme && theme->getParticleEffect("freeFxRetro"))
        m_freeFx = theme->createParticleEffect("freeFxRetro");
    if (m_freeFx) {
        m_freeFx->setAutoRemove(true);
        m_freeFx->setPosition(mimble->getPosition());
        m_freeFx->start();
        if (GameScreen* screen = mimble->getGameScreen())
            screen->addToLayer(8, m_freeFx.get());
    }
    if (AnimImage* pop = mimble->getBubblePop()) {
        pop->setFrame(0);
        pop->setVisible(true);
        pop->play();
        pop->setScale(mimble->getScale(), mimble->getScale());
    }
    mimble->showLook(-1);
}

void RetroFreeState::update(engine::UpdateContext*)
{
    // Without its effect the mimble is done at once.
    if (m_freeFx && !m_freeFx->isFinished())
        return;
    m_freeFx = nullptr;
    if (!m_owner->isFinished())
        finish(m_owner);
}

// --- warp -------------------------------------------------------------------------

WarpState::WarpState(FollowMimble* owner, WarpHole* entry, WarpHole* exit)
    : FollowMimbleState(owner)
    , m_entry(entry)
    , m_exit(exit)
{
}

WarpState::~WarpState() = default;

void WarpState::enter()
{
    m_phase = 0;
    m_reached = false;
    m_shrink.clear();
    m_shrink.addKey(0.0f, m_owner->getScale());
    m_shrink.addKey(0.15f, 0.0f);
    m_shrink.reset();
    m_grow.clear();
    m_grow.addKey(0.0f, 0.0f);
    m_grow.addKey(0.1125f, 1.25f);
    m_grow.addKey(0.15f, 1.0f);
    m_grow.reset();
}

void WarpState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    const float dt = frameTime(context);
    MimbleBase* parent = mimble->getParent();
    if (m_phase == 0) {
        if (!parent)
            m_reached = true;
        else if (!m_reached
            && mimble->followParent(context, parent, 2.0f * FollowMimble::kFollowSpeed, true) > 0)
            m_reached = true;
        m_shrink.advance(dt);
        mimble->setBodyScale(m_shrink.getValue());
        if (!m_reached || !m_shrink.isDone())
            return;
        GameGrid* grid = mimble->getGrid();
        if (grid && m_exit) {
            const engine::Vector2<int> cell = m_exit->getCellLoc();
            m_exitPoint = grid->getCellCenter(cell);
            m_emergePoint = grid->getCellCenter(cell + directionVector(m_exit->getEmergeDir()));
        }
        m_phase = 1;
        return;
    }
    if (m_phase == 1) {
        if (parent) {
            // Hidden until the link in front is far enough along from the
            // exit for this one to come out behind it.
            IRunningLevel* mgr = mimble->getFollowMgr();
            const float spacing = mgr ? mgr->getTailSpacing() : FollowMimble::kHeadSpacing;
            const engine::Vector2<float> end = parent->getTrailEnd();
            if (parent->getTrailLength() + std::fabs((m_exitPoint.x - end.x) + (m_exitPoint.y - end.y))
                <= 1.2f * spacing)
                return;
        }
        mimble->setPosition(m_exitPoint);
        MimbleBase::Trail& trail = mimble->getTrail();
        if (parent && parent->getTrail().size() >= 2) {
            MimbleBase::Trail& parentTrail = parent->getTrail();
            if (trail.empty())
                trail.push_front(parentTrail.back());
            else
                trail.front() = parentTrail.back();
            trail.push_front(parentTrail.back());
            parentTrail.pop_back();
        }
        const float dx = m_emergePoint.x - m_exitPoint.x;
        const float dy = m_emergePoint.y - m_exitPoint.y;
        m_slide.clear();
        m_slide.addKey(0.0f, m_exitPoint);
        m_slide.addKey(std::sqrt(dx * dx + dy * dy) / FollowMimble::kFollowSpeed, m_emergePoint);
        m_slide.reset();
        m_caughtUp = false;
        m_phase = 2;
        return;
    }
    m_grow.advance(dt);
    m_slide.advance(dt);
    mimble->setBodyScale(m_grow.getValue());
    if (!parent) {
        mimble->setPosition(m_slide.getValue());
        if (m_slide.isDone())
            m_caughtUp = true;
    } else if (m_caughtUp) {
        mimble->followParent(context, parent, FollowMimble::kFollowSpeed, false);
    } else if (mimble->followParent(context, parent, FollowMimble::kFollowSpeed * 3.0f * 0.25f, true) > 0) {
        m_caughtUp = true;
    }
    if (!m_grow.isDone() || !m_caughtUp)
        return;
    if (mimble->getParent())
        mimble->setState(new FollowState(mimble, false));
    else
        mimble->setState(new WanderState(mimble));
}

void WarpState::bombBlasted(ZoogBomb*)
{
    // It finishes the warp on its own, then wanders.
    m_owner->detachFromChain();
    updateHeroColours(m_owner);
}

bool WarpState::requestFree(float delay, int indexInRun, int runLength)
{
    m_owner->freeFromChain(delay, indexInRun, runLength);
    return true;
}

// --- blasted ----------------------------------------------------------------------

void BombBlastedState::enter()
{
    FollowMimble* mimble = m_owner;
    const engine::Vector2<float> position = mimble->getPosition();
    GameGrid* grid = mimble->getGrid();
    m_targetCell = grid ? grid->pixelToCell(position) : mimble->getCellLoc();
    if (grid)
        grid->findRandomFreeCell(m_targetCell);
    m_target = grid ? grid->getCellCenter(m_targetCell) : position;
    using FlightKey = TimedInterpolator<engine::Vector2<float>>::Key;
    m_flight.clear();
    m_flight.addKey(FlightKey { 0.0f, position, 0.0f, 0.0f, 0.0f, 1.0f });
    m_flight.addKey(FlightKey { 1.0f, m_target, 0.125f, 0.0f, 0.0f, 0.0f });
    m_scale.clear();
    m_scale.addKey(0.0f, 1.0f);
    m_scale.addKey(1.0f / 3.0f, 1.5f);
    m_scale.addKey(0.5f, 1.5f);
    m_scale.addKey(1.0f, 1.0f);
    m_flight.reset();
    m_scale.reset();
    mimble->setPosition(m_flight.getValue());
    mimble->setBodyScale(1.0f);
    const float pitch = engine::randomFloat(0.8f, 1.25f);
    playCreatureSound(mimble, "ubbraBombed" + std::to_string(engine::randomInt(1, 3)), 1.0f, pitch);
}

void BombBlastedState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    const float dt = frameTime(context);
    m_flight.advance(dt);
    m_scale.advance(dt);
    mimble->setPosition(m_flight.getValue());
    mimble->setBodyScale(m_scale.getValue());
    if (!m_flight.isDone())
        return;
    mimble->setCellLoc(m_targetCell);
    mimble->setState(new WanderState(mimble));
}

// --- wander -----------------------------------------------------------------------

WanderState::WanderState(FollowMimble* owner)
    : FollowMimbleState(owner)
{
}

WanderState::~WanderState() = default;

MoveHelperWander* WanderState::getHelper() const
{
    return m_helper.get();
}

void WanderState::enter()
{
    FollowMimble* mimble = m_owner;
    IRunningLevel* mgr = mimble->getFollowMgr();
    m_helper = new MoveHelperWander(mimble->getGrid());
    m_helper->setRate(0.8f / (mgr ? mgr->getSpeedFactor() : 1.0f));
    m_helper->setPosition(mimble->getPosition(), mimble->getFacing());
    mimble->getTrail().clear();
}

void WanderState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    GameGrid* grid = mimble->getGrid();
    if (!grid)
        return;
    m_helper->update(context);
    mimble->moveGridCell(m_helper->getCell());
    mimble->setPosition(m_helper->getPos());
    mimble->setFacing(m_helper->getDir());
    const engine::Vector2<int> cell = mimble->getCellLoc();
    if (grid->isInside(cell) && grid->getFloorTile(cell) <= 5 && !grid->isEnclosed(cell))
        return;
    // Strayed off the playable maze: back to where it was caged.
    CageSpawner* spawner = mimble->getSpawner();
    if (!spawner)
        return;
    const engine::Vector2<int> home = spawner->getCellLoc();
    const engine::Vector2<float> centre = grid->getCellCenter(home);
    mimble->moveGridCell(home);
    mimble->setPosition(engine::Vector2<float>(std::trunc(centre.x), std::trunc(centre.y)));
    m_helper->setCell(home);
    mimble->getTrail().clear();
}

void WanderState::touchedByHero(HeroMimble* hero)
{
    if (!hero)
        return;
    FollowMimble* mimble = m_owner;
    hero->queuePathPoint(mimble);
    hero->addFollower(mimble);
    mimble->playBreakFreeSounds();
    mimble->setState(new TailWaitState(mimble));
}

void WanderState::recage()
{
    m_owner->returnToCage();
}

// --- chase the tail ---------------------------------------------------------------

ChaseTailState::ChaseTailState(FollowMimble* owner)
    : FollowMimbleState(owner)
{
}

ChaseTailState::~ChaseTailState()
{
    if (m_pathHelper)
        m_pathHelper->m_cellReached.disconnect(this);
}

MoveHelperPathFinder* ChaseTailState::getHelper() const
{
    return m_pathHelper.get();
}

void ChaseTailState::enter()
{
    FollowMimble* mimble = m_owner;
    IRunningLevel* mgr = mimble->getFollowMgr();
    m_pathHelper = new MoveHelperPathFinder(mimble->getGrid());
    m_pathHelper->setCell(mimble->getCellLoc());
    m_pathHelper->setPosition(mimble->getPosition(), mimble->getFacing());
    m_pathHelper->setRate(0.8f / ((mgr ? mgr->getSpeedFactor() : 1.0f) * 5.0f));
    m_pathHelper->m_cellReached.connect(this, &ChaseTailState::onCellReached);
}

void ChaseTailState::update(engine::UpdateContext* context)
{
    FollowMimble* mimble = m_owner;
    IRunningLevel* mgr = mimble->getFollowMgr();
    HeroMimble* hero = mgr ? mgr->getHero() : nullptr;
    GameGrid* grid = mimble->getGrid();
    if (!hero || !grid) {
        mimble->setState(new WanderState(mimble));
        return;
    }
    MimbleBase* last = hero->getLast();
    m_pathHelper->setGoal(
        last->getTrail().empty() ? last->getCellLoc() : grid->pixelToCell(last->getTrailEnd()));
    m_pathHelper->update(context);
    mimble->setPosition(m_pathHelper->getPos());
    mimble->setFacing(m_pathHelper->getDir());
    mimble->moveGridCell(m_pathHelper->getCell());
    if (m_pathHelper->isDone()) {
        hero->addFollower(mimble);
        mimble->setState(new FollowState(mimble, false));
    } else if (mimble->getFacing() == DIR_NONE) {
        mimble->setState(new WanderState(mimble));
    }
}

void ChaseTailState::onCellReached(const engine::Vector2<int>& cell)
{
    FollowMimble* mimble = m_owner;
    GameGrid* grid = mimble->getGrid();
    if (!grid)
        return;
    // It leaves a trail of cell centres for whatever link follows it later.
    const engine::Vector2<float> centre = grid->getCellCenter(cell);
    MimbleBase::Trail& trail = mimble->getTrail();
    if (trail.empty())
        trail.push_front(centre);
    else
        trail.front() = centre;
    trail.push_front(centre);
    IRunningLevel* mgr = mimble->getFollowMgr();
    mimble->trimTrail(mgr ? mgr->getTailSpacing() : FollowMimble::kHeadSpacing);
}

void ChaseTailState::recage()
{
    m_owner->returnToCage();
}

// --- swap -------------------------------------------------------------------------

SwapState::SwapState(FollowMimble* owner, const engine::Vector2<int>& target)
    : FollowMimbleState(owner)
    , m_target(target)
{
}

void SwapState::enter()
{
    GameGrid* grid = m_owner->getGrid();
    m_slide.clear();
    if (grid) {
        m_slide.addKey(0.0f, grid->getCellCenter(m_owner->getCellLoc()));
        m_slide.addKey(0.3f, grid->getCellCenter(m_target));
    }
    m_slide.reset();
}

void SwapState::exit()
{
    m_owner->moveGridCell(m_target);
    m_owner->setSwapping(false);
}

void SwapState::update(engine::UpdateContext* context)
{
    m_slide.advance(frameTime(context));
    if (m_slide.getDuration() > 0.0f)
        m_owner->setPosition(m_slide.getValue());
    if (m_slide.isDone())
        m_owner->setState(m_owner->getCageState());
}

} // namespace FollowMimbleStates
