#include "shell/PopupState.h"

#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"
#include "shell/UserPopups.h"

#include "Korvo/Engine.h"
#include "Korvo/Keys.h"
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
    if (m_closing) {
        if (m_returnState)
            m_returnState->onKeyDown(key);
        return;
    }
    // A screen hears its keys only once its in transition is over; Escape
    // pressed right after the dialog was asked for would be lost, and P then
    // Escape would leave the game paused.
    if (key == engine::KEY_ESCAPE && m_shown && m_shown->getTransState() != SCREEN_SHOWN) {
        RefPtr<GenericScreen> shown = m_shown;
        shown->onKey(key);
    }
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
    if (screen && screen == m_screens.getPostOnlinePrompt())
        m_screens.preparePostOnlinePrompt(MimbleRumpusApp::hasScoreServer());
    if (screen && (screen == m_screens.getPauseMenu() || screen == m_screens.getGameExitConfirm()))
        m_screens.prepareLeaveDialogs(m_app->isTryingLevel());
    m_shown = screen;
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
    if (event == "done" || event == "gameExitNo") {
        closeOrBackToPause();
    } else if (event == "quit") {
        // The main menu's own quit, arriving while its dialog is up.
    } else if (event == "appQuitCancel" || event == "nameEntryDone" || event == "mapConvertDone"
        || event == "retroLockedOK") {
        close();
    } else if (event == "appQuitFinal") {
        app.quit();
    } else if (event == "appContinueYes") {
        continueGame();
    } else if (event == "appContinueNo") {
        show(m_screens.getPostOnlinePrompt());
    } else if (event == "postOnlineScoreYes" || event == "postOnlineScoreNo") {
        recordScore(event == "postOnlineScoreYes");
    } else if (event == "newUser") {
        offerUserEntry();
    } else if (event == "noMoreUserOK" || event == "userEntryCancel" || event == "deleteUserCancel") {
        show(m_screens.getUserSelect());
    } else if (event == "userEntryDone") {
        addEnteredUser();
    } else if (event == "deleteUser") {
        show(m_screens.getUserDeleteConfirm());
    } else if (event == "deleteUserConfirm") {
        deleteSelectedUser();
    } else if (event == "userSelectOk") {
        selectUser();
    } else if (event == "editParamsOk" || event == "editParamsCancel") {
        closeLevelParams(event == "editParamsOk");
    } else if (event == "editObjectParamsOk" || event == "editObjectParamsCancel") {
        closeObjectParams(event == "editObjectParamsOk");
    } else if (event == "editObjectParamsPrev" || event == "editObjectParamsNext") {
        stepObjectParams(event == "editObjectParamsPrev");
    } else if (event == "editParamsTimeDown" || event == "editParamsTimeUp") {
        app.getShellEditor().stepLevelParamsTime(event == "editParamsTimeUp" ? 10 : -10);
    } else if (event == "mapConvertCheckNormal" || event == "mapConvertCheckRetro") {
        app.getShellEditor().checkMapConversion(event == "mapConvertCheckNormal" ? 0 : 1);
    } else if (event == "highScoreResetConfirm" || event == "highScoreResetCancel") {
        closeScoreReset(event == "highScoreResetConfirm");
    } else if (event == "gameExitYes" || event == "gameExitNoSave") {
        leaveGame(event == "gameExitYes");
    } else if (event == "pauseResume") {
        resumeGame();
    } else if (event == "pauseSaveQuit") {
        showOverPause(m_screens.getGameExitConfirm());
    } else if (event == "pauseOptions") {
        showOverPause(m_screens.getOptionScreen());
    } else if (event == "heroUnlockOK" || event == "retroUnlockOK") {
        m_backToPause = false;
        close();
    }
}

void PopupState::closeOrBackToPause()
{
    if (m_backToPause) {
        m_backToPause = false;
        show(m_screens.getPauseMenu());
    } else {
        close();
    }
}

void PopupState::showOverPause(GenericScreen* screen)
{
    m_backToPause = true;
    show(screen);
}

void PopupState::continueGame()
{
    if (GameMgr* mgr = m_app->getGameMgr())
        mgr->onScreenEvent("gameContinue");
    // The game-over notice stopped the level's music; resuming a stopped
    // player plays nothing.
    if (auto* play = dynamic_cast<GameplayState*>(m_returnState.get()))
        play->playLevelMusic();
    close();
}

void PopupState::recordScore(bool post)
{
    MimbleRumpusApp& app = *m_app;
    if (app.addLocalHighScore(app.getGameMode()))
        app.setHighScoreFlag(1);
    // Enter or Y on the prompt that offered no post keeps the score local.
    if (post && MimbleRumpusApp::hasScoreServer()) {
        app.postOnlineHighScore(app.getGameMode());
        app.setHighScoreFlag(2);
    }
    returnToNewMenu();
    if (UserGameData* data = app.getUserGameData())
        data->clearSavedGame(app.getGameMode());
    close();
}

