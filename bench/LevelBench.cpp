// A shipped level as it is played: the busiest one (the ruins' last level:
// the hero, a tail of freed mimbles, four zoogs, particles and the HUD), run
// through the engine's own frame loop (EngineImpl::run: wait, tick, events)
// with the scripted player at the keys, restarting the level whenever it is
// won or lost.
//
// Each run prints the frames counted, the CPU time of the whole process per
// frame (every thread: Mesa's llvmpipe draws on threads of its own) and the
// wall time of one update-draw-present pass. Two clocks:
//   flat out: the loop's clock is virtual and jumps to each frame's due time,
//             so frames follow each other at once; CPU per frame is the cost
//             of a frame and of the loop around it;
//   paced:    the real clock at 30 frames a second, as a player sees it; CPU
//             per frame then also holds what the loop spends between frames.
// Targets: a memory display (SDL's dummy driver) and a window (X11: run under
// xvfb-run); OpenGL needs the window. Without an X display the window runs
// are reported as skipped.
//
// Options: --frames=N (flat-out frames, default 600), --paced=N (paced
// frames, default 150; 0 skips the paced runs), --only=TEXT or
// --filter=TEXT (runs whose name holds TEXT); --reps and --time, which
// scripts/bench may pass to every benchmark, are ignored.

#include "Korvo/Application.h"
#include "Korvo/DrawContext.h"
#include "Korvo/EngineConfig.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/SystemPort.h"
#include "level/GameMgr.h"
#include "objects/hero/HeroMimble.h"
#include "support/ScriptedGame.h"
#include "support/ScriptedPlayer.h"
#include "view/GameScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kLevel = "res/levels/ruins/level10.xml";
const char* const kTheme = "res/levels/ruinsTheme.xml";

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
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
    bool openGL = false;
    bool window = false;
    bool paced = false;
    int frames = 0;
    // The old way for the comparison: every frame drawn whole, the display
    // finding what changed.
    bool whole = false;
};

// What one run measured.
struct Result {
    std::string error;
    int frames = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    std::vector<double> passes; // seconds per update-draw-present pass
    int restarts = 0;
    size_t maxMonsters = 0;
    size_t maxTail = 0;
    // Drawing only what changed: frames drawn whole, the damaged share of
    // the screen and the operations a frame records, summed.
    int wholeFrames = 0;
    double damagedShare = 0;
    double operations = 0;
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
        }
        if (m_frame > kWarmUp + m_run.frames) {
            m_result.frames = m_frame - kWarmUp - 1;
            m_result.cpuSeconds = processCpuSeconds() - m_cpuStart;
            m_result.wallSeconds = wallSeconds() - m_wallStart;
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
        m_player->think(context->dt);
        m_game->frame(context->dt);

        GameMgr* mgr = m_game->getMgr();
        m_result.maxMonsters = std::max(m_result.maxMonsters, mgr->getMonsters().size());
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
};

// The run the engine's application factory makes its application for.
const Run* s_run = nullptr;
Result* s_result = nullptr;
LevelApp* s_app = nullptr;

engine::Application* makeApplication()
{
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

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// CPU milliseconds per frame, or a negative number when the run gave none.
double report(const Run& run, const Result& r)
{
    if (!r.error.empty()) {
        std::printf("%-40s skipped: %s\n", run.name.c_str(), r.error.c_str());
        return -1;
    }
    if (r.frames <= 0) {
        std::printf("%-40s no frames counted\n", run.name.c_str());
        return -1;
    }
    double sum = 0;
    for (double p : r.passes)
        sum += p;
    const double mean = r.passes.empty() ? 0 : sum / static_cast<double>(r.passes.size());
    std::printf("%-40s %5d frames  CPU %6.3f ms/frame  pass mean %6.3f  median %6.3f  p95 %6.3f ms"
                "  (%.1f fps; %zu zoogs, tail %zu, %d restarts)\n",
        run.name.c_str(), r.frames, 1e3 * r.cpuSeconds / r.frames, 1e3 * mean,
        1e3 * percentile(r.passes, 0.5), 1e3 * percentile(r.passes, 0.95), r.frames / r.wallSeconds,
        r.maxMonsters, r.maxTail, r.restarts);
    if (!run.whole)
        std::printf("%-40s damage: %.1f %% of the screen a frame, %d of %d frames whole, %.0f operations\n",
            "", 100.0 * r.damagedShare / r.frames, r.wholeFrames, r.frames, r.operations / r.frames);
    std::fflush(stdout);
    return 1e3 * r.cpuSeconds / r.frames;
}

int parseCount(const char* arg, const char* option, int& value)
{
    const size_t n = std::strlen(option);
    if (std::strncmp(arg, option, n) != 0)
        return 0;
    value = std::atoi(arg + n);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    int paced = 150;
    std::string only;
    for (int i = 1; i < argc; ++i) {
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
        std::fprintf(stderr, "usage: %s [--frames=N] [--paced=N] [--only=TEXT]\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* display = std::getenv("DISPLAY");
    const bool haveDisplay = display && *display;

    const std::vector<Run> base = {
        { "software memory flat-out", false, false, false, frames },
        { "software window flat-out", false, true, false, frames },
        { "opengl window flat-out", true, true, false, frames / 2 },
        { "software memory paced", false, false, true, paced },
        { "software window paced", false, true, true, paced },
        { "opengl window paced", true, true, true, paced },
    };
    // Each run twice: drawing only what changed, then the old whole redraw
    // of the same run for the ratio on this machine.
    std::vector<Run> runs;
    for (const Run& run : base) {
        runs.push_back(run);
        Run whole = run;
        whole.name += " (whole redraw)";
        whole.whole = true;
        runs.push_back(whole);
    }
    // The goals: CPU per frame of the paced runs in a window.
    struct Goal {
        const char* run;
        double most;
        double now = -1;
        double before = -1;
    };
    Goal goals[] = { { "software window paced", 0.7 }, { "opengl window paced", 4.0 } };
    std::printf("%s under %s, 640 x 480, 30 fps; CPU counts every thread of the process\n", kLevel, kTheme);
    for (const Run& run : runs) {
        if (run.frames <= 0 || (!only.empty() && run.name.find(only) == std::string::npos))
            continue;
        if (run.window && !haveDisplay) {
            std::printf("%-40s skipped: no X display (run under xvfb-run)\n", run.name.c_str());
            continue;
        }
        setenv("SDL_VIDEODRIVER", run.window ? "x11" : "dummy", 1);
        const Result result
            = run.openGL ? runLevel<sdldriver::OpenGLImpl>(run) : runLevel<sdldriver::EngineImpl>(run);
        const double ms = report(run, result);
        for (Goal& goal : goals) {
            if (run.name.rfind(goal.run, 0) != 0)
                continue;
            (run.whole ? goal.before : goal.now) = ms;
        }
    }
    for (const Goal& goal : goals) {
        if (goal.now < 0)
            continue;
        std::printf(
            "goal: level in play, %s <= %.1f ms CPU a frame: %.3f ms (whole redraw %.3f ms, %.1fx) %s\n",
            goal.run, goal.most, goal.now, goal.before, goal.before > 0 ? goal.before / goal.now : 0.0,
            goal.now <= goal.most ? "met" : "missed");
    }
    return 0;
}
