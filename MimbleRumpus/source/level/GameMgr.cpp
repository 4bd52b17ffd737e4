#include "level/GameMgr.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Keys.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "fx/InOutFx.h"
#include "level/BonusStates.h"
#include "level/LevelStates.h"
#include "level/PickupStates.h"
#include "load/LevelLoader.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "model/IGameApp.h"
#include "objects/board/CageSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/GrandMasterZoog.h"
#include "objects/monsters/ZoogBomb.h"
#include "objects/pickups/LetterPickup.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"
#include "progress/GameStats.h"
#include "view/Deco.h"
#include "view/GameHudNormal.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/MixGains.h"

#include <algorithm>
#include <cstdlib>

namespace {

engine::Vector2<float> shapePosition(GameObj* obj)
{
    CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
    return shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

} // namespace

GameMgr::GameMgr(GameScreen* screen)
    // The HUD reads the manager's statistics and themes.
    : LevelFlow(screen,
        [this](GameHudNormal& hud, const std::string& layoutPath) {
            hud.loadLayout(layoutPath, getStats(), getMimbleTheme(), getHudReadings());
        })
    , m_speedFactor(1.0f)
    , m_shakeTime(0.0f)
    , m_shakeAmplitude(0.0f)
    , m_chaseTargets(*this, *this)
    , m_tail(*this, *this, m_lists, *m_stats, *this)
    , m_killPending(false)
    , m_killPendingByMonster(false)
{
    m_grid = new GameGrid();
    if (m_screen) {
        m_screen->setGameGrid(m_grid.get());
        m_screen->m_actionSignal.connect(this, &GameMgr::onScreenEvent);
    }
    m_stats->resetForGame();
}

GameMgr::~GameMgr()
{
    if (m_screen)
        m_screen->m_actionSignal.disconnect(this);
    // The objects hold plain pointers back to the manager; clearing the level
    // also breaks the tail links, which would otherwise keep the hero and its
    // followers alive as a cycle.
    clearLevel();
    m_fallIn.dropSounds();
    m_banners.shutdown();
    if (engine::Container* arrows = m_steering.getArrowContainer())
        arrows->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    // States first: they point back at the manager.
    m_playState = nullptr;
}

HeroMimble* GameMgr::createHero()
{
    m_hero = new HeroMimble(this);
    addObject(m_hero.get());
    return m_hero.get();
}

void GameMgr::setTheme(GameTheme* theme)
{
    Level::setTheme(theme);
    if (m_screen)
        m_screen->setTheme(theme);
}

void GameMgr::addObject(GameObj* obj)
{
    if (!obj)
        return;
    Level::addObject(obj);
    obj->attachGameDisplay(m_screen.get());
    // The hero is kept by its own member.
    if (obj->getClassInfo().category == CAT_PLAYER_SPAWNER)
        setPlayerSpawner(obj);
    else
        m_lists.file(obj);
}

void GameMgr::clearLevel()
{
    // Tail links hold each other: cut every one so that no link keeps
    // another alive once the lists let go.
    if (m_hero)
        m_hero->setChild(nullptr);
    for (const RefPtr<FollowMimble>& link : m_lists.getFollowers()) {
        link->setChild(nullptr);
        link->setParent(nullptr);
    }
    m_hero = nullptr;
    m_lists.clear();
    auto drop = [](auto& holder) {
        if (holder) {
            holder->setFlags(engine::COMPONENT_NEEDS_UPDATE);
            holder = nullptr;
        }
    };
    drop(m_themeFx);
    drop(m_underFx);
    m_banners.dropCountInText();
    Level::clearLevel();
}

void GameMgr::addDeco(Deco* deco)
{
    m_decos.emplace_back(deco);
}

void GameMgr::removeDeco(Deco* deco)
{
    m_decos.erase(std::remove_if(m_decos.begin(), m_decos.end(),
                      [deco](const RefPtr<Deco>& entry) { return entry.get() == deco; }),
        m_decos.end());
}

bool GameMgr::loadLevel(const std::string& path)
{
    m_levelTime = 0.0f;
    m_killPending = false;
    m_stateMgr.changeState(new LevelStates::PauseState(this));
    clearLevel();
    clearDecos();
    if (m_screen) {
        m_screen->clearBoard();
        // Lets the layers drop what the old level marked for removal.
        engine::UpdateContext settle;
        m_screen->update(&settle);
    }
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->clearImageCache();
    if (!LevelLoader::load(this, path, &m_loadProblem))
        return false;
    if (m_screen)
        m_screen->buildBoard(getDecos());
    m_stats->resetForLevel();
    showScore();
    return true;
}

void GameMgr::setSpeedFactor(float factor)
{
    m_speedFactor = std::max(1.0f, factor);
}

float GameMgr::getSpeedFactor() const
{
    return std::max(1.0f, m_speedFactor);
}

void GameMgr::startLevel()
{
    m_tail.resetLaughTime();
    if (GameTheme* theme = getTheme()) {
        if (theme->getParticleEffect("themeFx")) {
            m_themeFx = theme->createParticleEffect("themeFx");
            if (m_themeFx) {
                addToLayer(8, m_themeFx.get());
                m_themeFx->start();
            }
        }
        if (theme->getParticleEffect("underFx")) {
            m_underFx = theme->createParticleEffect("underFx");
            if (m_underFx) {
                addToLayer(1, m_underFx.get());
                m_underFx->start();
            }
        }
    }
    m_fallIn.takeSounds(getTheme());
    m_letters.restart();
    m_steering.clearHeldKeys();
    m_stateMgr.changeState(makeSetupState());
}

GameMgr::GameState* GameMgr::makeSetupState()
{
    if (getType() == "bonus")
        return new LevelStates::SetupBonusState(this);
    return new LevelStates::SetupBoardState(this);
}

int GameMgr::getChainBonusPerMimble() const
{
    return 200;
}

float GameMgr::getTailSpacing() const
{
    return m_fallIn.isRunning() ? 6.0f : 23.0f;
}

void GameMgr::onPlayUpdate(engine::UpdateContext*)
{
}

int GameMgr::computeRating()
{
    // Par: every plain mimble of a colour brought home in one run, colour
    // by colour, and every chain bonus.
    int counts[4] = { 0, 0, 0, 0 };
    for (const RefPtr<CageSpawner>& cage : m_lists.getCageSpawners()) {
        const int type = cage->getType();
        const MimbleColor color = cage->getColor();
        if (type != CageSpawner::TYPE_BOMB && type != CageSpawner::TYPE_ONE_UP && color >= MC_GREEN
            && color <= MC_YELLOW)
            ++counts[color];
    }
    int par = 0;
    for (int n : counts)
        par += 100 * n * n;
    par += 500 * static_cast<int>(m_lists.getChainCounters().size());
    return rateAgainstPar(par);
}

int GameMgr::rateAgainstPar(int par)
{
    const int gold = static_cast<int>(static_cast<float>(par) * 0.8f);
    const int silver = static_cast<int>(static_cast<float>(par) * 0.65f);
    m_stats->setThreshold(MEDAL_PLATINUM, par);
    m_stats->setThreshold(MEDAL_GOLD, gold);
    m_stats->setThreshold(MEDAL_SILVER, silver);
    m_stats->setThreshold(MEDAL_BRONZE, 0);
    const int score = m_stats->getLevelScore();
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->debugPrintf("score: %d out of %d (g=%d s=%d)\n", score, par, gold, silver);
    if (score >= par)
        return MEDAL_PLATINUM;
    if (score >= gold)
        return MEDAL_GOLD;
    if (score >= silver)
        return MEDAL_SILVER;
    return MEDAL_BRONZE;
}

void GameMgr::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    updateShake(dt);
    // The steering arrows stand around the hero.
    if (m_hero)
        if (CollisionObj* shape = m_hero->getCollisionObj())
            m_steering.placeArrows(shape->getPosition());
    m_banners.hideSlidBanners();
    m_stateMgr.clearGuard();
    if (m_killPending) {
        m_killPending = false;
        enterKillState(m_killPendingByMonster);
    }
    m_stateMgr.update(context);
    m_steering.endFrame();
}

