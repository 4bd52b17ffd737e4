#pragma once

#include "Korvo/Application.h"
#include "Korvo/sigslot.h"

namespace engine {
class DrawContext;
}

// A stand-in for the game's application shell: it keeps the start-up
// contract the platform relies on (configuration, display opened in init,
// the data archive mounted) and draws a plain frame, so the executable runs
// end to end until the real shell takes its place.
class BringUpApp : public engine::Application, public sigslot::HasSlots {
public:
    BringUpApp();
    ~BringUpApp() override;

    void getConfig(engine::EngineConfig& config) override;
    void init(engine::Engine* engine) override;
    void initEmbedded(engine::Engine* engine) override;
    void embeddedHook() override {}
    void shutdown() override;

    void onDraw(engine::DrawContext* context);

    int getFramesDrawn() const { return m_framesDrawn; }

private:
    engine::Engine* m_engine = nullptr; // the platform's; outlives the application
    int m_framesDrawn = 0;
};
