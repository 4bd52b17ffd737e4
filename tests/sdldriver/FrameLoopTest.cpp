#include "Korvo/Application.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Exception.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/SDLDisplay.h"
#include "Korvo/sdldriver/ScreensaverHook.h"
#include "Korvo/sdldriver/Start.h"

#include "FakePort.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using sdldriver::EngineImpl;

namespace {

// What the scripted application and the loop's observers record.
struct Record {
    std::vector<std::string> events;
    std::vector<int64_t> tickTimes;
    std::vector<float> steps;
    std::vector<int64_t> moveTimes;
    int shutdowns = 0;
};

// An application whose configuration and start-up the test sets; it logs
// its life and whether the display was open at each step.
class ScriptedApp : public engine::Application {
public:
    ScriptedApp(Record& record, engine::EngineConfig config, std::function<void(engine::Engine*)> init)
        : m_record(record)
        , m_config(std::move(config))
        , m_init(std::move(init))
    {
    }
    ~ScriptedApp() override { m_record.events.push_back(std::string("deleted, display ") + displayState()); }

    void getConfig(engine::EngineConfig& config) override { config = m_config; }
    void init(engine::Engine* engine) override
    {
        m_record.events.push_back("init");
        if (m_init)
            m_init(engine);
    }
    void initEmbedded(engine::Engine*) override { }
    void embeddedHook() override { }
    void shutdown() override
    {
        ++m_record.shutdowns;
        m_record.events.push_back(std::string("shutdown, display ") + displayState());
    }

private:
    static const char* displayState()
    {
        EngineImpl* engine = EngineImpl::s_instance;
        if (!engine || !engine->getDisplay())
            return "none";
        return engine->getDisplay()->getWidth() > 0 ? "open" : "closed";
    }

    Record& m_record;
    engine::EngineConfig m_config;
    std::function<void(engine::Engine*)> m_init;
};

engine::EngineConfig validConfig()
{
    engine::EngineConfig config;
    config.title = "Wobbadoo!";
    config.fps = 30;
    config.width = 64;
    config.height = 48;
    return config;
}

// The factory is a plain function: it makes what the current test asks for.
std::function<engine::Application*()> s_makeApplication;
engine::Application* makeApplication()
{
    return s_makeApplication();
}

// Observes the engine's update and mouse signals against the fake clock.
class LoopObserver : public sigslot::HasSlots {
public:
    LoopObserver(Record& record, FakePort& port)
        : m_record(record)
        , m_port(port)
    {
    }

    std::function<void(size_t tick)> onTick;

    void onUpdate(engine::UpdateContext* context)
    {
        m_record.tickTimes.push_back(m_port.time);
        m_record.steps.push_back(context->dt);
        if (onTick)
            onTick(m_record.tickTimes.size());
    }
    void onDraw(engine::DrawContext* context)
    {
        context->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        context->fillRect(engine::Rect<int>(0, 0, 4, 4));
    }
    void onMove(const engine::Vector2<int>&) { m_record.moveTimes.push_back(m_port.time); }

private:
    Record& m_record;
    FakePort& m_port;
};

// A display that notes, when it closes, whether the engine's image cache
// was emptied first.
class CacheCheckingDisplay : public sdldriver::SDLDisplay {
public:
    CacheCheckingDisplay(engine::Engine* engine, Record& record)
        : SDLDisplay(engine)
        , m_record(record)
    {
    }
    void close() override
    {
        m_record.events.push_back(
            engine::Engine::getInstance()->findImage("cached") ? "close, cache full" : "close, cache empty");
        SDLDisplay::close();
    }

private:
    Record& m_record;
};

class LoopEngine : public EngineImpl {
public:
    LoopEngine(std::unique_ptr<sdldriver::SystemPort> port, Record& record)
        : EngineImpl(std::move(port))
        , m_record(record)
    {
    }
    sdldriver::AbstractDisplay* createDisplay() override { return new CacheCheckingDisplay(this, m_record); }

private:
    Record& m_record;
};

SDL_Event eventOfType(Uint8 type)
{
    SDL_Event e {};
    e.type = type;
    return e;
}

class FrameLoop : public ::testing::Test {
protected:
    FrameLoop()
        : m_port(new FakePort)
        , m_engine(std::unique_ptr<sdldriver::SystemPort>(m_port), m_record)
        , m_observer(m_record, *m_port)
    {
        m_port->time = 1000;
        m_engine.setApplicationFactory(makeApplication);
        s_makeApplication = [this] {
            return new ScriptedApp(m_record, validConfig(), [this](engine::Engine* e) {
                ASSERT_TRUE(e->openDisplay(false));
                e->registerImage(e->createSurface(2, 2), "cached");
                e->m_updateSignal.connect(&m_observer, &LoopObserver::onUpdate);
                e->m_drawSignal.connect(&m_observer, &LoopObserver::onDraw);
                e->m_mouseMoveSignal.connect(&m_observer, &LoopObserver::onMove);
            });
        };
    }
    ~FrameLoop() override
    {
        s_makeApplication = nullptr;
        SDL_Quit();
    }

