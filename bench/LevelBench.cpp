// A shipped level as it is played: the busiest one (the ruins' last level:
// the hero, a tail of freed mimbles, four zoogs, particles and the HUD), run
// through the engine's own frame loop (EngineImpl::run: wait, tick, events)
// with the scripted player at the keys, restarting the level whenever it is
// won or lost.
//
// Each run prints the frames counted, the CPU time of the whole process per
// frame (every thread: Mesa's llvmpipe draws on threads of its own) and the
// wall time of one update-draw-present pass; in a window also the requests
// the process sent the X server a frame (each copy of a part of the picture
// is one, with its image). Two clocks:
//   flat out: the loop's clock is virtual and jumps to each frame's due time,
//             so frames follow each other at once; CPU per frame is the cost
//             of a frame and of the loop around it;
//   paced:    the real clock at 30 frames a second, as a player sees it; CPU
//             per frame then also holds what the loop spends between frames.
// Targets: a memory display (SDL's dummy driver) and a window (X11: run under
// xvfb-run); OpenGL needs the window. Without an X display the window runs
// are reported as skipped.
//
// The idle main menu: the real application started in a fresh folder (its
// own settings, one user), brought to its main menu and left there with the
// pointer at rest; CPU per frame and the share of a core it keeps busy.
//
// Sound plays as for a player: the OpenAL sound system, on its null device
// (ALSOFT_DRIVERS=null) so that a machine without audio measures the same;
// an ALSOFT_DRIVERS already set is kept ("none": no sound, for its share).
//
// Every run is made twice: drawing only what changed, and the old whole
// redraw of every frame for the ratio on this machine.
//
// The floor: the paced frame loop of an application that updates and draws
// nothing, with the sound device open and without. Every paced figure
// stands on it; where waking up costs much (a virtual machine), it is most
// of the idle menu's share and a large part of a level's frame.
//
// Options: --frames=N (flat-out frames, default 600), --paced=N (paced
// frames, default 150; 0 skips the paced runs), --only=TEXT or
// --filter=TEXT (runs whose name holds TEXT), --no-whole (no whole-redraw
// runs: a profile of the damage path alone); --reps and --time, which
// scripts/bench may pass to every benchmark, are ignored.

#include "Korvo/Application.h"
#include "Korvo/DrawContext.h"
#include "Korvo/EngineConfig.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "Korvo/sdldriver/SystemPort.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "level/GameMgr.h"
#include "objects/hero/HeroMimble.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "shell/CreateApplication.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"
#include "support/ScriptedGame.h"
#include "support/ScriptedPlayer.h"
#include "view/GameScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char* const kLevel = "res/levels/ruins/level10.xml";
const char* const kTheme = "res/levels/ruinsTheme.xml";

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The serial numbers of the next requests on SDL's connections to the X
// server (events and window on one, drawing and GLX on the other), summed:
// the difference between two readings is the requests sent in between. 0
// without an X11 window.
uint64_t nextXRequest()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return 0;
    uint64_t next = XNextRequest(info.info.x11.display);
    if (info.info.x11.gfxdisplay && info.info.x11.gfxdisplay != info.info.x11.display)
        next += XNextRequest(info.info.x11.gfxdisplay);
    return next;
}

// A clock that stands still until the loop waits, and then moves straight to
// the time it waits for: frames run back to back with a 33 ms step each.
class VirtualClockPort : public sdldriver::SystemPort {
public:
    int64_t now() override { return m_time; }
    void waitForEvents(int64_t milliseconds) override { m_time += std::max<int64_t>(milliseconds, 0); }

private:
    int64_t m_time = 0;
};

struct Run {
    std::string name;
    // The idle main menu of the real application instead of a level.
    bool menu = false;
    bool openGL = false;
    bool window = false;
    bool paced = false;
    int frames = 0;
    // The old way for the comparison: every frame drawn whole, the display
    // finding what changed.
    bool whole = false;
    // The frame loop alone: an application that neither updates nor draws
    // anything, with the sound device open or not.
    bool floor = false;
    bool silent = false;
};

