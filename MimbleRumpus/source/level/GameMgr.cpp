#include "level/GameMgr.h"

#include "Korvo/Container.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/SlideTransition.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/WaveModifier.h"
#include "SimpleSound/SoundHandle.h"
#include "fx/BurstingStringFx.h"
#include "fx/InOutFx.h"
#include "io/MonsterManifestEntry.h"
#include "level/IGameApp.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/Projectile.h"
#include "objects/pickups/AutoSort.h"
#include "objects/pickups/LetterPickup.h"
#include "objects/pickups/Powerup.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "view/Deco.h"
#include "view/GameHudNormal.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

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
    , m_heldDirs { false, false, false, false }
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
    dropShrinkSounds();
    // The HUD reads the manager every frame: it leaves the screen now.
    if (m_hud && m_hud->getParent())
        m_hud->getParent()->removeChild(m_hud.get());
    auto drop = [](engine::Component* component) {
        if (component)
            component->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    };
    drop(m_normalLevelStartScreen.get());
    drop(m_bonusLevelStartScreen.get());
    // Splats in flight hand over their points and free their records.
    if (m_splatFactory)
        m_splatFactory->killAll();
    drop(m_splatFactory.get());
    drop(m_arrowContainer.get());
    drop(m_bonusTimerFx.get());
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
    if (m_screen)
        m_screen->setTheme(theme);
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
    list.erase(std::remove_if(list.begin(), list.end(),
                   [obj](const RefPtr<GameObj>& entry) { return entry.get() == obj; }),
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
    if (m_screen) {
        m_screen->clearBoard();
        // Lets the layers drop what the old level marked for removal.
        engine::UpdateContext settle;
        m_screen->update(&settle);
    }
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->clearImageCache();
    if (!GameMgrBase::loadLevel(path))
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
    m_stateMgr.changeState(makeSetupState());
}

