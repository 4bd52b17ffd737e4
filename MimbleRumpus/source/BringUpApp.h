#pragma once

#include "Korvo/Application.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"

#include <string>

class GenericScreen;
class ScreenMgr;

namespace engine {
class DrawContext;
class Scene;
} // namespace engine

// A stand-in for the game's application shell: it keeps the start-up
// contract the platform relies on (configuration, display opened in init,
// the data archive mounted), fills the frame and shows the bring-up screen
// layout from the archive through a scene and a screen manager, so the
// executable runs end to end until the real shell takes its place.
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
    void onAction(const std::string& action);

    int getFramesDrawn() const { return m_framesDrawn; }
    // Null when the layout could not be read.
    GenericScreen* getScreen() const { return m_screen.get(); }
    ScreenMgr* getScreenMgr() const { return m_screenMgr.get(); }

private:
    engine::Engine* m_engine = nullptr; // the platform's; outlives the application
    int m_framesDrawn = 0;
    RefPtr<engine::Scene> m_scene;
    RefPtr<ScreenMgr> m_screenMgr;
    RefPtr<GenericScreen> m_screen;
};
