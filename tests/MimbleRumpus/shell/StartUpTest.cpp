#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/MenuState.h"
#include "shell/SplashState.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/Scene.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "io/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace shelltest {
namespace {

// The width the load bar shows.
int barShown(MimbleRumpusApp* app)
{
    return app->getScreens().getLoadBar()->getSourceRect().right;
}

TEST_F(ShellTest, StartsWithTheSplashStateAndTheSplashScreenQueued)
{
    writeSplash(400);
    start();
    ASSERT_NE(currentStateAs<SplashState>(), nullptr);
    EXPECT_FLOAT_EQ(m_app->getTime(), 0.0f);
    ASSERT_NE(m_app->getScreens().getLoadBar(), nullptr);
    EXPECT_EQ(m_app->getScreens().getLoadBar()->getParent(),
        m_app->getScreens().getSplashScreen()->findItem("loadBar"));
    EXPECT_EQ(barShown(m_app), 0) << "the bar starts empty";
    EXPECT_EQ(m_app->getMenuBackground()->getParent(), static_cast<engine::Container*>(m_app->getScene()));
    EXPECT_EQ(m_app->getScreenMgr()->getParent(), static_cast<engine::Container*>(m_app->getScene()));
}

TEST_F(ShellTest, LoadingStartsOnThe31stFrameAndRunsOneStepPerIdleFrame)
{
    writeSplash(400);
    start();
    auto* splash = currentStateAs<SplashState>();
    ASSERT_NE(splash, nullptr);
    // Frames of 33 ms: the 1 s countdown is 0.01 after thirty of them.
    for (int i = 0; i < 30; ++i)
        frame(0.033f);
    EXPECT_EQ(m_app->getMenuTheme(), nullptr);
    EXPECT_NEAR(splash->getCountdown(), 0.01f, 1e-4f);
    EXPECT_FALSE(m_app->getScreenMgr()->isBusy()) << "the splash fade-in is long over";

    // Expected bar widths after each of the 26 steps, for a 400-pixel bar.
    const int widths[ShellScreens::kPartCount] = { 40, 60, 80, 90, 100, 120, 140, 0, 160, 160, 180, 200, 240,
        280, 300, 320, 340, 360, 380, 380, 400, 400, 400, 400, 400, 400 };
    testing::internal::CaptureStderr();
    for (int step = 0; step < ShellScreens::kPartCount; ++step) {
        frame(0.033f);
        ASSERT_NE(currentStateAs<SplashState>(), nullptr) << "step " << step + 1;
        EXPECT_EQ(barShown(m_app), widths[step]) << "step " << step + 1;
        switch (step + 1) {
        case 1:
            EXPECT_NE(m_app->getMenuTheme(), nullptr);
            EXPECT_EQ(m_app->getScreens().getMainMenu(), nullptr);
            EXPECT_FALSE(m_app->getMenuBackground()->isVisible());
            break;
        case 2:
            EXPECT_NE(m_app->getScreens().getMainMenu(), nullptr);
            break;
        case 6:
            ASSERT_NE(m_app->getStringTable(), nullptr);
            EXPECT_EQ(
                m_app->getString("welcomeNewUser"), "Welcome to Wobbadoo! The mimbles are waiting for you.");
            break;
        case 26:
            EXPECT_NE(m_app->getMusicPlayer(), nullptr);
            break;
        default:
            break;
        }
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("Unable to load the screen layout"), std::string::npos) << errors;
    frame(0.033f);
    EXPECT_NE(currentStateAs<MenuState>(), nullptr);
    EXPECT_FLOAT_EQ(m_app->getHeroSpeed(), 1.0f);
    // Every layout of the table read and no item of the shell's missing.
    EXPECT_EQ(m_app->getScreens().getMissingItems(), std::set<std::string>());
}

TEST_F(ShellTest, NoStepRunsWhileTheScreenManagerIsBusy)
{
    start();
    for (int i = 0; i < 100 && !m_app->getScreens().getMainMenu(); ++i)
        frame(0.033f);
    ASSERT_NE(m_app->getScreens().getMainMenu(), nullptr);
    ASSERT_EQ(m_app->getScreens().getContinuePrompt(), nullptr);
    // A swap to a screen with a 0.5 s fade keeps the manager busy.
    m_app->getScreenMgr()->queueScreen(m_app->getScreens().getMainMenu(), 0.0f);
    int frames = 0;
    while (m_app->getScreenMgr()->isBusy() && frames < 100) {
        EXPECT_EQ(m_app->getScreens().getContinuePrompt(), nullptr) << "frame " << frames;
        frame(0.033f);
        ++frames;
    }
    EXPECT_GT(frames, 10);
    // The frame whose screen update ended the swap found the manager idle.
    EXPECT_NE(m_app->getScreens().getContinuePrompt(), nullptr);
    EXPECT_EQ(m_app->getScreens().getPostOnlinePrompt(), nullptr) << "one step per frame";
    frame(0.033f);
    EXPECT_NE(m_app->getScreens().getPostOnlinePrompt(), nullptr);
}

TEST_F(ShellTest, TheMainMenuKeepsItsEditorEntry)
{
    start();
    addUser("Ann");
    ASSERT_TRUE(runToMenu());
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
    engine::Component* editGroup = m_app->getScreens().getMainMenu()->findItem("editGroup");
    ASSERT_NE(editGroup, nullptr);
    EXPECT_NE(editGroup->getParent(), nullptr);
    EXPECT_NE(m_app->getScreens().getMainMenu()->findItem("editBtn"), nullptr);
    // The editor is made on the first visit only.
    EXPECT_EQ(m_app->getShellEditor().getEditor(), nullptr);
    EXPECT_EQ(m_app->getShellEditor().getEditorScreen(), nullptr);
}

TEST_F(ShellTest, WithoutSplashFilesOrContentTheLoaderStillReachesTheMenu)
{
    // No splash files here: reported, and there is no bar.
    testing::internal::CaptureStderr();
    start();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("splash/splashScreen.xml"), std::string::npos) << errors;
    EXPECT_EQ(m_app->getScreens().getLoadBar(), nullptr);
    addUser("Ann");
    EXPECT_TRUE(runToMenu());
}

TEST_F(ShellTest, SaysOnceThatItsArchiveIsMissingOrBroken)
{
    for (bool present : { false, true }) {
        SCOPED_TRACE(present ? "not an archive" : "missing");
        std::filesystem::remove(m_dir / "Wobbadoo.rzq");
        if (present)
            std::ofstream(m_dir / "Wobbadoo.rzq", std::ios::binary) << "not an archive";
        testing::internal::CaptureStderr();
        start();
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string message = "Unable to open the game's data Wobbadoo.rzq beside the executable\n";
        const std::size_t first = errors.find(message);
        EXPECT_NE(first, std::string::npos) << errors;
        EXPECT_EQ(errors.find(message, first + 1), std::string::npos) << errors;
        // Nothing to show, but the loader still gets to the menu.
        addUser(present ? "Bo" : "Ann");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(runToMenu());
        testing::internal::GetCapturedStderr();
        m_engine->shutdownApplication();
        m_engine.reset();
    }
}

} // namespace
} // namespace shelltest
