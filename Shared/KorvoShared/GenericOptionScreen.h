#pragma once

#include "KorvoShared/GenericScreen.h"

#include <string>

class GenericApplication;
class GenericGameOptions;

// The option screen: check boxes "soundOptionCheck", "musicOptionCheck" and
// "fullScreenOptionCheck" and the text "VersionText", each optional. A
// toggle is written into the options, applied at once and saved. A game's
// option screen overrides handleAction and calls this one for the toggles.
class GenericOptionScreen : public GenericScreen {
public:
    GenericOptionScreen();
    ~GenericOptionScreen() override;

    // Shows the current state; the layout must be loaded before. The
    // screen's actions reach handleAction from then on; calling init again
    // only refreshes the boxes. Neither object is owned: the application
    // keeps both.
    virtual void init(GenericApplication* app, GenericGameOptions* options);
    // "toggleSound", "toggleMusic" and "toggleFullScreen" flip their option
    // and show it in the box, from a click or a mapped key alike; anything
    // else is left alone.
    virtual void handleAction(const std::string& action);

private:
    // Not held: the application owns both and outlives its screens.
    GenericGameOptions* m_options;
    GenericApplication* m_app;
    bool m_actionsConnected;
};
