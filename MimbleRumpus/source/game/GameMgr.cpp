#include "game/GameMgr.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"
#include "SimpleSound/SoundHandle.h"
#include "game/Deco.h"
#include "game/GameGrid.h"
#include "game/GameObj.h"
#include "game/GameScreen.h"
#include "game/GameStats.h"
#include "game/GameTheme.h"
#include "game/IGameApp.h"
#include "gameObjects/HeroMimble.h"
#include "screens/BurstingStringFx.h"
#include "screens/InOutFx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The arrow keys in the engine's codes, and the directions they steer.
int directionOfKey(int key)
{
    switch (key) {
    case 38:
        return 0;
    case 39:
        return 1;
    case 40:
        return 2;
    case 37:
        return 3;
    default:
        return -1;
    }
}

constexpr int KEY_ESCAPE = 27;
constexpr int KEY_P = 80;
// Mouse steering: the pointer is kept within this many pixels of the centre
// on each axis, and steers beyond the dead zone.
constexpr int STEER_CLAMP = 80;
constexpr int STEER_DEAD_ZONE = 50;

} // namespace

bool GameMgr::GameMgrStateMgr::changeStateGuarded(GameState* state)
{
    if (m_guardedChange) {
        // A refused state nobody holds must not leak.
        RefPtr<GameState> drop(state);
        return false;
    }
    m_guardedChange = changeState(state);
    return m_guardedChange;
}

GameMgr::GameMgr(GameScreen* screen)
    : m_steeringCenter(0, 0)
    , m_screen(screen)
    , m_bonusCountdown(0.0f)
    , m_zoogLaughTimer(0.0f)
    , m_levelTime(0.0f)
    , m_letterCountdown(0.0f)
    , m_lettersSpawned(0)
    , m_speedFactor(1.0f)
    , m_shrinkLoop(nullptr)
    , m_shrinkWarningLoop(nullptr)
    , m_stats(new GameStats())
    , m_shakeTime(0.0f)
    , m_shakeAmplitude(0.0f)
    , m_fallIn(false)
    , m_fallInTime(0.0f)
    , m_heldDirs{false, false, false, false}
    , m_killPending(false)
    , m_killPendingByMonster(false)
{
    m_grid = new GameGrid();
    if (m_screen)
        m_screen->m_actionSignal.connect(this, &GameMgr::onScreenEvent);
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
    dropShrinkSounds();
    auto drop = [](engine::Component* component) {
        if (component)
            component->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    };
    drop(m_normalLevelStartScreen.get());
    drop(m_bonusLevelStartScreen.get());
    drop(m_splatFactory.get());
    drop(m_arrowContainer.get());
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
    GameMgrBase::setTheme(theme);
}

void GameMgr::addObject(GameObj* obj)
{
    if (!obj)
        return;
    GameMgrBase::addObject(obj);
    obj->attachGameDisplay(m_screen.get());
    switch (obj->getClassInfo().category) {
    case CAT_PLAYER_SPAWNER:
        setPlayerSpawner(obj);
        break;
    case CAT_FOLLOWER:
        fileFollower(obj);
        break;
    case CAT_SPECIAL_FOLLOWER:
        fileFollower(obj);
        m_specialFollowers.emplace_back(obj);
        break;
    case CAT_HOME:
        m_homes.emplace_back(obj);
        break;
    case CAT_MONSTER:
        m_monsters.emplace_back(obj);
        break;
    case CAT_MONSTER_SPAWNER:
        m_monsterSpawners.emplace_back(obj);
        break;
    case CAT_CAGE_SPAWNER:
        m_cageSpawners.emplace_back(obj);
        break;
    case CAT_PICKUP:
        m_pickups.emplace_back(obj);
        break;
    case CAT_COLOR_CHANGER:
        m_pickups.emplace_back(obj);
        m_colorChangers.emplace_back(obj);
        break;
    case CAT_PROJECTILE:
        m_projectiles.emplace_back(obj);
        break;
    case CAT_WARP_HOLE:
        m_warpHoles.emplace_back(obj);
        break;
    default:
        // The hero is kept by its own member; other categories join no list.
        break;
    }
}

