#include "shell/MimbleRumpusApp.h"

#include "shell/CreateApplication.h"
#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"
#include "shell/SoundMix.h"
#include "shell/SplashState.h"
#include "shell/UrlLauncher.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/EngineConfig.h"
#include "Korvo/Exception.h"
#include "Korvo/Scene.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScoreboardMgr.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserMgr.h"
#include "editor/EditorScreen.h"
#include "io/LevelManifest.h"
#include "io/MonsterManifest.h"
#include "io/StringTable.h"
#include "level/GameMgr.h"
#include "level/RetroGameMgr.h"
#include "model/HeroTable.h"
#include "progress/GameStats.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/HighScoreScreen.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "view/GameMusicPlayer.h"
#include "view/GameTheme.h"
#include "view/Theme.h"
#include "world/Level.h"

#include "SimpleSound/SimpleSound.h"

#include <algorithm>

MimbleRumpusApp* MimbleRumpusApp::s_instance = nullptr;

engine::Application* createApplication()
{
    return new MimbleRumpusApp;
}

MimbleRumpusApp::MimbleRumpusApp()
    : m_engine(nullptr)
    , m_time(0.0f)
    , m_editor(*this)
    , m_manifestIndex(0)
    , m_levelNumber(0)
    , m_startLevel(0)
    , m_heroName(kHeroTable[0].name)
    , m_gameMode(GAME_MODE_NORMAL)
    , m_heroSpeedFactor(1.0f)
    , m_highScoreFlag(0)
    , m_medalSlots(kFullMedalSlots)
    , m_urlLauncher(new XdgUrlLauncher)
{
}

MimbleRumpusAppState::MimbleRumpusAppState(MimbleRumpusApp* app)
    : m_app(app)
    , m_screens(app->getScreens())
{
}

