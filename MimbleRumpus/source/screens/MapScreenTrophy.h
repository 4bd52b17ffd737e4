#pragma once

#include "screens/MapScreen.h"

// The trophy map: the level map with a medal pin on every level the player
// has reached, captions on hover, no status bar and no edit mode. It pages
// through the chapters on its own "mapPrevChapt" and "mapNextChapt" actions.
class MapScreenTrophy : public MapScreen {
public:
    explicit MapScreenTrophy(IScreenHost* host);
    ~MapScreenTrophy() override;

    void setup(int level, LevelManifest* manifest) override;
    void updateStatusBar(int level) override;
    virtual void refreshPins();
    virtual void onAction(const std::string& action);
    // The level map's hover slots, which its set-up connects to every pin:
    // the caption fades as there, and the status bar stays hidden.
    void onPinEnter(const engine::MouseEvent& event) override;
    void onPinExit(const engine::MouseEvent& event) override;

    // The trophy map has no editor: its keys are the layout's own (back,
    // the modes and the chapters), as on every other screen.
    void onKey(int code) override;

    bool isActionLinked() const { return m_actionLinked; }

private:
    bool m_actionLinked;
};