void GameMgr::fileFollower(GameObj* obj)
{
    m_followers.emplace_back(obj);
}

void GameMgr::removeFromLists(std::vector<RefPtr<GameObj>>& list, GameObj* obj)
{
    list.erase(std::remove_if(list.begin(), list.end(), [obj](const RefPtr<GameObj>& entry) { return entry.get() == obj; }),
        list.end());
}

void GameMgr::unfileObject(GameObj* obj)
{
    if (!obj)
        return;
    RefPtr<GameObj> keep(obj);
    switch (obj->getClassInfo().category) {
    case CAT_PLAYER_SPAWNER:
        if (m_playerSpawner.get() == obj)
            m_playerSpawner = nullptr;
        break;
    case CAT_FOLLOWER:
        removeFromLists(m_followers, obj);
        break;
    case CAT_SPECIAL_FOLLOWER:
        removeFromLists(m_specialFollowers, obj);
        removeFromLists(m_followers, obj);
        break;
    case CAT_HOME:
        removeFromLists(m_homes, obj);
        break;
    case CAT_MONSTER:
        removeFromLists(m_monsters, obj);
        break;
    case CAT_MONSTER_SPAWNER:
        removeFromLists(m_monsterSpawners, obj);
        break;
    case CAT_CAGE_SPAWNER:
        removeFromLists(m_cageSpawners, obj);
        break;
    case CAT_PICKUP:
        removeFromLists(m_pickups, obj);
        break;
    case CAT_COLOR_CHANGER:
        removeFromLists(m_colorChangers, obj);
        removeFromLists(m_pickups, obj);
        break;
    case CAT_PROJECTILE:
        removeFromLists(m_projectiles, obj);
        break;
    case CAT_WARP_HOLE:
        removeFromLists(m_warpHoles, obj);
        break;
    default:
        break;
    }
}

void GameMgr::clearLevel()
{
    // Tail links hold each other: cut every one so that no link keeps
    // another alive once the lists let go.
    if (m_hero)
        m_hero->setChild(nullptr);
    for (const RefPtr<GameObj>& obj : m_followers) {
        if (auto* link = dynamic_cast<MimbleBase*>(obj.get())) {
            link->setChild(nullptr);
            link->setParent(nullptr);
        }
    }
    m_hero = nullptr;
    m_cageSpawners.clear();
    m_followers.clear();
    m_homes.clear();
    m_monsters.clear();
    m_monsterSpawners.clear();
    m_pickups.clear();
    m_warpHoles.clear();
    m_specialFollowers.clear();
    m_projectiles.clear();
    m_colorChangers.clear();
    auto drop = [](auto& holder) {
        if (holder) {
            holder->setFlags(engine::COMPONENT_NEEDS_UPDATE);
            holder = nullptr;
        }
    };
    drop(m_themeFx);
    drop(m_underFx);
    drop(m_countInText);
    GameMgrBase::clearLevel();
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
    m_stateMgr.changeState(new PauseState(this));
    clearLevel();
    clearDecos();
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->clearImageCache();
    if (!GameMgrBase::loadLevel(path))
        return false;
    m_stats->resetForLevel();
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
    m_zoogLaughTimer = 0.0f;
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
    takeShrinkSounds();
    m_lettersSpawned = 0;
    m_letterCountdown = getLetterDelayRange().random();
    clearHeldKeys();
}

void GameMgr::takeShrinkSounds()
{
    dropShrinkSounds();
    Theme* theme = getTheme();
    if (!theme)
        return;
    m_shrinkTheme = theme;
    m_shrinkWarningLoop = theme->playSound("shrinkWarningLoop");
    if (m_shrinkWarningLoop)
        m_shrinkWarningLoop->setLooping(true);
    m_shrinkLoop = theme->playSound("shrinkLoop");
    if (m_shrinkLoop)
        m_shrinkLoop->setLooping(true);
}

void GameMgr::dropShrinkSounds()
{
    if (m_shrinkLoop)
        m_shrinkLoop->stop();
    if (m_shrinkWarningLoop)
        m_shrinkWarningLoop->stop();
    m_shrinkLoop = nullptr;
    m_shrinkWarningLoop = nullptr;
    m_shrinkTheme = nullptr;
}