GameMgr::GameState* GameMgr::makeSetupState()
{
    // A bonus level's own start sequence is not part of this game yet; it
    // starts like a normal level.
    return new SetupBoardState(this);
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

int GameMgr::getChainBonusPerMimble() const
{
    return 200;
}

float GameMgr::getTailSpacing() const
{
    return m_fallIn ? 6.0f : 23.0f;
}

void GameMgr::onPlayUpdate(engine::UpdateContext*)
{
}

int GameMgr::computeRating()
{
    // Par: every plain mimble of a colour brought home in one run, colour
    // by colour, and every chain bonus.
    int counts[4] = { 0, 0, 0, 0 };
    for (const RefPtr<GameObj>& obj : m_cageSpawners) {
        auto* cage = static_cast<CageSpawner*>(obj.get());
        const int type = cage->getType();
        const MimbleColor color = cage->getColor();
        if (type != CageSpawner::TYPE_BOMB && type != CageSpawner::TYPE_ONE_UP && color >= MC_GREEN
            && color <= MC_YELLOW)
            ++counts[color];
    }
    int par = 0;
    for (int n : counts)
        par += 100 * n * n;
    for (const RefPtr<GameObj>& pickup : m_pickups)
        if (pickup->getClassName() == "ChainCounter")
            par += 500;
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
    if (m_arrowContainer && m_hero)
        if (CollisionObj* shape = m_hero->getCollisionObj())
            m_arrowContainer->setPosition(shape->getPosition());
    // A start banner that has slid away would otherwise spring back once its
    // out transition lets go of it; it stays out of the picture until the
    // next count-in shows it again.
    for (GenericScreen* banner : { m_normalLevelStartScreen.get(), m_bonusLevelStartScreen.get() })
        if (banner && banner->getTransState() == SCREEN_HIDDEN)
            banner->setVisible(false);
    m_stateMgr.clearGuard();
    if (m_killPending) {
        m_killPending = false;
        enterKillState(m_killPendingByMonster);
    }
    m_stateMgr.update(context);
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

void GameMgr::pauseMonsters()
{
    for (const RefPtr<GameObj>& monster : m_monsters)
        if (auto* zoog = dynamic_cast<GenericZoog*>(monster.get()))
            zoog->pause();
}

void GameMgr::resumeMonsters()
{
    for (const RefPtr<GameObj>& monster : m_monsters)
        if (auto* zoog = dynamic_cast<GenericZoog*>(monster.get()))
            zoog->resume();
}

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
    m_directionQueue.erase(
        std::remove(m_directionQueue.begin(), m_directionQueue.end(), dir), m_directionQueue.end());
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
            for (engine::Image* arrow :
                { m_arrowNorth.get(), m_arrowSouth.get(), m_arrowEast.get(), m_arrowWest.get() })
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

void GameMgr::rebuildBoard()
{
    if (m_screen)
        m_screen->buildBoard(getDecos());
}

// The bomb's centre is its collision shape's, which comes with the bomb
// itself; until then a bomb blasts nothing.
void GameMgr::onBombExploded(ZoogBomb*)
{
}

void GameMgr::blastAt(const engine::Vector2<float>& centre, ZoogBomb* bomb)
{
    shakeScreen(0.5f, 2.0f);
    auto within = [&centre](GameObj* obj) {
        CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
        if (!shape)
            return false;
        const float dx = shape->getPosition().x - centre.x;
        const float dy = shape->getPosition().y - centre.y;
        return std::sqrt(dx * dx + dy * dy) < 75.0f;
    };
    if (m_hero && m_hero->isVulnerable() && within(m_hero.get()))
        killHero(false);
    const std::vector<RefPtr<GameObj>> followers = m_followers;
    for (const RefPtr<GameObj>& obj : followers)
        if (within(obj.get()))
            if (auto* follower = dynamic_cast<FollowMimble*>(obj.get()))
                follower->bombBlasted(bomb);
    const std::vector<RefPtr<GameObj>> monsters = m_monsters;
    for (const RefPtr<GameObj>& obj : monsters)
        if (within(obj.get()))
            if (auto* monster = dynamic_cast<GenericZoog*>(obj.get()))
                monster->bomb();
    updateHeroColours();
}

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
        app->logGameEvent(
            app->getLevelNumber(), static_cast<int>(m_levelTime), event, m_stats->getLives(), monster);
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

namespace {

// What a points splat carries to its arrival at the HUD.
struct ScoreArrival {
    int points;
    RefPtr<GameHudNormal> hud;
};

engine::Vector2<float> shapePosition(GameObj* obj)
{
    CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
    return shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

} // namespace

void GameMgr::onScoreSplatArrived(void* record)
{
    auto* arrival = static_cast<ScoreArrival*>(record);
    if (!arrival)
        return;
    if (arrival->hud)
        arrival->hud->addScore(arrival->points);
    delete arrival;
}

Splat* GameMgr::spawnScoreSplat(
    const std::string& name, int points, const engine::Vector2<float>& position, const std::string& text)
{
    auto* arrival = new ScoreArrival { points, m_hud };
    Splat* splat = m_splatFactory
        ? m_splatFactory->spawn(name, position.x, position.y, &GameMgr::onScoreSplatArrived, arrival)
        : nullptr;
    if (!splat) {
        // No splat to carry them: the points reach the HUD at once.
        onScoreSplatArrived(arrival);
        return nullptr;
    }
    splat->setText(text);
    return splat;
}

Splat* GameMgr::spawnSplat(
    const std::string& name, const engine::Vector2<float>& position, const std::string& text)
{
    Splat* splat
        = m_splatFactory ? m_splatFactory->spawn(name, position.x, position.y, nullptr, nullptr) : nullptr;
    if (splat && !text.empty())
        splat->setText(text);
    return splat;
}

void GameMgr::showPointsSplat(int points, const engine::Vector2<float>& position, MimbleColor color)
{
    // Jewels (no colour) raise the score but not the level's medal score.
    m_stats->addScore(points, color != MC_NONE);
    if (Splat* splat = spawnScoreSplat("scoreSplat", points, position, std::to_string(points)))
        splat->setDestination(570.0f, 130.0f);
}

namespace {

void tintComboBackground(Splat* splat, MimbleColor color)
{
    if (!splat)
        return;
    const engine::Color& tint = mimbleColorTint(color);
    splat->setColorMode(1);
    splat->setColor(tint.red - 0.9f, tint.green - 0.9f, tint.blue - 0.9f);
}

} // namespace

void GameMgr::showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color)
{
    tintComboBackground(spawnSplat("comboBg", position, std::string()), color);
    // The backslash and the n stay two characters: the text item breaks
    // the line there.
    spawnSplat("comboText", position, "Combo\\n" + std::to_string(runLength) + "X");
}

void GameMgr::showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position)
{
    spawnSplat("counterSplat", position, std::to_string(count) + "/" + std::to_string(needed));
}

void GameMgr::awardChainBonus(int, int, const engine::Vector2<int>& cell)
{
    const engine::Vector2<float> centre
        = m_grid ? m_grid->getCellCenter(cell) : engine::Vector2<float>(0.0f, 0.0f);
    tintComboBackground(spawnSplat("comboBg", centre, std::string()), MC_YELLOW);
    spawnSplat("comboText", centre, "CHAIN BONUS!\\n500");
    m_stats->addScore(500, true);
    if (m_hud)
        m_hud->addScore(500);
}

void GameMgr::onZoogZapped(GenericZoog* monster)
{
    if (!m_hero)
        return;
    const int points = m_hero->getZapScore();
    m_stats->addScore(points, false);
    m_hero->doubleZapScore();
    spawnScoreSplat("zoogZapSplat", points, shapePosition(monster), std::to_string(points));
    if (GameTheme* theme = getTheme()) {
        const int number = engine::randomInt(1, 3);
        theme->playSound("zoogZapped" + std::to_string(number), 0.8f, engine::randomFloat(0.8f, 1.2f));
    }
}

void GameMgr::onZoogBombed(GenericZoog* monster)
{
    m_stats->addScore(500, false);
    spawnScoreSplat("zoogZapSplat", 500, shapePosition(monster), "500");
}

void GameMgr::showScore()
{
    if (m_hud)
        m_hud->setScore(m_stats->getScore());
}

int GameMgr::getHeroAbilityCharges() const
{
    return m_hero ? m_hero->getAbilityCharges() : 0;
}

void GameMgr::createHud(const std::string& layoutPath)
{
    if (m_hud) {
        m_hud->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_hud = nullptr;
    }
    m_hud = new GameHudNormal();
    m_hud->loadLayout(layoutPath, this, m_screen.get());
    addToLayer(9, m_hud.get());
    if (m_screen)
        m_hud->m_actionSignal.connect(m_screen.get(), &GameScreen::handleCommand);
    if (m_splatFactory) {
        m_splatFactory->killAll();
        m_splatFactory->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    }
    m_splatFactory = new SplatFactory();
    m_splatFactory->load("res/splats/scoreSplats.xml");
    addToLayer(10, m_splatFactory.get());
}

void GameMgr::destroyHud()
{
    if (!m_hud)
        return;
    // Splats in flight hold the HUD, which holds the manager: they pay
    // their points now rather than keep both alive.
    if (m_splatFactory)
        m_splatFactory->killAll();
    if (m_screen)
        if (engine::Container* layer = m_screen->getLayer(9))
            layer->removeAllChildren();
    m_hud = nullptr;
}

void GameMgr::loadLevelStartScreens()
{
    showLevelStartBonus();
    showLevelStartNormal();
}

namespace {

// A level-start layout is part of the game's own data: one that does not
// load is reported, and the level starts without its banner.
bool loadStartLayout(GenericScreen* screen, const char* path)
{
    if (screen->load(path))
        return true;
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->errorPrintf("Unable to load the level-start screen %s\n", path);
    return false;
}

InOutFx::FloatKey floatKey(float time, float value, float outTime = 0.0f, float outSpeed = 1.0f)
{
    return InOutFx::FloatKey { time, value, 0.0f, 1.0f, outTime, outSpeed };
}

InOutFx::VectorKey vectorKey(float time, const engine::Vector2<float>& value, float inTime, float inSpeed,
    float outTime, float outSpeed)
{
    return InOutFx::VectorKey { time, value, inTime, inSpeed, outTime, outSpeed };
}

} // namespace

void GameMgr::showLevelStartBonus()
{
    if (m_bonusLevelStartScreen) {
        m_bonusLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_bonusLevelStartScreen = nullptr;
    }
    m_bonusLevelStartScreen = new GenericScreen();
    m_bonusLevelStartScreen->setTransitions(new FadeTransition(0.1f), new FadeTransition(0.15f));
    loadStartLayout(m_bonusLevelStartScreen.get(), "res/screenLayouts/levelStartNormalBonus.xml");
    addToLayer(11, m_bonusLevelStartScreen.get());
    m_bonusLevelStartScreen->beginIn();
    m_bonusLevelStartScreen->hide();

    engine::Vector2<float> start(0.0f, 0.0f);
    engine::Vector2<float> end(0.0f, 0.0f);
    if (engine::Component* item = m_bonusLevelStartScreen->findItem("timerTextStart"))
        start = item->getPosition();
    if (engine::Component* item = m_bonusLevelStartScreen->findItem("timerTextEnd"))
        end = item->getPosition();

    if (m_bonusTimerFx)
        m_bonusTimerFx->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_bonusTimerFx = new InOutFx();
    m_bonusTimerFx->addInOpacityKey(floatKey(0.0f, 1.0f));
    m_bonusTimerFx->addInPositionKey(vectorKey(0.0f, start, 0.0f, 1.0f, 0.0f, 1.0f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.0f, 0.0f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.4f, 0.0f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.5f, 1.2f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.55f, 1.0f));
    m_bonusTimerFx->addOutPositionKey(vectorKey(0.0f, start, 0.0f, 1.0f, 0.0f, 0.0f));
    m_bonusTimerFx->addOutPositionKey(vectorKey(0.5f, end, 0.5f, 3.0f, 0.0f, 1.0f));
    m_bonusTimerFx->addOutScaleKey(floatKey(0.0f, 1.0f));
    m_bonusTimerFx->addOutScaleKey(floatKey(0.5f, 0.5f));
    m_bonusTimerFx->addOutOpacityKey(floatKey(0.0f, 1.0f));
    m_bonusTimerFx->resetWithDoneFlag(false);
    m_bonusTimerFx->reset();
    addToLayer(11, m_bonusTimerFx.get());

    m_bonusTimerText = new TextItem();
    IGameApp* app = IGameApp::getInstance();
    if (Theme* base = app ? app->getBaseThemeForGame() : nullptr)
        m_bonusTimerText->setFont(base->getFont("levelClearFont"));
    m_bonusTimerText->setXAlign(engine::ALIGN_CENTER);
    m_bonusTimerText->setNumber(999, "");
    m_bonusTimerFx->addChild(m_bonusTimerText.get());
    m_bonusTimerFx->setVisible(false);
}

void GameMgr::showLevelStartNormal()
{
    if (m_normalLevelStartScreen) {
        m_normalLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_normalLevelStartScreen = nullptr;
    }
    RefPtr<SlideTransition> slide = new SlideTransition(0.6f);
    slide->setPositions(engine::Vector2<float>(0.0f, 100.0f), engine::Vector2<float>(0.0f, 0.0f));
    m_normalLevelStartScreen = new GenericScreen();
    m_normalLevelStartScreen->setTransitions(slide.get(), slide.get());
    loadStartLayout(m_normalLevelStartScreen.get(), "res/screenLayouts/levelStartNormal.xml");
    addToLayer(11, m_normalLevelStartScreen.get());
    m_normalLevelStartScreen->beginIn();
    if (m_bonusLevelStartScreen)
        m_bonusLevelStartScreen->hide();
}

void GameMgr::clearLevelStartScreens()
{
    if (m_normalLevelStartScreen)
        m_normalLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    if (m_bonusLevelStartScreen)
        m_bonusLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_curLevelStartScreen = nullptr;
    m_normalLevelStartScreen = nullptr;
    m_bonusLevelStartScreen = nullptr;
}

void GameMgr::heroLevelFinished()
{
    if (m_hero)
        m_hero->levelFinished();
}

void GameMgr::setOffSpecialFollower(GameObj*)
{
}

GameMgr::GameState* GameMgr::makeSpawnPlayerState()
{
    return new SpawnPlayerState(this);
}

GameMgr::GameState* GameMgr::makeBossDeathState(GameObj*)
{
    // The boss's own death sequence comes with the boss.
    return new LevelClearState(this);
}

bool GameMgr::isBossDying(GameObj*)
{
    return true;
}

void GameMgr::useHeroAbility()
{
    IGameApp* app = IGameApp::getInstance();
    if (m_hero && app && app->isGameplayActive())
        m_hero->useAbility();
}

void GameMgr::showTimer(int seconds)
{
    if (!m_hud)
        return;
    m_hud->showTimer(seconds >= 0);
    if (seconds >= 0)
        m_hud->setTimer(seconds);
}

void GameMgr::prepareLevelStartScreen()
{
    if (m_bonusLevelStartScreen)
        m_bonusLevelStartScreen->hide();
    m_curLevelStartScreen = m_normalLevelStartScreen;
    engine::Component* ready = nullptr;
    if (GenericScreen* screen = m_curLevelStartScreen.get()) {
        ready = screen->findItem("readyText");
        m_levelTitleText = dynamic_cast<TextItem*>(screen->findItem("levelTitleText"));
        m_levelHeaderText = dynamic_cast<TextItem*>(screen->findItem("levelHeaderText"));
    }
    if (m_levelTitleText)
        m_levelTitleText->setString("");
    if (m_levelHeaderText) {
        IGameApp* app = IGameApp::getInstance();
        m_levelHeaderText->setString("Level:" + std::to_string(app ? app->getLevelNumber() : 1));
    }
    if (m_countInText)
        m_countInText->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_countInText = new TextItem();
    if (GameTheme* theme = getTheme())
        m_countInText->setFont(theme->getFont("levelClearFont"));
    m_countInText->setXAlign(engine::ALIGN_CENTER);
    m_countInText->setYAlign(ALIGN_MIDDLE);
    if (ready)
        m_countInText->setPosition(ready->getPosition());
    m_countInText->setString("");
    if (auto* readyText = dynamic_cast<TextItem*>(ready))
        readyText->setString("");
    addToLayer(11, m_countInText.get());
    if (GenericScreen* screen = m_curLevelStartScreen.get()) {
        screen->setVisible(true);
        screen->beginIn();
        screen->show();
    }
    if (m_bonusTimerFx)
        m_bonusTimerFx->setVisible(false);
    showTimer(-1);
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

GameMgr::SetupBoardState::SetupBoardState(GameMgr* mgr)
    : GameState(mgr)
    , m_phase(0)
    , m_curMonster(nullptr)
    , m_curFollower(nullptr)
    , m_cagePos(0)
    , m_monsterPos(0)
    , m_skip(false)
    , m_allSpawned(false)
{
}

void GameMgr::SetupBoardState::enter()
{
    m_phase = 0;
    m_curMonster = nullptr;
    m_curFollower = nullptr;
    m_skip = false;
    m_allSpawned = false;
    m_cagePos = 0;
    m_mgr->prepareLevelStartScreen();
}

void GameMgr::SetupBoardState::update(engine::UpdateContext* context)
{
    if (m_phase == 0)
        updateMimbles(context);
    else
        updateMonsters(context);
}

void GameMgr::SetupBoardState::updateMimbles(engine::UpdateContext* context)
{
    const auto& spawners = m_mgr->getCageSpawners();
    if (!m_curFollower) {
        if (m_cagePos >= spawners.size()) {
            m_curMonster = nullptr;
            m_monsterPos = 0;
            m_phase = 1;
            return;
        }
        if (m_skip) {
            for (; m_cagePos < spawners.size(); ++m_cagePos)
                m_curFollower
                    = m_mgr->spawnFromDescriptor(static_cast<CageSpawner*>(spawners[m_cagePos].get()));
            m_allSpawned = true;
        } else {
            m_curFollower = m_mgr->spawnFromDescriptor(static_cast<CageSpawner*>(spawners[m_cagePos].get()));
        }
        return;
    }
    if (!m_skip) {
        m_curFollower->update(context);
        if (m_curFollower->isSpawned()) {
            m_curFollower = nullptr;
            ++m_cagePos;
        }
    } else {
        m_mgr->updateFollowers(context);
        if (m_curFollower->isSpawned()) {
            m_curFollower = nullptr;
            if (!m_allSpawned)
                ++m_cagePos;
        }
    }
}

void GameMgr::SetupBoardState::updateMonsters(engine::UpdateContext* context)
{
    const auto& spawners = m_mgr->getMonsterSpawners();
    if (!m_curMonster) {
        if (m_monsterPos >= spawners.size()) {
            m_mgr->m_stateMgr.changeState(new SpawnPlayerState(m_mgr));
            return;
        }
        auto* spawner = static_cast<MonsterSpawner*>(spawners[m_monsterPos].get());
        MonsterManifestEntry* entry = spawner->getManifestEntry();
        // A manifest class the registry does not hold, or one that is no
        // monster, is reported and the level goes on without that monster.
        GameObj* made = nullptr;
        std::string why = "no monster type";
        if (entry) {
            try {
                made = GameObj::create(entry->getAIClass(), m_mgr);
                why = "class " + entry->getAIClass() + " is no monster";
            } catch (const engine::Exception& e) {
                why = e.what();
            }
        }
        auto* monster = dynamic_cast<GenericZoog*>(made);
        if (!monster) {
            RefPtr<GameObj> drop(made);
            if (engine::Engine* engine = engine::Engine::getInstance())
                engine->errorPrintf("%s: monster spawner %zu skipped: %s\n", m_mgr->getLevelFile().c_str(),
                    m_monsterPos, why.c_str());
            ++m_monsterPos;
            return;
        }
        RefPtr<GenericZoog> hold(monster);
        monster->setDefinition(entry, m_mgr);
        m_mgr->addObject(monster);
        monster->spawn(m_mgr, spawner, true);
        m_curMonster = monster;
        return;
    }
    m_curMonster->update(context);
    auto* monster = static_cast<GenericZoog*>(m_curMonster);
    if (monster->isSpawned()) {
        if (monster->getClassName() == "GrandMasterZoog") {
            m_mgr->setMaxLetterCount(25);
            m_mgr->setLetterDelayRange(3.0f, 5.0f);
        }
        m_curMonster = nullptr;
        ++m_monsterPos;
    }
}

void GameMgr::SetupBoardState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
    if (key == 32 || key == 13)
        m_skip = true;
}

void GameMgr::SetupBoardState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

void GameMgr::SetupBoardState::onLeftButtonDown()
{
    m_skip = true;
}

GameMgr::SpawnPlayerState::SpawnPlayerState(GameMgr* mgr)
    : GameState(mgr)
    , m_firstSpawn(false)
{
}

void GameMgr::SpawnPlayerState::enter()
{
    m_firstSpawn = false;
    m_mgr->stopShrinkEffects();
    m_mgr->clearHeldKeys();
    if (!m_mgr->getHero()) {
        m_mgr->createHero();
        const std::vector<RefPtr<GameObj>> objects = m_mgr->getObjects();
        for (const RefPtr<GameObj>& obj : objects)
            obj->setGameMgr(m_mgr);
        m_firstSpawn = true;
    }
    GameObj* spawner = m_mgr->getPlayerSpawner();
    m_mgr->getHero()->spawn(m_mgr, spawner ? spawner->getCellLoc() : engine::Vector2<int>(0, 0));
    m_mgr->setSteeringCenter(engine::Vector2<int>(320, 240));
    m_mgr->warpMouseToCenter();
}

void GameMgr::SpawnPlayerState::update(engine::UpdateContext* context)
{
    m_mgr->updateObjects(context);
    if (m_mgr->m_stateMgr.isGuardedChangeMade() || !m_mgr->getHero()->isSpawnDone())
        return;
    if (m_firstSpawn) {
        if (m_mgr->getType() == "bonus")
            m_mgr->setPlayState(new PlayStateBonus(m_mgr));
        else
            m_mgr->setPlayState(new PlayState(m_mgr));
        m_mgr->m_stateMgr.changeState(new PrePlayState(m_mgr));
    } else {
        m_mgr->getHero()->makeInvincible();
        m_mgr->m_stateMgr.changeState(m_mgr->getPlayState());
    }
}

void GameMgr::SpawnPlayerState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
}