void GameMgr::updateShake(float dt)
{
    if (m_screen) {
        if (m_shakeTime < 0.0f)
            m_screen->setScrollOffset(engine::Vector2<float>(0.0f, 0.0f));
        else
            m_screen->setScrollOffset(
                engine::Vector2<float>(engine::randomFloat(-m_shakeAmplitude, m_shakeAmplitude),
                    engine::randomFloat(-m_shakeAmplitude, m_shakeAmplitude)));
    }
    m_shakeTime -= dt;
}

void GameMgr::shakeScreen(float duration, float amplitude)
{
    m_shakeAmplitude = amplitude;
    m_shakeTime = std::max(m_shakeTime, duration);
}

void GameMgr::onLevelInterrupted()
{
    if (InOutFx* timer = m_banners.getBonusTimerFx())
        timer->setVisible(false);
    stopShrinkEffects();
}

void GameMgr::onScreenEvent(const std::string& event)
{
    if (event == "levelInterrupted")
        onLevelInterrupted();
    // The state may change state here: hold it until it returns.
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onEvent(event);
}

void GameMgr::handlePauseKey()
{
    if (m_screen)
        m_screen->onLayoutAction("gamePause");
}

void GameMgr::onKeyDown(int key)
{
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (!state)
        return;
    if (state->acceptsGameKeys() && (key == engine::KEY_ESCAPE || key == engine::KEY_P)) {
        handlePauseKey();
        return;
    }
    state->onKeyDown(key);
}