// What one run measured.
struct Result {
    std::string error;
    int frames = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    std::vector<double> passes; // seconds per update-draw-present pass
    int restarts = 0;
    bool sound = false;
    size_t maxMonsters = 0;
    size_t maxTail = 0;
    // Drawing only what changed: frames drawn whole, the damaged share of
    // the screen and the operations a frame records, summed.
    int wholeFrames = 0;
    double damagedShare = 0;
    double operations = 0;
    // Requests sent to the X server over the counted frames; 0 without a
    // window.
    uint64_t xRequests = 0;
    // CPU of the scripted player's choices: in the figures, but no part of
    // the game a person plays.
    double playerSeconds = 0;
};

// The game as the application runs it, as far as a level needs: the game
// screen drawn on every frame and the scripted player steering before every
// update. Warm-up frames (the level's opening) are left out of the figures.
class LevelApp : public engine::Application, public sigslot::HasSlots {
public:
    static constexpr int kWarmUp = 30;

    LevelApp(const Run& run, Result& result)
        : m_run(run)
        , m_result(result)
    {
    }

    void getConfig(engine::EngineConfig& config) override
    {
        config.title = "Level benchmark";
        config.fps = 30;
        config.width = 640;
        config.height = 480;
    }

    void init(engine::Engine* engine) override
    {
        m_engine = engine;
        if (!engine->openDisplay(false)) {
            m_result.error = "the display does not open";
            engine->quit(0);
            return;
        }
        std::srand(1);
        // Before the themes load, so that their sounds load and play.
        simplesoundopenal::SimpleSoundOpenAL* sound = simplesoundopenal::SimpleSoundOpenAL::getInstance();
        engine->setSoundSystem(sound);
        m_result.sound = sound != nullptr;
        m_game = std::make_unique<testsupport::ScriptedGame>();
        if (!m_game->load(kLevel, kTheme)) {
            m_result.error = m_game->getError();
            engine->quit(0);
            return;
        }
        startLevel();
        engine->m_updateSignal.connect(this, &LevelApp::onUpdate);
        engine->m_drawSignal.connect(this, &LevelApp::onDraw);
    }
    void initEmbedded(engine::Engine*) override { }
    void embeddedHook() override { }
    void shutdown() override
    {
        if (m_engine) {
            m_engine->m_updateSignal.disconnect(this);
            m_engine->m_drawSignal.disconnect(this);
        }
        m_player.reset();
        m_game.reset();
        if (simplesoundopenal::SimpleSoundOpenAL::hasInstance()) {
            if (m_engine)
                m_engine->setSoundSystem(nullptr);
            simplesoundopenal::SimpleSoundOpenAL::destroyInstance();
        }
    }

    // Called by the engine when a pass has drawn and presented.
    void passEnded(const sdldriver::EngineImpl& engine)
    {
        if (!m_counting)
            return;
        m_result.passes.push_back(wallSeconds() - m_passStart);
        const sdldriver::FrameRecorder* frame = engine.getLastFrame();
        if (!frame)
            return;
        m_result.operations += static_cast<double>(frame->getOps().size());
        if (engine.wasLastFrameFull()) {
            ++m_result.wholeFrames;
            m_result.damagedShare += 1.0;
            return;
        }
        double area = 0;
        for (const engine::Rect<int>& r : engine.getLastDamage().getRects())
            area += static_cast<double>(r.getWidth()) * r.getHeight();
        m_result.damagedShare += area / (static_cast<double>(frame->getWidth()) * frame->getHeight());
    }

private:
    void startLevel()
    {
        m_player.reset();
        m_game->getApp().events.clear();
        m_game->start();
        m_player = std::make_unique<testsupport::ScriptedPlayer>(m_game->getMgr());
    }