void GameMgr::SpawnPlayerState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

GameMgr::PrePlayState::PrePlayState(GameMgr* mgr)
    : GameState(mgr)
    , m_timeLeft(0.0f)
{
}

void GameMgr::PrePlayState::enter()
{
    if (TextItem* text = m_mgr->getCountInText()) {
        text->setColor(1.0f, 0.0f, 0.0f);
        text->setString("READY");
    }
    m_mgr->pauseMonsters();
    if (m_mgr->m_curLevelStartScreen)
        m_mgr->m_curLevelStartScreen->hide();
    m_timeLeft = 1.5f;
}

void GameMgr::PrePlayState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_mgr->addLevelTime(dt);
    m_timeLeft -= dt;
    TextItem* text = m_mgr->getCountInText();
    if (text) {
        text->setColorMode(2);
        if (m_timeLeft >= 1.0f) {
            text->setColor(1.0f, 0.0f, 0.0f);
            text->setString("READY");
        } else if (m_timeLeft >= 0.5f) {
            text->setColor(1.0f, 1.0f, 0.0f);
            text->setString("SET");
        } else {
            text->setColor(0.0f, 1.0f, 0.0f);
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
    m_mgr->m_stateMgr.changeState(m_mgr->getPlayState());
}

void GameMgr::PrePlayState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
}