void GameMgr::onKeyUp(int key)
{
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onKeyUp(key);
}

void GameMgr::onLeftButtonDown(const engine::Vector2<int>&)
{
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onLeftButtonDown();
}

void GameMgr::onLeftButtonUp(const engine::Vector2<int>&)
{
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onLeftButtonUp();
}

void GameMgr::onRightButtonDown(const engine::Vector2<int>&)
{
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onRightButtonDown();
}

void GameMgr::onBombFreed()
{
    RefPtr<GameState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onBombFreed();
}

void GameMgr::rebuildBoard()
{
    if (m_screen)
        m_screen->buildBoard(getDecos());
}

void GameMgr::logGameEvent(const std::string& event, const std::string& monster)
{
    if (IGameApp* app = IGameApp::getInstance())
        app->logGameEvent(
            app->getLevelNumber(), static_cast<int>(m_levelTime), event, m_stats->getLives(), monster);
}

void GameMgr::addToLayer(int layer, engine::Component* component)
{
    if (m_screen && component)
        m_screen->addToLayer(layer, component);
}

void GameMgr::showPointsSplat(int points, const engine::Vector2<float>& position, MimbleColor color)
{
    // Jewels (no colour) raise the score but not the level's medal score.
    m_stats->addScore(points, color != MC_NONE);
    m_banners.showPointsSplat(points, position);
}

void GameMgr::showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color)
{
    m_banners.showComboSplat(runLength, position, color);
}

void GameMgr::showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position)
{
    m_banners.showChainCounterProgress(count, needed, position);
}

void GameMgr::awardChainBonus(int, int, const engine::Vector2<int>& cell)
{
    m_banners.showChainBonus(m_grid ? m_grid->getCellCenter(cell) : engine::Vector2<float>(0.0f, 0.0f));
    m_stats->addScore(500, true);
}

