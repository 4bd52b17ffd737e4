#include "BringUpApp.h"
#include "CreateApplication.h"
#include "Korvo/sdldriver/EngineImpl.h"

#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/LockInfo.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "support/ArchiveFixture.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace {

// The engine with the application it made in view.
class HeadlessEngine : public sdldriver::EngineImpl {
public:
    engine::Application* application() { return m_application.get(); }
};

TEST(BringUpApp, ConfigurationOfTheGame)
{
    std::unique_ptr<engine::Application> app(createApplication());
    engine::EngineConfig config;
    app->getConfig(config);
    EXPECT_EQ(config.title, "Wobbadoo!");
    EXPECT_EQ(config.reserved, 204);
    EXPECT_EQ(config.fps, 30);
    EXPECT_EQ(config.width, 640);
    EXPECT_EQ(config.height, 480);
    EXPECT_FALSE(config.fullscreen);
    EXPECT_FALSE(config.windowedOnly);
}

TEST(BringUpApp, OpensTheDisplayMountsTheArchiveAndDraws)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "bringup-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    std::ofstream(dir / "Wobbadoo.rzq", std::ios::binary) << testsupport::buildArchive({{"fonts/main.xml", "<font/>"}});
    std::filesystem::current_path(dir);

    {
        HeadlessEngine engine;
        engine.setApplicationFactory(createApplication);
        engine.createApplication();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine.application()->init(&engine);

        ASSERT_NE(engine.getDisplay(), nullptr);
        EXPECT_EQ(engine.getDisplay()->getWidth(), 640);
        EXPECT_EQ(engine.getDisplay()->getHeight(), 480);
        EXPECT_TRUE(engine.exists("fonts/main.xml"));
        // Resources come from the archive only.
        EXPECT_FALSE(engine.exists("Wobbadoo.rzq"));

        engine.resetFrameTimer();
        setenv("WOBBADOO_DEBUG", "1", 1);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i)
            engine.tick();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "3 frames drawn.\n");
        unsetenv("WOBBADOO_DEBUG");
        EXPECT_EQ(static_cast<BringUpApp*>(engine.application())->getFramesDrawn(), 3);

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        EXPECT_TRUE(engine.handleEvent(quit));
        EXPECT_EQ(engine.application(), nullptr);
        EXPECT_EQ(engine.getDisplay()->getWidth(), 0);
    }
    SDL_Quit();
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

TEST(BringUpApp, SaysOnceThatItsArchiveIsMissingOrBroken)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "bringup-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    std::filesystem::current_path(dir);

    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "not an archive" : "missing");
        if (present)
            std::ofstream(dir / "Wobbadoo.rzq", std::ios::binary) << "not an archive";
        HeadlessEngine engine;
        engine.setApplicationFactory(createApplication);
        engine.createApplication();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        testing::internal::CaptureStderr();
        engine.application()->init(&engine);
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string message = "Unable to open the game's data Wobbadoo.rzq beside the executable\n";
        const std::size_t first = errors.find(message);
        EXPECT_NE(first, std::string::npos) << errors;
        EXPECT_EQ(errors.find(message, first + 1), std::string::npos) << errors;
        engine.shutdownApplication();
    }
    SDL_Quit();
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

// Counts the display's pixels inside the rectangle whose colour is within
// a small distance of the given one.
int countPixels(sdldriver::AbstractDisplay* display, const engine::Rect<int>& area, int r, int g, int b)
{
    sdldriver::LockInfo* lock = display->Lock();
    if (!lock || !lock->pixels)
        return -1;
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const sdldriver::Pixel& p = lock->pixels[y * lock->pitch + x];
            if (std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2)
                ++count;
        }
    }
    display->Unlock();
    return count;
}

