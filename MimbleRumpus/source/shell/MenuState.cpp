#include "shell/MenuState.h"

#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/MimbleRumpusApp.h"
#include "shell/PopupState.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/StringUtil.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/UserMgr.h"
#include "level/GameMgr.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/HeroChooserScr.h"
#include "screens/HighScoreScreen.h"
#include "screens/MapScreen.h"
#include "screens/MapScreenTrophy.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "screens/StoryScr.h"
#include "view/Theme.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kNormalManifest = "res/levels/levelManifestNormal.xml";
const char* const kRetroManifest = "res/levels/levelManifestRetro.xml";

bool contains(const std::string& text, const char* prefix)
{
    return text.find(prefix) != std::string::npos;
}

} // namespace

MenuState::MenuState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_mode(GAME_MODE_NORMAL)
    , m_user(nullptr)
{
}

void MenuState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (engine::Container* background = app.getMenuBackground())
        background->setVisible(true);
    // The last level's objects go with the menu.
    if (app.getGameMgr()) {
        app.getGameMgr()->clearLevel();
        app.getGameMgr()->clearDecos();
    }
    m_user = UserMgr::getInstance()->getActiveUser();

    if (app.getHighScoreFlag() != 0) {
        // 1: the score entered the local table; 2: it was posted online.
        if (HighScoreScreen* scores = m_screens.getHighScoreScreen())
            scores->showScores(app.getGameMode(), app.getHighScoreFlag() == 2);
        app.getScreenMgr()->queueScreen(m_screens.getHighScoreScreen(), 0.0f);
        app.setHighScoreFlag(0);
    } else {
        app.getScreenMgr()->queueScreen(m_screens.getMainMenu(), 0.2f);
    }
    showWelcome();
    setUpGameLink();
    if (engine::Component* retroLock
        = m_screens.getMainMenu() ? m_screens.findItem(m_screens.getMainMenu(), "retroLockGrp") : nullptr)
        retroLock->setVisible(app.isRetroLocked());
}

void MenuState::exit()
{
}

void MenuState::showWelcome()
{
    MimbleRumpusApp& app = *m_app;
    GenericScreen* menu = m_screens.getMainMenu();
    UserGameData* data = app.getUserGameData();
    if (!menu || !data)
        return;
    if (auto* name = dynamic_cast<TextItem*>(m_screens.findItem(menu, "welcomeMessageName")))
        name->setString(data->getUserName());
    if (auto* message = dynamic_cast<TextItem*>(m_screens.findItem(menu, "welcomeMessage")))
        message->setString(app.getString(
            data->getMaxLevel(GAME_MODE_NORMAL) >= 1 ? "welcomeExistingUser" : "welcomeNewUser"));
    static const char* const counts[]
        = { "bronzeCountText", "silverCountText", "goldCountText", "platinumCountText" };
    for (int medal = 1; medal <= 4; ++medal) {
        auto* text = dynamic_cast<TextItem*>(m_screens.findItem(menu, counts[medal - 1]));
        if (!text)
            continue;
        const int count
            = data->countMedals(GAME_MODE_NORMAL, medal) + data->countMedals(GAME_MODE_RETRO, medal);
        std::string value;
        engine::stringPrintf(value, "x%02d", count);
        text->setString(value);
    }
}

void MenuState::setUpGameLink()
{
    MimbleRumpusApp& app = *m_app;
    GenericScreen* menu = m_screens.getMainMenu();
    if (!menu)
        return;
    engine::Component* linkGroup = m_screens.findItem(menu, "gameLinkGrp");
    engine::Component* noLinkGroup = m_screens.findItem(menu, "noGameLinkGrp");
    auto* button = dynamic_cast<ImageButton*>(m_screens.findItem(menu, "gameLinkBtn"));
    engine::Engine* engine = engine::Engine::getInstance();

    bool shown = false;
    if (linkGroup && button && app.getOptions() && app.getOptions()->getShowLink()) {
        const std::string base = app.getOptions()->getILink();
        const std::string normalName = base + "Normal.png";
        const std::string highName = base + "High.png";
        engine::Surface* normal
            = engine->fileExists(normalName) ? engine->getImageFromDisk(normalName.c_str()) : nullptr;
        engine::Surface* high
            = engine->fileExists(highName) ? engine->getImageFromDisk(highName.c_str()) : nullptr;
        if (normal) {
            button->setImages(normal, high, nullptr);
            button->enableInput();
            shown = true;
        }
    }
    if (linkGroup)
        linkGroup->setVisible(shown);
    if (noLinkGroup)
        noLinkGroup->setVisible(!shown);
    if (button && !shown)
        button->clearFlags(engine::COMPONENT_MOUSE);
}

