#include "shell/MenuState.h"

#include "shell/GameStates.h"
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

MimbleRumpusApp::MenuState::MenuState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_mode(GAME_MODE_NORMAL)
    , m_user(nullptr)
{
}

void MimbleRumpusApp::MenuState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (app.m_menuBackground)
        app.m_menuBackground->setVisible(true);
    // The last level's objects go with the menu.
    if (app.m_gameMgr) {
        app.m_gameMgr->clearLevel();
        app.m_gameMgr->clearDecos();
    }
    m_user = UserMgr::getInstance()->getActiveUser();

    if (app.m_highScoreFlag != 0) {
        // 1: the score entered the local table; 2: it was posted online.
        if (app.m_highScoreScreen)
            app.m_highScoreScreen->showScores(app.m_gameMode, app.m_highScoreFlag == 2);
        app.m_screenMgr->queueScreen(app.m_highScoreScreen, 0.0f);
        app.m_highScoreFlag = 0;
    } else {
        app.m_screenMgr->queueScreen(app.m_mainMenu, 0.2f);
    }
    showWelcome();
    setUpGameLink();
    if (engine::Component* retroLock
        = app.m_mainMenu ? app.findShellItem(app.m_mainMenu, "retroLockGrp") : nullptr)
        retroLock->setVisible(app.isRetroLocked());
}

void MimbleRumpusApp::MenuState::exit()
{
}

void MimbleRumpusApp::MenuState::showWelcome()
{
    MimbleRumpusApp& app = *m_app;
    GenericScreen* menu = app.m_mainMenu.get();
    UserGameData* data = app.m_userGameData.get();
    if (!menu || !data)
        return;
    if (auto* name = dynamic_cast<TextItem*>(app.findShellItem(menu, "welcomeMessageName")))
        name->setString(data->getUserName());
    if (auto* message = dynamic_cast<TextItem*>(app.findShellItem(menu, "welcomeMessage")))
        message->setString(app.getString(
            data->getMaxLevel(GAME_MODE_NORMAL) >= 1 ? "welcomeExistingUser" : "welcomeNewUser"));
    static const char* const counts[]
        = { "bronzeCountText", "silverCountText", "goldCountText", "platinumCountText" };
    for (int medal = 1; medal <= 4; ++medal) {
        auto* text = dynamic_cast<TextItem*>(app.findShellItem(menu, counts[medal - 1]));
        if (!text)
            continue;
        const int count
            = data->countMedals(GAME_MODE_NORMAL, medal) + data->countMedals(GAME_MODE_RETRO, medal);
        std::string value;
        engine::stringPrintf(value, "x%02d", count);
        text->setString(value);
    }
}

