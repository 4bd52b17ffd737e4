#include "level/LevelStates.h"

#include "Korvo/Color.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Keys.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/TextItem.h"
#include "fx/BurstingStringFx.h"
#include "io/MonsterManifestEntry.h"
#include "level/LevelFlow.h"
#include "model/GameObj.h"
#include "model/IGameApp.h"
#include "objects/GameObjKind.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/GrandMasterZoog.h"
#include "objects/monsters/Projectile.h"
#include "objects/pickups/Powerup.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "view/GameTheme.h"
#include "view/MixGains.h"
#include "view/Theme.h"

#include <algorithm>

namespace LevelStates {

bool GameMgrStateMgr::changeStateGuarded(GameState* state)
{
    if (m_guardedChange) {
        // A refused state nobody holds must not leak.
        RefPtr<GameState> drop(state);
        return false;
    }
    m_guardedChange = changeState(state);
    return m_guardedChange;
}

void GameState::onKeyDown(int key)
{
    if (steers())
        m_mgr->getSteering().pressDirectionKey(key);
}

void GameState::onKeyUp(int key)
{
    if (steers())
        m_mgr->getSteering().releaseDirectionKey(key);
}

LevelEndState::LevelEndState(LevelFlow* mgr)
    : GameState(mgr)
{
}

LevelEndState::~LevelEndState()
{
    // The title leaves its layer with the state that showed it.
    if (m_title)
        m_title->setFlags(engine::COMPONENT_NEEDS_UPDATE);
}

void LevelEndState::onEvent(const std::string& event)
{
    if (event == "levelInterrupted" && !m_burst && m_title)
        m_title->burst();
}

void LevelEndState::showLoss(const std::string& text, float letterDelay, float spacing, int layer,
    const engine::Vector2<float>& position)
{
    m_mgr->sendAppEvent("gameOverPreNotify");
    m_mgr->playLevelSound("gameOver");
    m_mgr->stopShrinkEffects();
    makeTitle(text, letterDelay, spacing, layer, position);
    m_mgr->pauseMonsters();
    m_burst = false;
    m_timeLeft = 2.5f;
}

void LevelEndState::makeTitle(const std::string& text, float letterDelay, float spacing, int layer,
    const engine::Vector2<float>& position)
{
    m_title = m_mgr->getBanners().makeTitle(text, letterDelay, spacing, layer, position);
}

void LevelEndState::burstTitle()
{
    m_title->burst();
    m_burst = true;
    m_timeLeft = 2.0f;
}

void LevelEndState::report(const std::string& event)
{
    if (m_reported)
        return;
    m_reported = true;
    m_mgr->sendAppEvent(event);
}

void GameOverState::enter()
{
    showLoss("GAME OVER!", 0.1f, 36.0f, 11, engine::Vector2<float>(80.0f, 200.0f));
    if (IGameApp* app = IGameApp::getInstance())
        app->logGameEvent(app->getLevelNumber(), static_cast<int>(m_mgr->getLevelTime()), "GameOver",
            m_mgr->getStats()->getScore(), ".");
}

void GameOverState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (!m_burst) {
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f)
            burstTitle();
    } else if (m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f)
            report("gameOver");
    }
    m_mgr->updateObjects(context);
}

void GameOverState::onEvent(const std::string& event)
{
    if (event == "levelInterrupted") {
        LevelEndState::onEvent(event);
        return;
    }
    if (event != "gameContinue")
        return;
    GameStats* stats = m_mgr->getStats();
    const int score = stats->getScore();
    stats->resetForGame();
    stats->addScore(std::max(score - 5000, 0), false);
    stats->resetForLevel();
    m_mgr->showScore();
    // The saved game follows the continued score and lives; the level is
    // not done.
    if (IGameApp* app = IGameApp::getInstance())
        app->onGameContinued(stats);
    m_mgr->getStateMgr().changeState(m_mgr->makeSpawnPlayerState());
}

