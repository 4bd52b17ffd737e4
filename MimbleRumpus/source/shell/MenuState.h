#pragma once

#include "progress/UserGameData.h"
#include "shell/MimbleRumpusAppState.h"

#include <string>

class GenericScreen;
class UserInfo;

// The main menu and the screens it leads to (hero and level-set choosers,
// high scores, maps): it reacts to their actions, and opens the user list as
// a popup for as long as there is no user.
class MenuState : public MimbleRumpusAppState {
public:
    explicit MenuState(MimbleRumpusApp* app);

    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    // The user's name, greeting and medal counts.
    void showWelcome();

private:
    void queueScreen(GenericScreen* screen);
    void popup(GenericScreen* screen);
    // The restore prompt when the mode has a saved game, else the hero
    // chooser from the beginning.
    void offerSavedGameOrHeroes();
    void showHeroChooser(bool refresh);
    void startNewGame(bool restore);
    void setUpGameLink();
    void loadManifest(const char* path);
    // The mode's saved level, at least 1.
    int savedLevel(GameMode mode) const;

    GameMode m_mode;
    UserInfo* m_user; // seen at the last enter; compared only, never used
};