    void onUpdate(engine::UpdateContext* context)
    {
        ++m_frame;
        if (m_frame == kWarmUp + 1) {
            m_counting = true;
            m_cpuStart = processCpuSeconds();
            m_wallStart = wallSeconds();
            m_requestStart = nextXRequest();
        }
        if (m_frame > kWarmUp + m_run.frames) {
            m_result.frames = m_frame - kWarmUp - 1;
            m_result.cpuSeconds = processCpuSeconds() - m_cpuStart;
            m_result.wallSeconds = wallSeconds() - m_wallStart;
            m_result.xRequests = nextXRequest() - m_requestStart;
            m_counting = false;
            m_engine->quit(0);
            return;
        }
        m_passStart = wallSeconds();

        const std::vector<std::string>& events = m_game->getApp().events;
        if (std::find(events.begin(), events.end(), "gameLevelClear") != events.end()
            || std::find(events.begin(), events.end(), "gameOver") != events.end()) {
            ++m_result.restarts;
            if (!m_game->load(kLevel, kTheme)) {
                m_result.error = m_game->getError();
                m_engine->quit(0);
                return;
            }
            startLevel();
        }
        const double thinking = threadCpuSeconds();
        m_player->think(context->dt);
        if (m_counting)
            m_result.playerSeconds += threadCpuSeconds() - thinking;
        m_game->frame(context->dt);

        GameMgr* mgr = m_game->getMgr();
        m_result.maxMonsters = std::max(m_result.maxMonsters, mgr->getLists().getMonsters().size());
        std::set<const MimbleBase*> tail;
        if (HeroMimble* hero = mgr->getHero())
            for (MimbleBase* link = hero->getChild(); link && !tail.count(link); link = link->getChild())
                tail.insert(link);
        m_result.maxTail = std::max(m_result.maxTail, tail.size());
    }

    void onDraw(engine::DrawContext* dc)
    {
        GameScreen* screen = m_game->getScreen();
        dc->pushState();
        screen->applyDrawState(dc);
        screen->draw(dc);
        dc->popState();
    }

    const Run& m_run;
    Result& m_result;
    engine::Engine* m_engine = nullptr; // owns the application
    std::unique_ptr<testsupport::ScriptedGame> m_game;
    std::unique_ptr<testsupport::ScriptedPlayer> m_player;
    int m_frame = 0;
    bool m_counting = false;
    double m_cpuStart = 0;
    double m_wallStart = 0;
    double m_passStart = 0;
    uint64_t m_requestStart = 0;
};

// The floor under every paced figure: the engine's frame loop with nothing
// to update or draw, the OpenAL device open (mixing nothing) unless silent.
// What it costs is the price of waking 30 times a second and of the sound
// device's own thread on this machine.
class FloorApp : public engine::Application, public sigslot::HasSlots {
public:
    FloorApp(const Run& run, Result& result)
        : m_run(run)
        , m_result(result)
    {
    }

    void getConfig(engine::EngineConfig& config) override
    {
        config.title = "Frame loop floor";
        config.fps = 30;
        config.width = 640;
        config.height = 480;
    }
    void init(engine::Engine* engine) override
    {
        m_engine = engine;
        if (!engine->openDisplay(false)) {
            m_result.error = "the display does not open";
            engine->quit(0);
            return;
        }
        if (!m_run.silent) {
            simplesoundopenal::SimpleSoundOpenAL* sound = simplesoundopenal::SimpleSoundOpenAL::getInstance();
            engine->setSoundSystem(sound);
            m_result.sound = sound != nullptr;
        }
        engine->m_updateSignal.connect(this, &FloorApp::onUpdate);
    }
    void initEmbedded(engine::Engine*) override { }
    void embeddedHook() override { }
    void shutdown() override
    {
        if (m_engine)
            m_engine->m_updateSignal.disconnect(this);
        if (simplesoundopenal::SimpleSoundOpenAL::hasInstance()) {
            if (m_engine)
                m_engine->setSoundSystem(nullptr);
            simplesoundopenal::SimpleSoundOpenAL::destroyInstance();
        }
    }

private:
    void onUpdate(engine::UpdateContext*)
    {
        ++m_frame;
        if (m_frame == LevelApp::kWarmUp + 1) {
            m_cpuStart = processCpuSeconds();
            m_wallStart = wallSeconds();
        }
        if (m_frame > LevelApp::kWarmUp + m_run.frames) {
            m_result.frames = m_frame - LevelApp::kWarmUp - 1;
            m_result.cpuSeconds = processCpuSeconds() - m_cpuStart;
            m_result.wallSeconds = wallSeconds() - m_wallStart;
            m_engine->quit(0);
        }
    }

    const Run& m_run;
    Result& m_result;
    engine::Engine* m_engine = nullptr; // owns the application
    int m_frame = 0;
    double m_cpuStart = 0;
    double m_wallStart = 0;
};

// The run the engine's application factory makes its application for.
const Run* s_run = nullptr;
Result* s_result = nullptr;
LevelApp* s_app = nullptr;

engine::Application* makeApplication()
{
    if (s_run->floor)
        return new FloorApp(*s_run, *s_result);
    s_app = new LevelApp(*s_run, *s_result);
    return s_app;
}

