#pragma once

#include "shell/MimbleRumpusAppState.h"

#include <string>

// The start-up loader: while the splash screen shows, it has the application
// make its screens, themes and manifests one part a frame (the load bar
// widening after each), and then hands over to the main menu.
class SplashState : public MimbleRumpusAppState {
public:
    explicit SplashState(MimbleRumpusApp* app);

    void enter() override;
    void exit() override;
    void update(engine::UpdateContext* context) override;
    void onEvent(const std::string& event) override;

    float getCountdown() const { return m_countdown; }

private:
    float m_countdown;
};
