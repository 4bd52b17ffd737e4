#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"
#include "shell/MimbleRumpusAppState.h"

#include <string>

class GenericScreen;
class ScreenMgr;

// Every dialog: the main screens stay where they are, dimmed and deaf, while
// the dialog runs in a screen manager layered above them; dialogs may chain
// to further dialogs in that layer, and closing returns to a stored state.
class PopupState : public MimbleRumpusAppState, public sigslot::HasSlots {
public:
    PopupState(MimbleRumpusApp* app, GenericScreen* screen, MimbleRumpusAppState* returnState);
    ~PopupState() override;

    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    // While the dialog goes out, keys belong to the state it returns to: a
    // key pressed right after "Resume" steers the level. While a dialog
    // comes in it takes no keys yet, but Escape does what it does there.
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;
    // Sends the dialog out; the return follows once the layer is idle.
    void close();

    // The layer's screen manager, shared by every popup and made by the
    // first one.
    static ScreenMgr* getPopupScreenMgr();
    // Drops the layer; the application does this as it shuts down.
    static void releasePopupScreenMgr();

    MimbleRumpusAppState* getReturnState() const { return m_returnState.get(); }
    bool isClosing() const { return m_closing; }
    bool isBackToPause() const { return m_backToPause; }

private:
    void show(GenericScreen* screen);
    // The game ends: menu music, and a new menu to return to.
    void returnToNewMenu();

    // The handlers of the dialogs' events.
    // A dialog opened over the pause menu goes back to it; any other closes.
    void closeOrBackToPause();
    void showOverPause(GenericScreen* screen);
    // After game over: the level goes on, its music with it.
    void continueGame();
    // The score into the local table (and online when asked and a server is
    // set); the saved game goes and a new menu follows.
    void recordScore(bool post);
    void offerUserEntry();
    // A refused name keeps the name entry open, the name in its box and
    // the reason under it.
    void addEnteredUser();
    // The name entry's box is full: it says so.
    void onNameEntryFull();
    void deleteSelectedUser();
    void selectUser();
    void closeLevelParams(bool accepted);
    void closeObjectParams(bool accepted);
    void stepObjectParams(bool back);
    void closeScoreReset(bool confirmed);
    // Out of a running game, with or without its saved game; a tried level
    // goes back to the editor.
    void leaveGame(bool save);
    void resumeGame();

    static RefPtr<ScreenMgr> s_popupScreenMgr;

    RefPtr<GenericScreen> m_screen;
    // The dialog shown last, until its layer takes it in.
    RefPtr<GenericScreen> m_shown;
    RefPtr<MimbleRumpusAppState> m_returnState;
    bool m_closing;
    bool m_backToPause;
};