void GameMgr::PrePlayState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

GameMgr::PlayState::PlayState(GameMgr* mgr)
    : GameState(mgr)
{
}

void GameMgr::PlayState::enter()
{
    m_mgr->resumeMonsters();
    m_mgr->warpMouseToCenter();
}

void GameMgr::PlayState::exit()
{
    m_mgr->warpMouseToCenter();
}

void GameMgr::PlayState::update(engine::UpdateContext* context)
{
    playFrame(context);
}

void GameMgr::PlayState::steerByMouse(float dt)
{
    HeroMimble* hero = m_mgr->getHero();
    m_mgr->steerByMouse(dt, hero != nullptr, hero ? hero->getDir() : 4);
}

void GameMgr::PlayState::playFrame(engine::UpdateContext* context)
{
    GameMgr* mgr = m_mgr;
    const float dt = context ? context->dt : 0.0f;
    // Held for the frame: a state change below must not free the state that
    // runs it.
    RefPtr<GameState> self(this);
    mgr->m_levelTime += dt;
    mgr->updateFallIn(dt);
    mgr->m_zoogLaughTimer += dt;
    mgr->onPlayUpdate(context);
    mgr->updateBonusLetters(dt);
    steerByMouse(dt);
    mgr->updateObjects(context);
    if (mgr->m_stateMgr.isGuardedChangeMade())
        return;

    RefPtr<HeroMimble> hero = mgr->getHero();
    if (!hero)
        return;
    // Each list is walked over a copy: a touch may add or drop objects.
    if (hero->isActive()) {
        const std::vector<RefPtr<GameObj>> followers = mgr->m_followers;
        for (const RefPtr<GameObj>& follower : followers)
            if (hero->collidesWith(follower.get()))
                mgr->onFollowerTouched(static_cast<FollowMimble*>(follower.get()));
    }
    const std::vector<RefPtr<GameObj>> homes = mgr->m_homes;
    for (const RefPtr<GameObj>& obj : homes) {
        auto* home = static_cast<MimbleHome*>(obj.get());
        home->setActive(hero->hasColour(home->getColor()));
        if (hero->collidesWith(home))
            mgr->onHeroAtHome(home);
    }
    const std::vector<RefPtr<GameObj>> pickups = mgr->m_pickups;
    for (const RefPtr<GameObj>& pickup : pickups)
        if (hero->collidesWith(pickup.get()))
            if (auto* powerup = dynamic_cast<Powerup*>(pickup.get()))
                powerup->onPickup(hero.get());
    const std::vector<RefPtr<GameObj>> holes = mgr->m_warpHoles;
    for (const RefPtr<GameObj>& obj : holes) {
        auto* hole = static_cast<WarpHole*>(obj.get());
        if (hero->collidesWith(hole))
            hero->warp(hole, hole->getPartner());
        const std::vector<RefPtr<GameObj>> followers = mgr->m_followers;
        for (const RefPtr<GameObj>& follower : followers)
            if (hole->collidesWith(follower.get()))
                static_cast<FollowMimble*>(follower.get())->warp(hole, hole->getPartner());
    }
    const std::vector<RefPtr<GameObj>> monsters = mgr->m_monsters;
    for (const RefPtr<GameObj>& monster : monsters)
        if (hero->collidesWith(monster.get()))
            mgr->onMonsterTouch(static_cast<GenericZoog*>(monster.get()));
    for (const RefPtr<GameObj>& obj : monsters) {
        auto* monster = static_cast<GenericZoog*>(obj.get());
        if (!monster->isDeadly())
            continue;
        const std::vector<RefPtr<GameObj>> followers = mgr->m_followers;
        for (const RefPtr<GameObj>& obj2 : followers) {
            auto* follower = static_cast<FollowMimble*>(obj2.get());
            if (!follower->isCaged() && monster->collidesWith(follower))
                mgr->onFollowerHitByMonster(monster, follower);
        }
    }
    const std::vector<RefPtr<GameObj>> projectiles = mgr->m_projectiles;
    for (const RefPtr<GameObj>& obj : projectiles) {
        auto* projectile = static_cast<Projectile*>(obj.get());
        if (hero->collidesWith(projectile)) {
            projectile->hitHero(hero.get());
            continue;
        }
        const std::vector<RefPtr<GameObj>> followers = mgr->m_followers;
        for (const RefPtr<GameObj>& obj2 : followers) {
            auto* follower = static_cast<FollowMimble*>(obj2.get());
            if (!follower->isCaged() && projectile->collidesWith(follower))
                projectile->hitMimble(follower);
        }
    }
    if (mgr->isLevelCleared())
        onAllMimblesFreed();
}