template <class Base> class LevelEngine : public Base {
public:
    LevelEngine(std::unique_ptr<sdldriver::SystemPort> port, bool whole)
        : Base(std::move(port))
    {
        this->setDamageTracking(!whole);
    }
    void draw() override
    {
        Base::draw();
        if (s_app && this->getApplication())
            s_app->passEnded(*this);
    }
};

template <class Base> Result runLevel(const Run& run)
{
    Result result;
    s_run = &run;
    s_result = &result;
    std::unique_ptr<sdldriver::SystemPort> port;
    if (!run.paced)
        port = std::make_unique<VirtualClockPort>();
    {
        LevelEngine<Base> engine(std::move(port), run.whole);
        if (!engine.addArchive(WOBBADOO_ARCHIVE)) {
            result.error = "the data archive is missing: build the gamedata target";
            return result;
        }
        engine.setApplicationFactory(makeApplication);
        char name[] = "bench_level";
        char* argv[] = { name, nullptr };
        if (engine.run(1, argv) != 0 && result.error.empty())
            result.error = "the engine did not start";
    }
    s_app = nullptr;
    SDL_Quit();
    return result;
}

// The real application on the engine, driven only by the engine's loop. At
// the first pass a user is made (a first start would ask for a name); once
// the main menu is at rest, kSettle passes let its music and effects start,
// then run.frames passes are counted.
template <class Base> class MenuEngine : public Base {
public:
    static constexpr int kSettle = 60;
    static constexpr int kMostToMenu = 1800;

    MenuEngine(std::unique_ptr<sdldriver::SystemPort> port, const Run& run, Result& result)
        : Base(std::move(port))
        , m_run(run)
        , m_result(result)
    {
        this->setDamageTracking(!run.whole);
    }
    void draw() override
    {
        Base::draw();
        auto* app = dynamic_cast<MimbleRumpusApp*>(this->getApplication());
        if (!app || m_done)
            return;
        if (m_passes++ == 0) {
            m_result.sound = engine::Engine::getSoundSystem() != nullptr;
            if (UserMgr::getInstance()->getUserCount() == 0) {
                RefPtr<UserInfo> user = new UserInfo;
                user->setName("Ann");
                UserMgr::getInstance()->addUser(user);
            }
        }
        if (m_settled < kSettle) {
            const bool atRest
                = dynamic_cast<MenuState*>(app->getCurrentState()) && !app->getScreenMgr()->isBusy();
            m_settled = atRest ? m_settled + 1 : 0;
            if (m_settled == kSettle) {
                m_cpuStart = processCpuSeconds();
                m_wallStart = wallSeconds();
            } else if (m_passes > kMostToMenu) {
                m_result.error = "the main menu did not come to rest";
                finish();
            }
            return;
        }
        if (++m_result.frames >= m_run.frames) {
            m_result.cpuSeconds = processCpuSeconds() - m_cpuStart;
            m_result.wallSeconds = wallSeconds() - m_wallStart;
            finish();
        }
    }

private:
    void finish()
    {
        m_done = true;
        this->quit(0);
    }

    const Run& m_run;
    Result& m_result;
    int m_passes = 0;
    int m_settled = 0;
    bool m_done = false;
    double m_cpuStart = 0;
    double m_wallStart = 0;
};

template <class Base, template <class> class Engine = MenuEngine> Result runMenu(const Run& run)
{
    namespace fs = std::filesystem;
    Result result;
    const fs::path cwd = fs::current_path();
    std::string folder = (fs::temp_directory_path() / "bench-menu-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        result.error = "no temporary folder";
        return result;
    }
    std::error_code error;
    fs::copy_file(WOBBADOO_ARCHIVE, fs::path(folder) / "Wobbadoo.rzq", error);
    if (error) {
        result.error = "the data archive is missing: build the gamedata target";
        fs::remove_all(folder, error);
        return result;
    }
    // The splash files lie beside the archive, as the game is laid out.
    const fs::path splash = fs::path(WOBBADOO_ARCHIVE).parent_path() / "splash";
    if (fs::is_directory(splash, error))
        fs::copy(splash, fs::path(folder) / "splash", fs::copy_options::recursive, error);
    // A first start: no settings, users or progress from an earlier run.
    fs::create_directories(fs::path(folder) / "config", error);
    setenv("XDG_CONFIG_HOME", (fs::path(folder) / "config").c_str(), 1);
    sdldriver::RegistryKey::resetRootForTesting();
    fs::current_path(folder, error);
    std::unique_ptr<sdldriver::SystemPort> port;
    if (!run.paced)
        port = std::make_unique<VirtualClockPort>();
    {
        Engine<Base> engine(std::move(port), run, result);
        engine.setApplicationFactory(createApplication);
        char name[] = "bench_level";
        char* argv[] = { name, nullptr };
        if (engine.run(1, argv) != 0 && result.error.empty())
            result.error = "the application did not start";
    }
    SDL_Quit();
    fs::current_path(cwd, error);
    fs::remove_all(folder, error);
    return result;
}