void GameMgr::onZoogZapped(GenericZoog* monster)
{
    if (!m_hero)
        return;
    const int points = m_hero->getZapScore();
    m_stats->addScore(points, false);
    m_hero->doubleZapScore();
    m_banners.spawnScoreSplat("zoogZapSplat", points, shapePosition(monster), std::to_string(points));
    if (GameTheme* theme = getTheme()) {
        const int number = engine::randomInt(1, 3);
        theme->playSound(
            "zoogZapped" + std::to_string(number), kZappedCryGain, engine::randomFloat(0.8f, 1.2f));
    }
}

void GameMgr::onZoogBombed(GenericZoog* monster)
{
    m_stats->addScore(500, false);
    m_banners.spawnScoreSplat("zoogZapSplat", 500, shapePosition(monster), "500");
}

void GameMgr::onBombExploded(ZoogBomb* bomb)
{
    CollisionObj* shape = bomb ? bomb->getCollisionObj() : nullptr;
    if (shape)
        blastAt(shape->getPosition(), bomb);
}

int GameMgr::getHeroAbilityCharges() const
{
    return m_hero ? m_hero->getAbilityCharges() : 0;
}

HudReadings GameMgr::getHudReadings()
{
    RefPtr<GameMgr> self(this);
    HudReadings readings;
    readings.abilityCharges = [self] { return self->getHeroAbilityCharges(); };
    readings.isBonusLevel = [self] { return self->getType() == "bonus"; };
    readings.levelTheme = [self] { return self->getTheme(); };
    return readings;
}

void GameMgr::setMouseControl(bool release)
{
    if (release)
        m_steering.releaseMouse();
    else
        m_steering.captureMouse(getTheme(), m_screen.get());
}

GameMgr::GameState* GameMgr::makeSpawnPlayerState()
{
    return new LevelStates::SpawnPlayerState(this);
}

GameMgr::GameState* GameMgr::makeBossDeathState(GenericZoog* boss)
{
    if (auto* grandMaster = dynamic_cast<GrandMasterZoog*>(boss))
        return new LevelStates::GMZDeathState(grandMaster, this);
    return new LevelStates::LevelClearState(this);
}

bool GameMgr::isBossDying(GenericZoog* boss)
{
    auto* grandMaster = dynamic_cast<GrandMasterZoog*>(boss);
    return !grandMaster || grandMaster->isDying();
}

FollowMimble* GameMgr::spawnFromDescriptor(CageSpawner* spawner)
{
    auto* follower = new FollowMimble(this);
    RefPtr<FollowMimble> hold(follower);
    follower->setSpawner(spawner);
    addObject(follower);
    follower->spawnAt(this, 1.0f, 0.05f);
    return follower;
}

void GameMgr::enterKillState(bool byMonster)
{
    if (!m_stateMgr.changeStateGuarded(new LevelStates::KillHeroState(this, byMonster))) {
        // The frame's one change is taken (a pickup, say): the death waits
        // for the next frame rather than leaving a dead hero in play.
        m_killPending = true;
        m_killPendingByMonster = byMonster;
    }
}

void GameMgr::killHero(bool byMonster)
{
    if (!m_hero)
        return;
    m_hero->die();
    TailRules::cutTail(*m_hero);
    logGameEvent("Player Killed", "No Monster");
    enterKillState(byMonster);
}

void GameMgr::onHeroTrapped()
{
    if (!m_hero)
        return;
    TailRules::cutTail(*m_hero);
    enterKillState(false);
    logGameEvent("Player Trapped", ".");
}

void GameMgr::onHeroKilledByMonster(GameObj* monster)
{
    killHero(true);
    logGameEvent("Player Killed", monster ? monster->getClassName() : std::string());
}

void GameMgr::onMonsterTouch(GenericZoog* monster)
{
    if (m_tail.monsterTouchKillsHero(monster))
        onHeroKilledByMonster(monster);
}

void GameMgr::onFollowerTouched(FollowMimble* follower)
{
    m_tail.onFollowerTouched(follower);
}

void GameMgr::onHeroAtHome(MimbleHome* home)
{
    m_tail.closeRunsAtHome(home, 0, [this](TailRules::Run& run) { freeMimbles(run); });
}

