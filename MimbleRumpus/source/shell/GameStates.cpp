#include "shell/GameStates.h"

#include "shell/LevelEndStates.h"
#include "shell/PopupState.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "io/MonsterManifest.h"
#include "level/GameMgr.h"
#include "progress/GameStats.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/MapScreen.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "view/GameMusicPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

namespace {

const char* const kMonsterManifest = "res/monsters/monsterManifest.xml";
const char* const kNormalManifest = "res/levels/levelManifestNormal.xml";
const char* const kRetroManifest = "res/levels/levelManifestRetro.xml";

// The hero a stored speed factor stands for; each hero's own factor maps
// back to that hero.
std::string heroForSpeed(float factor)
{
    if (factor > 1.4f)
        return "Vaz";
    if (factor > 1.25f)
        return "Rezu";
    if (factor > 1.05f)
        return "Zuzar";
    if (factor > 1.0f)
        return "Vurov";
    return "Dorid";
}

engine::Engine* theEngine()
{
    return engine::Engine::getInstance();
}

} // namespace

// Manifest walk

std::string MimbleRumpusApp::heroNameForSpeed(float factor)
{
    return heroForSpeed(factor);
}

bool MimbleRumpusApp::loadLevelTheme(const std::string& path)
{
    m_levelTheme = new GameTheme;
    bool loaded = true;
    try {
        m_levelTheme->load(path);
    } catch (const engine::Exception& e) {
        m_engine->errorPrintf("%s: %s", path.c_str(), e.what());
        loaded = false;
    }
    m_levelTheme->setParent(m_baseTheme.get());
    if (m_gameMgr)
        m_gameMgr->setTheme(m_levelTheme);
    return loaded;
}

void MimbleRumpusApp::loadNextEntry()
{
    ++m_manifestIndex;
    if (m_manifestIndex >= m_levelManifest.getEntryCount()) {
        m_manifestIndex = 0;
        endGame();
        return;
    }
    m_stateMgr.changeState(new LoadLevelState(this));
}

void MimbleRumpusApp::endGame()
{
    m_highScoreFlag = addLocalHighScore(m_gameMode) ? 1 : 0;
    if (m_userGameData)
        m_userGameData->clearSavedGame(m_gameMode);
    showMainMenu();
}

void MimbleRumpusApp::loadPreviousLevel()
{
    const int target = m_levelNumber - 1;
    if (target < 1) {
        m_manifestIndex = std::max(0, m_levelManifest.findLevelEntry(0));
        m_levelNumber = 0;
    } else {
        m_manifestIndex = m_levelManifest.findLevelEntry(target);
        m_levelNumber = target - 1;
    }
    m_stateMgr.changeState(new LoadLevelState(this));
}

void MimbleRumpusApp::reloadCurrentEntry()
{
    --m_levelNumber;
    m_stateMgr.changeState(new LoadLevelState(this));
}

// New game

MimbleRumpusApp::NewGameState::NewGameState(MimbleRumpusApp* app, GameMode mode, bool restore)
    : MimbleRumpusAppState(app)
    , m_mode(mode)
    , m_restore(restore)
{
}

void MimbleRumpusApp::NewGameState::enter()
{
    MimbleRumpusApp& app = *m_app;
    engine::Engine* engine = theEngine();

    if (!app.m_monsterManifest)
        app.m_monsterManifest = new MonsterManifest;
    if (!app.m_monsterManifest->load(kMonsterManifest))
        engine->errorPrintf("Unable to load the monster manifest %s\n", kMonsterManifest);

    if (app.m_gameMgr) {
        // The HUD and the level-start screens hold on to the manager's
        // screen; they go first so the manager dies with its last holder.
        app.m_gameMgr->destroyHud();
        app.m_gameMgr->clearLevelStartScreens();
        // A manager still held elsewhere lives on until its last holder lets
        // go; taking references that are not ours would free it under them.
        const int count = app.m_gameMgr->getRefCount();
        if (count > 1)
            engine->errorPrintf("leak detected: (%d references)\n", count);
        app.m_retiredGameMgr = app.m_gameMgr;
        app.m_gameMgr = nullptr;
    }

    const char* manifest = m_mode == GAME_MODE_RETRO ? kRetroManifest : kNormalManifest;
    app.m_gameMgr = new GameMgr(app.m_gameScreen.get());
    if (!app.m_levelManifest.load(manifest))
        engine->errorPrintf("Unable to load the level manifest %s\n", manifest);
    app.m_gameMode = m_mode;

    GameMgr* mgr = app.m_gameMgr.get();
    mgr->setMimbleTheme(app.m_mimbleTheme.get());
    mgr->setMonsterManifest(app.m_monsterManifest.get());
    mgr->setSpeedFactor(app.m_heroSpeedFactor);
    mgr->loadLevelStartScreens();

    app.m_levelNumber = 0;
    app.m_manifestIndex = 0;
    UserGameData* data = app.m_userGameData.get();
    const int level = m_restore && data ? data->getLastLevel(m_mode) : app.m_startLevel;
    const int index = app.m_levelManifest.findLevelEntry(level);
    if (index > 0) {
        app.m_manifestIndex = index;
        app.m_levelNumber = level - 1;
        const int theme = app.m_levelManifest.getThemeIndexForLevel(level);
        if (theme >= 0)
            app.loadLevelTheme(app.m_levelManifest.getEntryPath(theme));
        if (m_restore && data) {
            mgr->getStats()->loadFromSave(*data, m_mode);
            app.m_heroSpeedFactor = data->getLastSpeed(m_mode);
            mgr->setSpeedFactor(app.m_heroSpeedFactor);
            app.m_heroName = heroForSpeed(app.m_heroSpeedFactor);
            app.loadHeroTheme(app.m_heroName);
        }
    }
    mgr->createHud("res/screenLayouts/normalGameHUD.xml");
    app.m_stateMgr.changeState(new LoadLevelState(&app));
}