float GameMgr::getTailSpacing() const
{
    return m_fallIn ? 6.0f : 23.0f;
}

void GameMgr::onPlayUpdate(engine::UpdateContext*) {}

int GameMgr::computeRating()
{
    return 0;
}

void GameMgr::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    updateShake(dt);
    m_stateMgr.clearGuard();
    if (m_killPending) {
        m_killPending = false;
        enterKillState(m_killPendingByMonster);
    }
    m_stateMgr.update(context);
}

void GameMgr::updateShake(float dt)
{
    m_shakeTime -= dt;
}

void GameMgr::shakeScreen(float duration, float amplitude)
{
    m_shakeAmplitude = amplitude;
    m_shakeTime = std::max(m_shakeTime, duration);
}

void GameMgr::enterKillState(bool byMonster)
{
    (void)byMonster;
}

void GameMgr::updateObjects(engine::UpdateContext* context)
{
    // Objects added during the pass are first updated in the next frame.
    const std::vector<RefPtr<GameObj>> pass = m_objects;
    for (const RefPtr<GameObj>& obj : pass)
        obj->update(context);
    removeFinishedObjects();
}

void GameMgr::removeFinishedObjects()
{
    const std::vector<RefPtr<GameObj>> hold = m_objects;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        GameObj* obj = it->get();
        if (obj->isFinished()) {
            unfileObject(obj);
            obj->detachEditorDisplay();
            obj->detachGameDisplay();
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
}

void GameMgr::updateFollowers(engine::UpdateContext* context)
{
    const std::vector<RefPtr<GameObj>> pass = m_followers;
    for (const RefPtr<GameObj>& obj : pass)
        obj->update(context);
}

void GameMgr::pauseMonsters() {}

void GameMgr::resumeMonsters() {}

void GameMgr::stopShrinkEffects()
{
    if (m_shrinkLoop)
        m_shrinkLoop->stop();
    if (m_shrinkWarningLoop)
        m_shrinkWarningLoop->stop();
    if (m_hero)
        m_hero->stopShrinkFx();
    m_fallIn = false;
}

void GameMgr::onLevelInterrupted()
{
    if (m_bonusTimerFx)
        m_bonusTimerFx->setVisible(false);
    stopShrinkEffects();
}

bool GameMgr::isOnWarpHole(GameObj* obj)
{
    for (const RefPtr<GameObj>& hole : m_warpHoles)
        if (obj->collidesWith(hole.get()))
            return true;
    return false;
}

void GameMgr::pressDirectionKey(int key)
{
    const int dir = directionOfKey(key);
    if (dir < 0)
        return;
    m_heldDirs[dir] = true;
    m_directionQueue.push_back(dir);
}

void GameMgr::releaseDirectionKey(int key)
{
    const int dir = directionOfKey(key);
    if (dir < 0)
        return;
    m_directionQueue.erase(std::remove(m_directionQueue.begin(), m_directionQueue.end(), dir), m_directionQueue.end());
    m_heldDirs[dir] = false;
}

void GameMgr::clearHeldKeys()
{
    for (bool& held : m_heldDirs)
        held = false;
    m_directionQueue.clear();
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
    if (state->acceptsGameKeys() && (key == KEY_ESCAPE || key == KEY_P)) {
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

engine::Image* GameMgr::getSteeringArrow(int index) const
{
    switch (index) {
    case 0:
        return m_arrowNorth.get();
    case 1:
        return m_arrowSouth.get();
    case 2:
        return m_arrowEast.get();
    case 3:
        return m_arrowWest.get();
    default:
        return nullptr;
    }
}

void GameMgr::setMouseControl(bool release)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!release) {
        if (!m_arrowContainer) {
            m_arrowContainer = new engine::Container();
            GameTheme* theme = getTheme();
            auto makeArrow = [this, theme](RefPtr<engine::Image>& arrow, const char* name) {
                arrow = new engine::Image();
                if (theme)
                    arrow->setSurface(theme->getImage(name));
                m_arrowContainer->addChild(arrow.get());
            };
            makeArrow(m_arrowNorth, "moveArrowNorth");
            makeArrow(m_arrowSouth, "moveArrowSouth");
            makeArrow(m_arrowEast, "moveArrowEast");
            makeArrow(m_arrowWest, "moveArrowWest");
        }
        m_arrowContainer->setVisible(false);
        addToLayer(11, m_arrowContainer.get());
        if (engine) {
            engine->showCursor(false);
            engine->grabInput(true);
        }
        return;
    }
    if (m_arrowContainer) {
        m_arrowContainer->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_arrowContainer->removeAllChildren();
        m_arrowContainer = nullptr;
        m_arrowNorth = nullptr;
        m_arrowSouth = nullptr;
        m_arrowEast = nullptr;
        m_arrowWest = nullptr;
    }
    if (engine) {
        engine->showCursor(true);
        engine->grabInput(false);
    }
}

void GameMgr::warpMouseToCenter()
{
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->warpMouse(m_steeringCenter);
}

void GameMgr::steerByMouse(float dt, bool hasHero, int heroDir)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return;
    if (m_heldDirs[0] || m_heldDirs[1] || m_heldDirs[2] || m_heldDirs[3]) {
        // The keyboard wins.
        engine->warpMouse(m_steeringCenter);
        if (m_arrowContainer)
            m_arrowContainer->setVisible(false);
        return;
    }
    const engine::Vector2<int> pointer = engine->getMousePosition();
    const int cx = m_steeringCenter.x;
    const int cy = m_steeringCenter.y;
    const engine::Vector2<int> clamped(std::clamp(pointer.x, cx - STEER_CLAMP, cx + STEER_CLAMP),
        std::clamp(pointer.y, cy - STEER_CLAMP, cy + STEER_CLAMP));
    engine->warpMouse(clamped);
    const int dx = clamped.x - cx;
    const int dy = clamped.y - cy;

    if (m_arrowContainer) {
        const float range = static_cast<float>(STEER_CLAMP);
        const float north = std::max(-dy / range, 0.0f);
        const float south = std::max(dy / range, 0.0f);
        const float east = std::max(dx / range, 0.0f);
        const float west = std::max(-dx / range, 0.0f);
        auto show = [](engine::Image* arrow, float sx, float sy, float ratio) {
            arrow->setScale(sx, sy);
            arrow->setAlpha(ratio > 0.0f ? 0.8f * ratio : 0.0f);
        };
        show(m_arrowNorth.get(), 1.0f, north, north);
        show(m_arrowSouth.get(), 1.0f, south, south);
        show(m_arrowEast.get(), east, 1.0f, east);
        show(m_arrowWest.get(), west, 1.0f, west);
        IGameApp* app = IGameApp::getInstance();
        if (app && app->areHelperArrowsEnabled()) {
            m_arrowContainer->setVisible(true);
            for (engine::Image* arrow : {m_arrowNorth.get(), m_arrowSouth.get(), m_arrowEast.get(), m_arrowWest.get()})
                arrow->setSmoothing(1);
        } else {
            m_arrowContainer->setVisible(false);
        }
    }

    m_directionQueue.clear();
    const int horizontal = std::abs(dx) > STEER_DEAD_ZONE ? (dx > 0 ? 1 : 3) : -1;
    const int vertical = std::abs(dy) > STEER_DEAD_ZONE ? (dy > 0 ? 2 : 0) : -1;
    if (horizontal >= 0 && vertical >= 0) {
        // The hero tries the newest entry first: the stronger push goes last.
        if (std::abs(dx) > std::abs(dy)) {
            m_directionQueue.push_back(vertical);
            m_directionQueue.push_back(horizontal);
        } else {
            m_directionQueue.push_back(horizontal);
            m_directionQueue.push_back(vertical);
        }
    } else if (horizontal >= 0) {
        m_directionQueue.push_back(horizontal);
    } else if (vertical >= 0) {
        m_directionQueue.push_back(vertical);
    }

    if (!hasHero)
        return;

    // Recentring: on the side the hero runs to, the pointer creeps back by
    // about a pixel a frame; on the others by a 28th of its offset.
    int nx = clamped.x;
    int ny = clamped.y;
    const int slow = std::max(1, static_cast<int>(20.0f * dt));
    auto pull = [&](int side, int offsetTowards, int& coord, int sign) {
        if (side == heroDir) {
            if (offsetTowards > 60)
                coord -= sign * slow;
        } else if (offsetTowards > STEER_DEAD_ZONE) {
            coord -= sign * (offsetTowards / 28);
        }
    };
    pull(0, -dy, ny, -1);
    pull(1, dx, nx, 1);
    pull(2, dy, ny, 1);
    pull(3, -dx, nx, -1);
    engine->warpMouse(engine::Vector2<int>(nx, ny));
}