    int run()
    {
        char name[] = "wobbadoo";
        char* argv[] = { name, nullptr };
        return m_engine.run(1, argv);
    }

    Record m_record;
    FakePort* m_port; // owned by the engine
    LoopEngine m_engine;
    LoopObserver m_observer;
};

TEST_F(FrameLoop, AStallGivesOneClampedTickAndNoBurst)
{
    m_observer.onTick = [this](size_t tick) {
        if (tick == 3)
            m_port->time += 1200;
        if (tick == 6)
            m_port->post(eventOfType(SDL_QUIT));
    };
    // Wakes the wait between two frames and is read at once.
    SDL_Event move = eventOfType(SDL_MOUSEMOTION);
    m_port->post(move, 1010);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(m_record.tickTimes, (std::vector<int64_t> { 1000, 1033, 1066, 2266, 2299, 2332 }));
    const std::vector<float> steps { 0.0f, 0.033f, 0.033f, 0.33f, 0.033f, 0.033f };
    ASSERT_EQ(m_record.steps.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_FLOAT_EQ(m_record.steps[i], steps[i]) << i;
    EXPECT_EQ(m_record.moveTimes, (std::vector<int64_t> { 1010 }));
    // One sleep to the next frame's time between frames, cut short by the
    // event and resumed for the rest; none after the stall, whose frame is
    // already due.
    EXPECT_EQ(m_port->waits, (std::vector<int64_t> { 33, 23, 33, 33, 33 }));

    // 1000 / 33 ms, as 6 of the 30 samples: the rest are still 0.
    EXPECT_NEAR(m_engine.getFrameRate(), 1000.0f / ((33.0f * 4 + 1200.0f) / 30.0f), 0.01f);
}

TEST_F(FrameLoop, WindowCloseShutsDownOnceInOrder)
{
    m_observer.onTick = [this](size_t tick) {
        if (tick == 2)
            m_port->post(eventOfType(SDL_QUIT));
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(m_record.shutdowns, 1);
    EXPECT_EQ(m_record.events,
        (std::vector<std::string> {
            "init", "shutdown, display open", "close, cache empty", "deleted, display closed" }));
    EXPECT_EQ(m_record.tickTimes.size(), 2u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(FrameLoop, LeftCmdQShutsDownOnceAndItsQuitEventIsNeverRead)
{
    m_port->keysDown = { SDLK_LMETA };
    SDL_Event q = eventOfType(SDL_KEYDOWN);
    q.key.keysym.sym = SDLK_q;
    q.key.keysym.unicode = 'q';
    m_port->post(q, 1050);
    SDL_Event later = eventOfType(SDL_MOUSEMOTION);
    m_port->post(later, 1050);

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(m_record.shutdowns, 1);
    EXPECT_EQ(m_record.events,
        (std::vector<std::string> {
            "init", "shutdown, display open", "close, cache empty", "deleted, display closed" }));
    // The quit request posted one quit event; it and the later event are
    // still queued.
    ASSERT_EQ(m_port->pushed.size(), 1u);
    EXPECT_EQ(m_port->pushed[0].type, SDL_QUIT);
    ASSERT_EQ(m_port->queue.size(), 2u);
    EXPECT_EQ(m_port->queue.back().event.type, SDL_QUIT);
    EXPECT_TRUE(m_record.moveTimes.empty());
}

TEST_F(FrameLoop, TerminationSignalEndsTheLoopLikeWindowClose)
{
    sdldriver::installTerminationHandler();
    m_observer.onTick = [](size_t tick) {
        if (tick == 2)
            std::raise(SIGTERM);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(m_record.shutdowns, 1);
    EXPECT_EQ(m_record.tickTimes.size(), 2u);
    EXPECT_EQ(EngineImpl::s_terminateRequested, 0);
}

TEST_F(FrameLoop, VideoThatCannotStartIsReported)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    const int status = run();
    const std::string errors = testing::internal::GetCapturedStderr();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_NE(status, 0);
    EXPECT_NE(errors.find("Unable to start SDL video"), std::string::npos) << errors;
    // The application never started: deleted without a shutdown.
    EXPECT_EQ(m_record.events, (std::vector<std::string> { "deleted, display none" }));
}

TEST(Renderer, TheLastChoiceWinsInAnyCase)
{
    using sdldriver::Renderer;
    const struct {
        std::vector<std::string> args;
        Renderer renderer;
    } cases[] = {
        { {}, Renderer::OpenGL },
        { { "--software" }, Renderer::Software },
        { { "--opengl" }, Renderer::OpenGL },
        { { "--software", "-x", "--opengl" }, Renderer::OpenGL },
        { { "--OPENGL", "--SOFTWARE" }, Renderer::Software },
        { { "--Software", "level3" }, Renderer::Software },
        { { "software", "-software", "--soft" }, Renderer::OpenGL },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--software"); // argv[0] is not an option
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(sdldriver::chooseRenderer(int(args.size()), argv.data()), c.renderer)
            << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, UnknownOptionsAreReportedAndHelpEndsAtOnce)
{
    auto check = [](std::vector<std::string> args, std::string& out, std::string& err) {
        args.insert(args.begin(), "wobbadoo");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = sdldriver::checkCommandLine(int(args.size()), argv.data());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    };
    std::string out, err;
    EXPECT_EQ(check({ "--SOFTWARE", "--opengl" }, out, err), -1);
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(check({ "--sofware", "level3", "--software" }, out, err), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err,
        "Ignoring unknown option: --sofware (see --help)\nIgnoring unknown option: level3 (see --help)\n");
    for (const char* help : { "--help", "-h", "--HELP" }) {
        EXPECT_EQ(check({ "--bogus", help }, out, err), 0) << help;
        EXPECT_EQ(out.rfind("Usage: wobbadoo [--software | --opengl]\n", 0), 0u) << out;
        EXPECT_EQ(err, "") << "help is not an error";
    }
}

TEST(TextModeDriver, RefusedUnlessAskedFor)
{
    EXPECT_TRUE(sdldriver::isUnrequestedTextDriver("caca", nullptr));
    EXPECT_TRUE(sdldriver::isUnrequestedTextDriver("aalib", nullptr));
    EXPECT_TRUE(sdldriver::isUnrequestedTextDriver("caca", "x11"));
    EXPECT_FALSE(sdldriver::isUnrequestedTextDriver("caca", "CACA"));
    EXPECT_FALSE(sdldriver::isUnrequestedTextDriver("aalib", "aalib"));
    for (const char* driver : { "x11", "dummy", "fbcon", "" })
        EXPECT_FALSE(sdldriver::isUnrequestedTextDriver(driver, nullptr)) << driver;
}

// Runs the start function with the given application; the working
// directory is put back afterwards.
class StartFunction : public ::testing::Test {
protected:
    StartFunction()
        : m_cwd(std::filesystem::current_path())
    {
    }
    ~StartFunction() override
    {
        // An escaped exception leaves the engine to the process's end.
        delete EngineImpl::s_instance;
        s_makeApplication = nullptr;
        std::filesystem::current_path(m_cwd);
        SDL_Quit();
    }

    int start(std::string& errors)
    {
        char name[] = "wobbadoo";
        char software[] = "--software";
        char* argv[] = { name, software, nullptr };
        testing::internal::CaptureStderr();
        const int status = sdldriver::sdlMain(2, argv, makeApplication);
        errors = testing::internal::GetCapturedStderr();
        return status;
    }

    Record m_record;
    std::filesystem::path m_cwd;
};

TEST_F(StartFunction, InvalidConfiguration)
{
    for (int fps : { 0, 30 }) {
        engine::EngineConfig config = validConfig();
        config.fps = fps;
        if (fps)
            config.title.clear();
        s_makeApplication = [&] { return new ScriptedApp(m_record, config, nullptr); };
        std::string errors;
        EXPECT_EQ(start(errors), 1);
        EXPECT_EQ(errors, "EXCEPTION: Invalid configuration.\n");
        delete EngineImpl::s_instance;
    }
    EXPECT_TRUE(m_record.events.size() == 2 && m_record.shutdowns == 0);
}

TEST_F(StartFunction, AnEscapedExceptionGivesStatusOneAfterSDLHasStopped)
{
    s_makeApplication = [this] {
        return new ScriptedApp(m_record, validConfig(), [](engine::Engine* e) {
            e->openDisplay(false);
            throw engine::Exception("no level");
        });
    };
    std::string errors;
    EXPECT_EQ(start(errors), 1);
    EXPECT_EQ(errors, "EXCEPTION: no level\n");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    // The engine stays registered; the process is about to end.
    EXPECT_NE(EngineImpl::s_instance, nullptr);
    EXPECT_EQ(getenv("SDL_SINGLEDISPLAY"), std::string("1"));
    // The working directory became the test program's folder.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(self).parent_path());
}

TEST(ScreensaverHook, StartsOnlyAnExecutableScriptWithoutAShell)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "screensaver-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    const std::filesystem::path script = dir / "install_screensaver.sh";
    const std::filesystem::path marker = dir / "ran";

    EXPECT_EQ(sdldriver::startScreensaverInstaller(dir.string()), -1);
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nread -r line < /proc/$$/stat\necho \"$line\" > '" << marker.string() << "'\n";
    }
    chmod(script.c_str(), 0644);
    EXPECT_EQ(sdldriver::startScreensaverInstaller(dir.string()), -1);
    // Only absolute folders: a relative one would depend on the working directory.
    chmod(script.c_str(), 0755);
    EXPECT_EQ(sdldriver::startScreensaverInstaller("relative"), -1);

    const pid_t pid = sdldriver::startScreensaverInstaller(dir.string());
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // /proc/<pid>/stat: pid (name) state ppid pgrp session ...; the script
    // ran as the spawned process itself, in a session of its own.
    std::ifstream in(marker);
    std::string pidText, name, state, ppid, pgrp, session;
    in >> pidText >> name >> state >> ppid >> pgrp >> session;
    EXPECT_EQ(pidText, std::to_string(pid));
    EXPECT_EQ(session, std::to_string(pid));
    std::filesystem::remove_all(dir);
}

} // namespace
