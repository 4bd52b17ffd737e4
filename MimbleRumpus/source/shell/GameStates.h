#pragma once

#include "progress/UserGameData.h"
#include "shell/MimbleRumpusAppState.h"
#include "view/GameMusicClip.h"

#include "Korvo/RefPtr.h"

#include <string>

class GenericScreen;

// A game from the menu to the level's end: the new-game state sets up the
// game manager and the starting point of the level manifest, the load-level
// state walks the manifest one entry a frame until a level is loaded, and
// the gameplay state runs that level and turns its events into popups, the
// next entry, the tally or the end of the game.
class NewGameState : public MimbleRumpusAppState {
public:
    NewGameState(MimbleRumpusApp* app, GameMode mode, bool restore);

    void enter() override;

private:
    GameMode m_mode;
    bool m_restore;
};

class LoadLevelState : public MimbleRumpusAppState {
public:
    explicit LoadLevelState(MimbleRumpusApp* app);

    void enter() override;
    void update(engine::UpdateContext* context) override;
    // Whether the walk from entry i reaches a level before anything the
    // player sees (a story, a help page) or a bonus level.
    bool isLevelNext(int index) const;

    bool isLevelLoaded() const { return m_levelLoaded; }
    float getTimer() const { return m_timer; }

private:
    // One manifest entry; false once the state has been left.
    void processEntry(engine::UpdateContext* context);
    // A level before any theme entry is reported and drawn with the base
    // theme.
    void ensureLevelTheme(const std::string& levelPath);

    bool m_started;
    bool m_levelLoaded;
    float m_timer;
};

class GameplayState : public MimbleRumpusAppState {
public:
    explicit GameplayState(MimbleRumpusApp* app);

    bool isGameplay() override { return true; }
    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;
    void onLeftButtonDown(const engine::Vector2<int>& position) override;
    void onLeftButtonUp(const engine::Vector2<int>& position) override;
    void onRightButtonDown(const engine::Vector2<int>& position) override;

    bool isStarted() const { return m_started; }
    // Plays the level's music from its beginning: a continue after the game
    // over brings it back, as that notice stopped it.
    void playLevelMusic();
    GameMusicClip* getLevelClip() const { return m_levelClip.get(); }

private:
    void popup(GenericScreen* screen);

    bool m_started;
    // The level's music, chosen when the level starts.
    RefPtr<GameMusicClip> m_levelClip;
};