// The answers to these come with the level's play states and objects.
void GameMgr::chargeHero() {}
void GameMgr::onHeroChargeEnded() {}
void GameMgr::onHeroTrapped() {}
void GameMgr::rebuildBoard() {}
void GameMgr::onSecretRevealed(const engine::Vector2<float>&) {}
void GameMgr::freezeMonsters() {}
void GameMgr::onZoogZapped(GenericZoog*) {}
void GameMgr::onZoogBombed(GenericZoog*) {}
void GameMgr::onBombExploded(ZoogBomb*) {}

void GameMgr::playLevelSound(const std::string& name)
{
    if (GameTheme* theme = getTheme())
        theme->playSound(name, 1.0f, 1.0f);
}

void GameMgr::sendAppEvent(const std::string& event)
{
    if (IGameApp* app = IGameApp::getInstance())
        app->onScreenEvent(event);
}

void GameMgr::logGameEvent(const std::string& event, const std::string& monster)
{
    if (IGameApp* app = IGameApp::getInstance())
        app->logGameEvent(app->getLevelNumber(), static_cast<int>(m_levelTime), event, m_stats->getLives(), monster);
}

void GameMgr::addToLayer(int layer, engine::Component* component)
{
    if (m_screen && component)
        m_screen->addToLayer(layer, component);
}

