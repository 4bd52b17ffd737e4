#include "level/BonusStates.h"

#include "Korvo/UpdateContext.h"
#include "KorvoShared/GenericScreen.h"
#include "fx/InOutFx.h"
#include "level/LevelFlow.h"
#include "objects/board/CageSpawner.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"
#include "progress/GameStats.h"
#include "view/GameHudNormal.h"

namespace LevelStates {

namespace {

float frameTime(const engine::UpdateContext* context)
{
    return context ? context->dt : 0.0f;
}

// The HUD's countdown shows the full time limit until play counts it down.
void showFullTimer(LevelFlow* mgr)
{
    if (GameHudNormal* hud = mgr->getHud()) {
        hud->showTimer(true);
        hud->setTimer(mgr->getTime());
    }
}

} // namespace

// --- the banner and the number --------------------------------------------------

SetupBonusState::SetupBonusState(LevelFlow* mgr)
    : GameState(mgr)
    , m_timeLeft(0.0f)
{
}

void SetupBonusState::enter()
{
    const int seconds = m_mgr->getTime();
    m_mgr->getBanners().prepareBonusStartScreen(seconds);
    m_timeLeft = kShowTime;
    m_mgr->setBonusCountdown(static_cast<float>(seconds));
    m_mgr->getStats()->setLevelTime(static_cast<float>(seconds));
}

void SetupBonusState::update(engine::UpdateContext* context)
{
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= frameTime(context);
        return;
    }
    m_mgr->getStateMgr().changeState(new SpawnBonusCages(m_mgr));
}

// --- the ordinary caged mimbles -----------------------------------------------------

void SpawnBonusCages::enter()
{
    restartCages();
}

FollowMimble* SpawnBonusCages::makeFollower(size_t index, float spawnDelay)
{
    RefPtr<FollowMimble> follower = new FollowMimble(m_mgr);
    follower->setSpawner(m_mgr->getLists().getCageSpawners()[index].get());
    m_mgr->addObject(follower.get());
    follower->spawnAt(m_mgr, 1.0f, spawnDelay);
    return follower.get();
}

void SpawnBonusCages::update(engine::UpdateContext* context)
{
    if (updateComingOut(context))
        return;
    const auto& spawners = m_mgr->getLists().getCageSpawners();
    if (m_cagePos >= spawners.size()) {
        if (GenericScreen* banner = m_mgr->getBanners().getCurrentLevelStartScreen())
            banner->hide();
        if (InOutFx* timer = m_mgr->getBanners().getBonusTimerFx())
            timer->playOut();
        m_mgr->getStateMgr().changeState(new SpawnBonusBombs(m_mgr));
        return;
    }
    if (m_skip) {
        // Bombs and one-ups come later, one by one, whatever the hurry.
        for (; m_cagePos < spawners.size(); ++m_cagePos)
            if (!spawners[m_cagePos]->isBonusOnly())
                m_curFollower = makeFollower(m_cagePos, 0.1f);
        m_allSpawned = true;
        return;
    }
    if (spawners[m_cagePos]->isBonusOnly())
        ++m_cagePos;
    else
        m_curFollower = makeFollower(m_cagePos, 0.05f);
}

// --- bombs and one-ups ------------------------------------------------------------------

SpawnBonusBombs::SpawnBonusBombs(LevelFlow* mgr)
    : GameState(mgr)
    , m_curSpecial(nullptr)
    , m_cagePos(0)
{
}

void SpawnBonusBombs::enter()
{
    m_curSpecial = nullptr;
    m_cagePos = 0;
}

void SpawnBonusBombs::exit()
{
    showFullTimer(m_mgr);
}

void SpawnBonusBombs::update(engine::UpdateContext* context)
{
    // Nothing until the flying number has landed on the HUD; without the
    // effect there is nothing to wait for.
    InOutFx* timer = m_mgr->getBanners().getBonusTimerFx();
    if (timer && !timer->isFinished())
        return;
    if (m_curSpecial) {
        m_curSpecial->update(context);
        if (m_curSpecial->isSpawned()) {
            m_curSpecial = nullptr;
            ++m_cagePos;
        }
    } else {
        const auto& spawners = m_mgr->getLists().getCageSpawners();
        if (m_cagePos >= spawners.size()) {
            m_mgr->getStateMgr().changeState(new SpawnBonusMonsters(m_mgr));
            return;
        }
        CageSpawner* spawner = spawners[m_cagePos].get();
        RefPtr<FollowMimble> special;
        if (spawner->getType() == CageSpawner::TYPE_BOMB)
            special = new BombMimble(m_mgr);
        else if (spawner->getType() == CageSpawner::TYPE_ONE_UP)
            special = new OneUpMimble(m_mgr);
        if (special) {
            special->setSpawner(spawner);
            m_mgr->addObject(special.get());
            special->spawnAt(m_mgr, 1.0f, 0.15f);
            m_curSpecial = special.get();
        } else {
            ++m_cagePos;
        }
    }
    if (timer)
        timer->setVisible(false);
    showFullTimer(m_mgr);
}

// --- the monsters ----------------------------------------------------------------------------

SpawnBonusMonsters::SpawnBonusMonsters(LevelFlow* mgr)
    : GameState(mgr)
{
}

void SpawnBonusMonsters::enter()
{
    m_parade.restart();
}

void SpawnBonusMonsters::update(engine::UpdateContext* context)
{
    if (m_parade.step(m_mgr, context, false))
        m_mgr->getStateMgr().changeState(new SwapBonusMimbles(m_mgr));
}

// --- the shuffle -----------------------------------------------------------------------------

SwapBonusMimbles::SwapBonusMimbles(LevelFlow* mgr)
    : GameState(mgr)
    , m_roundsLeft(kRounds)
    , m_timeLeft(0.0f)
    , m_phase(PHASE_WAITING)
{
}

void SwapBonusMimbles::enter()
{
    m_roundsLeft = kRounds;
    m_phase = PHASE_WAITING;
    m_timeLeft = 0.5f;
}

void SwapBonusMimbles::update(engine::UpdateContext* context)
{
    m_mgr->updateFollowers(context);
    if (m_phase == PHASE_WAITING) {
        m_timeLeft -= frameTime(context);
        if (m_timeLeft < 0.0f) {
            const std::vector<RefPtr<FollowMimble>> followers = m_mgr->getLists().getFollowers();
            for (const RefPtr<FollowMimble>& follower : followers)
                follower->swapWithRandomNeighbour();
            m_mgr->playLevelSound("bonusSwap");
            m_phase = PHASE_SWAPPING;
        }
    }
    if (m_phase != PHASE_SWAPPING)
        return;
    for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers())
        if (follower->isSwapping())
            return;
    --m_roundsLeft;
    if (m_roundsLeft > 0) {
        m_timeLeft = 0.6f;
        m_phase = PHASE_WAITING;
    } else {
        m_mgr->getStateMgr().changeState(m_mgr->makeSpawnPlayerState());
    }
}

} // namespace LevelStates