void MenuState::update(engine::UpdateContext*)
{
    MimbleRumpusApp& app = *m_app;
    if (m_user || app.getScreenMgr()->isBusy() || !m_screens.getUserSelect())
        return;
    // Until someone plays, the user list comes back after every return.
    m_screens.getUserSelect()->init();
    popup(m_screens.getUserSelect());
}

void MenuState::queueScreen(GenericScreen* screen)
{
    m_app->getScreenMgr()->queueScreen(screen, 0.0f);
}

void MenuState::popup(GenericScreen* screen)
{
    m_app->changeState(new PopupState(m_app, screen, this));
}

void MenuState::showHeroChooser(bool refresh)
{
    // Heroes unlocked since the last visit appear.
    if (refresh && m_screens.getHeroChooser())
        m_screens.getHeroChooser()->refresh();
    queueScreen(m_screens.getHeroChooser());
}

void MenuState::offerSavedGameOrHeroes()
{
    MimbleRumpusApp& app = *m_app;
    if (app.getUserGameData() && app.getUserGameData()->hasSavedGame(app.getGameMode())) {
        queueScreen(m_screens.getRestorePrompt());
    } else {
        app.setStartLevel(0);
        showHeroChooser(true);
    }
}

void MenuState::startNewGame(bool restore)
{
    m_app->changeState(new NewGameState(m_app, m_mode, restore));
}

int MenuState::savedLevel(GameMode mode) const
{
    const UserGameData* data = m_app->getUserGameData();
    return std::max(1, data ? data->getLastLevel(mode) : 1);
}

void MenuState::loadManifest(const char* path)
{
    m_app->getLevelManifest().load(path);
}

void MenuState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    if (event == "newGame") {
        newGame();
    } else if (event == "newRetro") {
        newRetro();
    } else if (event == "saveGameContinue") {
        startNewGame(true);
    } else if (event == "saveGameNoContinue") {
        declineSavedGame();
    } else if (event == "heroChooseCancel") {
        queueScreen(m_screens.getMainMenu());
    } else if (event == "levelChooseCancel") {
        showHeroChooser(true);
    } else if (event == "speedChooseCancel") {
        backFromSpeedChooser();
    } else if (contains(event, "heroChoose")) {
        chooseHero(event.size() > 10 ? event.substr(10) : std::string());
    } else if (contains(event, "chooseLevelSet")) {
        chooseLevelSet(event.size() > 14 ? event.substr(14) : std::string());
    } else if (event == "options") {
        showOptions();
    } else if (event == "edit") {
        app.changeState(new EditorState(&app));
    } else if (event == "displayTrophyMap" || event == "levelMapAdventure") {
        setUpTrophyMap(GAME_MODE_NORMAL, event == "displayTrophyMap");
    } else if (event == "levelMapRetro") {
        setUpTrophyMap(GAME_MODE_RETRO, false);
    } else if (event == "mapTrophyDone") {
        closeTrophyMap();
    } else if (event == "mapEdit" || event == "mapEditRetro") {
        editMap(event == "mapEdit" ? GAME_MODE_NORMAL : GAME_MODE_RETRO);
    } else if (event == "mapEditClose" || event == "highScoreDone") {
        queueScreen(m_screens.getMainMenu());
    } else if (event == "quit") {
        popup(m_screens.getAppQuitConfirm());
    } else if (event == "changeUser") {
        popup(m_screens.getUserSelect());
    } else if (event == "scores") {
        showScores();
    } else if (event == "highScoreReset") {
        popup(m_screens.getHighScoreResetConfirm());
    } else if (event == "gameLink") {
        app.openUrl();
    } else if (event == "highScoreRetro" || event == "highScoreNormal") {
        if (HighScoreScreen* scores = m_screens.getHighScoreScreen())
            scores->setMode(event == "highScoreRetro" ? 1 : 0);
    } else if (event == "highScoreLocal" || event == "highScoreGlobal") {
        if (HighScoreScreen* scores = m_screens.getHighScoreScreen())
            scores->setGlobal(event == "highScoreGlobal");
    } else if (contains(event, "storyScr")) {
        onStoryEvent(event);
    }
}