// Load level

MimbleRumpusApp::LoadLevelState::LoadLevelState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_started(false)
    , m_levelLoaded(false)
    , m_timer(0.0f)
{
}

bool MimbleRumpusApp::LoadLevelState::isLevelNext(int index) const
{
    const LevelManifest& manifest = m_app->m_levelManifest;
    // Entries are walked forward, each at most once.
    for (int i = index; i >= 0 && i < manifest.getEntryCount(); ++i) {
        switch (manifest.getEntryKind(i)) {
        case LevelManifestEntry::LEVEL:
            return true;
        case LevelManifestEntry::THEME:
            continue;
        case LevelManifestEntry::STORY: {
            if (m_app->m_heroName == "Vaz")
                continue;
            const std::string story = "res/story/" + m_app->m_heroName + "/" + manifest.getEntryPath(i);
            if (theEngine()->exists(story.c_str()))
                return false;
            continue;
        }
        default:
            return false;
        }
    }
    return false;
}

void MimbleRumpusApp::LoadLevelState::enter()
{
    MimbleRumpusApp& app = *m_app;
    m_levelLoaded = false;
    if (app.m_manifestIndex >= app.m_levelManifest.getEntryCount()) {
        app.showMainMenu();
        return;
    }
    m_started = false;
    if (app.m_musicPlayer)
        app.m_musicPlayer->stop();
    if (isLevelNext(app.m_manifestIndex)) {
        // The map screen marks the level about to be played.
        if (app.m_mapScreen)
            app.m_mapScreen->setup(app.m_levelNumber + 1, &app.m_levelManifest);
        app.m_screenMgr->queueScreen(app.m_mapScreen, 0.0f);
        m_timer = 1.5f;
    } else {
        app.m_screenMgr->queueScreen(app.m_levelLoadScreen, 0.0f);
        m_timer = 0.0f;
    }
}

void MimbleRumpusApp::LoadLevelState::update(engine::UpdateContext* context)
{
    MimbleRumpusApp& app = *m_app;
    if (!m_started && (app.m_screenMgr->isBusy() || (app.m_musicPlayer && app.m_musicPlayer->isPlaying())))
        return;
    m_timer -= context->dt;
    if (m_levelLoaded) {
        if (!(m_timer < 0.0f))
            return;
        app.m_gameMgr->update(context);
        app.m_gameMgr->getStats()->resetForLevel();
        app.m_stateMgr.changeState(new GameplayState(&app));
        return;
    }
    m_started = true;
    processEntry(context);
}

void MimbleRumpusApp::LoadLevelState::processEntry(engine::UpdateContext* context)
{
    MimbleRumpusApp& app = *m_app;
    LevelManifest& manifest = app.m_levelManifest;
    if (app.m_manifestIndex < 0)
        app.m_manifestIndex = 0;
    const int index = app.m_manifestIndex;
    const std::string path = manifest.getEntryPath(index);
    bool checkEnd = false;

    switch (manifest.getEntryKind(index)) {
    case LevelManifestEntry::THEME:
        app.loadLevelTheme(path);
        ++app.m_manifestIndex;
        checkEnd = true;
        break;
    case LevelManifestEntry::LEVEL:
        ++app.m_levelNumber;
        if (!app.m_gameMgr->loadLevel(path)) {
            theEngine()->errorPrintf(
                "Level %d (%s) could not be loaded; back to the menu.\n", app.m_levelNumber, path.c_str());
            app.failLevelLoad();
            return;
        }
        m_levelLoaded = true;
        break;
    case LevelManifestEntry::STORY: {
        const std::string story = "res/story/" + app.m_heroName + "/" + path;
        if (app.m_heroName != "Vaz" && app.m_storyScreen && theEngine()->exists(story.c_str())) {
            app.m_stateMgr.changeState(new StoryScreenState(&app));
            return;
        }
        ++app.m_manifestIndex;
        checkEnd = true;
        break;
    }
    case LevelManifestEntry::HELP_SCREEN: {
        if (app.m_options && app.m_options->isTipsEnabled()) {
            RefPtr<GenericScreen> help = new GenericScreen;
            if (help->load(path)) {
                app.m_helpScreen = help;
                RefPtr<Transition> fade = new FadeTransition(0.2f);
                help->setTransitions(fade, fade);
                help->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
                app.m_gameMgr->update(context);
                app.m_stateMgr.changeState(new HelpScreenState(&app));
                return;
            }
            theEngine()->errorPrintf("Help screen %s could not be loaded; skipped.\n", path.c_str());
        }
        ++app.m_manifestIndex;
        checkEnd = true;
        break;
    }
    case LevelManifestEntry::BONUS:
        if (!app.m_gameMgr->loadLevel(path)) {
            theEngine()->errorPrintf("Bonus level %s could not be loaded; back to the menu.\n", path.c_str());
            app.failLevelLoad();
            return;
        }
        m_levelLoaded = true;
        checkEnd = true;
        break;
    default:
        break;
    }
    if (checkEnd && app.m_manifestIndex >= manifest.getEntryCount())
        app.showMainMenu();
}

