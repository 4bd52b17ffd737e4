#pragma once

#include "progress/UserGameData.h"
#include "shell/MimbleRumpusAppState.h"

// The level editor inside the state machine: the editor state shows the
// editor's screen and answers its leave and try commands (and key C, the map
// converter); the try-level state plays the level under edit, from the file
// it was saved to, through a fresh game manager and the ordinary gameplay
// state.
class EditorState : public MimbleRumpusAppState {
public:
    explicit EditorState(MimbleRumpusApp* app);

    void enter() override;
    // The editor hears the arrow keys only while this state is current.
    void exit() override;
    void onEvent(const std::string& event) override;
    void onKeyDown(int key) override;
};

class EditorTryLevelState : public MimbleRumpusAppState {
public:
    EditorTryLevelState(MimbleRumpusApp* app, GameMode mode);

    void enter() override;
    void update(engine::UpdateContext* context) override;

    GameMode getMode() const { return m_mode; }

private:
    GameMode m_mode;
};