void MimbleRumpusApp::MenuState::setUpGameLink()
{
    MimbleRumpusApp& app = *m_app;
    GenericScreen* menu = app.m_mainMenu.get();
    if (!menu)
        return;
    engine::Component* linkGroup = app.findShellItem(menu, "gameLinkGrp");
    engine::Component* noLinkGroup = app.findShellItem(menu, "noGameLinkGrp");
    auto* button = dynamic_cast<ImageButton*>(app.findShellItem(menu, "gameLinkBtn"));
    engine::Engine* engine = engine::Engine::getInstance();

    bool shown = false;
    if (linkGroup && button && app.m_options && app.m_options->getShowLink()) {
        const std::string base = app.m_options->getILink();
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

void MimbleRumpusApp::MenuState::update(engine::UpdateContext*)
{
    MimbleRumpusApp& app = *m_app;
    if (m_user || app.m_screenMgr->isBusy() || !app.m_userSelect)
        return;
    // Until someone plays, the user list comes back after every return.
    app.m_userSelect->init();
    popup(app.m_userSelect);
}

void MimbleRumpusApp::MenuState::queueScreen(GenericScreen* screen)
{
    m_app->m_screenMgr->queueScreen(screen, 0.0f);
}

void MimbleRumpusApp::MenuState::popup(GenericScreen* screen)
{
    m_app->m_stateMgr.changeState(new PopupState(m_app, screen, this));
}

void MimbleRumpusApp::MenuState::showHeroChooser(bool refresh)
{
    // Heroes unlocked since the last visit appear.
    if (refresh && m_app->m_heroChooser)
        m_app->m_heroChooser->refresh();
    queueScreen(m_app->m_heroChooser);
}

void MimbleRumpusApp::MenuState::offerSavedGameOrHeroes()
{
    MimbleRumpusApp& app = *m_app;
    if (app.m_userGameData && app.m_userGameData->hasSavedGame(app.m_gameMode)) {
        queueScreen(app.m_restorePrompt);
    } else {
        app.m_startLevel = 0;
        showHeroChooser(true);
    }
}

void MimbleRumpusApp::MenuState::startNewGame(bool restore)
{
    m_app->m_stateMgr.changeState(new NewGameState(m_app, m_mode, restore));
}

int MimbleRumpusApp::MenuState::savedLevel(GameMode mode) const
{
    const UserGameData* data = m_app->m_userGameData.get();
    return std::max(1, data ? data->getLastLevel(mode) : 1);
}

void MimbleRumpusApp::MenuState::loadManifest(const char* path)
{
    m_app->m_levelManifest.load(path);
}

void MimbleRumpusApp::MenuState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    engine::Engine* engine = engine::Engine::getInstance();
    UserGameData* data = app.m_userGameData.get();
    const int maxLevel = data ? data->getMaxLevel(app.m_gameMode) : 0;

    if (event == "newGame") {
        m_mode = GAME_MODE_NORMAL;
        app.m_gameMode = GAME_MODE_NORMAL;
        app.m_heroSpeedFactor = 1.0f;
        offerSavedGameOrHeroes();
        loadManifest(kNormalManifest);
    } else if (event == "newRetro") {
        if (app.isRetroLocked()) {
            popup(app.m_retroLockedNotice);
            return;
        }
        m_mode = GAME_MODE_RETRO;
        app.m_gameMode = GAME_MODE_RETRO;
        app.m_heroSpeedFactor = 1.0f;
        offerSavedGameOrHeroes();
    } else if (event == "saveGameContinue") {
        startNewGame(true);
    } else if (event == "saveGameNoContinue") {
        if (data)
            data->clearSavedGame(app.m_gameMode);
        app.m_startLevel = 0;
        showHeroChooser(false);
    } else if (event == "heroChooseCancel") {
        queueScreen(app.m_mainMenu);
    } else if (event == "levelChooseCancel") {
        showHeroChooser(true);
    } else if (event == "speedChooseCancel") {
        if (maxLevel > 10)
            app.showLevelSetChooser();
        else
            showHeroChooser(true);
    } else if (contains(event, "heroChoose")) {
        const std::string name = event.size() > 10 ? event.substr(10) : std::string();
        if (app.isHeroLocked(name))
            return;
        app.m_heroName = name;
        app.m_heroSpeedFactor = getHeroSpeedFactor(name);
        if (app.m_menuTheme)
            app.m_menuTheme->playSound(name + "ActiveSound", 1.0f, 1.0f);
        app.loadHeroTheme(name);
        if (app.m_gameMode == GAME_MODE_NORMAL && maxLevel > 10)
            app.showLevelSetChooser();
        else
            startNewGame(false);
    } else if (contains(event, "chooseLevelSet")) {
        int set = 1;
        const std::string rest = event.size() > 14 ? event.substr(14) : std::string();
        if (std::sscanf(rest.c_str(), "%d", &set) != 1)
            set = 1;
        if (set == 1) {
            app.m_startLevel = 0;
            startNewGame(false);
        } else if (set <= maxLevel && app.m_levelManifest.findLevelEntry(set) >= 1) {
            app.m_startLevel = set;
            startNewGame(false);
        }
    } else if (event == "options") {
        if (app.m_optionScreen)
            app.m_optionScreen->setup(&app, app.m_options, app.m_menuStrings);
        popup(app.m_optionScreen);
    } else if (event == "edit") {
        engine->debugPrintf("edit: there is no level editor in this build.\n");
    } else if (event == "displayTrophyMap" || event == "levelMapAdventure") {
        loadManifest(kNormalManifest);
        if (app.m_trophyMap)
            app.m_trophyMap->setup(savedLevel(GAME_MODE_NORMAL), &app.m_levelManifest);
        if (event == "displayTrophyMap")
            queueScreen(app.m_trophyMap);
    } else if (event == "levelMapRetro") {
        loadManifest(kRetroManifest);
        if (app.m_trophyMap)
            app.m_trophyMap->setup(savedLevel(GAME_MODE_RETRO), &app.m_levelManifest);
    } else if (event == "mapTrophyDone") {
        if (app.m_menuBackground)
            app.m_menuBackground->setVisible(true);
        queueScreen(app.m_mainMenu);
    } else if (event == "mapEdit" || event == "mapEditRetro") {
        const GameMode mode = event == "mapEdit" ? GAME_MODE_NORMAL : GAME_MODE_RETRO;
        loadManifest(mode == GAME_MODE_NORMAL ? kNormalManifest : kRetroManifest);
        if (app.m_mapScreen) {
            app.m_mapScreen->setup(savedLevel(mode), &app.m_levelManifest);
            app.m_mapScreen->enterEditMode(false);
        }
        queueScreen(app.m_mapScreen);
    } else if (event == "mapEditClose") {
        queueScreen(app.m_mainMenu);
    } else if (event == "quit") {
        popup(app.m_appQuitConfirm);
    } else if (event == "changeUser") {
        popup(app.m_userSelect);
    } else if (event == "scores") {
        if (app.m_highScoreScreen)
            app.m_highScoreScreen->showScores(app.m_gameMode, false);
        queueScreen(app.m_highScoreScreen);
    } else if (event == "highScoreDone") {
        queueScreen(app.m_mainMenu);
    } else if (event == "highScoreReset") {
        popup(app.m_highScoreResetConfirm);
    } else if (event == "gameLink") {
        app.openUrl();
    } else if (event == "highScoreRetro" || event == "highScoreNormal") {
        if (app.m_highScoreScreen)
            app.m_highScoreScreen->setMode(event == "highScoreRetro" ? 1 : 0);
    } else if (event == "highScoreLocal" || event == "highScoreGlobal") {
        if (app.m_highScoreScreen)
            app.m_highScoreScreen->setGlobal(event == "highScoreGlobal");
    } else if (event == "storyScrTransIn" || event == "storyScrTransOut" || event == "storyScrPlayStory") {
        engine->debugPrintf("%s: its screen is not built yet.\n", event.c_str());
    }
}