BurstingStringFx* GameMgr::makeTitle(const std::string& text, float letterDelay, float spacing, int layer,
                                     const engine::Vector2<float>& position)
{
    auto* title = new BurstingStringFx();
    GameTheme* theme = getTheme();
    Theme* creatures = getMimbleTheme();
    title->setText(text, letterDelay, spacing, theme ? theme->getFont("levelClearFont") : nullptr,
        creatures ? creatures->getParticleEffect("freeFxYellow") : nullptr, 0.0f);
    addToLayer(layer, title);
    title->start(position);
    return title;
}

namespace {

// A title leaves its layer with the state that showed it.
void dropTitle(RefPtr<BurstingStringFx>& title)
{
    if (title) {
        title->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        title = nullptr;
    }
}

} // namespace

GameMgr::GameOverState::GameOverState(GameMgr* mgr)
    : GameState(mgr)
    , m_burst(false)
    , m_timeLeft(0.0f)
    , m_reported(false)
{
}

GameMgr::GameOverState::~GameOverState()
{
    dropTitle(m_title);
}

void GameMgr::GameOverState::enter()
{
    m_mgr->sendAppEvent("gameOverPreNotify");
    m_mgr->playLevelSound("gameOver");
    m_mgr->stopShrinkEffects();
    m_title = m_mgr->makeTitle("GAME OVER!", 0.1f, 36.0f, 11, engine::Vector2<float>(80.0f, 200.0f));
    m_mgr->pauseMonsters();
    m_burst = false;
    m_timeLeft = 2.5f;
    if (IGameApp* app = IGameApp::getInstance())
        app->logGameEvent(app->getLevelNumber(), static_cast<int>(m_mgr->getLevelTime()), "GameOver",
            m_mgr->getStats()->getScore(), ".");
}

void GameMgr::GameOverState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (!m_burst) {
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f) {
            m_title->burst();
            m_burst = true;
            m_timeLeft = 2.0f;
        }
    } else if (m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f && !m_reported) {
            m_reported = true;
            m_mgr->sendAppEvent("gameOver");
        }
    }
    m_mgr->updateObjects(context);
}

