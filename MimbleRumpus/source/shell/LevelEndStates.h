#pragma once

#include "Korvo/sigslot.h"
#include "shell/MimbleRumpusAppState.h"

#include <string>

class GenericScreen;
class TallyScreen;

// The states between levels: the tally of a cleared level with its unlock
// notices, the retro mode's final tally, and the help pages and stories the
// level manifest places between levels. Each goes on with the manifest walk
// when it is done.
class LevelEndState : public MimbleRumpusAppState, public sigslot::HasSlots {
public:
    explicit LevelEndState(MimbleRumpusApp* app);

    void enter() override;
    void onEvent(const std::string& event) override;
    void showHeroUnlock();

    TallyScreen* getTallyScreen() const { return m_tally; }
    bool isUnlockShown() const { return m_unlockShown; }

private:
    void popup(GenericScreen* screen);
    // The next entry, or the end of the game after the last level.
    void finishLevel();

    TallyScreen* m_tally; // one of the application's tallies
    bool m_unlockShown;
};

class RetroEndState : public MimbleRumpusAppState {
public:
    explicit RetroEndState(MimbleRumpusApp* app);

    void enter() override;
    void exit() override;
    void onEvent(const std::string& event) override;
};

class HelpScreenState : public MimbleRumpusAppState {
public:
    explicit HelpScreenState(MimbleRumpusApp* app);

    void enter() override;
    void onEvent(const std::string& event) override;

private:
    // What the page's "no more tips" box is to show; "tipsToggle" comes from
    // a click, which has flipped the box, or from a key, which has not.
    bool m_tipsOff;
};

class StoryScreenState : public MimbleRumpusAppState {
public:
    explicit StoryScreenState(MimbleRumpusApp* app);

    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;

    bool isStarted() const { return m_started; }

private:
    bool m_started;
};
