#pragma once

#include "KorvoShared/GenericOptionScreen.h"

#include <string>

class GenericApplication;
class MimbleRumpusGameOptions;
class StringTable;

// The options screen: the framework's sound, music and full-screen boxes
// plus "mouseEnabledCheck", "tipsEnabledCheck" and "helperArrowsCheck" for
// the game's switches, and the version label "revNumber". Every item may be
// missing from the layout.
class MimbleRumpusOptionScreen : public GenericOptionScreen {
public:
    MimbleRumpusOptionScreen();
    ~MimbleRumpusOptionScreen() override;

    // Shows the options' state; the label takes the text "versionFormat" of
    // the strings, filled with the engine's version. None of the three is
    // owned: the application keeps them.
    void setup(GenericApplication* app, MimbleRumpusGameOptions* options, const StringTable* strings);
    // "toggleMouse", "toggleTips" and "toggleHelperArrows" flip their option,
    // show it in the box and save at once, whether a click or a mapped key
    // sent them; anything else goes to the framework's screen.
    void handleAction(const std::string& action) override;

private:
    MimbleRumpusGameOptions* m_gameOptions;
    GenericApplication* m_app;
};