void MimbleRumpusApp::failLevelLoad()
{
    // Nothing of the broken level stays behind.
    if (m_gameMgr) {
        m_gameMgr->clearLevel();
        m_gameMgr->clearDecos();
    }
    m_manifestIndex = 0;
    showMainMenu();
}

// Gameplay

MimbleRumpusApp::GameplayState::GameplayState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_started(false)
{
}

void MimbleRumpusApp::GameplayState::enter()
{
    MimbleRumpusApp& app = *m_app;
    GameMgr* mgr = app.m_gameMgr.get();
    mgr->setSpeedFactor(app.m_heroSpeedFactor);
    app.m_screenMgr->queueScreen(app.m_gameScreen, 0.0f);
    if (!m_started) {
        if (app.m_musicPlayer) {
            GameMusicClip* clip = nullptr;
            if (mgr->getType() == "bonus")
                clip = app.m_baseTheme ? app.m_baseTheme->getMusic("bonusLoop") : nullptr;
            else if (!mgr->getMusicOverload().empty())
                clip = app.m_levelTheme ? app.m_levelTheme->getMusic(mgr->getMusicOverload()) : nullptr;
            else
                clip = app.m_levelTheme ? app.m_levelTheme->pickRandomMusicClip() : nullptr;
            app.m_musicPlayer->playClip(clip);
        }
        mgr->startLevel();
        app.onLevelComplete(mgr->getStats());
        m_started = true;
    }
    mgr->setMouseControl(false);
}

// Every way out of the level (popup, tally, menu) gives the mouse back.
void MimbleRumpusApp::GameplayState::exit()
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->setMouseControl(true);
}

void MimbleRumpusApp::GameplayState::onKeyDown(int key)
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->onKeyDown(key);
}

void MimbleRumpusApp::GameplayState::onKeyUp(int key)
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->onKeyUp(key);
}

void MimbleRumpusApp::GameplayState::onLeftButtonDown(const engine::Vector2<int>& position)
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->onLeftButtonDown(position);
}

void MimbleRumpusApp::GameplayState::onLeftButtonUp(const engine::Vector2<int>& position)
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->onLeftButtonUp(position);
}

void MimbleRumpusApp::GameplayState::onRightButtonDown(const engine::Vector2<int>& position)
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->onRightButtonDown(position);
}

void MimbleRumpusApp::GameplayState::update(engine::UpdateContext* context)
{
    if (m_app->m_gameMgr)
        m_app->m_gameMgr->update(context);
}

void MimbleRumpusApp::GameplayState::popup(GenericScreen* screen)
{
    m_app->m_stateMgr.changeState(new PopupState(m_app, screen, this));
}

void MimbleRumpusApp::GameplayState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    if (event == "gameExit") {
        popup(app.m_gameExitConfirm);
    } else if (event == "gameNextLevel") {
        app.loadNextEntry();
    } else if (event == "gamePrevLevel") {
        app.loadPreviousLevel();
    } else if (event == "gameReloadLevel") {
        // Reloading a level in play is not offered.
    } else if (event == "gameOverPreNotify" || event == "levelClearPreNotify") {
        if (app.m_musicPlayer)
            app.m_musicPlayer->stop();
    } else if (event == "gameLevelClear") {
        app.m_stateMgr.changeState(new LevelEndState(&app));
    } else if (event == "bonusLevelFailed") {
        app.loadNextEntry();
    } else if (event == "gameOver") {
        const int score = app.m_gameMgr ? app.m_gameMgr->getStats()->getScore() : 0;
        if (app.m_gameMode == GAME_MODE_NORMAL && score >= 5000)
            popup(app.m_continuePrompt);
        else if (score > 0)
            popup(app.m_postOnlinePrompt);
        else
            app.endGame();
    } else if (event == "gamePause") {
        popup(app.m_pauseMenu);
    } else if (event == "gameOptions") {
        popup(app.m_optionScreen.get());
    } else if (event == "blur") {
        if (app.m_gameMgr) {
            app.m_gameMgr->clearHeldKeys();
            app.m_gameMgr->warpMouseToCenter();
        }
        popup(app.m_pauseMenu);
    }
}