void PopupState::offerUserEntry()
{
    if (m_screens.getUserSelect() && m_screens.getUserSelect()->isUserListFull()) {
        show(m_screens.getNoMoreUsersNotice());
        return;
    }
    GenericScreen* entry = m_screens.getUserEntry();
    if (entry) {
        UserPopups::showNameEntryReason(*entry, std::string());
        if (auto* box = dynamic_cast<EditBox*>(m_screens.findItem(entry, "nameEntry"))) {
            box->m_fullSignal.disconnect(this);
            box->m_fullSignal.connect(this, &PopupState::onNameEntryFull);
        }
    }
    show(entry);
}

void PopupState::onNameEntryFull()
{
    if (GenericScreen* entry = m_screens.getUserEntry())
        UserPopups::showNameEntryReason(*entry, UserPopups::nameEntryFullReason(*entry));
}

void PopupState::addEnteredUser()
{
    GenericScreen* entry = m_screens.getUserEntry();
    auto* box = entry ? dynamic_cast<EditBox*>(m_screens.findItem(entry, "nameEntry")) : nullptr;
    const std::string name = box ? box->getText() : std::string();
    if (!name.empty()) {
        const std::string why = UserMgr::getInstance()->whyRefused(name);
        if (!why.empty()) {
            UserPopups::showNameEntryReason(*entry, why);
            return;
        }
        RefPtr<UserInfo> user = new UserInfo;
        user->setName(name);
        // The store has said why it cannot take the user: the player plays
        // on without saving rather than stay at the list.
        UserMgr* users = UserMgr::getInstance();
        if (!users->addUser(user) && users->addUnsavedUser(user))
            engine::Engine::getInstance()->errorPrintf(
                "Player %s is not saved: the game goes on without saving progress\n", name.c_str());
    }
    show(m_screens.getUserSelect());
}

void PopupState::deleteSelectedUser()
{
    if (GenericUserSelectScreen* users = m_screens.getUserSelect())
        users->deleteSelectedUser();
    show(m_screens.getUserSelect());
}

void PopupState::selectUser()
{
    if (GenericUserSelectScreen* users = m_screens.getUserSelect())
        users->selectUser();
    if (UserMgr::getInstance()->getActiveUser())
        close();
}

void PopupState::closeLevelParams(bool accepted)
{
    // A refused value keeps the dialog open with the reason.
    if (accepted && !m_app->getShellEditor().applyLevelParams())
        return;
    close();
}

void PopupState::closeObjectParams(bool accepted)
{
    if (!m_app->getShellEditor().applyObjectParams(accepted))
        return;
    close();
}

void PopupState::stepObjectParams(bool back)
{
    if (ParamEditDialog* dialog = m_app->getShellEditor().getObjectParamsDialog())
        dialog->stepSetting(back);
}

void PopupState::closeScoreReset(bool confirmed)
{
    if (confirmed) {
        if (HighScoreScreen* scores = m_screens.getHighScoreScreen())
            scores->resetLocalScores();
    }
    m_app->setHighScoreFlag(1);
    close();
}

void PopupState::leaveGame(bool save)
{
    MimbleRumpusApp& app = *m_app;
    if (app.isTryingLevel()) {
        // A level tried from the editor has nothing to save: back to the
        // editor.
        if (GameMgr* mgr = app.getGameMgr())
            mgr->onScreenEvent("levelInterrupted");
        m_backToPause = false;
        app.setLevelNumber(0);
        app.setManifestIndex(0);
        m_returnState = new EditorState(&app);
        close();
        return;
    }
    if (save) {
        // The progress record is the saved game.
        if (app.getGameMgr())
            app.onLevelComplete(app.getGameMgr()->getStats());
    } else if (UserGameData* data = app.getUserGameData()) {
        data->clearSavedGame(app.getGameMode());
    }
    app.setManifestIndex(0);
    if (GameMgr* mgr = app.getGameMgr())
        mgr->onScreenEvent("levelInterrupted");
    if (save) {
        returnToNewMenu();
        close();
    } else if (app.getGameMgr() && app.getGameMgr()->getStats()->getScore() > 0) {
        // A score is offered to the tables; the prompt's answer ends the game.
        m_backToPause = false;
        show(m_screens.getPostOnlinePrompt());
    } else {
        app.setHighScoreFlag(0);
        returnToNewMenu();
        close();
    }
}

void PopupState::resumeGame()
{
    if (GameMgr* mgr = m_app->getGameMgr()) {
        mgr->getSteering().clearHeldKeys();
        mgr->getSteering().warpMouseToCenter();
    }
    close();
}