void GameMgr::PlayState::onAllMimblesFreed()
{
    for (const RefPtr<GameObj>& monster : m_mgr->m_monsters) {
        if (monster->getClassName() == "GrandMasterZoog") {
            m_mgr->m_stateMgr.changeState(m_mgr->makeBossDeathState(monster.get()));
            return;
        }
    }
    m_mgr->m_stateMgr.changeState(new LevelClearState(m_mgr));
}

void GameMgr::PlayState::onEvent(const std::string& event)
{
    if (event == "killHero") {
        if (m_mgr->getHero())
            m_mgr->killHero(false);
    } else if (event == "levelInterrupted") {
        m_mgr->heroLevelFinished();
    }
}

void GameMgr::PlayState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
    if (key == 32)
        m_mgr->useHeroAbility();
}

void GameMgr::PlayState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

void GameMgr::PlayState::onLeftButtonDown()
{
    m_mgr->useHeroAbility();
}

GameMgr::PlayStateBonus::PlayStateBonus(GameMgr* mgr)
    : PlayState(mgr)
{
}

void GameMgr::PlayStateBonus::enter()
{
    m_mgr->showTimer(static_cast<int>(m_mgr->m_bonusCountdown));
    PlayState::enter();
}

void GameMgr::PlayStateBonus::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_mgr->m_bonusCountdown -= dt;
    m_mgr->showTimer(static_cast<int>(m_mgr->m_bonusCountdown));
    m_mgr->getStats()->setLevelTime(m_mgr->m_bonusCountdown);
    if (m_mgr->m_bonusCountdown > 0.0f)
        playFrame(context);
    else
        m_mgr->m_stateMgr.changeState(new BonusFailedState(m_mgr));
}

void GameMgr::PlayStateBonus::onBombFreed()
{
    m_mgr->m_stateMgr.changeStateGuarded(new BonusFailedState(m_mgr));
}

GameMgr::KillHeroState::KillHeroState(GameMgr* mgr, bool killedByMonster)
    : GameState(mgr)
    , m_killedByMonster(killedByMonster)
{
}

void GameMgr::KillHeroState::enter()
{
    m_mgr->getStats()->loseLife();
    m_mgr->stopShrinkEffects();
}

void GameMgr::KillHeroState::update(engine::UpdateContext* context)
{
    HeroMimble* hero = m_mgr->getHero();
    if (hero && !hero->isDieDone()) {
        m_mgr->updateObjects(context);
        return;
    }
    if (m_killedByMonster)
        m_mgr->playLevelSound("zoogLaugh" + std::to_string(engine::randomInt(1, 4)));
    if (m_mgr->getStats()->getLives() <= 0)
        m_mgr->m_stateMgr.changeState(new GameOverState(m_mgr));
    else
        m_mgr->m_stateMgr.changeState(new SpawnPlayerState(m_mgr));
}

void GameMgr::enterKillState(bool byMonster)
{
    if (!m_stateMgr.changeStateGuarded(new KillHeroState(this, byMonster))) {
        // The frame's one change is taken (a pickup, say): the death waits
        // for the next frame rather than leaving a dead hero in play.
        m_killPending = true;
        m_killPendingByMonster = byMonster;
    }
}

