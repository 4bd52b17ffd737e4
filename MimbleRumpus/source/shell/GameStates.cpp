#include "shell/GameStates.h"

#include "shell/LevelEndStates.h"
#include "shell/MimbleRumpusApp.h"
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
#include "model/HeroTable.h"
#include "progress/GameStats.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/MapScreen.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "screens/StoryScr.h"
#include "view/GameMusicPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

namespace {

const char* const kMonsterManifest = "res/monsters/monsterManifest.xml";
const char* const kNormalManifest = "res/levels/levelManifestNormal.xml";
const char* const kRetroManifest = "res/levels/levelManifestRetro.xml";

engine::Engine* theEngine()
{
    return engine::Engine::getInstance();
}

} // namespace

// New game

NewGameState::NewGameState(MimbleRumpusApp* app, GameMode mode, bool restore)
    : MimbleRumpusAppState(app)
    , m_mode(mode)
    , m_restore(restore)
{
}

void NewGameState::enter()
{
    MimbleRumpusApp& app = *m_app;
    engine::Engine* engine = theEngine();

    MonsterManifest* monsters = app.ensureMonsterManifest();
    if (!monsters->load(kMonsterManifest))
        engine->errorPrintf("Unable to load the monster manifest %s\n", kMonsterManifest);

    app.retireGameMgr();
    const char* manifest = m_mode == GAME_MODE_RETRO ? kRetroManifest : kNormalManifest;
    GameMgr* mgr = app.makeGameMgr(m_mode);
    if (!app.getLevelManifest().load(manifest))
        engine->errorPrintf("Unable to load the level manifest %s\n", manifest);
    app.setGameMode(m_mode);
    // Walking a manifest without a level would end the game before it
    // began, and the player would be back at the menu without a word.
    if (!app.getLevelManifest().hasPlayableEntry()) {
        engine->errorPrintf("Level manifest %s has no level to play; back to the menu.\n", manifest);
        app.failLevelLoad();
        return;
    }

    mgr->setMimbleTheme(app.getMimbleTheme());
    mgr->setMonsterManifest(monsters);
    mgr->setSpeedFactor(app.getHeroSpeed());
    mgr->getBanners().loadLevelStartScreens();

    app.setLevelNumber(0);
    app.setManifestIndex(0);
    UserGameData* data = app.getUserGameData();
    const LevelManifest& levels = app.getLevelManifest();
    const int level = m_restore && data ? data->getLastLevel(m_mode) : app.getStartLevel();
    const int index = levels.findLevelEntry(level);
    if (index > 0) {
        app.setManifestIndex(index);
        app.setLevelNumber(level - 1);
        const int theme = levels.getThemeIndexForLevel(level);
        if (theme >= 0)
            app.loadLevelTheme(levels.getEntryPath(theme));
        if (m_restore && data) {
            mgr->getStats()->loadFromSave(*data, m_mode);
            app.setHeroSpeed(data->getLastSpeed(m_mode));
            mgr->setSpeedFactor(app.getHeroSpeed());
            app.setHeroName(heroForSpeed(app.getHeroSpeed()).name);
            app.loadHeroTheme(app.getHeroName());
        }
    }
    mgr->getBanners().createHud("res/screenLayouts/normalGameHUD.xml");
    app.changeState(new LoadLevelState(&app));
}

// Load level

LoadLevelState::LoadLevelState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_started(false)
    , m_levelLoaded(false)
    , m_timer(0.0f)
{
}

