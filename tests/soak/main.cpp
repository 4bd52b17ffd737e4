// The soak: the real game, run by its own frame loop on a hand-advanced
// clock, played for a fixed number of frames by the scripted player with
// random steering mixed in. It walks the adventure level after level (and
// the retro run now and then) through every menu, story and tally between
// them, starts again after the last level, quits and starts the game again
// with the other renderer now and then, and toggles full screen with
// Alt+Return. It fails on any error line the game writes, on resident
// memory that grows past a bound once the game has warmed up, and on a game
// that stops getting anywhere; built with the sanitizers, a leak fails it at
// exit. A level the player has not won within its frame budget is ended by
// the game's own level-clear event, so every level gets its turn.
//
//   soak ARCHIVE FRAMES [--seed N] [--growth-mb N] [--software-only]
#include "shell/CreateApplication.h"
#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"
#include "shell/PopupState.h"

#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserMgr.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "screens/HeroChooserScr.h"
#include "screens/StoryScr.h"
#include "screens/TallyScreen.h"
#include "sdldriver/FakePort.h"
#include "support/ScriptedPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Frames (at the game's 30 a second) a level may take before the soak ends
// it; the scripted player wins most levels well within this.
const int kLevelBudget = 1800;
// Frames between resident-memory samples, and between full-screen toggles.
const int kSampleEvery = 100;
const int kToggleEvery = 900;
// Frames the game may stay away from play (menus, stories, tallies) before
// the soak calls it stuck.
const int kStuckFrames = 3000;
// The game is run anew with the other renderer after this many frames (a
// third of a shorter soak).
const long kSessionFrames = 6000;
// Frames a run may take to save and leave its game once its time is up.
const long kLeaveFrames = 900;

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The engine of either renderer, with every error line it writes kept.
template <class Base> class SoakEngine : public Base {
public:
    using Base::Base;
    __attribute__((format(printf, 2, 3))) int errorPrintf(const char* format, ...) override
    {
        char line[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        errors.emplace_back(line);
        return Base::errorPrintf("%s", line);
    }
    std::vector<std::string> errors;
};

class Port : public FakePort {
public:
    std::function<void(Port&)> script;
    int64_t lastFrameTime = -1;

    bool pollEvent(SDL_Event& event) override
    {
        // The loop polls after each frame and each wait; the clock moves
        // once a frame, so a new time is a new frame.
        if (queue.empty() && script && time != lastFrameTime) {
            lastFrameTime = time;
            script(*this);
        }
        return FakePort::pollEvent(event);
    }
    SDL_Surface* getVideoSurface() override { return SDL_GetVideoSurface(); }

    void keyDown(SDLKey sym, Uint16 unicode = 0)
    {
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        keysDown.insert(sym);
        post(e, time);
    }
    void keyUp(SDLKey sym)
    {
        SDL_Event e {};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = sym;
        keysDown.erase(sym);
        post(e, time);
    }
    void key(SDLKey sym, Uint16 unicode = 0)
    {
        keyDown(sym, unicode);
        keyUp(sym);
    }
    void click(engine::Component* item)
    {
        if (!item)
            return;
        const engine::Rect<float>& b = item->getBounds();
        mouse = engine::Vector2<int>(
            static_cast<int>((b.left + b.right) / 2), static_cast<int>((b.top + b.bottom) / 2));
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(mouse.x);
        e.motion.y = static_cast<Uint16>(mouse.y);
        post(e, time);
        e = SDL_Event {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Uint16>(mouse.x);
        e.button.y = static_cast<Uint16>(mouse.y);
        post(e, time);
        e.type = SDL_MOUSEBUTTONUP;
        post(e, time);
    }
    void quit()
    {
        SDL_Event e {};
        e.type = SDL_QUIT;
        post(e, time);
    }
};

struct Figures {
    long frames = 0;
    int sessions = 0;
    int levelsStarted = 0;
    // Plays of each level file.
    std::map<std::string, int> plays;
    int levelsWon = 0;
    int levelsEnded = 0;
    int toggles = 0;
    int randomSpells = 0;
    long warmKiB = 0; // the peak while warming up
    long peakKiB = 0;
    std::string failure;
};

// Drives one run of the game: the soak's state across runs is in figures.
class Driver {
public:
    Driver(Figures& figures, std::mt19937& random, long totalFrames, long sessionFrames, long warmUpFrames)
        : m_figures(figures)
        , m_random(random)
        , m_totalFrames(totalFrames)
        , m_sessionLength(sessionFrames)
        , m_warmUpFrames(warmUpFrames)
    {
    }

    void step(Port& p)
    {
        MimbleRumpusApp* app = MimbleRumpusApp::getInstance();
        if (m_quitting || !app)
            return;
        const long frame = ++m_figures.frames;
        ++m_sessionFrames;
        if (frame % kSampleEvery == 0)
            sample(frame);
        // A run ends as a player leaves: a game in play is saved and left
        // first, so that the next run goes on with it and the walk reaches
        // every level; the window is closed once the menu is up (or when
        // leaving takes too long).
        const bool leaving = m_sessionFrames >= m_sessionLength;
        if (frame >= m_totalFrames || !m_figures.failure.empty()
            || (leaving && (m_sessionFrames >= m_sessionLength + kLeaveFrames || atMenu(app)))) {
            releaseArrows(p);
            m_quitting = true;
            p.quit();
            return;
        }
        if (m_sessionFrames % kToggleEvery == 0) {
            // The driver's own full-screen key.
            p.keysDown.insert(SDLK_LALT);
            p.key(SDLK_RETURN, 13);
            p.keysDown.erase(SDLK_LALT);
            ++m_figures.toggles;
        }

        ScreenMgr* popups = PopupState::getPopupScreenMgr();
        const bool resting = !app->getScreenMgr()->isBusy() && !(popups && popups->isBusy());
        m_restingFrames = resting ? m_restingFrames + 1 : 0;
        auto* state = app->getCurrentState();
        if (!state)
            return;
        if (state != m_lastState) {
            m_lastState = state;
            m_stateFrames = 0;
        }
        ++m_stateFrames;

        GameMgr* mgr = app->getGameMgr();
        if (dynamic_cast<GameplayState*>(state) && mgr) {
            m_awayFrames = 0;
            if (leaving && resting) {
                releaseArrows(p);
                app->onScreenEvent("gameExit");
                return;
            }
            play(p, app, mgr);
            return;
        }
        dropPlayer(p);
        if (++m_awayFrames > kStuckFrames) {
            m_figures.failure = "no play for " + std::to_string(kStuckFrames) + " frames; the game stays in "
                + typeid(*state).name();
            return;
        }
        if (!resting || m_restingFrames < 10)
            return;
        between(p, app, state);
    }

private:
    static bool atMenu(MimbleRumpusApp* app)
    {
        ScreenMgr* popups = PopupState::getPopupScreenMgr();
        return dynamic_cast<MenuState*>(app->getCurrentState()) && !app->getScreenMgr()->isBusy()
            && !(popups && popups->isBusy());
    }

    void sample(long frame)
    {
        const long kib = residentKiB();
        m_figures.peakKiB = std::max(m_figures.peakKiB, kib);
        if (frame <= m_warmUpFrames)
            m_figures.warmKiB = std::max(m_figures.warmKiB, kib);
    }

    void releaseArrows(Port& p)
    {
        for (SDLKey key : { SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT })
            if (p.keysDown.count(key))
                p.keyUp(key);
    }

    void dropPlayer(Port& p)
    {
        if (m_player) {
            m_player->releaseKeys();
            m_player.reset();
        }
        m_mgr = nullptr;
        releaseArrows(p);
        m_randomFrames = 0;
    }

    // A level in play: the scripted player, now and then a spell of random
    // arrow keys through the real input path, and the level's budget.
    void play(Port& p, MimbleRumpusApp* app, GameMgr* mgr)
    {
        if (mgr != m_mgr) {
            dropPlayer(p);
            m_mgr = mgr;
            m_player = std::make_unique<testsupport::ScriptedPlayer>(mgr);
            m_levelFrames = 0;
            m_endSent = false;
            ++m_figures.levelsStarted;
            ++m_figures.plays[mgr->getLevelFile()];
        }
        ++m_levelFrames;
        if (mgr->getStateMgr().getCurrentState() != mgr->getPlayState()) {
            // Falling in, won, lost: hands off the keys meanwhile.
            if (m_player)
                m_player->releaseKeys();
            releaseArrows(p);
            m_randomFrames = 0;
            if (dynamic_cast<LevelStates::LevelClearState*>(mgr->getStateMgr().getCurrentState())
                && !m_wonCounted) {
                m_wonCounted = true;
                if (!m_endSent)
                    ++m_figures.levelsWon;
            }
            return;
        }
        m_wonCounted = false;
        if (m_levelFrames > kLevelBudget && !m_endSent) {
            m_endSent = true;
            ++m_figures.levelsEnded;
            app->onScreenEvent("gameLevelClear");
            return;
        }
        if (m_randomFrames > 0) {
            if (--m_randomFrames == 0)
                releaseArrows(p);
            return;
        }
        if (std::uniform_int_distribution<int>(0, 149)(m_random) == 0) {
            // A spell of random steering, held for up to two seconds.
            m_player->releaseKeys();
            static const SDLKey arrows[] = { SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT };
            p.keyDown(arrows[std::uniform_int_distribution<int>(0, 3)(m_random)]);
            m_randomFrames = std::uniform_int_distribution<int>(5, 60)(m_random);
            ++m_figures.randomSpells;
            return;
        }
        m_player->think(1.0f / 30.0f);
    }

    // Menus, dialogs, stories and tallies, answered as a player would.
    void between(Port& p, MimbleRumpusApp* app, MimbleRumpusAppState* state)
    {
        ScreenMgr* popups = PopupState::getPopupScreenMgr();
        GenericScreen* dialog = popups ? popups->getCurrentScreen() : nullptr;
        GenericScreen* screen = app->getScreenMgr()->getCurrentScreen();
        if (dynamic_cast<PopupState*>(state)) {
            if (dialog == app->getScreens().getUserSelect()) {
                p.click(app->getScreens().getUserSelect()->findItem(
                    UserMgr::getInstance()->getUserCount() == 0 ? "new" : "ok"));
            } else if (dialog == app->getScreens().getUserEntry()) {
                for (char c : std::string("Soak"))
                    p.key(static_cast<SDLKey>(std::tolower(c)), static_cast<Uint16>(c));
                p.key(SDLK_RETURN, 13);
            } else if (dialog == app->getScreens().getGameExitConfirm()) {
                app->onScreenEvent("gameExitYes"); // asked only when the run ends
            } else if (dialog == app->getScreens().getContinuePrompt()) {
                app->onScreenEvent("appContinueYes");
            } else if (m_stateFrames % 60 == 10) {
                // Any other notice: Return, and Escape if that did nothing.
                p.key(m_stateFrames > 200 ? SDLK_ESCAPE : SDLK_RETURN, m_stateFrames > 200 ? 27 : 13);
            }
            return;
        }
        if (dynamic_cast<MenuState*>(state)) {
            if (screen == app->getScreens().getMainMenu()) {
                // The retro run now and then (a notice answers while locked).
                app->onScreenEvent(
                    std::uniform_int_distribution<int>(0, 3)(m_random) == 0 ? "newRetro" : "newGame");
            } else if (screen == app->getScreens().getRestorePrompt()) {
                // Mostly on from where the last run left off, so that the walk
                // reaches every level; now and then from the beginning.
                app->onScreenEvent(std::uniform_int_distribution<int>(0, 7)(m_random) == 0
                        ? "saveGameNoContinue"
                        : "saveGameContinue");
            } else if (screen == static_cast<GenericScreen*>(app->getScreens().getHeroChooser())) {
                app->onScreenEvent("heroChooseDorid");
            } else if (screen == app->getScreens().getLevelSetChooser()) {
                app->onScreenEvent("chooseLevelSet1");
            } else if (m_stateFrames % 60 == 10) {
                p.key(SDLK_ESCAPE, 27);
            }
            return;
        }
        if (auto* story = dynamic_cast<StoryScreenState*>(state)) {
            if (story->isStarted() && app->getScreens().getStoryScreen()->getTransState() == SCREEN_SHOWN)
                p.key(SDLK_ESCAPE, 27);
            return;
        }
        // Tallies and help pages: Return goes on; a click where a key does
        // nothing is the screens' own done action.
        if (m_stateFrames % 90 == 30) {
            p.key(SDLK_RETURN, 13);
        } else if (m_stateFrames % 90 == 75) {
            if (auto* end = dynamic_cast<LevelEndState*>(state)) {
                if (TallyScreen* tally = end->getTallyScreen())
                    tally->m_actionSignal.emit("levelEndDone");
            } else if (dynamic_cast<HelpScreenState*>(state)) {
                app->onScreenEvent("helpScreenDone");
            }
        }
    }

    Figures& m_figures;
    std::mt19937& m_random;
    long m_totalFrames;
    long m_sessionLength;
    long m_warmUpFrames;
    long m_sessionFrames = 0;
    bool m_quitting = false;
    MimbleRumpusAppState* m_lastState = nullptr; // compared only
    long m_stateFrames = 0;
    long m_restingFrames = 0;
    long m_awayFrames = 0;
    GameMgr* m_mgr = nullptr; // compared only; the game owns it
    std::unique_ptr<testsupport::ScriptedPlayer> m_player;
    long m_levelFrames = 0;
    int m_randomFrames = 0;
    bool m_endSent = false;
    bool m_wonCounted = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: %s ARCHIVE FRAMES [--seed N] [--growth-mb N] [--software-only]\n",
            argc > 0 ? argv[0] : "soak");
        return 2;
    }
    const fs::path archive = fs::absolute(argv[1]);
    const long totalFrames = std::max(1L, std::atol(argv[2]));
    unsigned seed = std::random_device()();
    long growthMiB = 64;
    bool opengl = std::getenv("DISPLAY") != nullptr;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--growth-mb" && i + 1 < argc)
            growthMiB = std::atol(argv[++i]);
        else if (arg == "--software-only")
            opengl = false;
    }
    std::printf("soak: %ld frames, seed %u (--seed %u repeats it), renderers: %s\n", totalFrames, seed, seed,
        opengl ? "software and OpenGL" : "software only (no DISPLAY)");
    std::fflush(stdout);
    std::mt19937 random(seed);
    std::srand(seed);

    // A fresh player in a folder of its own, as in a first start.
    std::string pattern = (fs::temp_directory_path() / "soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const fs::path cwd = fs::current_path();
    fs::copy_file(archive, dir / "Wobbadoo.rzq");
    if (fs::is_directory(archive.parent_path() / "splash"))
        fs::copy(archive.parent_path() / "splash", dir / "splash", fs::copy_options::recursive);
    fs::create_directories(dir / "config");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    // Silent: the sound library fades by the wall clock, which the frame
    // clock does not follow.
    setenv("ALSOFT_DRIVERS", "none", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (opengl)
        setenv("SDL_VIDEODRIVER", "x11", 1);
    fs::current_path(dir);

    Figures figures;
    // The first two runs of the game, one with each renderer, warm up.
    const long sessionFrames = std::min(kSessionFrames, std::max(500L, totalFrames / 3));
    const long warmUp = std::min(totalFrames, 2 * sessionFrames);
    std::vector<std::string> errors;
    const auto started = std::chrono::steady_clock::now();
    while (figures.frames < totalFrames && figures.failure.empty()) {
        const bool useOpenGL = opengl && figures.sessions % 2 == 1;
        ++figures.sessions;
        auto portOwner = std::make_unique<Port>();
        Port* port = portOwner.get();
        Driver driver(figures, random, totalFrames, sessionFrames, warmUp);
        port->script = [&driver](Port& p) { driver.step(p); };
        int status = 0;
        {
            std::unique_ptr<sdldriver::EngineImpl> engine;
            std::vector<std::string>* engineErrors = nullptr;
            if (useOpenGL) {
                auto gl = std::make_unique<SoakEngine<sdldriver::OpenGLImpl>>(std::move(portOwner));
                engineErrors = &gl->errors;
                engine = std::move(gl);
            } else {
                auto sw = std::make_unique<SoakEngine<sdldriver::EngineImpl>>(std::move(portOwner));
                engineErrors = &sw->errors;
                engine = std::move(sw);
            }
            engine->setApplicationFactory(createApplication);
            char program[] = "wobbadoo";
            char software[] = "--software";
            char openglArg[] = "--opengl";
            char* args[] = { program, useOpenGL ? openglArg : software, nullptr };
            const long before = figures.frames;
            status = engine->run(2, args);
            errors.insert(errors.end(), engineErrors->begin(), engineErrors->end());
            if (status != 0 && figures.failure.empty())
                figures.failure = "the game ended with status " + std::to_string(status);
            if (figures.frames == before && figures.failure.empty())
                figures.failure = "a run of the game played no frame";
        }
        SDL_Quit();
        if (!errors.empty() && figures.failure.empty())
            figures.failure = std::to_string(errors.size()) + " error lines";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fs::current_path(cwd);
    fs::remove_all(dir);

    const long bound = figures.warmKiB + growthMiB * 1024;
    if (figures.failure.empty() && figures.peakKiB > bound)
        figures.failure = "resident memory grew to " + std::to_string(figures.peakKiB / 1024) + " MiB, past "
            + std::to_string(bound / 1024) + " MiB (the warm-up's peak plus " + std::to_string(growthMiB)
            + ")";

    std::printf(
        "soak: %ld frames in %.1f s (%.0f a second), %d runs of the game, %d toggles of full screen\n",
        figures.frames, seconds, static_cast<double>(figures.frames) / seconds, figures.sessions,
        figures.toggles);
    int fewest = 0;
    for (const auto& level : figures.plays)
        fewest = fewest == 0 ? level.second : std::min(fewest, level.second);
    std::printf("soak: %d levels started (%zu different ones, each at least %d times), %d won by the player, "
                "%d ended by the soak; %d spells of random steering\n",
        figures.levelsStarted, figures.plays.size(), fewest, figures.levelsWon, figures.levelsEnded,
        figures.randomSpells);
    std::printf("soak: resident memory %ld MiB after warming up, peak %ld MiB (bound %ld MiB)\n",
        figures.warmKiB / 1024, figures.peakKiB / 1024, bound / 1024);
    for (const std::string& line : errors)
        std::printf("soak: error line: %s", line.c_str());
    if (!figures.failure.empty()) {
        std::fprintf(stderr, "soak: FAILED (seed %u): %s\n", seed, figures.failure.c_str());
        return 1;
    }
    std::printf("soak: passed\n");
    return 0;
}