GMZDeathState::GMZDeathState(GrandMasterZoog* boss, LevelFlow* mgr)
    : GameState(mgr)
    , m_boss(boss)
{
}

GMZDeathState::~GMZDeathState() = default;

void GMZDeathState::enter()
{
    m_mgr->shakeScreen(3.0f, 5.0f);
    const std::vector<RefPtr<GenericZoog>> monsters = m_mgr->getLists().getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters) {
        if (monster->isBoss())
            continue;
        monster->bomb();
        monster->pause();
    }
    m_mgr->heroLevelFinished();
}

void GMZDeathState::update(engine::UpdateContext* context)
{
    const std::vector<RefPtr<GenericZoog>> monsters = m_mgr->getLists().getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        monster->update(context);
    const std::vector<RefPtr<Projectile>> shots = m_mgr->getLists().getProjectiles();
    for (const RefPtr<Projectile>& shot : shots)
        shot->update(context);
    m_mgr->removeFinishedObjects();
    // Waiting is only for a death that plays out: a boss still walking (the
    // level was won by its mimbles) or gone from the level never gets there.
    const GenericZoog* boss = m_boss.get();
    const bool inLevel
        = std::any_of(m_mgr->getLists().getMonsters().begin(), m_mgr->getLists().getMonsters().end(),
            [boss](const RefPtr<GenericZoog>& monster) { return monster.get() == boss; });
    if (!m_boss || !inLevel || !m_boss->isDying() || m_boss->isDefeated())
        m_mgr->getStateMgr().changeState(new LevelClearState(m_mgr));
}

void LevelClearState::enter()
{
    GameStats* stats = m_mgr->getStats();
    stats->setMedal(m_mgr->computeRating());
    if (IGameApp* app = IGameApp::getInstance())
        app->onLevelComplete(stats);
    makeTitle("ALL CLEAR!", 0.1f, 36.0f, 11, engine::Vector2<float>(80.0f, 200.0f));
    m_mgr->pauseMonsters();
    m_mgr->heroLevelFinished();
    m_mgr->stopShrinkEffects();
    // It starts as the last run is freed, over the run's voices.
    if (GameTheme* theme = m_mgr->getTheme())
        theme->playSound("levelClear", kLevelClearGain, 1.0f);
    m_mgr->sendAppEvent("levelClearPreNotify");
    m_burst = false;
    m_timeLeft = 2.5f;
}

void LevelClearState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (!m_burst) {
        m_timeLeft -= dt;
        // The title waits for the last freed mimble to finish its free
        // sequence; a bonus level does not wait.
        if (m_timeLeft < 0.0f && (m_mgr->getLists().getFollowers().empty() || m_mgr->getType() == "bonus")) {
            if (Theme* creatures = m_mgr->getMimbleTheme())
                for (int i = 0; i < 3; ++i)
                    creatures->playSound(
                        "mimbleFreed" + std::to_string(engine::randomInt(1, 6)), kTitleBurstGain, 1.0f);
            burstTitle();
        }
    } else {
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f)
            report("gameLevelClear");
    }
    m_mgr->updateObjects(context);
}

void BonusFailedState::enter()
{
    showLoss("SORRY!", 0.15f, 42.0f, 9, engine::Vector2<float>(120.0f, 200.0f));
    m_phase = 0;
}

void BonusFailedState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_mgr->updateFollowers(context);
    if (m_mgr->getStateMgr().isGuardedChangeMade())
        return;
    m_mgr->removeFinishedObjects();
    const std::vector<RefPtr<FollowMimble>>& specials = m_mgr->getLists().getSpecialFollowers();
    switch (m_phase) {
    case 0:
        if (specials.empty()) {
            m_timeLeft = 2.0f;
            m_phase = 2;
        } else if (m_mgr->setOffSpecialFollower(specials.front().get())) {
            // The first special goes off and leaves the list when it is done;
            // the next goes 0.3 s later at the earliest.
            m_phase = 1;
            m_timeLeft = 0.3f;
        }
        break;
    case 1:
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f)
            m_phase = 0;
        break;
    case 2:
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f) {
            m_phase = 3;
            burstTitle();
        }
        break;
    default:
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f)
            report("bonusLevelFailed");
        break;
    }
}

