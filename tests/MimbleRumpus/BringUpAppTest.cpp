#include "BringUpApp.h"
#include "CreateApplication.h"
#include "Korvo/sdldriver/EngineImpl.h"

#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/LockInfo.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "support/ArchiveFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

// Reads the child's standard error until the text appears, the pipe ends or
// the deadline passes.
bool waitForOutput(int fd, const std::string& text, std::string& output, std::chrono::steady_clock::time_point deadline)
{
    while (output.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// Waits for the child within the deadline; false when it is still running.
bool waitForExit(pid_t pid, int& status, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        poll(nullptr, 0, 10);
    }
}

TEST(Wobbadoo, RunsFramesAndEndsCleanlyOnSigterm)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("WOBBADOO_DEBUG=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("WOBBADOO_DEBUG=1");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string path = WOBBADOO_PATH;
    std::string software = "--software";
    char* argv[] = {path.data(), software.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    ASSERT_EQ(spawned, 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string output;
    const bool ran = waitForOutput(pipeFds[0], "3 frames drawn.", output, deadline);
    kill(pid, SIGTERM);
    int status = 0;
    const bool exited = waitForExit(pid, status, deadline);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Whatever else it wrote (sanitizer reports included).
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);

    EXPECT_TRUE(ran) << output;
    ASSERT_TRUE(exited) << output;
    EXPECT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

} // namespace