int MenuState::maxLevel() const
{
    const UserGameData* data = m_app->getUserGameData();
    return data ? data->getMaxLevel(m_app->getGameMode()) : 0;
}

void MenuState::newGame()
{
    m_mode = GAME_MODE_NORMAL;
    m_app->setGameMode(GAME_MODE_NORMAL);
    m_app->setHeroSpeed(1.0f);
    offerSavedGameOrHeroes();
    loadManifest(kNormalManifest);
}

void MenuState::newRetro()
{
    if (m_app->isRetroLocked()) {
        popup(m_screens.getRetroLockedNotice());
        return;
    }
    m_mode = GAME_MODE_RETRO;
    m_app->setGameMode(GAME_MODE_RETRO);
    m_app->setHeroSpeed(1.0f);
    offerSavedGameOrHeroes();
}

void MenuState::declineSavedGame()
{
    if (UserGameData* data = m_app->getUserGameData())
        data->clearSavedGame(m_app->getGameMode());
    m_app->setStartLevel(0);
    showHeroChooser(false);
}

void MenuState::backFromSpeedChooser()
{
    if (maxLevel() > 10)
        m_app->showLevelSetChooser();
    else
        showHeroChooser(true);
}

void MenuState::chooseHero(const std::string& name)
{
    MimbleRumpusApp& app = *m_app;
    if (app.isHeroLocked(name))
        return;
    app.setHeroName(name);
    app.setHeroSpeed(MimbleRumpusApp::getHeroSpeedFactor(name));
    if (Theme* menu = app.getMenuTheme())
        menu->playSound(name + "ActiveSound", 1.0f, 1.0f);
    app.loadHeroTheme(name);
    if (app.getGameMode() == GAME_MODE_NORMAL && maxLevel() > 10)
        app.showLevelSetChooser();
    else
        startNewGame(false);
}

void MenuState::chooseLevelSet(const std::string& number)
{
    int set = 1;
    if (std::sscanf(number.c_str(), "%d", &set) != 1)
        set = 1;
    if (set == 1) {
        m_app->setStartLevel(0);
        startNewGame(false);
    } else if (set <= maxLevel() && m_app->getLevelManifest().findLevelEntry(set) >= 1) {
        m_app->setStartLevel(set);
        startNewGame(false);
    }
}

void MenuState::showOptions()
{
    m_app->refreshOptionScreen();
    popup(m_screens.getOptionScreen());
}

void MenuState::setUpTrophyMap(GameMode mode, bool show)
{
    loadManifest(mode == GAME_MODE_NORMAL ? kNormalManifest : kRetroManifest);
    if (MapScreenTrophy* trophies = m_screens.getTrophyMap())
        trophies->setup(savedLevel(mode), &m_app->getLevelManifest());
    if (show)
        queueScreen(m_screens.getTrophyMap());
}

void MenuState::closeTrophyMap()
{
    if (engine::Container* background = m_app->getMenuBackground())
        background->setVisible(true);
    queueScreen(m_screens.getMainMenu());
}

void MenuState::editMap(GameMode mode)
{
    loadManifest(mode == GAME_MODE_NORMAL ? kNormalManifest : kRetroManifest);
    if (MapScreen* map = m_screens.getMapScreen()) {
        map->setup(savedLevel(mode), &m_app->getLevelManifest());
        map->enterEditMode(false);
    }
    queueScreen(m_screens.getMapScreen());
}

void MenuState::showScores()
{
    if (HighScoreScreen* scores = m_screens.getHighScoreScreen())
        scores->showScores(m_app->getGameMode(), false);
    queueScreen(m_screens.getHighScoreScreen());
}

void MenuState::onStoryEvent(const std::string& event)
{
    StoryScr* story = m_screens.getStoryScreen();
    if (!story)
        return;
    if (event == "storyScrTransIn")
        story->startIntro();
    else if (event == "storyScrTransOut")
        story->startOutro();
    else if (event == "storyScrPlayStory")
        story->playStory();
}