void CageSpawnState::restartCages()
{
    m_curFollower = nullptr;
    m_cagePos = 0;
    m_skip = false;
    m_allSpawned = false;
}

bool CageSpawnState::updateComingOut(engine::UpdateContext* context)
{
    if (!m_curFollower)
        return false;
    if (m_skip)
        m_mgr->updateFollowers(context);
    else
        m_curFollower->update(context);
    if (m_curFollower->isSpawned()) {
        m_curFollower = nullptr;
        if (!m_allSpawned)
            ++m_cagePos;
    }
    return true;
}

void CageSpawnState::onKeyDown(int key)
{
    GameState::onKeyDown(key);
    if (key == engine::KEY_SPACE || key == engine::KEY_ENTER)
        m_skip = true;
}

void CageSpawnState::onLeftButtonDown()
{
    m_skip = true;
}

SetupBoardState::SetupBoardState(LevelFlow* mgr)
    : CageSpawnState(mgr)
    , m_phase(0)
{
}

void SetupBoardState::enter()
{
    m_phase = 0;
    m_parade.restart();
    restartCages();
    m_mgr->getBanners().prepareLevelStartScreen();
}

void SetupRetroState::enter()
{
    m_phase = 0;
    m_parade.restart();
    restartCages();
    m_mgr->getBanners().prepareLevelStartScreen(false);
    // Nothing is placed one by one here: the first frame brings every
    // mimble.
    m_skip = true;
}

void SetupBoardState::update(engine::UpdateContext* context)
{
    if (m_phase == 0)
        updateMimbles(context);
    else
        updateMonsters(context);
}

size_t SetupBoardState::nextOrdinaryCage(size_t from) const
{
    const auto& spawners = m_mgr->getLists().getCageSpawners();
    while (from < spawners.size() && spawners[from]->isBonusOnly())
        ++from;
    return from;
}

void SetupBoardState::updateMimbles(engine::UpdateContext* context)
{
    if (updateComingOut(context))
        return;
    const auto& spawners = m_mgr->getLists().getCageSpawners();
    m_cagePos = nextOrdinaryCage(m_cagePos);
    if (m_cagePos >= spawners.size()) {
        m_parade.restart();
        m_phase = 1;
        return;
    }
    if (m_skip) {
        for (; m_cagePos < spawners.size(); m_cagePos = nextOrdinaryCage(m_cagePos + 1))
            m_curFollower = m_mgr->spawnFromDescriptor(spawners[m_cagePos].get());
        m_allSpawned = true;
    } else {
        m_curFollower = m_mgr->spawnFromDescriptor(spawners[m_cagePos].get());
    }
}

void SetupBoardState::updateMonsters(engine::UpdateContext* context)
{
    if (m_parade.step(m_mgr, context, usesBossLetterRule()))
        m_mgr->getStateMgr().changeState(new SpawnPlayerState(m_mgr));
}

void MonsterParade::restart()
{
    m_cur = nullptr;
    m_pos = 0;
}

