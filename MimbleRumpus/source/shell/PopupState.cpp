#include "shell/PopupState.h"

#include "shell/MenuState.h"

#include "Korvo/Engine.h"
#include "Korvo/Scene.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "level/GameMgr.h"
#include "progress/GameStats.h"
#include "screens/HighScoreScreen.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "view/GameMusicPlayer.h"
#include "view/Theme.h"

RefPtr<ScreenMgr> MimbleRumpusApp::PopupState::s_popupScreenMgr;

MimbleRumpusApp::PopupState::PopupState(
    MimbleRumpusApp* app, GenericScreen* screen, MimbleRumpusAppState* returnState)
    : MimbleRumpusAppState(app)
    , m_screen(screen)
    , m_returnState(returnState)
    , m_closing(false)
    , m_backToPause(false)
{
    if (!s_popupScreenMgr)
        s_popupScreenMgr = new ScreenMgr;
}

MimbleRumpusApp::PopupState::~PopupState() = default;

ScreenMgr* MimbleRumpusApp::PopupState::getPopupScreenMgr()
{
    return s_popupScreenMgr.get();
}

void MimbleRumpusApp::PopupState::releasePopupScreenMgr()
{
    s_popupScreenMgr = nullptr;
}

void MimbleRumpusApp::PopupState::enter()
{
    ScreenMgr* main = m_app->m_screenMgr.get();
    main->setColor(-0.2f, -0.2f, -0.2f);
    main->setColorMode(1);
    main->disableInput();
    m_app->m_scene->addChild(s_popupScreenMgr);
    s_popupScreenMgr->queueScreen(m_screen, 0.0f);
    m_screen = nullptr;
    m_backToPause = false;
}

void MimbleRumpusApp::PopupState::exit()
{
    ScreenMgr* main = m_app->m_screenMgr.get();
    main->setColor(0.0f, 0.0f, 0.0f);
    main->setColorMode(0);
}

void MimbleRumpusApp::PopupState::update(engine::UpdateContext*)
{
    if (!m_closing || s_popupScreenMgr->isBusy())
        return;
    m_app->m_scene->removeChild(s_popupScreenMgr);
    m_app->m_screenMgr->enableInput();
    m_closing = false;
    // The change may destroy this state: nothing of it is touched after.
    RefPtr<MimbleRumpusAppState> next = m_returnState;
    m_app->m_stateMgr.changeState(next.get());
}

void MimbleRumpusApp::PopupState::close()
{
    s_popupScreenMgr->queueScreen(nullptr, 0.0f);
    m_closing = true;
}

void MimbleRumpusApp::PopupState::show(GenericScreen* screen)
{
    s_popupScreenMgr->queueScreen(screen, 0.0f);
}

void MimbleRumpusApp::PopupState::returnToNewMenu()
{
    MimbleRumpusApp& app = *m_app;
    if (app.m_musicPlayer && app.m_menuTheme)
        app.m_musicPlayer->playClip(app.m_menuTheme->pickRandomMusicClip());
    m_returnState = new MenuState(&app);
}

void MimbleRumpusApp::PopupState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    UserGameData* data = app.m_userGameData.get();

    if (event == "done" || event == "gameExitNo") {
        if (m_backToPause) {
            m_backToPause = false;
            show(app.m_pauseMenu);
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
        if (app.m_gameMgr)
            app.m_gameMgr->onScreenEvent("gameContinue");
        if (app.m_musicPlayer)
            app.m_musicPlayer->resume();
        close();
    } else if (event == "appContinueNo") {
        show(app.m_postOnlinePrompt);
    } else if (event == "postOnlineScoreYes" || event == "postOnlineScoreNo") {
        if (app.addLocalHighScore(app.m_gameMode))
            app.m_highScoreFlag = 1;
        if (event == "postOnlineScoreYes") {
            app.postOnlineHighScore(app.m_gameMode);
            app.m_highScoreFlag = 2;
        }
        returnToNewMenu();
        if (data)
            data->clearSavedGame(app.m_gameMode);
        close();
    } else if (event == "newUser") {
        if (app.m_userSelect && app.m_userSelect->isUserListFull())
            show(app.m_noMoreUsersNotice);
        else
            show(app.m_userEntry);
    } else if (event == "noMoreUserOK" || event == "userEntryCancel" || event == "deleteUserCancel") {
        show(app.m_userSelect);
    } else if (event == "mapConvertCheckNormal") {
        app.checkMapConversion(0);
    } else if (event == "mapConvertCheckRetro") {
        app.checkMapConversion(1);
    } else if (event == "userEntryDone") {
        auto* box = app.m_userEntry ? dynamic_cast<EditBox*>(app.findShellItem(app.m_userEntry, "nameEntry"))
                                    : nullptr;
        const std::string name = box ? box->getText() : std::string();
        if (!name.empty()) {
            RefPtr<UserInfo> user = new UserInfo;
            user->setName(name);
            UserMgr::getInstance()->addUser(user);
        }
        show(app.m_userSelect);
    } else if (event == "deleteUser") {
        show(app.m_userDeleteConfirm);
    } else if (event == "deleteUserConfirm") {
        if (app.m_userSelect)
            app.m_userSelect->deleteSelectedUser();
        show(app.m_userSelect);
    } else if (event == "userSelectOk") {
        if (app.m_userSelect)
            app.m_userSelect->selectUser();
        if (UserMgr::getInstance()->getActiveUser())
            close();
    } else if (event == "highScoreResetConfirm") {
        if (app.m_highScoreScreen)
            app.m_highScoreScreen->resetLocalScores();
        app.m_highScoreFlag = 1;
        close();
    } else if (event == "highScoreResetCancel") {
        app.m_highScoreFlag = 1;
        close();
    } else if (event == "gameExitYes") {
        // The progress record is the saved game.
        if (app.m_gameMgr)
            app.onLevelComplete(app.m_gameMgr->getStats());
        app.m_manifestIndex = 0;
        if (app.m_gameMgr)
            app.m_gameMgr->onScreenEvent("levelInterrupted");
        returnToNewMenu();
        close();
    } else if (event == "gameExitNoSave") {
        if (data)
            data->clearSavedGame(app.m_gameMode);
        app.m_manifestIndex = 0;
        if (app.m_gameMgr)
            app.m_gameMgr->onScreenEvent("levelInterrupted");
        if (app.m_gameMgr && app.m_gameMgr->getStats()->getScore() > 0) {
            // The prompt's answer ends the game.
            m_backToPause = false;
            show(app.m_postOnlinePrompt);
        } else {
            app.m_highScoreFlag = 0;
            returnToNewMenu();
            close();
        }
    } else if (event == "pauseResume") {
        if (app.m_gameMgr) {
            app.m_gameMgr->clearHeldKeys();
            app.m_gameMgr->warpMouseToCenter();
        }
        close();
    } else if (event == "pauseSaveQuit") {
        m_backToPause = true;
        show(app.m_gameExitConfirm);
    } else if (event == "pauseOptions") {
        m_backToPause = true;
        show(app.m_optionScreen);
    } else if (event == "heroUnlockOK" || event == "retroUnlockOK") {
        m_backToPause = false;
        close();
    }
}