MimbleRumpusApp::~MimbleRumpusApp()
{
    if (IGameApp::getInstance() == this)
        IGameApp::setInstance(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

void MimbleRumpusApp::getConfig(engine::EngineConfig& config)
{
    m_options = new MimbleRumpusGameOptions("Wobbadoo!");
    m_options->load();
    config.title = "Wobbadoo!";
    config.fps = 30;
    config.width = 640;
    config.height = 480;
    config.fullscreen = m_options->isFullScreen();
}

void MimbleRumpusApp::init(engine::Engine* engine)
{
    s_instance = this;
    IGameApp::setInstance(this);
    m_engine = engine;

    if (!engine->openDisplay(m_options && m_options->isFullScreen()))
        throw engine::Exception("Unable to open the display.");

    engine->setUsePlainFiles(false);
    // Said once here: without it every later load fails on its own.
    if (!engine->existsOnDisk("Wobbadoo.rzq") || !engine->addArchive("Wobbadoo.rzq"))
        engine->errorPrintf("Unable to open the game's data Wobbadoo.rzq beside the executable\n");

    m_scene = new engine::Scene;
    m_scene->enableInput();

    startSound();
    if (simplesound::SimpleSound* sound = engine::Engine::getSoundSystem())
        sound->setMasterVolume(kMasterMixGain);
    if (m_options) {
        setSoundEnabled(m_options->isSoundEnabled());
        setMusicEnabled(m_options->isMusicEnabled());
    }

    const std::string publisher = engine->getString(500);
    const std::string product = engine->getString(501);
    UserMgr::getInstance()->open(publisher, product);
    ScoreboardMgr::getInstance()->open(publisher, product);
    ScoreboardMgr::getInstance()->setGameId("WBDO");
    if (m_options)
        ScoreboardMgr::getInstance()->setServerUrl(m_options->getScoreServerURL());

    m_userGameData = new UserGameData;
    m_userGameData->init();

    m_menuBackground = new engine::Container;
    m_scene->addChild(m_menuBackground);
    m_screenMgr = new ScreenMgr;
    m_scene->addChild(m_screenMgr);

    engine->setUsePlainFiles(true);
    m_screens.makeSplash(*this);

    engine->m_keyDownSignal.connect(this, &MimbleRumpusApp::onKeyDown);
    engine->m_keyUpSignal.connect(this, &MimbleRumpusApp::onKeyUp);
    engine->m_leftDownSignal.connect(this, &MimbleRumpusApp::onLeftButtonDown);
    engine->m_leftUpSignal.connect(this, &MimbleRumpusApp::onLeftButtonUp);
    engine->m_rightDownSignal.connect(this, &MimbleRumpusApp::onRightButtonDown);
    // Leaving full screen by the keyboard updates the option as entering does.
    engine->m_fullscreenEnteredSignal.connect(this, &MimbleRumpusApp::onFullscreenChanged);
    engine->m_fullscreenLeftSignal.connect(this, &MimbleRumpusApp::onFullscreenChanged);
    engine->m_focusSignal.connect(this, &MimbleRumpusApp::onActivate);
    engine->m_updateSignal.connect(this, &MimbleRumpusApp::onUpdate);

    engine->setUsePlainFiles(false);

    m_time = 0.0f;
    m_stateMgr.changeState(new SplashState(this));
}

void MimbleRumpusApp::initEmbedded(engine::Engine*)
{
    throw engine::Exception("The game does not run embedded.");
}

void MimbleRumpusApp::embeddedHook()
{
    throw engine::Exception("The game does not run embedded.");
}

void MimbleRumpusApp::shutdown()
{
    ScoreboardMgr::getInstance()->close();
    UserMgr::getInstance()->close();
    if (m_options)
        m_options->save();
    PopupState::releasePopupScreenMgr();
    // The editor lets go of its screen and of the engine's key signal.
    m_editor.release();
    if (m_gameMgr) {
        // Quitting from inside a level must not leave the pointer grabbed.
        m_gameMgr->setMouseControl(true);
        m_gameMgr->getBanners().destroyHud();
        m_gameMgr->getBanners().clearLevelStartScreens();
    }
    if (m_scene)
        m_scene->removeAllChildren();

    m_screenMgr = nullptr;
    m_screens.clear();
    m_levelTheme = nullptr;
    m_baseTheme = nullptr;
    m_mimbleTheme = nullptr;
    m_menuTheme = nullptr;
    m_gameMgr = nullptr;
    m_monsterManifest = nullptr;
    m_menuStrings = nullptr;
    m_retiredGameMgr = nullptr;
    m_menuBackground = nullptr;
}

std::string MimbleRumpusApp::getString(const std::string& key)
{
    if (!m_menuStrings)
        return StringTable::MISSING_TEXT;
    return m_menuStrings->getString(key);
}

void MimbleRumpusApp::onUpdate(engine::UpdateContext* context)
{
    m_time += context->dt;
    if (simplesound::SimpleSound* sound = engine::Engine::getSoundSystem())
        sound->update(static_cast<int>(1000.0f * context->dt));
    if (m_musicPlayer)
        m_musicPlayer->onUpdate(context);
    // A post that waited for its list's download goes out, shown or not.
    if (HighScoreScreen* scores = m_screens.getHighScoreScreen())
        scores->sendWaitingUploads();
    if (m_retiredGameMgr)
        m_retiredGameMgr = nullptr;
    if (m_screenMgr && !m_screenMgr->isBusy() && m_menuBackground && m_menuBackground->isVisible()) {
        GenericScreen* current = m_screenMgr->getCurrentScreen();
        if (m_screens.coversWindow(current)
            || (current && current == static_cast<GenericScreen*>(m_editor.getEditorScreen())))
            m_menuBackground->setVisible(false);
    }
    m_stateMgr.update(context);
}

void MimbleRumpusApp::onScreenEvent(const std::string& event)
{
    m_stateMgr.onEvent(event);
}

void MimbleRumpusApp::onFullscreenChanged()
{
    if (!m_options || !m_screens.getOptionScreen())
        return;
    m_options->setFullScreen(m_engine->isFullscreen());
    refreshOptionScreen();
}

void MimbleRumpusApp::onActivate(bool gained)
{
    if (!gained)
        m_stateMgr.onEvent("blur");
    else if (m_options)
        setMusicEnabled(m_options->isMusicEnabled());
}

void MimbleRumpusApp::quit()
{
    m_engine->quit(0);
}

void MimbleRumpusApp::openUrl()
{
    if (!m_options)
        return;
    const std::string url = m_options->getVisitURL();
    if (url.size() <= 6 || (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0))
        return;
    if (m_options->isFullScreen())
        m_engine->setFullscreen(false);
    if (m_urlLauncher)
        m_urlLauncher->open(url);
}

void MimbleRumpusApp::setUrlLauncher(std::unique_ptr<UrlLauncher> launcher)
{
    m_urlLauncher = std::move(launcher);
}

void MimbleRumpusApp::onKeyDown(int keyCode)
{
    if (MimbleRumpusAppState* state = m_stateMgr.getCurrentState())
        state->onKeyDown(keyCode);
}

void MimbleRumpusApp::onKeyUp(int keyCode)
{
    if (MimbleRumpusAppState* state = m_stateMgr.getCurrentState())
        state->onKeyUp(keyCode);
}

void MimbleRumpusApp::onLeftButtonDown(const engine::Vector2<int>& position)
{
    if (MimbleRumpusAppState* state = m_stateMgr.getCurrentState())
        state->onLeftButtonDown(position);
}

void MimbleRumpusApp::onLeftButtonUp(const engine::Vector2<int>& position)
{
    if (MimbleRumpusAppState* state = m_stateMgr.getCurrentState())
        state->onLeftButtonUp(position);
}

void MimbleRumpusApp::onRightButtonDown(const engine::Vector2<int>& position)
{
    if (MimbleRumpusAppState* state = m_stateMgr.getCurrentState())
        state->onRightButtonDown(position);
}

void MimbleRumpusApp::logGameEvent(int, int, const std::string&, int, const std::string&)
{
}

Theme* MimbleRumpusApp::getBaseThemeForGame() const
{
    return m_baseTheme.get();
}

bool MimbleRumpusApp::areHelperArrowsEnabled() const
{
    return m_options && m_options->isHelperArrowsEnabled();
}

bool MimbleRumpusApp::isGameplayActive() const
{
    MimbleRumpusAppState* state = const_cast<StateManager&>(m_stateMgr).getCurrentState();
    return state && state->isGameplay();
}

int MimbleRumpusApp::getLevelMedal() const
{
    if (!m_userGameData || m_levelNumber < 1 || isTryingLevel())
        return 0;
    return m_userGameData->getMedal(m_gameMode, m_levelNumber - 1);
}

void MimbleRumpusApp::showMainMenu()
{
    if (m_musicPlayer && m_menuTheme)
        m_musicPlayer->playClip(m_menuTheme->pickRandomMusicClip());
    m_heroSpeedFactor = 1.0f;
    m_stateMgr.changeState(new MenuState(this));
}

void MimbleRumpusApp::loadHeroTheme(const std::string& hero)
{
    m_heroTheme = new Theme;
    const std::string path = "res/Themes/heroTheme" + hero + ".xml";
    try {
        m_heroTheme->load(path);
    } catch (const engine::Exception& e) {
        m_engine->errorPrintf("%s: %s", path.c_str(), e.what());
    }
}

void MimbleRumpusApp::setMenuTheme(Theme* theme)
{
    m_menuTheme = theme;
}

void MimbleRumpusApp::changeState(MimbleRumpusAppState* state)
{
    m_stateMgr.changeState(state);
}

void MimbleRumpusApp::retireGameMgr()
{
    if (!m_gameMgr)
        return;
    // The HUD and the level-start screens hold on to the manager's screen;
    // they go first so the manager dies with its last holder.
    m_gameMgr->getBanners().destroyHud();
    m_gameMgr->getBanners().clearLevelStartScreens();
    // A manager still held elsewhere lives on until its last holder lets go;
    // taking references that are not ours would free it under them.
    const int count = m_gameMgr->getRefCount();
    if (count > 1)
        engine::Engine::getInstance()->errorPrintf("leak detected: (%d references)\n", count);
    m_retiredGameMgr = m_gameMgr;
    m_gameMgr = nullptr;
}

GameMgr* MimbleRumpusApp::makeGameMgr(int mode)
{
    if (mode == GAME_MODE_RETRO)
        m_gameMgr = new RetroGameMgr(m_screens.getGameScreen());
    else
        m_gameMgr = new GameMgr(m_screens.getGameScreen());
    return m_gameMgr.get();
}

MonsterManifest* MimbleRumpusApp::ensureMonsterManifest()
{
    if (!m_monsterManifest)
        m_monsterManifest = new MonsterManifest;
    return m_monsterManifest.get();
}

void MimbleRumpusApp::refreshOptionScreen()
{
    if (MimbleRumpusOptionScreen* screen = m_screens.getOptionScreen())
        screen->setup(this, m_options, m_menuStrings);
}

// Manifest walk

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
    if (isTryingLevel()) {
        endTriedLevel();
        return;
    }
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
    if (isTryingLevel()) {
        endTriedLevel();
        return;
    }
    m_highScoreFlag = addLocalHighScore(m_gameMode) ? 1 : 0;
    if (m_userGameData)
        m_userGameData->clearSavedGame(m_gameMode);
    showMainMenu();
}

void MimbleRumpusApp::loadPreviousLevel()
{
    if (isTryingLevel()) {
        endTriedLevel();
        return;
    }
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
    if (isTryingLevel()) {
        endTriedLevel();
        return;
    }
    --m_levelNumber;
    m_stateMgr.changeState(new LoadLevelState(this));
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

namespace {

// The running game's score; 0 without a game.
int runningScore(Level* game)
{
    auto* manager = dynamic_cast<GameMgr*>(game);
    GameStats* stats = manager ? manager->getStats() : nullptr;
    return stats ? stats->getScore() : 0;
}

} // namespace

bool MimbleRumpusApp::addLocalHighScore(GameMode mode)
{
    HighScoreScreen* scores = m_screens.getHighScoreScreen();
    if (!scores || isTryingLevel())
        return false;
    return scores->addLocalScore(mode, runningScore(m_gameMgr), m_levelNumber);
}

void MimbleRumpusApp::postOnlineHighScore(GameMode mode)
{
    if (HighScoreScreen* scores = m_screens.getHighScoreScreen(); scores && !isTryingLevel())
        scores->uploadScore(mode, runningScore(m_gameMgr), m_levelNumber);
}

bool MimbleRumpusApp::hasScoreServer()
{
    return !ScoreboardMgr::getInstance()->getServerUrl().empty();
}

void MimbleRumpusApp::endTriedLevel()
{
    m_levelNumber = 0;
    m_manifestIndex = 0;
    m_stateMgr.changeState(new EditorState(this));
}

// Hero rules

namespace {

// Levels holding that medal or a better one, over both modes.
int countFrom(const UserGameData* data, int medal)
{
    int count = 0;
    for (int m = medal; data && m <= UserGameData::MAX_MEDAL; ++m)
        count += data->countMedals(GAME_MODE_NORMAL, m) + data->countMedals(GAME_MODE_RETRO, m);
    return count;
}

} // namespace

int MimbleRumpusApp::getHeroUnlockMedals(const std::string& hero) const
{
    const HeroRow* row = findHero(hero);
    const int full = row ? row->unlockCount : 0;
    if (m_medalSlots <= 0 || m_medalSlots >= kFullMedalSlots)
        return full;
    // Rounded up: a hero never opens below his share of the slots.
    return (full * m_medalSlots + kFullMedalSlots - 1) / kFullMedalSlots;
}

bool MimbleRumpusApp::isHeroLocked(const std::string& hero) const
{
    const HeroRow* row = findHero(hero);
    if (!row)
        return true;
    return row->unlockCount > 0
        && countFrom(m_userGameData.get(), row->unlockMedal) < getHeroUnlockMedals(hero);
}

int MimbleRumpusApp::countMedalSlots()
{
    int slots = 0;
    for (const char* path : { kNormalManifestPath, kRetroManifestPath }) {
        LevelManifest manifest;
        if (!manifest.load(path))
            continue;
        for (int i = 0; i < manifest.getEntryCount(); ++i)
            slots += manifest.getEntryKind(i) == LevelManifestEntry::LEVEL;
    }
    return slots;
}

bool MimbleRumpusApp::isRetroLocked() const
{
    return countFrom(m_userGameData.get(), MEDAL_SILVER) < 15;
}

float MimbleRumpusApp::getHeroSpeedFactor(const std::string& hero)
{
    return heroRules(hero).speed;
}

int MimbleRumpusApp::getBossHeroBonus() const
{
    return heroRules(m_heroName).bossBonus;
}

int MimbleRumpusApp::getRetroHeroBonus() const
{
    return heroRules(m_heroName).retroBonus;
}

void MimbleRumpusApp::onGameContinued(GameStats* stats)
{
    UserGameData* data = m_userGameData.get();
    if (!stats || !data || isTryingLevel())
        return;
    const int mode = m_gameMode;
    data->setLastScore(mode, stats->getLevelStartScore());
    data->setLastLifeCount(mode, stats->getLives());
    data->setLetterState(mode, *stats);
    data->save();
}

void MimbleRumpusApp::onLevelComplete(GameStats* stats)
{
    UserGameData* data = m_userGameData.get();
    if (!stats || !data)
        return;
    // A level tried from the editor belongs to no manifest: it earns
    // nothing and opens nothing.
    if (isTryingLevel()) {
        stats->setUnlockedHero(std::string());
        stats->setRetroUnlocked(false);
        return;
    }
    const int mode = m_gameMode;
    const int level = m_levelNumber;
    const int medal = stats->getMedal();

    bool lockedBefore[kHeroCount];
    for (int i = 0; i < kHeroCount; ++i)
        lockedBefore[i] = isHeroLocked(kHeroTable[i].name);
    const bool retroLockedBefore = isRetroLocked();

    // A level number below 1 has no medal slot.
    if (level >= 1) {
        const int old = data->getMedal(mode, level - 1);
        data->setMedal(mode, level - 1, medal > old ? medal : old);
    }

    std::string unlocked;
    for (int i = 0; i < kHeroCount; ++i) {
        if (lockedBefore[i] && !isHeroLocked(kHeroTable[i].name)) {
            unlocked = kHeroTable[i].name;
            break;
        }
    }
    stats->setUnlockedHero(unlocked);
    stats->setRetroUnlocked(retroLockedBefore && !isRetroLocked());

    data->setLastLevel(mode, level);
    data->raiseMaxLevel(mode, level);
    data->setLastScore(mode, stats->getLevelStartScore());
    data->setLastSpeed(mode, getHeroSpeedFactor(m_heroName));
    data->setLastLifeCount(mode, stats->getLives());
    data->setLastHero(mode, 0);
    data->setLetterState(mode, *stats);
    data->save();
}

void MimbleRumpusApp::showLevelSetChooser()
{
    UserGameData* data = m_userGameData.get();
    int maxLevel = data ? data->getMaxLevel(m_gameMode) : 0;
    if (data && data->getUserName() == "opnMaps")
        maxLevel = 100;
    m_screens.prepareLevelSetChooser(maxLevel, m_levelManifest, m_menuTheme);
    m_screenMgr->queueScreen(m_screens.getLevelSetChooser(), 0.0f);
}