namespace {

// Unlinks every link behind the hero, then the hero's child: the followers
// stay on the board, loose.
void cutTail(HeroMimble* hero)
{
    RefPtr<MimbleBase> link = hero->getChild();
    while (link) {
        RefPtr<MimbleBase> next = link->getChild();
        link->setParent(nullptr);
        link->setChild(nullptr);
        link = next;
    }
    hero->setChild(nullptr);
}

} // namespace

void GameMgr::killHero(bool byMonster)
{
    if (!m_hero)
        return;
    m_hero->die();
    cutTail(m_hero.get());
    logGameEvent("Player Killed", "No Monster");
    enterKillState(byMonster);
}

void GameMgr::onHeroTrapped()
{
    if (!m_hero)
        return;
    cutTail(m_hero.get());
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
    if (!m_hero || !monster)
        return;
    if (m_hero->isCharged())
        monster->zap();
    else if (m_hero->isVulnerable() && monster->isDeadly())
        onHeroKilledByMonster(monster);
}

void GameMgr::onFollowerTouched(FollowMimble* follower)
{
    if (follower && m_hero)
        follower->touchedByHero(m_hero.get());
}

void GameMgr::onHeroAtHome(GameObj* obj)
{
    auto* home = dynamic_cast<MimbleHome*>(obj);
    if (!home || !m_hero)
        return;
    // Every maximal stretch of the home's colour is freed as its own run;
    // the statistics hear of every run closed, empty ones too.
    const MimbleColor color = home->getColor();
    std::vector<MimbleBase*> run;
    RefPtr<MimbleBase> link = m_hero->getChild();
    while (link) {
        RefPtr<MimbleBase> next = link->getChild();
        if (link->getColor() == color) {
            run.push_back(link.get());
        } else {
            m_stats->recordRun(color, static_cast<int>(run.size()));
            freeMimbles(run);
        }
        link = next;
    }
    m_stats->recordRun(color, static_cast<int>(run.size()));
    freeMimbles(run);
}

void GameMgr::freeMimbles(std::vector<MimbleBase*>& run)
{
    // Held: leaving the chain drops the links' references to each other.
    const std::vector<RefPtr<MimbleBase>> members(run.begin(), run.end());
    run.clear();
    const int n = static_cast<int>(members.size());
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        MimbleBase* member = members[static_cast<size_t>(i)].get();
        member->requestFree(0.0f, i, n);
        const CollisionObj* shape = member->getCollisionObj();
        showPointsSplat(
            n * 100, shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f), member->getColor());
    }
    MimbleBase* middle = members[static_cast<size_t>(n / 2)].get();
    if (n > 1) {
        const CollisionObj* shape = middle->getCollisionObj();
        showComboSplat(
            n, shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f), middle->getColor());
    }
}

void GameMgr::recageFollower(MimbleBase* link)
{
    if (!link)
        return;
    RefPtr<MimbleBase> hold(link);
    // The links behind are left loose; the hero picks them up again.
    RefPtr<MimbleBase> behind = link->getChild();
    while (behind) {
        RefPtr<MimbleBase> next = behind->getChild();
        behind->setParent(nullptr);
        behind->setChild(nullptr);
        behind = next;
    }
    if (MimbleBase* parent = link->getParent())
        parent->setChild(nullptr);
    link->setChild(nullptr);
    link->setParent(nullptr);
    if (auto* follower = dynamic_cast<FollowMimble*>(link))
        follower->recage();
    // The homes light by the colours still in the tail.
    updateHeroColours();
}

void GameMgr::updateHeroColours()
{
    if (m_hero)
        m_hero->recomputeTailColours();
}

WarpHole* GameMgr::findWarpPartner(WarpHole* hole)
{
    if (!hole)
        return nullptr;
    for (const RefPtr<GameObj>& obj : m_warpHoles) {
        auto* other = static_cast<WarpHole*>(obj.get());
        if (other != hole && other->getId() == hole->getId())
            return other;
    }
    return nullptr;
}

void GameMgr::onFollowerHitByMonster(GenericZoog*, FollowMimble* follower)
{
    if (isOnWarpHole(follower))
        return;
    if (m_hero && m_hero->isCharged() && follower->getParent())
        return;
    if (m_zoogLaughTimer > 4.5f && engine::randomInt(0, 100) < 40) {
        playLevelSound("zoogLaugh" + std::to_string(engine::randomInt(1, 5)));
        m_zoogLaughTimer = 0.0f;
    }
    recageFollower(follower);
}

bool GameMgr::isLevelCleared()
{
    if (!m_followers.empty()) {
        for (const RefPtr<GameObj>& obj : m_followers) {
            if (obj->getClassInfo().category == CAT_SPECIAL_FOLLOWER)
                continue;
            auto* follower = dynamic_cast<FollowMimble*>(obj.get());
            if (!follower || !follower->isFreed())
                return false;
        }
        return true;
    }
    for (const RefPtr<GameObj>& monster : m_monsters)
        if (monster->getClassName() == "GrandMasterZoog")
            return isBossDying(monster.get());
    return true;
}

GameGrid* GameMgr::getChaseGrid()
{
    return getGrid();
}

bool GameMgr::hasHero() const
{
    return m_hero != nullptr;
}

engine::Vector2<int> GameMgr::getHeroCell() const
{
    return m_hero ? m_hero->getCellLoc() : engine::Vector2<int>(0, 0);
}

bool GameMgr::isHeroVisible() const
{
    return m_hero && m_hero->isVisible();
}

void GameMgr::getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const
{
    positions.clear();
    if (!m_hero)
        return;
    for (MimbleBase* link = m_hero->getChild(); link; link = link->getChild())
        if (CollisionObj* shape = link->getCollisionObj())
            positions.push_back(shape->getPosition());
}

// Pickup effects.

void GameMgr::chargeHero()
{
    if (m_hero)
        m_hero->charge(10.0f);
    const std::vector<RefPtr<GameObj>> monsters = m_monsters;
    for (const RefPtr<GameObj>& monster : monsters)
        if (auto* zoog = dynamic_cast<GenericZoog*>(monster.get()))
            zoog->onHeroCharged(true);
}

void GameMgr::onHeroChargeEnded()
{
    const std::vector<RefPtr<GameObj>> monsters = m_monsters;
    for (const RefPtr<GameObj>& monster : monsters)
        if (auto* zoog = dynamic_cast<GenericZoog*>(monster.get()))
            zoog->onHeroCharged(false);
}

