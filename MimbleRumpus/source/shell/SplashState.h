#pragma once

#include "shell/MimbleRumpusApp.h"

// The start-up loader: while the splash screen shows, it makes the shell's
// screens, themes and manifests one per frame, widening the load bar after
// each, and then hands over to the main menu.
class MimbleRumpusApp::SplashState : public MimbleRumpusApp::MimbleRumpusAppState {
public:
    explicit SplashState(MimbleRumpusApp* app);

    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;

    // The number of loading steps.
    static const int STEP_COUNT = 26;
    float getCountdown() const { return m_countdown; }

private:
    // Runs the first step whose member is still missing; false when every
    // member exists.
    bool runNextStep();
    void setLoadBar(float fraction);

    float m_countdown;
};
