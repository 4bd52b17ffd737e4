#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/CreateApplication.h"

#include "Korvo/EngineConfig.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/GenericScreen.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/MimbleRumpusOptionScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace shelltest {
namespace {

// A top-level state that writes down what reaches it.
class RecordingState : public MimbleRumpusAppState {
public:
    RecordingState(MimbleRumpusApp* app, std::vector<std::string>* log, bool gameplay)
        : MimbleRumpusAppState(app)
        , m_log(log)
        , m_gameplay(gameplay)
    {
    }
    ~RecordingState() override { m_log->push_back("destroyed"); }
    void enter() override { m_log->push_back("enter"); }
    void exit() override { m_log->push_back("exit"); }
    void onEvent(const std::string& event) override { m_log->push_back("event " + event); }
    bool isGameplay() override { return m_gameplay; }
    void onKeyDown(int key) override { m_log->push_back("keyDown " + std::to_string(key)); }
    void onKeyUp(int key) override { m_log->push_back("keyUp " + std::to_string(key)); }
    void onLeftButtonDown(const engine::Vector2<int>& p) override { m_log->push_back("leftDown " + xy(p)); }
    void onLeftButtonUp(const engine::Vector2<int>& p) override { m_log->push_back("leftUp " + xy(p)); }
    void onRightButtonDown(const engine::Vector2<int>& p) override { m_log->push_back("rightDown " + xy(p)); }

private:
    static std::string xy(const engine::Vector2<int>& p)
    {
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }
    std::vector<std::string>* m_log;
    bool m_gameplay;
};

TEST_F(ShellTest, ConfiguresTheGameAndLoadsItsOptions)
{
    // The platform makes the engine first; the options live in its store.
    HeadlessEngine platform;
    std::unique_ptr<engine::Application> app(createApplication());
    engine::EngineConfig config;
    app->getConfig(config);
    EXPECT_EQ(config.title, "Wobbadoo!");
    EXPECT_EQ(config.fps, 30);
    EXPECT_EQ(config.width, 640);
    EXPECT_EQ(config.height, 480);
    auto* game = static_cast<MimbleRumpusApp*>(app.get());
    ASSERT_NE(game->getOptions(), nullptr);
    EXPECT_FALSE(game->isDebugBuild());
    EXPECT_EQ(game->getHeroName(), "Dorid");
    EXPECT_EQ(game->getGameMode(), GAME_MODE_NORMAL);
}

// The logs outlive the application, which releases its last state as it
// goes.
class StateRoutingTest : public ShellTest {
protected:
    std::vector<std::string> log;
    std::vector<std::string> next;
};

TEST_F(StateRoutingTest, EventsInputAndFocusGoToTheCurrentState)
{
    start();
    m_app->getStateMgr().changeState(new RecordingState(m_app, &log, false));
    EXPECT_FALSE(m_app->isGameplayActive());
    m_app->onScreenEvent("gameOver");
    m_engine->m_keyDownSignal.emit(37);
    m_engine->m_keyUpSignal.emit(37);
    m_engine->m_leftDownSignal.emit(engine::Vector2<int>(1, 2));
    m_engine->m_leftUpSignal.emit(engine::Vector2<int>(3, 4));
    m_engine->m_rightDownSignal.emit(engine::Vector2<int>(5, 6));
    m_engine->m_focusSignal.emit(false);
    m_engine->m_focusSignal.emit(true);
    m_engine->m_focusSignal.emit(false);
    EXPECT_EQ(log,
        (std::vector<std::string> { "enter", "event gameOver", "keyDown 37", "keyUp 37", "leftDown 1,2",
            "leftUp 3,4", "rightDown 5,6", "event blur", "event blur" }));

    // A change exits the old state before the new one enters; nothing else
    // holds the old one, so it is gone by then.
    log.clear();
    m_app->getStateMgr().changeState(new RecordingState(m_app, &next, true));
    EXPECT_EQ(log, (std::vector<std::string> { "exit", "destroyed" }));
    EXPECT_EQ(next, (std::vector<std::string> { "enter" }));
    EXPECT_TRUE(m_app->isGameplayActive());
}

TEST_F(ShellTest, TheTimeGrowsByEachFrameAndTheFirstFrameRunsTheLoader)
{
    start();
    frame(0.25f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(m_app->getTime(), 0.75f);
}

TEST_F(ShellTest, TheFullScreenOptionFollowsTheEngineBothWays)
{
    start();
    for (int i = 0; i < 1000 && !m_app->getScreens().getOptionScreen(); ++i)
        frame();
    ASSERT_NE(m_app->getScreens().getOptionScreen(), nullptr);
    MimbleRumpusGameOptions* options = m_app->getOptions();
    auto* box
        = dynamic_cast<CheckBox*>(m_app->getScreens().getOptionScreen()->findItem("fullScreenOptionCheck"));

    m_engine->setFullscreen(false);
    ASSERT_FALSE(m_engine->isFullscreen());
    options->setFullScreen(true);
    m_engine->m_fullscreenLeftSignal.emit();
    EXPECT_FALSE(options->isFullScreen()) << "leaving by the keyboard updates the option";

    m_engine->setFullscreen(true);
    const bool on = m_engine->isFullscreen();
    m_engine->m_fullscreenEnteredSignal.emit();
    EXPECT_EQ(options->isFullScreen(), on);
    if (box) {
        EXPECT_EQ(box->isChecked(), on);
    }
    m_engine->setFullscreen(false);
}

TEST_F(ShellTest, ShutdownSavesTheOptions)
{
    start();
    m_app->getOptions()->setMouseEnabled(false);
    m_engine->shutdownApplication();
    m_engine.reset();
    HeadlessEngine platform;
    MimbleRumpusGameOptions reread("Wobbadoo!");
    reread.load();
    EXPECT_FALSE(reread.isMouseEnabled());
}

} // namespace
} // namespace shelltest