void GameMgr::freezeMonsters()
{
    const std::vector<RefPtr<GameObj>> monsters = m_monsters;
    for (const RefPtr<GameObj>& monster : monsters)
        if (auto* zoog = dynamic_cast<GenericZoog*>(monster.get()))
            zoog->freeze();
    playLevelSound("freezePickup");
}

bool GameMgr::startFallIn()
{
    // Refused, the phase does not start at all: the pickup stays and its
    // next touch starts it whole.
    if (m_stateMgr.isGuardedChangeMade())
        return false;
    m_fallInTime = 25.0f;
    m_fallIn = true;
    if (m_hero)
        m_hero->startShrinkFx();
    return m_stateMgr.changeStateGuarded(new FallInState(this));
}

bool GameMgr::startAutoSort(AutoSort* pickup)
{
    return m_stateMgr.changeStateGuarded(new AutoSortState(this, pickup));
}

bool GameMgr::startMimblePop(int color)
{
    return m_stateMgr.changeStateGuarded(new MimblePopState(this, color));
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
    CollisionObj* shape = m_hero ? m_hero->getCollisionObj() : nullptr;
    const engine::Vector2<float> at = shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
    GameTheme* theme = getTheme();
    RefPtr<engine::Image> back = new engine::Image(theme ? theme->getImage("oneUpSplatBg") : nullptr);
    back->setColor(1.0f, 1.0f, 0.0f);
    back->setColorMode(engine::COLORMODE_ADD);
    makePickupTitle("1-Up!", "splatFont", at, back.get())->playInHoldOut(0.5f);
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
    makePickupTitle("Secret!", "levelClearFont", position)->playInHoldOut(0.4f);
    GameTheme* theme = getTheme();
    if (theme && theme->getParticleEffect("secretRevealFx")) {
        RefPtr<ParticleSystem> fx = theme->createParticleEffect("secretRevealFx");
        if (fx) {
            fx->setPosition(position);
            fx->setAutoRemove(true);
            addToLayer(8, fx.get());
            fx->start();
        }
    }
}

namespace {

InOutFx::FloatKey titleKey(float time, float value)
{
    return InOutFx::FloatKey { time, value, 0.0f, 1.0f, 0.0f, 1.0f };
}

InOutFx::VectorKey titleKey(float time, const engine::Vector2<float>& value)
{
    return InOutFx::VectorKey { time, value, 0.0f, 1.0f, 0.0f, 1.0f };
}

engine::Vector2<float> above(const engine::Vector2<float>& at, float rise)
{
    return engine::Vector2<float>(at.x, at.y - rise);
}

} // namespace

RefPtr<InOutFx> GameMgr::makePickupTitle(const std::string& text, const std::string& font,
    const engine::Vector2<float>& position, engine::Component* behind)
{
    RefPtr<InOutFx> title = new InOutFx();
    title->addInOpacityKey(titleKey(0.0f, 0.0f));
    title->addInOpacityKey(titleKey(0.1f, 1.0f));
    title->addInScaleKey(titleKey(0.0f, 0.3f));
    title->addInScaleKey(titleKey(0.1f, 1.2f));
    title->addInScaleKey(titleKey(0.15f, 1.0f));
    title->addInPositionKey(titleKey(0.0f, position));
    title->addInPositionKey(titleKey(0.1f, above(position, 30.0f)));
    title->addOutOpacityKey(titleKey(0.0f, 1.0f));
    title->addOutOpacityKey(titleKey(0.5f, 0.0f));
    title->addOutScaleKey(titleKey(0.0f, 1.0f));
    title->addOutScaleKey(titleKey(1.0f, 1.5f));
    title->addOutPositionKey(titleKey(0.0f, above(position, 30.0f)));
    title->addOutPositionKey(titleKey(0.5f, above(position, 60.0f)));
    title->resetWithDoneFlag(true);

    RefPtr<TextItem> label = new TextItem();
    GameTheme* theme = getTheme();
    label->setFont(theme ? theme->getFont(font) : nullptr);
    label->setXAlign(engine::ALIGN_CENTER);
    label->setYAlign(ALIGN_MIDDLE);
    label->setSmoothing(1);
    // A zero horizontal period is one second; only the vertical wobble shows.
    RefPtr<WaveModifier> wobble = new WaveModifier(0.0f, 0.2f, 0.0f, 1.5f, 0.0f);
    label->addModifier(wobble.get());
    label->setString(text);
    if (behind)
        title->addChild(behind);
    title->addChild(label.get());
    title->setSmoothing(1);
    addToLayer(8, title.get());
    return title;
}

// The titles of the pickup states: the colour's "Wobba doo!" and the shadowed
// titles of the fall-in and the auto-sort, all over the board's centre.
namespace {

engine::Vector2<float> boardCentre(GameMgr* mgr)
{
    GameGrid* grid = mgr->getGrid();
    return grid ? grid->getHalfBoardSize() : engine::Vector2<float>(0.0f, 0.0f);
}

TextItem* titleText(InOutFx* title)
{
    for (engine::Component* child : title->getChildren())
        if (auto* text = dynamic_cast<TextItem*>(child))
            return text;
    return nullptr;
}

void shadowTitle(InOutFx* title)
{
    if (TextItem* text = titleText(title)) {
        text->setColorMode(engine::COLORMODE_ADD);
        text->setStyle(static_cast<uint8_t>(text->getStyle() | TEXT_SHADOW));
        text->setShadow(1.0f, engine::Vector2<float>(1.0f, 1.0f));
    }
}

// Play goes on; the title flies off and removes itself.
void endPickupState(GameMgr* mgr, RefPtr<InOutFx>& title)
{
    if (title)
        title->playOut();
    mgr->getStateMgr().changeState(mgr->getPlayState());
}

} // namespace

GameMgr::MimblePopState::MimblePopState(GameMgr* mgr, MimbleColor color)
    : GameState(mgr)
    , m_color(color)
    , m_popTimer(0.2f)
{
}

GameMgr::MimblePopState::~MimblePopState()
{
    // Left early (the level cleared under it): the title still goes.
    if (m_title)
        m_title->playOut();
}

void GameMgr::MimblePopState::enter()
{
    m_popTimer = 0.2f;
    if (Theme* creatures = m_mgr->getMimbleTheme())
        creatures->playSound("mimbleFreeChime", 1.0f, 1.0f);
    m_title = m_mgr->makePickupTitle("Wobba\\ndoo!", "levelClearFont", boardCentre(m_mgr));
    if (TextItem* text = titleText(m_title.get())) {
        text->setColor(mimbleColorTint(m_color));
        text->setColorMode(engine::COLORMODE_ADD);
    }
    m_title->playIn();
}