bool MonsterParade::step(LevelFlow* mgr, engine::UpdateContext* context, bool bossRule)
{
    const auto& spawners = mgr->getLists().getMonsterSpawners();
    if (!m_cur) {
        if (m_pos >= spawners.size())
            return true;
        MonsterSpawner* spawner = spawners[m_pos].get();
        MonsterManifestEntry* entry = spawner->getManifestEntry();
        // A manifest class the registry does not hold, or one that is no
        // monster, is reported and the level goes on without that monster.
        GameObj* made = nullptr;
        std::string why = "no monster type";
        if (entry) {
            try {
                made = GameObjRegistry::create(entry->getAIClass(), mgr);
                why = "class " + entry->getAIClass() + " is no monster";
            } catch (const engine::Exception& e) {
                why = e.what();
            }
        }
        auto* monster = dynamic_cast<GenericZoog*>(made);
        if (!monster) {
            RefPtr<GameObj> drop(made);
            if (engine::Engine* engine = engine::Engine::getInstance())
                engine->errorPrintf(
                    "%s: monster spawner %zu skipped: %s\n", mgr->getLevelFile().c_str(), m_pos, why.c_str());
            ++m_pos;
            return false;
        }
        RefPtr<GenericZoog> hold(monster);
        monster->setDefinition(entry, mgr);
        mgr->addObject(monster);
        monster->spawn(mgr, spawner, true);
        m_cur = monster;
        return false;
    }
    m_cur->update(context);
    if (m_cur->isSpawned()) {
        if (bossRule && m_cur->isBoss()) {
            mgr->setMaxLetterCount(25);
            mgr->setLetterDelayRange(3.0f, 5.0f);
        }
        m_cur = nullptr;
        ++m_pos;
    }
    return false;
}

SpawnPlayerState::SpawnPlayerState(LevelFlow* mgr)
    : GameState(mgr)
    , m_firstSpawn(false)
{
}

void SpawnPlayerState::enter()
{
    m_firstSpawn = false;
    m_mgr->stopShrinkEffects();
    m_mgr->getSteering().clearHeldKeys();
    if (!m_mgr->getHero()) {
        m_mgr->createHero();
        const std::vector<RefPtr<GameObj>> objects = m_mgr->getObjects();
        for (const RefPtr<GameObj>& obj : objects)
            obj->setGameMgr(m_mgr);
        m_firstSpawn = true;
    }
    GameObj* spawner = m_mgr->getPlayerSpawner();
    m_mgr->getHero()->spawn(m_mgr, spawner ? spawner->getCellLoc() : engine::Vector2<int>(0, 0));
    m_mgr->getSteering().setSteeringCenter(engine::Vector2<int>(320, 240));
    m_mgr->getSteering().warpMouseToCenter();
}

void SpawnPlayerState::update(engine::UpdateContext* context)
{
    m_mgr->updateObjects(context);
    if (m_mgr->getStateMgr().isGuardedChangeMade() || !m_mgr->getHero()->isSpawnDone())
        return;
    if (m_firstSpawn) {
        if (m_mgr->getType() == "bonus")
            m_mgr->setPlayState(new PlayStateBonus(m_mgr));
        else
            m_mgr->setPlayState(new PlayState(m_mgr));
        m_mgr->getStateMgr().changeState(new PrePlayState(m_mgr));
    } else {
        m_mgr->getHero()->makeInvincible();
        m_mgr->getStateMgr().changeState(m_mgr->getPlayState());
    }
}

namespace {

// The count-in's colours, multiplied into the title font: the zoogs' warm
// red, the headings' warm yellow, and a pale tint of the green mimbles (the
// mimbles' own colours stay theirs at full strength).
const engine::Color kReadyColour(0.91f, 0.376f, 0.235f);
const engine::Color kSetColour(1.0f, 0.8f, 0.2f);
const engine::Color kGoColour(0.608f, 0.89f, 0.608f);

void paint(TextItem* text, const engine::Color& colour)
{
    text->setColor(colour.red, colour.green, colour.blue);
}

} // namespace

PrePlayState::PrePlayState(LevelFlow* mgr)
    : GameState(mgr)
    , m_timeLeft(0.0f)
{
}

void PrePlayState::enter()
{
    if (TextItem* text = m_mgr->getBanners().getCountInText()) {
        paint(text, kReadyColour);
        text->setString("READY");
    }
    m_mgr->pauseMonsters();
    if (GenericScreen* banner = m_mgr->getBanners().getCurrentLevelStartScreen())
        banner->hide();
    m_timeLeft = 1.5f;
}

