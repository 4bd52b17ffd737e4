#include "BringUpApp.h"

#include "CreateApplication.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Scene.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"

namespace {

const char* const kArchive = "Wobbadoo.rzq";
const char* const kLayout = "res/screenLayouts/bringUp.xml";
const float kFadeTime = 0.5f;
// Frames after which start-up is reported on the debug output.
const int kFramesToReport = 3;

} // namespace

engine::Application* createApplication()
{
    return new BringUpApp;
}

BringUpApp::BringUpApp() = default;

BringUpApp::~BringUpApp() = default;

void BringUpApp::getConfig(engine::EngineConfig& config)
{
    config.title = "Wobbadoo!";
    config.reserved = 204;
    config.fps = 30;
    config.width = 640;
    config.height = 480;
    config.fullscreen = false;
}

void BringUpApp::init(engine::Engine* engine)
{
    m_engine = engine;
    // The platform draws into the display as soon as this returns.
    if (!engine->openDisplay(false))
        throw engine::Exception("Unable to open the display.");

    engine->setUsePlainFiles(false);
    // Said once here: without it every later load fails on its own.
    if (!engine->existsOnDisk(kArchive) || !engine->addArchive(kArchive))
        engine->errorPrintf("Unable to open the game's data %s beside the executable\n", kArchive);

    // Connected before the scene, so the background is drawn under it.
    engine->m_drawSignal.connect(this, &BringUpApp::onDraw);

    m_scene = new engine::Scene;
    m_screenMgr = new ScreenMgr;
    m_scene->addChild(m_screenMgr);
    RefPtr<GenericScreen> screen = new GenericScreen;
    RefPtr<FadeTransition> fade = new FadeTransition(kFadeTime);
    screen->setTransitions(fade, fade);
    if (screen->load(kLayout)) {
        screen->m_actionSignal.connect(this, &BringUpApp::onAction);
        m_screen = screen;
        m_screenMgr->queueScreen(m_screen, 0.0f);
    } else {
        engine->errorPrintf("Unable to load the screen layout %s\n", kLayout);
    }
    m_scene->enableInput();
}

void BringUpApp::initEmbedded(engine::Engine*)
{
    throw engine::Exception("The game does not run embedded.");
}

void BringUpApp::shutdown()
{
    if (m_engine)
        m_engine->m_drawSignal.disconnect(this);
    if (m_scene) {
        m_scene->disableInput();
        m_scene->removeAllChildren();
    }
    m_screen = nullptr;
    m_screenMgr = nullptr;
    m_scene = nullptr;
}

void BringUpApp::onAction(const std::string& action)
{
    if (action == "quit")
        m_engine->quit(0);
    else
        m_engine->debugPrintf("Action: %s\n", action.c_str());
}

void BringUpApp::onDraw(engine::DrawContext* context)
{
    const int width = m_engine->getWidth();
    const int height = m_engine->getHeight();
    context->setColor(0.1f, 0.1f, 0.3f, 1.0f);
    context->fillRect(engine::Rect<int>(0, 0, width, height));
    // A bar that crosses the foot of the screen once a second shows the loop
    // is alive.
    const int x = (m_framesDrawn % 30) * (width - 40) / 29;
    context->setColor(0.9f, 0.7f, 0.1f, 1.0f);
    context->fillRect(engine::Rect<int>(x, height - 60, x + 40, height - 50));

    if (++m_framesDrawn == kFramesToReport)
        m_engine->debugPrintf("%d frames drawn.\n", m_framesDrawn);
}