void GameMgr::MimblePopState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    RefPtr<GameState> self(this);
    m_mgr->removeFinishedObjects();
    HeroMimble* hero = m_mgr->getHero();
    if (m_popTimer < 0.0f) {
        // The farthest from the hero first; of equal distances, the one
        // added to the level last.
        FollowMimble* farthest = nullptr;
        int farthestDistance = -1;
        const engine::Vector2<int> heroCell = hero ? hero->getCellLoc() : engine::Vector2<int>(0, 0);
        for (const RefPtr<GameObj>& obj : m_mgr->getFollowers()) {
            auto* follower = dynamic_cast<FollowMimble*>(obj.get());
            if (!follower || follower->getColor() != m_color || !follower->isCaged()
                || !follower->canReachTailEnd())
                continue;
            const engine::Vector2<int> cell = follower->getCellLoc();
            const int distance = std::abs(cell.x - heroCell.x) + std::abs(cell.y - heroCell.y);
            if (distance >= farthestDistance) {
                farthest = follower;
                farthestDistance = distance;
            }
        }
        if (farthest) {
            RefPtr<FollowMimble> popped(farthest);
            CollisionObj* shape = popped->getCollisionObj();
            const engine::Vector2<float> at
                = shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
            if (Theme* creatures = m_mgr->getMimbleTheme()) {
                RefPtr<ParticleSystem> pop = creatures->createParticleEffect("bubblePop");
                if (pop) {
                    pop->setPosition(at);
                    pop->setAutoRemove(true);
                    m_mgr->addToLayer(8, pop.get());
                    pop->start();
                }
                creatures->playSound("bubblePop", 1.0f, 1.0f);
            }
            if (SplatFactory* splats = m_mgr->getSplatFactory())
                splats->spawn("popSplat", at.x, at.y, nullptr, nullptr);
            popped->touchedByOther(hero);
            m_popTimer = 0.2f;
        }
    }
    bool done = true;
    const std::vector<RefPtr<GameObj>> followers = m_mgr->getFollowers();
    for (const RefPtr<GameObj>& obj : followers) {
        obj->update(context);
        auto* follower = dynamic_cast<FollowMimble*>(obj.get());
        if (follower && follower->getColor() == m_color && (follower->isCaged() || follower->isBreakingFree())
            && follower->canReachTailEnd())
            done = false;
    }
    m_popTimer -= dt;
    if (done)
        endPickupState(m_mgr, m_title);
}

void GameMgr::MimblePopState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
}

void GameMgr::MimblePopState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

GameMgr::FallInState::FallInState(GameMgr* mgr)
    : GameState(mgr)
    , m_timeLeft(1.0f)
{
}

GameMgr::FallInState::~FallInState()
{
    if (m_title)
        m_title->playOut();
}

void GameMgr::FallInState::enter()
{
    m_timeLeft = 1.0f;
    m_mgr->playLevelSound("shrinkPickup");
    if (simplesound::SoundHandle* loop = m_mgr->getShrinkLoop())
        loop->play();
    if (simplesound::SoundHandle* warning = m_mgr->getShrinkWarningLoop())
        warning->stop();
    m_title = m_mgr->makePickupTitle("Chain\\nShrink!", "levelClearFont", boardCentre(m_mgr));
    shadowTitle(m_title.get());
    m_title->playIn();
}

void GameMgr::FallInState::update(engine::UpdateContext* context)
{
    RefPtr<GameState> self(this);
    m_mgr->updateFollowers(context);
    m_timeLeft -= context ? context->dt : 0.0f;
    if (m_timeLeft < 0.0f)
        endPickupState(m_mgr, m_title);
}

void GameMgr::FallInState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
}

void GameMgr::FallInState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

GameMgr::AutoSortState::AutoSortState(GameMgr* mgr, AutoSort* pickup)
    : GameState(mgr)
    , m_pickup(pickup)
{
}

GameMgr::AutoSortState::~AutoSortState()
{
    if (m_title)
        m_title->playOut();
}

void GameMgr::AutoSortState::enter()
{
    if (Theme* creatures = m_mgr->getMimbleTheme())
        creatures->playSound("mimbleFreeChime", 1.0f, 1.0f);
    m_title = m_mgr->makePickupTitle("Auto\\nSort!", "levelClearFont", boardCentre(m_mgr));
    shadowTitle(m_title.get());
    m_title->playIn();
}

void GameMgr::AutoSortState::update(engine::UpdateContext* context)
{
    RefPtr<GameState> self(this);
    m_mgr->updateFollowers(context);
    if (m_pickup)
        m_pickup->update(context);
    if (!m_pickup || m_pickup->isDone())
        endPickupState(m_mgr, m_title);
}

void GameMgr::AutoSortState::onKeyDown(int key)
{
    m_mgr->pressDirectionKey(key);
}

void GameMgr::AutoSortState::onKeyUp(int key)
{
    m_mgr->releaseDirectionKey(key);
}

void GameMgr::updateFallIn(float dt)
{
    if (!m_fallIn) {
        if (m_shrinkLoop)
            m_shrinkLoop->stop();
        if (m_shrinkWarningLoop)
            m_shrinkWarningLoop->stop();
        return;
    }
    m_fallInTime -= dt;
    if (m_fallInTime < 3.0f && m_shrinkWarningLoop && !m_shrinkWarningLoop->isPlaying())
        m_shrinkWarningLoop->play();
    if (m_fallInTime < 0.0f) {
        playLevelSound("shrinkOver");
        if (m_hero)
            m_hero->stopShrinkFx();
        if (m_shrinkWarningLoop)
            m_shrinkWarningLoop->stop();
        if (m_shrinkLoop)
            m_shrinkLoop->stop();
        m_fallIn = false;
    }
}

void GameMgr::updateBonusLetters(float dt)
{
    if (getType() == "bonus" || m_lettersSpawned >= getMaxLetterCount())
        return;
    m_letterCountdown -= dt;
    if (m_letterCountdown >= 0.0f)
        return;
    m_lettersSpawned++;
    std::string candidates;
    const char* const letters = "UBBRA";
    for (int i = 0; i < 5; ++i)
        if (!m_stats->hasLetter(i))
            candidates += letters[i];
    // With every letter held (only a saved game can bring that: a full set
    // is cashed in at once) or no free cell left, no bubble is placed.
    engine::Vector2<int> cell(0, 0);
    if (!candidates.empty()) {
        const int pick = engine::randomInt(0, static_cast<int>(candidates.size()) - 1);
        if (m_grid && m_grid->findRandomFreeCell(cell)) {
            RefPtr<LetterPickup> bubble = new LetterPickup(this);
            bubble->setLetter(candidates[static_cast<size_t>(pick)]);
            addObject(bubble.get());
            bubble->setGameMgr(this);
            bubble->spawnAt(cell);
            bubble->setPosition(m_grid->getCellCenter(cell));
        }
    }
    m_letterCountdown = getLetterDelayRange().random();
}