void PrePlayState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_mgr->addLevelTime(dt);
    m_timeLeft -= dt;
    TextItem* text = m_mgr->getBanners().getCountInText();
    if (text) {
        text->setColorMode(2);
        if (m_timeLeft >= 1.0f) {
            paint(text, kReadyColour);
            text->setString("READY");
        } else if (m_timeLeft >= 0.5f) {
            paint(text, kSetColour);
            text->setString("SET");
        } else {
            paint(text, kGoColour);
            text->setString("GO!");
        }
    }
    if (m_timeLeft > 0.0f) {
        m_mgr->updateObjects(context);
        return;
    }
    if (text)
        text->setString("");
    m_mgr->getHero()->makeInvincible();
    m_mgr->updateObjects(context);
    m_mgr->getStateMgr().changeState(m_mgr->getPlayState());
}

PlayState::PlayState(LevelFlow* mgr)
    : GameState(mgr)
{
}

void PlayState::enter()
{
    m_mgr->resumeMonsters();
    m_mgr->getSteering().warpMouseToCenter();
}

void PlayState::exit()
{
    m_mgr->getSteering().warpMouseToCenter();
}

void PlayState::update(engine::UpdateContext* context)
{
    playFrame(context);
}

void PlayState::steerByMouse(float dt)
{
    HeroMimble* hero = m_mgr->getHero();
    m_mgr->getSteering().steerByMouse(dt, hero != nullptr, hero ? hero->getDir() : 4);
}

void PlayState::playFrame(engine::UpdateContext* context)
{
    LevelFlow* mgr = m_mgr;
    const float dt = context ? context->dt : 0.0f;
    // Held for the frame: a state change below must not free the state that
    // runs it.
    RefPtr<GameState> self(this);
    mgr->addLevelTime(dt);
    mgr->updateFallIn(dt);
    mgr->addZoogLaughTime(dt);
    mgr->onPlayUpdate(context);
    mgr->getLetters().update(dt);
    steerByMouse(dt);
    mgr->updateObjects(context);
    if (mgr->getStateMgr().isGuardedChangeMade())
        return;

    RefPtr<HeroMimble> hero = mgr->getHero();
    if (!hero)
        return;
    // Each list is walked over a copy: a touch may add or drop objects.
    using Followers = std::vector<RefPtr<FollowMimble>>;
    if (hero->isActive()) {
        const Followers followers = mgr->getLists().getFollowers();
        for (const RefPtr<FollowMimble>& follower : followers)
            if (hero->collidesWith(follower.get()))
                mgr->onFollowerTouched(follower.get());
    }
    const std::vector<RefPtr<MimbleHome>> homes = mgr->getLists().getHomes();
    for (const RefPtr<MimbleHome>& home : homes) {
        home->setActive(hero->hasColour(home->getColor()));
        if (hero->collidesWith(home.get()))
            mgr->onHeroAtHome(home.get());
    }
    const std::vector<RefPtr<Powerup>> pickups = mgr->getLists().getPickups();
    for (const RefPtr<Powerup>& pickup : pickups)
        if (hero->collidesWith(pickup.get()))
            pickup->onPickup(hero.get());
    const std::vector<RefPtr<WarpHole>> holes = mgr->getLists().getWarpHoles();
    for (const RefPtr<WarpHole>& hole : holes) {
        if (hero->collidesWith(hole.get()))
            hero->warp(hole.get(), hole->getPartner());
        const Followers followers = mgr->getLists().getFollowers();
        for (const RefPtr<FollowMimble>& follower : followers)
            if (hole->collidesWith(follower.get()))
                follower->warp(hole.get(), hole->getPartner());
    }
    const std::vector<RefPtr<GenericZoog>> monsters = mgr->getLists().getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        if (hero->collidesWith(monster.get()))
            mgr->onMonsterTouch(monster.get());
    for (const RefPtr<GenericZoog>& monster : monsters) {
        if (!monster->isDeadly())
            continue;
        const Followers followers = mgr->getLists().getFollowers();
        for (const RefPtr<FollowMimble>& follower : followers)
            if (!follower->isCaged() && monster->collidesWith(follower.get()))
                mgr->onFollowerHitByMonster(monster.get(), follower.get());
    }
    const std::vector<RefPtr<Projectile>> projectiles = mgr->getLists().getProjectiles();
    for (const RefPtr<Projectile>& projectile : projectiles) {
        if (hero->collidesWith(projectile.get())) {
            projectile->hitHero(hero.get());
            continue;
        }
        const Followers followers = mgr->getLists().getFollowers();
        for (const RefPtr<FollowMimble>& follower : followers)
            if (!follower->isCaged() && projectile->collidesWith(follower.get()))
                projectile->hitMimble(follower.get());
    }
    if (mgr->isLevelCleared())
        onAllMimblesFreed();
}