// Wake-ups of the process's threads so far (voluntary and forced context
// switches), summed by thread name; the main thread is "main". Threads that
// name themselves nothing (OpenAL Soft's mixer) carry the program's name.
std::map<std::string, double> threadWakeups()
{
    namespace fs = std::filesystem;
    std::map<std::string, double> counts;
    std::error_code error;
    const std::string self = std::to_string(getpid());
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, name);
        if (task.path().filename() == self)
            name = "main";
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0
                || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                counts[name] += std::atof(line.c_str() + line.find(':') + 1);
    }
    return counts;
}

// The idle main menu with sound effects and music both off in the options,
// as a player who plays without sound leaves it; the wake-ups a second of
// each thread are counted over the same frames as the CPU.
std::map<std::string, double> s_wakeupsPerSecond;

template <class Base> class SilentMenuEngine : public MenuEngine<Base> {
public:
    SilentMenuEngine(std::unique_ptr<sdldriver::SystemPort> port, const Run& run, Result& result)
        : MenuEngine<Base>(std::move(port), run, result)
        , m_frames(run.frames)
        , m_result(result)
    {
    }
    void draw() override
    {
        auto* app = dynamic_cast<MimbleRumpusApp*>(this->getApplication());
        if (app && !m_silenced) {
            // What the option screen's two boxes do.
            m_silenced = true;
            app->getOptions()->setSoundEnabled(false);
            app->getOptions()->setMusicEnabled(false);
            app->setSoundEnabled(false);
            app->setMusicEnabled(false);
        }
        const int counted = m_result.frames;
        MenuEngine<Base>::draw();
        if (counted == 0 && m_result.frames == 1) {
            m_start = threadWakeups();
            m_wallStart = wallSeconds();
        } else if (counted < m_frames && m_result.frames >= m_frames) {
            const double seconds = wallSeconds() - m_wallStart;
            s_wakeupsPerSecond.clear();
            for (const auto& [name, count] : threadWakeups())
                if (seconds > 0)
                    s_wakeupsPerSecond[name] = (count - m_start[name]) / seconds;
        }
    }

private:
    const int m_frames;
    Result& m_result;
    bool m_silenced = false;
    std::map<std::string, double> m_start;
    double m_wallStart = 0;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// What a run's goal is measured on: CPU milliseconds per frame and the share
// of a core in per cent; negative when the run gave none.
struct Figures {
    double ms = -1;
    double core = -1;
};

Figures report(const Run& run, const Result& r)
{
    if (!r.error.empty()) {
        std::printf("%-40s skipped: %s\n", run.name.c_str(), r.error.c_str());
        return {};
    }
    if (r.frames <= 0) {
        std::printf("%-40s no frames counted\n", run.name.c_str());
        return {};
    }
    Figures figures;
    figures.ms = 1e3 * r.cpuSeconds / r.frames;
    figures.core = r.wallSeconds > 0 ? 100.0 * r.cpuSeconds / r.wallSeconds : 0.0;
    const char* sound = r.sound ? "sound on" : "no sound";
    if (run.menu || run.floor) {
        std::printf("%-40s %5d frames  CPU %6.3f ms/frame  %5.2f %% of a core  (%.1f fps; %s)\n",
            run.name.c_str(), r.frames, figures.ms, figures.core, r.frames / r.wallSeconds, sound);
        std::fflush(stdout);
        return figures;
    }
    double sum = 0;
    for (double p : r.passes)
        sum += p;
    const double mean = r.passes.empty() ? 0 : sum / static_cast<double>(r.passes.size());
    std::printf("%-40s %5d frames  CPU %6.3f ms/frame  %5.2f %% of a core  pass mean %6.3f  median %6.3f"
                "  p95 %6.3f ms  (%.1f fps; %zu zoogs, tail %zu, %d restarts; %s)\n",
        run.name.c_str(), r.frames, figures.ms, figures.core, 1e3 * mean, 1e3 * percentile(r.passes, 0.5),
        1e3 * percentile(r.passes, 0.95), r.frames / r.wallSeconds, r.maxMonsters, r.maxTail, r.restarts,
        sound);
    if (!run.whole)
        std::printf("%-40s damage: %.1f %% of the screen a frame, %d of %d frames whole, %.0f operations\n",
            "", 100.0 * r.damagedShare / r.frames, r.wholeFrames, r.frames, r.operations / r.frames);
    std::printf("%-40s of the CPU, the scripted player's choices: %.3f ms a frame\n", "",
        1e3 * r.playerSeconds / r.frames);
    if (run.window)
        std::printf("%-40s X requests: %.1f a frame\n", "", static_cast<double>(r.xRequests) / r.frames);
    std::fflush(stdout);
    return figures;
}

int parseCount(const char* arg, const char* option, int& value)
{
    const size_t n = std::strlen(option);
    if (std::strncmp(arg, option, n) != 0)
        return 0;
    value = std::atoi(arg + n);
    return 1;
}

// Both renderers' idle menu, silent, paced: the sound device paused (where
// OpenAL can pause it), and for the ratio the device left mixing silence
// as it did before it could be paused.
void runSilentMenus(const std::string& only, int paced, bool haveDisplay)
{
    constexpr double kGoal = 0.8;
    for (bool openGL : { false, true }) {
        Figures now;
        Figures before;
        for (bool pausable : { true, false }) {
            Run run { std::string("menu ") + (openGL ? "opengl" : "software") + " window paced, silent", true,
                openGL, true, true, paced };
            if (!pausable)
                run.name += " (device mixing)";
            if (run.frames <= 0 || (!only.empty() && run.name.find(only) == std::string::npos))
                continue;
            if (!haveDisplay) {
                std::printf("%-40s skipped: no X display (run under xvfb-run)\n", run.name.c_str());
                continue;
            }
            setenv("SDL_VIDEODRIVER", "x11", 1);
            simplesoundopenal::SimpleSoundOpenAL::ignorePauseExtension(!pausable);
            s_wakeupsPerSecond.clear();
            const Result result = openGL ? runMenu<sdldriver::OpenGLImpl, SilentMenuEngine>(run)
                                         : runMenu<sdldriver::EngineImpl, SilentMenuEngine>(run);
            simplesoundopenal::SimpleSoundOpenAL::ignorePauseExtension(false);
            (pausable ? now : before) = report(run, result);
            std::string wakeups;
            for (const auto& [name, perSecond] : s_wakeupsPerSecond)
                if (perSecond >= 0.5)
                    wakeups += " " + name + " " + std::to_string(static_cast<int>(perSecond + 0.5));
            if (!wakeups.empty())
                std::printf("%-40s wake-ups a second:%s\n", "", wakeups.c_str());
        }
        if (now.core >= 0)
            std::printf(
                "goal: idle main menu, silent, %-9s <= %.1f %% of a core: %6.3f (device mixing %6.3f) %s\n",
                openGL ? "OpenGL" : "software", kGoal, now.core, before.core,
                now.core <= kGoal ? "met" : "missed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    int paced = 150;
    std::string only;
    bool wholeRuns = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-whole") == 0) {
            wholeRuns = false;
            continue;
        }
        if (parseCount(argv[i], "--frames=", frames) || parseCount(argv[i], "--paced=", paced))
            continue;
        if (std::strncmp(argv[i], "--only=", 7) == 0 || std::strncmp(argv[i], "--filter=", 9) == 0) {
            only = std::strchr(argv[i], '=') + 1;
            continue;
        }
        // scripts/bench hands every benchmark the same options: the
        // repetition settings of the side-by-side ones do not apply here.
        if (std::strncmp(argv[i], "--reps=", 7) == 0 || std::strncmp(argv[i], "--time=", 7) == 0)
            continue;
        std::fprintf(stderr, "usage: %s [--frames=N] [--paced=N] [--only=TEXT] [--no-whole]\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const char* display = std::getenv("DISPLAY");
    const bool haveDisplay = display && *display;

    const std::vector<Run> base = {
        { "software memory flat-out", false, false, false, false, frames },
        { "software window flat-out", false, false, true, false, frames },
        { "opengl window flat-out", false, true, true, false, frames / 2 },
        { "software memory paced", false, false, false, true, paced },
        { "software window paced", false, false, true, true, paced },
        { "opengl window paced", false, true, true, true, paced },
        { "menu software window flat-out", true, false, true, false, frames },
        { "menu opengl window flat-out", true, true, true, false, frames / 2 },
        { "menu software window paced", true, false, true, true, paced },
        { "menu opengl window paced", true, true, true, true, paced },
    };
    // Each run twice: drawing only what changed, then the old whole redraw
    // of the same run for the ratio on this machine.
    std::vector<Run> runs;
    for (bool silent : { false, true }) {
        Run floor { silent ? "floor software window paced, no sound" : "floor software window paced", false,
            false, true, true, paced };
        floor.floor = true;
        floor.silent = silent;
        runs.push_back(floor);
    }
    for (const Run& run : base) {
        runs.push_back(run);
        if (!wholeRuns)
            continue;
        Run whole = run;
        whole.name += " (whole redraw)";
        whole.whole = true;
        runs.push_back(whole);
    }
    // The goals, on the paced runs in a window: CPU per frame of a level in
    // play, the share of a core of the idle menu.
    struct Goal {
        const char* run;
        const char* what;
        bool share;
        double most;
        Figures now;
        Figures before;
    };
    Goal goals[] = {
        { "software window paced", "level in play, software", false, 0.7, {}, {} },
        { "opengl window paced", "level in play, OpenGL", false, 4.0, {}, {} },
        { "menu software window paced", "idle main menu, software", true, 1.0, {}, {} },
        { "menu opengl window paced", "idle main menu, OpenGL", true, 3.0, {}, {} },
    };
    std::printf("level: %s under %s; menu: the application's main menu at rest; 640 x 480, 30 fps;\n"
                "CPU counts every thread of the process; sound on OpenAL, ALSOFT_DRIVERS=%s\n",
        kLevel, kTheme, std::getenv("ALSOFT_DRIVERS"));
    Figures floorSound;
    Figures floorSilent;
    for (const Run& run : runs) {
        if (run.frames <= 0 || (!only.empty() && run.name.find(only) == std::string::npos))
            continue;
        if (run.window && !haveDisplay) {
            std::printf("%-40s skipped: no X display (run under xvfb-run)\n", run.name.c_str());
            continue;
        }
        setenv("SDL_VIDEODRIVER", run.window ? "x11" : "dummy", 1);
        Result result;
        if (run.menu)
            result = run.openGL ? runMenu<sdldriver::OpenGLImpl>(run) : runMenu<sdldriver::EngineImpl>(run);
        else
            result = run.openGL ? runLevel<sdldriver::OpenGLImpl>(run) : runLevel<sdldriver::EngineImpl>(run);
        const Figures figures = report(run, result);
        if (run.floor)
            (run.silent ? floorSilent : floorSound) = figures;
        for (Goal& goal : goals) {
            if (run.name.rfind(goal.run, 0) != 0)
                continue;
            (run.whole ? goal.before : goal.now) = figures;
        }
    }
    for (const Goal& goal : goals) {
        if (goal.now.ms < 0)
            continue;
        const double now = goal.share ? goal.now.core : goal.now.ms;
        const double before = goal.share ? goal.before.core : goal.before.ms;
        std::printf("goal: %-26s <= %.1f %s: %6.3f (whole redraw %6.3f, %.1fx) %s\n", goal.what, goal.most,
            goal.share ? "% of a core" : "ms CPU a frame", now, before,
            before > 0 && now > 0 ? before / now : 0.0, now <= goal.most ? "met" : "missed");
    }
    if (floorSound.ms >= 0 || floorSilent.ms >= 0)
        std::printf(
            "floor: the paced loop drawing nothing: %.3f ms CPU a frame, %.2f %% of a core with the sound "
            "device; %.3f ms, %.2f %% without\n",
            floorSound.ms, floorSound.core, floorSilent.ms, floorSilent.core);
    runSilentMenus(only, paced, haveDisplay);
    return 0;
}