bool LoadLevelState::isLevelNext(int index) const
{
    const LevelManifest& manifest = m_app->getLevelManifest();
    // Entries are walked forward, each at most once.
    for (int i = index; i >= 0 && i < manifest.getEntryCount(); ++i) {
        switch (manifest.getEntryKind(i)) {
        case LevelManifestEntry::LEVEL:
            return true;
        case LevelManifestEntry::THEME:
            continue;
        case LevelManifestEntry::STORY: {
            const std::string& hero = m_app->getHeroName();
            if (!heroRules(hero).storyShown)
                continue;
            const std::string story = "res/story/" + hero + "/" + manifest.getEntryPath(i);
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

void LoadLevelState::enter()
{
    MimbleRumpusApp& app = *m_app;
    m_levelLoaded = false;
    if (app.getManifestIndex() >= app.getLevelManifest().getEntryCount()) {
        app.showMainMenu();
        return;
    }
    m_started = false;
    if (GameMusicPlayer* music = app.getMusicPlayer())
        music->stop();
    if (isLevelNext(app.getManifestIndex())) {
        // The map screen marks the level about to be played.
        MapScreen* map = m_screens.getMapScreen();
        if (map)
            map->setup(app.getLevelNumber() + 1, &app.getLevelManifest());
        app.getScreenMgr()->queueScreen(map, 0.0f);
        m_timer = 1.5f;
    } else {
        app.getScreenMgr()->queueScreen(m_screens.getLevelLoadScreen(), 0.0f);
        m_timer = 0.0f;
    }
}

void LoadLevelState::update(engine::UpdateContext* context)
{
    MimbleRumpusApp& app = *m_app;
    GameMusicPlayer* music = app.getMusicPlayer();
    if (!m_started && (app.getScreenMgr()->isBusy() || (music && music->isPlaying())))
        return;
    m_timer -= context->dt;
    if (m_levelLoaded) {
        if (!(m_timer < 0.0f))
            return;
        app.getGameMgr()->update(context);
        app.getGameMgr()->getStats()->resetForLevel();
        app.changeState(new GameplayState(&app));
        return;
    }
    m_started = true;
    processEntry(context);
}

void LoadLevelState::ensureLevelTheme(const std::string& levelPath)
{
    MimbleRumpusApp& app = *m_app;
    GameMgr* mgr = app.getGameMgr();
    if (!mgr || mgr->getTheme())
        return;
    theEngine()->errorPrintf("Level %s comes before any theme in %s; it is drawn with the base theme.\n",
        levelPath.c_str(), app.getLevelManifest().getPath().c_str());
    mgr->setTheme(app.getBaseTheme());
}

void LoadLevelState::processEntry(engine::UpdateContext* context)
{
    MimbleRumpusApp& app = *m_app;
    LevelManifest& manifest = app.getLevelManifest();
    if (app.getManifestIndex() < 0)
        app.setManifestIndex(0);
    const int index = app.getManifestIndex();
    const std::string path = manifest.getEntryPath(index);
    bool checkEnd = false;

    switch (manifest.getEntryKind(index)) {
    case LevelManifestEntry::THEME:
        app.loadLevelTheme(path);
        app.setManifestIndex(app.getManifestIndex() + 1);
        checkEnd = true;
        break;
    case LevelManifestEntry::LEVEL:
        app.setLevelNumber(app.getLevelNumber() + 1);
        ensureLevelTheme(path);
        if (!app.getGameMgr()->loadLevel(path)) {
            theEngine()->errorPrintf(
                "Level %d (%s) could not be loaded; back to the menu.\n", app.getLevelNumber(), path.c_str());
            app.failLevelLoad();
            return;
        }
        m_levelLoaded = true;
        break;
    case LevelManifestEntry::STORY: {
        if (heroRules(app.getHeroName()).storyShown && m_screens.getStoryScreen()
            && m_screens.getStoryScreen()->setStoryFile(path)) {
            app.changeState(new StoryScreenState(&app));
            return;
        }
        app.setManifestIndex(app.getManifestIndex() + 1);
        checkEnd = true;
        break;
    }
    case LevelManifestEntry::HELP_SCREEN: {
        if (app.getOptions() && app.getOptions()->isTipsEnabled()) {
            RefPtr<GenericScreen> help = new GenericScreen;
            if (help->load(path)) {
                m_screens.setHelpScreen(help);
                RefPtr<Transition> fade = new FadeTransition(0.2f);
                help->setTransitions(fade, fade);
                help->m_actionSignal.connect(&app, &MimbleRumpusApp::onScreenEvent);
                app.getGameMgr()->update(context);
                app.changeState(new HelpScreenState(&app));
                return;
            }
            theEngine()->errorPrintf("Help screen %s could not be loaded; skipped.\n", path.c_str());
        }
        app.setManifestIndex(app.getManifestIndex() + 1);
        checkEnd = true;
        break;
    }
    case LevelManifestEntry::BONUS:
        ensureLevelTheme(path);
        if (!app.getGameMgr()->loadLevel(path)) {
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
    if (checkEnd && app.getManifestIndex() >= manifest.getEntryCount())
        app.showMainMenu();
}

// Gameplay

GameplayState::GameplayState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_started(false)
{
}

void GameplayState::enter()
{
    MimbleRumpusApp& app = *m_app;
    GameMgr* mgr = app.getGameMgr();
    mgr->setSpeedFactor(app.getHeroSpeed());
    app.getScreenMgr()->queueScreen(m_screens.getGameScreen(), 0.0f);
    if (!m_started) {
        if (app.getMusicPlayer()) {
            GameMusicClip* clip = nullptr;
            if (mgr->getType() == "bonus")
                clip = app.getBaseTheme() ? app.getBaseTheme()->getMusic("bonusLoop") : nullptr;
            else if (!mgr->getMusicOverload().empty())
                clip = app.getLevelTheme() ? app.getLevelTheme()->getMusic(mgr->getMusicOverload()) : nullptr;
            else
                clip = app.getLevelTheme() ? app.getLevelTheme()->pickRandomMusicClip() : nullptr;
            m_levelClip = clip;
            playLevelMusic();
        }
        mgr->startLevel();
        app.onLevelComplete(mgr->getStats());
        m_started = true;
    }
    mgr->setMouseControl(false);
}

void GameplayState::playLevelMusic()
{
    if (GameMusicPlayer* music = m_app->getMusicPlayer())
        music->playClip(m_levelClip.get());
}

// Every way out of the level (popup, tally, menu) gives the mouse back.
void GameplayState::exit()
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->setMouseControl(true);
}

void GameplayState::onKeyDown(int key)
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->onKeyDown(key);
}

void GameplayState::onKeyUp(int key)
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->onKeyUp(key);
}

void GameplayState::onLeftButtonDown(const engine::Vector2<int>& position)
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->onLeftButtonDown(position);
}

void GameplayState::onLeftButtonUp(const engine::Vector2<int>& position)
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->onLeftButtonUp(position);
}

void GameplayState::onRightButtonDown(const engine::Vector2<int>& position)
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->onRightButtonDown(position);
}