TEST(BringUpApp, ShowsTheBringUpLayoutFromTheGamesArchive)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "bringup-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    std::filesystem::copy_file(WOBBADOO_ARCHIVE, dir / "Wobbadoo.rzq");
    std::filesystem::current_path(dir);

    {
        HeadlessEngine engine;
        engine.setApplicationFactory(createApplication);
        engine.createApplication();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine.application()->init(&engine);
        auto* app = static_cast<BringUpApp*>(engine.application());
        ASSERT_NE(app->getScreen(), nullptr);
        auto* title = dynamic_cast<TextItem*>(app->getScreen()->findItem("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "Wobbadoo!");

        // Frames of a tenth of a second, past the screen's fade-in.
        engine::UpdateContext context;
        context.dt = 0.1f;
        for (int i = 0; i < 10; ++i) {
            engine.m_updateSignal.emit(&context);
            engine.draw();
        }
        EXPECT_EQ(app->getScreenMgr()->getCurrentScreen(), app->getScreen());
        EXPECT_EQ(app->getScreen()->getTransState(), SCREEN_SHOWN);
        // The title's glyphs in its colour (white times 1, 0.8, 0.2) around
        // its centre, none elsewhere at its height.
        const int titleInk = countPixels(engine.getDisplay(), engine::Rect<int>(160, 80, 480, 140), 255, 204, 51);
        EXPECT_GT(titleInk, 500);
        EXPECT_EQ(countPixels(engine.getDisplay(), engine::Rect<int>(0, 80, 150, 140), 255, 204, 51), 0);
        // The tagline in plain white below it.
        EXPECT_GT(countPixels(engine.getDisplay(), engine::Rect<int>(100, 165, 540, 195), 255, 255, 255), 100);

        // A click on "Leave" travels the action road to a quit request.
        SDL_Event pending;
        EXPECT_EQ(SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_QUITMASK), 0);
        const engine::Vector2<int> leave(320, 368);
        engine.m_mouseMoveSignal.emit(leave);
        engine.m_leftDownSignal.emit(leave);
        engine.m_leftUpSignal.emit(leave);
        EXPECT_EQ(SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_QUITMASK), 1);

        engine.shutdownApplication();
    }
    SDL_Quit();
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

TEST(Wobbadoo, RunsFramesAndEndsCleanlyOnSigterm)
{
    const testsupport::ChildRun run = testsupport::runUntilOutput(
        WOBBADOO_PATH, {"--software"}, {"SDL_VIDEODRIVER=dummy", "WOBBADOO_DEBUG=1"}, "3 frames drawn.", true,
        std::chrono::seconds(60));
    EXPECT_TRUE(run.sawText) << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
}

TEST(Wobbadoo, StartsWithOpenGLByDefault)
{
    // The dummy video driver has no OpenGL, so only the OpenGL engine fails
    // to open its window here, and says so.
    const testsupport::ChildRun run = testsupport::runUntilOutput(
        WOBBADOO_PATH, {}, {"SDL_VIDEODRIVER=dummy"}, "EXCEPTION: Unable to open the display.", false,
        std::chrono::seconds(60));
    EXPECT_TRUE(run.sawText) << run.output;
    EXPECT_NE(run.output.find("no OpenGL video mode 640x480"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("try --software"), std::string::npos) << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
}

TEST(Wobbadoo, HelpListsTheOptionsAndUnknownOnesAreReported)
{
    const testsupport::ChildRun help = testsupport::runUntilOutput(
        WOBBADOO_PATH, {"--software", "--help"}, {"SDL_VIDEODRIVER=dummy"}, "--help", false, std::chrono::seconds(60));
    ASSERT_TRUE(help.exited) << help.output;
    EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0) << help.output;
    for (const char* text : {"Usage: ", "--software", "--opengl"})
        EXPECT_NE(help.output.find(text), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("frames drawn"), std::string::npos) << "the game must not start";

    // A misspelt option is named, and the game still starts.
    const testsupport::ChildRun typo = testsupport::runUntilOutput(WOBBADOO_PATH, {"--sofware", "--software"},
        {"SDL_VIDEODRIVER=dummy", "WOBBADOO_DEBUG=1"}, "3 frames drawn.", true, std::chrono::seconds(60));
    EXPECT_TRUE(typo.sawText) << typo.output;
    EXPECT_NE(typo.output.find("Ignoring unknown option: --sofware (see --help)\n"), std::string::npos) << typo.output;
    EXPECT_EQ(typo.output.find("unknown option: --software"), std::string::npos) << typo.output;
}

TEST(Wobbadoo, WithoutADisplayItRefusesToDrawTextArt)
{
    // No X display and no driver asked for: SDL would fall back to a text-mode
    // driver when it has one.
    const testsupport::ChildRun run = testsupport::runUntilOutput(WOBBADOO_PATH, {"--software"},
        {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "TERM=xterm"}, "no window", false, std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_EQ(run.output.find("frames drawn"), std::string::npos) << run.output;
}

} // namespace
