#pragma once

#include <string>

class GameStats;
class Theme;

// What gameplay asks of the application shell. The shell implements it and
// installs itself for its lifetime; tests install a double. Gameplay never
// includes the shell itself, so the game can be run headless.
class IGameApp {
public:
    virtual ~IGameApp() = default;

    // The installed application, or null (no shell: e.g. a tool or a test
    // that installed nothing).
    static IGameApp* getInstance();
    // Null uninstalls.
    static void setInstance(IGameApp* app);

    // The level number (and manifest index) of a level tried from the level
    // editor: no level of a manifest.
    static constexpr int kTriedLevel = 9999;

    // Guards the debug drawing of game objects; the shipped game answers false.
    virtual bool isDebugBuild() const = 0;
    // The current top-level state is the gameplay state.
    virtual bool isGameplayActive() const = 0;
    // 1-based number of the level being played.
    virtual int getLevelNumber() const = 0;
    // "Dorid", "Vurov", "Zuzar", "Rezu" or "Vaz".
    virtual const std::string& getHeroName() const = 0;
    // Medal stored for the level being played; 0 without user data.
    virtual int getLevelMedal() const = 0;
    // The text of the key in the menu string table.
    virtual std::string getString(const std::string& key) = 0;
    // Hands a game event ("gameOver", "gameLevelClear", ...) to the shell's
    // current state.
    virtual void onScreenEvent(const std::string& event) = 0;
    // Stores the level's result and the saved game.
    virtual void onLevelComplete(GameStats* stats) = 0;
    // Stores the saved game (score, lives, letters) of a game continued after
    // a game over, without counting the level as done.
    virtual void onGameContinued(GameStats* stats) = 0;
    // A line of the game's event log (level, seconds into it, what, lives,
    // which monster).
    virtual void logGameEvent(
        int level, int seconds, const std::string& event, int lives, const std::string& monster)
        = 0;
    // Fonts and base music; null before start-up has loaded it.
    virtual Theme* getBaseThemeForGame() const = 0;
    // The option that shows the mouse-steering arrows.
    virtual bool areHelperArrowsEnabled() const = 0;
};