void GameMgr::GameOverState::onEvent(const std::string& event)
{
    if (event == "levelInterrupted") {
        if (!m_burst && m_title)
            m_title->burst();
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
    m_mgr->m_stateMgr.changeState(m_mgr->makeSpawnPlayerState());
}

GameMgr::LevelClearState::LevelClearState(GameMgr* mgr)
    : GameState(mgr)
    , m_timeLeft(0.0f)
    , m_burst(false)
    , m_reported(false)
{
}

GameMgr::LevelClearState::~LevelClearState()
{
    dropTitle(m_title);
}

void GameMgr::LevelClearState::enter()
{
    GameStats* stats = m_mgr->getStats();
    stats->setMedal(m_mgr->computeRating());
    if (IGameApp* app = IGameApp::getInstance())
        app->onLevelComplete(stats);
    m_title = m_mgr->makeTitle("ALL CLEAR!", 0.1f, 36.0f, 11, engine::Vector2<float>(80.0f, 200.0f));
    m_mgr->pauseMonsters();
    m_mgr->heroLevelFinished();
    m_mgr->stopShrinkEffects();
    m_mgr->playLevelSound("levelClear");
    m_mgr->sendAppEvent("levelClearPreNotify");
    m_burst = false;
    m_timeLeft = 2.5f;
}

void GameMgr::LevelClearState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (!m_burst) {
        m_timeLeft -= dt;
        // The title waits for the last freed mimble to finish its free
        // sequence; a bonus level does not wait.
        if (m_timeLeft < 0.0f && (m_mgr->getFollowers().empty() || m_mgr->getType() == "bonus")) {
            if (Theme* creatures = m_mgr->getMimbleTheme())
                for (int i = 0; i < 3; ++i)
                    creatures->playSound("mimbleFreed" + std::to_string(engine::randomInt(1, 6)), 1.0f, 1.0f);
            m_title->burst();
            m_burst = true;
            m_timeLeft = 2.0f;
        }
    } else {
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f && !m_reported) {
            m_reported = true;
            m_mgr->sendAppEvent("gameLevelClear");
        }
    }
    m_mgr->updateObjects(context);
}

void GameMgr::LevelClearState::onEvent(const std::string& event)
{
    if (event == "levelInterrupted" && !m_burst && m_title)
        m_title->burst();
}

GameMgr::BonusFailedState::BonusFailedState(GameMgr* mgr)
    : GameState(mgr)
    , m_phase(0)
    , m_timeLeft(0.0f)
    , m_burst(false)
    , m_reported(false)
{
}

GameMgr::BonusFailedState::~BonusFailedState()
{
    dropTitle(m_title);
}

void GameMgr::BonusFailedState::enter()
{
    m_mgr->sendAppEvent("gameOverPreNotify");
    m_mgr->playLevelSound("gameOver");
    m_mgr->stopShrinkEffects();
    m_title = m_mgr->makeTitle("SORRY!", 0.15f, 42.0f, 9, engine::Vector2<float>(120.0f, 200.0f));
    m_mgr->pauseMonsters();
    m_burst = false;
    m_timeLeft = 2.5f;
    m_phase = 0;
}

void GameMgr::BonusFailedState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_mgr->updateFollowers(context);
    if (m_mgr->m_stateMgr.isGuardedChangeMade())
        return;
    m_mgr->removeFinishedObjects();
    switch (m_phase) {
    case 0:
        if (m_mgr->getSpecialFollowers().empty()) {
            m_timeLeft = 2.0f;
            m_phase = 2;
        } else {
            // The first special goes off; it leaves the list when it is done.
            m_mgr->setOffSpecialFollower(m_mgr->getSpecialFollowers().front().get());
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
            m_title->burst();
            m_burst = true;
            m_timeLeft = 2.0f;
        }
        break;
    default:
        m_timeLeft -= dt;
        if (m_timeLeft < 0.0f && !m_reported) {
            m_reported = true;
            m_mgr->sendAppEvent("bonusLevelFailed");
        }
        break;
    }
}

void GameMgr::BonusFailedState::onEvent(const std::string& event)
{
    if (event == "levelInterrupted" && !m_burst && m_title)
        m_title->burst();
}

void GameMgr::showScore() {}

void GameMgr::heroLevelFinished()
{
    if (m_hero)
        m_hero->levelFinished();
}

void GameMgr::setOffSpecialFollower(GameObj*) {}

GameMgr::GameState* GameMgr::makeSpawnPlayerState()
{
    return new PauseState(this);
}