void GameMgr::freeMimbles(std::vector<MimbleBase*>& run)
{
    m_tail.freeRun(run);
}

void GameMgr::recageFollower(MimbleBase* link)
{
    m_tail.recage(link);
}

void GameMgr::updateHeroColours()
{
    m_tail.updateHeroColours();
}

void GameMgr::onFollowerHitByMonster(GenericZoog*, FollowMimble* follower)
{
    m_tail.onFollowerHitByMonster(follower);
}

bool GameMgr::isLevelCleared()
{
    const std::vector<RefPtr<FollowMimble>>& followers = m_lists.getFollowers();
    if (!followers.empty()) {
        for (const RefPtr<FollowMimble>& follower : followers) {
            if (follower->getClassInfo().category == CAT_SPECIAL_FOLLOWER)
                continue;
            if (!follower->isFreed())
                return false;
        }
        return true;
    }
    for (const RefPtr<GenericZoog>& monster : m_lists.getMonsters())
        if (monster->isBoss())
            return isBossDying(monster.get());
    return true;
}

// Pickup effects.

void GameMgr::chargeHero()
{
    if (m_hero)
        m_hero->charge(10.0f);
    const std::vector<RefPtr<GenericZoog>> monsters = m_lists.getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        monster->onHeroCharged(true);
}

void GameMgr::onHeroChargeEnded()
{
    const std::vector<RefPtr<GenericZoog>> monsters = m_lists.getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        monster->onHeroCharged(false);
}

void GameMgr::freezeMonsters()
{
    const std::vector<RefPtr<GenericZoog>> monsters = m_lists.getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        monster->freeze();
    playLevelSound("freezePickup");
}

bool GameMgr::startFallIn()
{
    // Refused, the phase does not start at all: the pickup stays and its
    // next touch starts it whole.
    if (m_stateMgr.isGuardedChangeMade())
        return false;
    m_fallIn.start();
    if (m_hero)
        m_hero->startShrinkFx();
    return m_stateMgr.changeStateGuarded(new PickupStates::FallInState(this));
}

bool GameMgr::startAutoSort(AutoSort* pickup)
{
    return m_stateMgr.changeStateGuarded(new PickupStates::AutoSortState(this, pickup));
}

bool GameMgr::startMimblePop(int color)
{
    return m_stateMgr.changeStateGuarded(new PickupStates::MimblePopState(this, color));
}

void GameMgr::changeHeroColor(int)
{
}

void GameMgr::onOneUp()
{
    m_stats->addLives(1);
    if (Theme* creatures = getMimbleTheme()) {
        creatures->playSound("mimbleFreed3", 1.0f, 1.0f);
        creatures->playSound("freeLife", 1.0f, 1.0f);
    }
    m_banners.showOneUp(shapePosition(m_hero.get()));
}

void GameMgr::giveOneUp(const engine::Vector2<float>&)
{
    onOneUp();
}

void GameMgr::onJewelCollected(int points, const engine::Vector2<float>& position)
{
    if (Theme* creatures = getMimbleTheme())
        creatures->playSound("jewelPickup", 1.0f, 1.0f);
    showPointsSplat(points, position, MC_NONE);
}

void GameMgr::onLetterCollected(LetterPickup* letter)
{
    if (!letter)
        return;
    m_stats->addLetter(letter->getLetter());
    if (m_stats->hasAllLetters()) {
        m_stats->clearLetters();
        onOneUp();
    } else if (Theme* creatures = getMimbleTheme()) {
        creatures->playSound("mimbleFreed3", 1.0f, 1.0f);
    }
}

void GameMgr::onSecretRevealed(const engine::Vector2<float>& position)
{
    if (Theme* creatures = getMimbleTheme())
        creatures->playSound("mimbleFreeChime", 1.0f, 1.0f);
    m_banners.showSecretRevealed(position);
}