void PlayState::onAllMimblesFreed()
{
    for (const RefPtr<GenericZoog>& monster : m_mgr->getLists().getMonsters()) {
        if (monster->isBoss()) {
            m_mgr->getStateMgr().changeState(m_mgr->makeBossDeathState(monster.get()));
            return;
        }
    }
    m_mgr->getStateMgr().changeState(new LevelClearState(m_mgr));
}

void PlayState::onEvent(const std::string& event)
{
    if (event == "killHero") {
        if (m_mgr->getHero())
            m_mgr->killHero(false);
    } else if (event == "levelInterrupted") {
        m_mgr->heroLevelFinished();
    }
}

void PlayState::onKeyDown(int key)
{
    GameState::onKeyDown(key);
    if (key == engine::KEY_SPACE)
        m_mgr->useHeroAbility();
}

void PlayState::onLeftButtonDown()
{
    m_mgr->useHeroAbility();
}

PlayStateBonus::PlayStateBonus(LevelFlow* mgr)
    : PlayState(mgr)
{
}

void PlayStateBonus::enter()
{
    m_mgr->getBanners().showTimer(static_cast<int>(m_mgr->getBonusCountdown()));
    PlayState::enter();
}

void PlayStateBonus::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_mgr->setBonusCountdown(m_mgr->getBonusCountdown() - dt);
    m_mgr->getBanners().showTimer(static_cast<int>(m_mgr->getBonusCountdown()));
    m_mgr->getStats()->setLevelTime(m_mgr->getBonusCountdown());
    if (m_mgr->getBonusCountdown() > 0.0f)
        playFrame(context);
    else
        m_mgr->getStateMgr().changeState(new BonusFailedState(m_mgr));
}

void PlayStateBonus::onBombFreed()
{
    m_mgr->getStateMgr().changeStateGuarded(new BonusFailedState(m_mgr));
}

KillHeroState::KillHeroState(LevelFlow* mgr, bool killedByMonster)
    : GameState(mgr)
    , m_killedByMonster(killedByMonster)
{
}

void KillHeroState::enter()
{
    m_mgr->getStats()->loseLife();
    m_mgr->stopShrinkEffects();
}

void KillHeroState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_mgr->getHero();
    if (hero && !hero->isDieDone()) {
        m_mgr->updateObjects(context);
        return;
    }
    if (m_killedByMonster) {
        if (GameTheme* theme = m_mgr->getTheme())
            theme->playSound("zoogLaugh" + std::to_string(engine::randomInt(1, 4)), kDeathLaughGain, 1.0f);
    }
    if (m_mgr->getStats()->getLives() <= 0)
        m_mgr->getStateMgr().changeState(new GameOverState(m_mgr));
    else
        m_mgr->getStateMgr().changeState(new SpawnPlayerState(m_mgr));
}

} // namespace LevelStates