void GameplayState::update(engine::UpdateContext* context)
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->update(context);
}

void GameplayState::popup(GenericScreen* screen)
{
    m_app->changeState(new PopupState(m_app, screen, this));
}

void GameplayState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    if (event == "gameExit") {
        popup(m_screens.getGameExitConfirm());
    } else if (event == "gameNextLevel") {
        app.loadNextEntry();
    } else if (event == "gamePrevLevel") {
        app.loadPreviousLevel();
    } else if (event == "gameReloadLevel") {
        // Reloading a level in play is not offered.
    } else if (event == "gameOverPreNotify" || event == "levelClearPreNotify") {
        if (GameMusicPlayer* music = app.getMusicPlayer())
            music->stop();
    } else if (event == "gameLevelClear") {
        app.changeState(new LevelEndState(&app));
    } else if (event == "bonusLevelFailed") {
        app.loadNextEntry();
    } else if (event == "gameOver" && app.isTryingLevel()) {
        app.endTriedLevel();
    } else if (event == "gameOver") {
        const int score = app.getGameMgr() ? app.getGameMgr()->getStats()->getScore() : 0;
        if (app.getGameMode() == GAME_MODE_NORMAL && score >= 5000)
            popup(m_screens.getContinuePrompt());
        else if (score > 0)
            popup(m_screens.getPostOnlinePrompt());
        else
            app.endGame();
    } else if (event == "gamePause") {
        popup(m_screens.getPauseMenu());
    } else if (event == "gameOptions") {
        popup(m_screens.getOptionScreen());
    } else if (event == "blur") {
        if (app.getGameMgr()) {
            app.getGameMgr()->getSteering().clearHeldKeys();
            app.getGameMgr()->getSteering().warpMouseToCenter();
        }
        popup(m_screens.getPauseMenu());
    }
}
