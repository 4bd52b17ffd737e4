#include "shell/PopupState.h"

#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"

#include "Korvo/Engine.h"
#include "Korvo/Scene.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "editor/ParamEditDialog.h"
#include "level/GameMgr.h"
#include "progress/GameStats.h"
#include "screens/HighScoreScreen.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "view/GameMusicPlayer.h"
#include "view/Theme.h"

RefPtr<ScreenMgr> PopupState::s_popupScreenMgr;

PopupState::PopupState(MimbleRumpusApp* app, GenericScreen* screen, MimbleRumpusAppState* returnState)
    : MimbleRumpusAppState(app)
    , m_screen(screen)
    , m_returnState(returnState)
    , m_closing(false)
    , m_backToPause(false)
{
    if (!s_popupScreenMgr)
        s_popupScreenMgr = new ScreenMgr;
}

PopupState::~PopupState() = default;

ScreenMgr* PopupState::getPopupScreenMgr()
{
    return s_popupScreenMgr.get();
}

void PopupState::releasePopupScreenMgr()
{
    s_popupScreenMgr = nullptr;
}

void PopupState::enter()
{
    ScreenMgr* main = m_app->getScreenMgr();
    main->setColor(-0.2f, -0.2f, -0.2f);
    main->setColorMode(1);
    main->disableInput();
    m_app->getScene()->addChild(s_popupScreenMgr);
    show(m_screen.get());
    m_screen = nullptr;
    m_backToPause = false;
}

void PopupState::exit()
{
    ScreenMgr* main = m_app->getScreenMgr();
    main->setColor(0.0f, 0.0f, 0.0f);
    main->setColorMode(0);
}

void PopupState::update(engine::UpdateContext*)
{
    if (!m_closing || s_popupScreenMgr->isBusy())
        return;
    m_app->getScene()->removeChild(s_popupScreenMgr);
    m_app->getScreenMgr()->enableInput();
    m_closing = false;
    // The change may destroy this state: nothing of it is touched after.
    RefPtr<MimbleRumpusAppState> next = m_returnState;
    m_app->changeState(next.get());
}

void PopupState::onKeyDown(int key)
{
    if (m_closing && m_returnState)
        m_returnState->onKeyDown(key);
}

void PopupState::onKeyUp(int key)
{
    if (m_closing && m_returnState)
        m_returnState->onKeyUp(key);
}

void PopupState::close()
{
    s_popupScreenMgr->queueScreen(nullptr, 0.0f);
    m_closing = true;
}

void PopupState::show(GenericScreen* screen)
{
    if (screen && screen == m_app->getPostOnlinePrompt())
        m_app->preparePostOnlinePrompt();
    if (screen && (screen == m_app->getPauseMenu() || screen == m_app->getGameExitConfirm()))
        m_app->prepareLeaveDialogs();
    s_popupScreenMgr->queueScreen(screen, 0.0f);
}

void PopupState::returnToNewMenu()
{
    MimbleRumpusApp& app = *m_app;
    if (app.getMusicPlayer() && app.getMenuTheme())
        app.getMusicPlayer()->playClip(app.getMenuTheme()->pickRandomMusicClip());
    m_returnState = new MenuState(&app);
}

