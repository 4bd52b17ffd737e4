#pragma once

#include "Korvo/RefPtr.h"
#include "support/LevelPlayFixture.h"
#include "support/TestGameApp.h"

#include <string>
#include <vector>

class GameMgr;
class GameScreen;
class GameTheme;

namespace testsupport {

class ScriptedPlayer;

// The real game manager on the real game screen, with the game's own base,
// creature and level themes and monster manifest, set up as the application
// sets them up for a game, and run frame by frame on a hand-advanced clock.
// The engine that serves the game's archive must be installed first and
// outlive it.
class ScriptedGame {
public:
    static constexpr float kFrame = 1.0f / 30.0f;

    // What came of playing a level.
    struct Outcome {
        bool cleared = false;
        int attempts = 0;
        int deaths = 0;
        // Game time over every attempt, and the part of it the player spent
        // getting away from monsters.
        float seconds = 0.0f;
        float fleeSeconds = 0.0f;
        // The most monsters on the board at once.
        int monsters = 0;
        // What happened, attempt by attempt, and what was left undone.
        std::string report;
    };

    // retro: the retro mode's manager and rules instead of the adventure's.
    explicit ScriptedGame(bool retro = false);
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    // Loads the level theme (none: the base theme alone), then the level.
    // False, with the reason in getError, when either does not load.
    bool load(const std::string& levelPath, const std::string& themePath = std::string());
    // startLevel as the application calls it once the board shows.
    void start();
    void frame(float dt = kFrame);

    // Plays the loaded level with a scripted player from its start until the
    // game reports "ALL CLEAR!" (the "gameLevelClear" event), starting the
    // level again after a game over, a lost bonus level or when an attempt
    // runs out of time; every attempt gets maxSeconds of game time. A bonus
    // level counts as cleared only when it is won before its clock runs out.
    Outcome play(int maxAttempts, float maxSeconds);

    // Starts the loaded level again for each seed of rand() and leaves the
    // hero standing on its spawner, no key pressed, for the first `seconds`
    // of play after "GO!": what reaches it meanwhile (a deadly monster's
    // touch, a shot, a bomb going off within its blast) is named, one line
    // per seed where something does, whether or not the hero's blinking
    // start saves it. Empty for a fair start.
    std::string harshStart(float seconds, int seeds);

    GameMgr* getMgr() const { return m_mgr.get(); }
    GameScreen* getScreen() const { return m_screen.get(); }
    TestGameApp& getApp() { return m_app; }
    const std::string& getError() const { return m_error; }
    // Names of the manager's states in the order they became current, each
    // change once.
    const std::vector<std::string>& getStates() const { return m_states; }

private:
    // What is left to do on the board, for a report.
    std::string describeBoard() const;

    TestGameApp m_app;
    // The game's data and the manager's set-up for a game.
    LevelPlayFixture m_play;
    RefPtr<GameTheme> m_levelTheme;
    RefPtr<GameScreen> m_screen;
    RefPtr<GameMgr> m_mgr;
    std::string m_levelPath;
    std::string m_error;
    std::vector<std::string> m_states;
};

} // namespace testsupport
