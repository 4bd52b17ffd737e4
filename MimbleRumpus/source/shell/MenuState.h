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
    // The highest level the player reached in the application's mode.
    int maxLevel() const;

    // The handlers of the menu's events.
    void newGame();
    void newRetro();
    // The saved game is dropped; the hero chooser from the beginning.
    void declineSavedGame();
    void backFromSpeedChooser();
    // A free hero plays: his speed, sound and theme, then the level-set
    // chooser (a normal game past level 10) or the game.
    void chooseHero(const std::string& name);
    // The set's number as the event wrote it; set 1, or a set reached whose
    // level the manifest has, starts the game there.
    void chooseLevelSet(const std::string& number);
    void showOptions();
    // The mode's trophy map from its saved level, queued when asked.
    void setUpTrophyMap(GameMode mode, bool show);
    void closeTrophyMap();
    void editMap(GameMode mode);
    void showScores();
    void onStoryEvent(const std::string& event);

    GameMode m_mode;
    UserInfo* m_user; // seen at the last enter; compared only, never used
};