void PopupState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    UserGameData* data = app.getUserGameData();

    if (event == "done" || event == "gameExitNo") {
        if (m_backToPause) {
            m_backToPause = false;
            show(app.getPauseMenu());
        } else {
            close();
        }
    } else if (event == "quit") {
        // The main menu's own quit, arriving while its dialog is up.
    } else if (event == "appQuitCancel" || event == "nameEntryDone" || event == "mapConvertDone"
        || event == "retroLockedOK") {
        close();
    } else if (event == "appQuitFinal") {
        app.quit();
    } else if (event == "appContinueYes") {
        if (GameMgr* mgr = app.getGameMgr())
            mgr->onScreenEvent("gameContinue");
        // The game-over notice stopped the level's music; resuming a
        // stopped player plays nothing.
        if (auto* play = dynamic_cast<GameplayState*>(m_returnState.get()))
            play->playLevelMusic();
        close();
    } else if (event == "appContinueNo") {
        show(app.getPostOnlinePrompt());
    } else if (event == "postOnlineScoreYes" || event == "postOnlineScoreNo") {
        if (app.addLocalHighScore(app.getGameMode()))
            app.setHighScoreFlag(1);
        // Enter or Y on the prompt that offered no post keeps the score local.
        if (event == "postOnlineScoreYes" && MimbleRumpusApp::hasScoreServer()) {
            app.postOnlineHighScore(app.getGameMode());
            app.setHighScoreFlag(2);
        }
        returnToNewMenu();
        if (data)
            data->clearSavedGame(app.getGameMode());
        close();
    } else if (event == "newUser") {
        if (app.getUserSelect() && app.getUserSelect()->isUserListFull())
            show(app.getNoMoreUsersNotice());
        else
            show(app.getUserEntry());
    } else if (event == "noMoreUserOK" || event == "userEntryCancel" || event == "deleteUserCancel") {
        show(app.getUserSelect());
    } else if (event == "editParamsOk") {
        app.applyLevelParams();
        close();
    } else if (event == "editParamsCancel") {
        close();
    } else if (event == "editObjectParamsOk" || event == "editObjectParamsCancel") {
        app.applyObjectParams(event == "editObjectParamsOk");
        close();
    } else if (event == "editObjectParamsPrev" || event == "editObjectParamsNext") {
        if (ParamEditDialog* dialog = app.getObjectParamsDialog())
            dialog->stepSetting(event == "editObjectParamsPrev");
    } else if (event == "editParamsTimeDown" || event == "editParamsTimeUp") {
        app.stepLevelParamsTime(event == "editParamsTimeUp" ? 10 : -10);
    } else if (event == "mapConvertCheckNormal") {
        app.checkMapConversion(0);
    } else if (event == "mapConvertCheckRetro") {
        app.checkMapConversion(1);
    } else if (event == "userEntryDone") {
        auto* box = app.getUserEntry()
            ? dynamic_cast<EditBox*>(app.findShellItem(app.getUserEntry(), "nameEntry"))
            : nullptr;
        const std::string name = box ? box->getText() : std::string();
        if (!name.empty()) {
            RefPtr<UserInfo> user = new UserInfo;
            user->setName(name);
            // The store has said why it cannot take the user: the player
            // plays on without saving rather than stay at the list.
            UserMgr* users = UserMgr::getInstance();
            if (!users->addUser(user) && users->addUnsavedUser(user))
                engine::Engine::getInstance()->errorPrintf(
                    "Player %s is not saved: the game goes on without saving progress\n", name.c_str());
        }
        show(app.getUserSelect());
    } else if (event == "deleteUser") {
        show(app.getUserDeleteConfirm());
    } else if (event == "deleteUserConfirm") {
        if (GenericUserSelectScreen* users = app.getUserSelect())
            users->deleteSelectedUser();
        show(app.getUserSelect());
    } else if (event == "userSelectOk") {
        if (GenericUserSelectScreen* users = app.getUserSelect())
            users->selectUser();
        if (UserMgr::getInstance()->getActiveUser())
            close();
    } else if (event == "highScoreResetConfirm") {
        if (HighScoreScreen* scores = app.getHighScoreScreen())
            scores->resetLocalScores();
        app.setHighScoreFlag(1);
        close();
    } else if (event == "highScoreResetCancel") {
        app.setHighScoreFlag(1);
        close();
    } else if ((event == "gameExitYes" || event == "gameExitNoSave") && app.isTryingLevel()) {
        // A level tried from the editor has nothing to save: back to the
        // editor.
        if (GameMgr* mgr = app.getGameMgr())
            mgr->onScreenEvent("levelInterrupted");
        m_backToPause = false;
        app.setLevelNumber(0);
        app.setManifestIndex(0);
        m_returnState = new EditorState(&app);
        close();
    } else if (event == "gameExitYes") {
        // The progress record is the saved game.
        if (app.getGameMgr())
            app.onLevelComplete(app.getGameMgr()->getStats());
        app.setManifestIndex(0);
        if (GameMgr* mgr = app.getGameMgr())
            mgr->onScreenEvent("levelInterrupted");
        returnToNewMenu();
        close();
    } else if (event == "gameExitNoSave") {
        if (data)
            data->clearSavedGame(app.getGameMode());
        app.setManifestIndex(0);
        if (GameMgr* mgr = app.getGameMgr())
            mgr->onScreenEvent("levelInterrupted");
        if (app.getGameMgr() && app.getGameMgr()->getStats()->getScore() > 0) {
            // The prompt's answer ends the game.
            m_backToPause = false;
            show(app.getPostOnlinePrompt());
        } else {
            app.setHighScoreFlag(0);
            returnToNewMenu();
            close();
        }
    } else if (event == "pauseResume") {
        if (app.getGameMgr()) {
            app.getGameMgr()->getSteering().clearHeldKeys();
            app.getGameMgr()->getSteering().warpMouseToCenter();
        }
        close();
    } else if (event == "pauseSaveQuit") {
        m_backToPause = true;
        show(app.getGameExitConfirm());
    } else if (event == "pauseOptions") {
        m_backToPause = true;
        show(app.getOptionScreen());
    } else if (event == "heroUnlockOK" || event == "retroUnlockOK") {
        m_backToPause = false;
        close();
    }
}
