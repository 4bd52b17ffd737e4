// Plays the real game from its first start to a level's tally with
// constructed input on a hand-advanced clock, and saves what the screen
// shows at each stop as a PNG: the main menu, the high scores, the trophy
// map, the hero chooser, the opening story, the level map, a level in play
// and the tally, drawn by the software renderer; then
// plays again with the OpenGL renderer up to the level in play, so that the
// two can be compared. Both games then start anew at the first level of each
// chapter and at the adventure's last level, and save each in play
// (chapter-<name>.png, last-level.png, and the same with -opengl). Run it
// under an X server (Xvfb); scripts/screenshots does.
//
//   screenshots ARCHIVE OUTPUT_FOLDER
#include "shell/CreateApplication.h"
#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"
#include "shell/PopupState.h"

#include "ImageFiles.h"
#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserMgr.h"
#include "io/LevelManifest.h"
#include "level/GameMgr.h"
#include "progress/UserGameData.h"
#include "screens/HeroChooserScr.h"
#include "screens/HighScoreScreen.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/MapScreen.h"
#include "screens/MapScreenPin.h"
#include "screens/MapScreenTrophy.h"
#include "screens/StoryScr.h"
#include "sdldriver/FakePort.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Game time the hero gets to clear the first level by walking.
const int kPlayLimitMs = 8000;

// The machine's clock moves only by the frame loop's pauses; input comes
// from the script, which looks at the game before each read. The picture
// is the real display's.
class ScriptedPort : public FakePort {
public:
    std::function<void(ScriptedPort&)> script;

    bool pollEvent(SDL_Event& event) override
    {
        if (queue.empty() && script)
            script(*this);
        return FakePort::pollEvent(event);
    }
    SDL_Surface* getVideoSurface() override { return SDL_GetVideoSurface(); }

    void keyDown(SDLKey sym, Uint16 unicode)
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
    void key(SDLKey sym, Uint16 unicode)
    {
        keyDown(sym, unicode);
        keyUp(sym);
    }
    void pointAt(engine::Component* item)
    {
        const engine::Rect<float>& b = item->getBounds();
        mouse = engine::Vector2<int>(
            static_cast<int>((b.left + b.right) / 2), static_cast<int>((b.top + b.bottom) / 2));
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(mouse.x);
        e.motion.y = static_cast<Uint16>(mouse.y);
        post(e, time);
    }
    void click(engine::Component* item)
    {
        pointAt(item);
        SDL_Event e {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Uint16>(mouse.x);
        e.button.y = static_cast<Uint16>(mouse.y);
        post(e, time);
        e.type = SDL_MOUSEBUTTONUP;
        post(e, time);
    }
};

// The display's last frame as an RGBA PNG.
bool saveScreen(const fs::path& path)
{
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen)
        return false;
    std::vector<unsigned char> rgba(static_cast<size_t>(screen->w) * static_cast<size_t>(screen->h) * 4);
    if (SDL_LockSurface(screen) != 0)
        return false;
    const int bpp = screen->format->BytesPerPixel;
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; ++x) {
            const Uint8* p = row + x * bpp;
            Uint32 pixel = 0;
            switch (bpp) {
            case 2:
                pixel = *reinterpret_cast<const Uint16*>(p);
                break;
            case 3:
                pixel = static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8
                    | static_cast<Uint32>(p[2]) << 16;
                break;
            default:
                pixel = *reinterpret_cast<const Uint32*>(p);
                break;
            }
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            unsigned char* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(screen->w) + x) * 4];
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = 255;
        }
    }
    SDL_UnlockSurface(screen);
    return toolfiles::writePngRgba(path.string(), screen->w, screen->h, rgba);
}

// The OpenGL engine's next frame drawn into its back buffer and read back
// as an RGBA PNG; the frame is shown as usual afterwards.
bool saveOpenGLScreen(sdldriver::EngineImpl& engine, const fs::path& path)
{
    sdldriver::AbstractDisplay* display = engine.getDisplay();
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!display || !screen || !display->beginFrame())
        return false;
    const int w = screen->w;
    const int h = screen->h;
    {
        RefPtr<sdldriver::OpenGLDrawContext> dc = new sdldriver::OpenGLDrawContext(display);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        engine.m_drawSignal.emit(dc.get());
        sdldriver::OpenGLBatch::flushPending();
    }
    std::vector<unsigned char> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    display->present();
    std::vector<unsigned char> rgba(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
            rgba.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row));
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return toolfiles::writePngRgba(path.string(), w, h, rgba);
}

// A level the tour starts a new game at, and the name of its pictures.
struct TourStop {
    int level;
    std::string name;
};

// The first level of each chapter ("chapter-<theme file's name before
// Theme.xml>") and the adventure's last level, by their level numbers.
std::vector<TourStop> tourStops(const LevelManifest& manifest)
{
    std::vector<TourStop> stops;
    std::string chapter;
    int level = 0;
    for (int i = 0; i < manifest.getEntryCount(); ++i) {
        const int kind = manifest.getEntryKind(i);
        if (kind == LevelManifestEntry::THEME) {
            const std::string path = manifest.getEntryPath(i);
            const size_t slash = path.rfind('/');
            const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            const size_t end = file.find("Theme.xml");
            chapter = "chapter-" + (end == std::string::npos ? file : file.substr(0, end));
        } else if (kind == LevelManifestEntry::LEVEL) {
            ++level;
            if (!chapter.empty())
                stops.push_back({ level, chapter });
            chapter.clear();
        }
    }
    if (level > 0 && (stops.empty() || stops.back().level != level))
        stops.push_back({ level, "last-level" });
    return stops;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s ARCHIVE OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "screenshots");
        return 2;
    }
    const fs::path archive = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    fs::create_directories(out);

    // A fresh player in a folder of its own: the real settings store is
    // left alone, and the game starts as it does the first time.
    std::string pattern = (fs::temp_directory_path() / "screenshots-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    fs::copy_file(archive, dir / "Wobbadoo.rzq");
    // The splash screen's files lie beside the archive.
    if (fs::is_directory(archive.parent_path() / "splash"))
        fs::copy(archive.parent_path() / "splash", dir / "splash", fs::copy_options::recursive);
    fs::create_directories(dir / "config");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    // Silent: the sound library fades by the wall clock, which the script's
    // clock does not follow.
    setenv("ALSOFT_DRIVERS", "none", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::current_path(dir);

    std::vector<std::string> saved;
    std::string failure;
    int status = -1;
    std::vector<TourStop> stops;
    // One game from its first start: with the software renderer to the
    // tally, with OpenGL to the level in play; then the tour of the chapters.
    auto play = [&](bool opengl) {
        auto portOwner = std::make_unique<ScriptedPort>();
        ScriptedPort* port = portOwner.get();
        {
            std::unique_ptr<sdldriver::EngineImpl> engineOwner = opengl
                ? std::make_unique<sdldriver::OpenGLImpl>(std::move(portOwner))
                : std::make_unique<sdldriver::EngineImpl>(std::move(portOwner));
            sdldriver::EngineImpl& engine = *engineOwner;
            engine.setApplicationFactory(createApplication);

            int step = 0;
            int tour = 0; // the stops of the menu tour within step 3
            int64_t restingSince = -1; // when the screens came to rest in the step's place
            int64_t playStart = 0;
            bool levelClearSent = false;
            size_t stop = 0; // the tour's next stop
            bool stopStarted = false;
            auto quit = [](ScriptedPort& p) {
                SDL_Event e {};
                e.type = SDL_QUIT;
                p.post(e, p.time);
            };
            auto save = [&](const char* name) {
                const fs::path file = out / name;
                if (opengl ? saveOpenGLScreen(engine, file) : saveScreen(file))
                    saved.push_back(file.string());
                else
                    failure = std::string("could not save ") + file.string();
            };
            // The OpenGL game only passes the other stops on its way.
            auto shoot = [&](const char* name) {
                if (!opengl)
                    save(name);
            };
            port->script = [&](ScriptedPort& p) {
                MimbleRumpusApp* app = MimbleRumpusApp::getInstance();
                if (!app || !failure.empty())
                    return;
                if (p.time > 300000) {
                    // What the screen showed when the script gave up.
                    saveScreen(out / "stuck.png");
                    failure = "stuck at step " + std::to_string(step) + "; the screen is in stuck.png";
                    quit(p);
                    return;
                }
                ScreenMgr* popups = PopupState::getPopupScreenMgr();
                const bool resting = !app->getScreenMgr()->isBusy() && !(popups && popups->isBusy());
                GenericScreen* dialog = popups ? popups->getCurrentScreen() : nullptr;
                GenericScreen* screen = app->getScreenMgr()->getCurrentScreen();
                auto* state = app->getCurrentState();
                const bool inPopup = dynamic_cast<PopupState*>(state) != nullptr;
                // True once the condition has held, at rest, for the time given.
                auto settled = [&](bool there, int64_t ms) {
                    if (!there || !resting) {
                        restingSince = -1;
                        return false;
                    }
                    if (restingSince < 0)
                        restingSince = p.time;
                    return p.time - restingSince >= ms;
                };
                auto next = [&] {
                    ++step;
                    restingSince = -1;
                };
                switch (step) {
                case 0: // no player yet: the list comes up by itself
                    if (settled(inPopup && dialog == app->getScreens().getUserSelect(), 100)) {
                        p.click(app->getScreens().getUserSelect()->findItem("new"));
                        next();
                    }
                    break;
                case 1:
                    if (settled(inPopup && dialog == app->getScreens().getUserEntry(), 100)) {
                        p.key(SDLK_a, 'A');
                        p.key(SDLK_d, 'd');
                        p.key(SDLK_a, 'a');
                        p.key(SDLK_RETURN, 13);
                        next();
                    }
                    break;
                case 2:
                    if (settled(inPopup && dialog == app->getScreens().getUserSelect()
                                && UserMgr::getInstance()->getUserCount() == 1,
                            100)) {
                        p.click(app->getScreens().getUserSelect()->findItem("ok"));
                        next();
                    }
                    break;
                case 3:
                    // The OpenGL game goes straight on into a new game.
                    if (opengl) {
                        if (settled(!inPopup && screen == app->getScreens().getMainMenu(), 1000)) {
                            p.key(SDLK_n, 'n');
                            next();
                        }
                        break;
                    }
                    // From the main menu to the high scores and the trophy map
                    // and back, then into a new game.
                    switch (tour) {
                    case 0:
                        if (settled(!inPopup && screen == app->getScreens().getMainMenu(), 1000)) {
                            shoot("main-menu.png");
                            // A few games played: the player's scores among the
                            // table's own, the newest highlighted.
                            app->getScreens().getHighScoreScreen()->addLocalScore(0, 9650, 7);
                            app->getScreens().getHighScoreScreen()->addLocalScore(0, 8125, 5);
                            p.click(app->getScreens().getMainMenu()->findItem("scoresBtn"));
                            ++tour;
                            restingSince = -1;
                        }
                        break;
                    case 1:
                        if (settled(
                                screen == static_cast<GenericScreen*>(app->getScreens().getHighScoreScreen()),
                                500)) {
                            shoot("high-scores.png");
                            p.key(SDLK_ESCAPE, 27);
                            ++tour;
                            restingSince = -1;
                        }
                        break;
                    case 2:
                        if (settled(screen == app->getScreens().getMainMenu(), 300)) {
                            // Medals won on the first levels, the sixth reached
                            // and not cleared yet.
                            UserGameData* data = app->getUserGameData();
                            const int medals[] = { 4, 3, 2, 1, 4 };
                            for (int i = 0; i < 5; ++i)
                                data->setMedal(GAME_MODE_NORMAL, i, medals[i]);
                            data->raiseMaxLevel(GAME_MODE_NORMAL, 6);
                            p.click(app->getScreens().getMainMenu()->findItem("trophyBtn"));
                            ++tour;
                            restingSince = -1;
                        }
                        break;
                    case 3:
                        if (settled(screen == static_cast<GenericScreen*>(app->getScreens().getTrophyMap()),
                                300)) {
                            // The caption of the fifth level, a platinum medal.
                            for (MapScreenPin* pin : app->getScreens().getTrophyMap()->getPins()) {
                                if (pin->getLevel() == 5)
                                    p.pointAt(pin);
                            }
                            ++tour;
                            restingSince = -1;
                        }
                        break;
                    case 4:
                        if (settled(screen == static_cast<GenericScreen*>(app->getScreens().getTrophyMap()),
                                600)) {
                            shoot("trophy-map.png");
                            p.key(SDLK_ESCAPE, 27);
                            ++tour;
                            restingSince = -1;
                        }
                        break;
                    default:
                        if (settled(screen == app->getScreens().getMainMenu(), 300)) {
                            p.key(SDLK_n, 'n');
                            next();
                        }
                        break;
                    }
                    break;
                case 4:
                    if (settled(
                            screen == static_cast<GenericScreen*>(app->getScreens().getHeroChooser()), 300)) {
                        p.pointAt(app->getScreens().getHeroChooser()->findItem("VurovBtn"));
                        next();
                    }
                    break;
                case 5:
                    if (settled(
                            screen == static_cast<GenericScreen*>(app->getScreens().getHeroChooser()), 500)) {
                        shoot("hero-chooser.png");
                        p.click(app->getScreens().getHeroChooser()->findItem("DoridBtn"));
                        next();
                    }
                    break;
                case 6: {
                    // The opening story, its first line typed; Escape leaves it.
                    StoryScr* story = app->getScreens().getStoryScreen();
                    if (settled(screen == static_cast<GenericScreen*>(story)
                                && story->getState() == StoryScr::STORY
                                && story->findItem("dlgMoreBtn")->isVisible(),
                            300)) {
                        shoot("story.png");
                        p.key(SDLK_ESCAPE, 27);
                        next();
                    }
                    break;
                }
                case 7:
                    if (settled(
                            screen == static_cast<GenericScreen*>(app->getScreens().getMapScreen()), 400)) {
                        shoot("level-map.png");
                        next();
                    }
                    break;
                case 8: {
                    GameMgr* mgr = app->getGameMgr();
                    if (settled(mgr && dynamic_cast<GameplayState*>(state)
                                && mgr->getStateMgr().getCurrentState() == mgr->getPlayState(),
                            0)) {
                        // First Steps: the cage and its home lie straight east.
                        p.keyDown(SDLK_RIGHT, 0);
                        playStart = p.time;
                        next();
                    }
                    break;
                }
                case 9:
                    if (settled(true, 1100)) {
                        save(opengl ? "level-opengl.png" : "level.png");
                        next();
                        // The OpenGL game leaves the tally out.
                        if (opengl) {
                            p.keyUp(SDLK_RIGHT);
                            next();
                        }
                    }
                    break;
                case 10: {
                    const bool tally = dynamic_cast<LevelEndState*>(state) != nullptr;
                    if (!tally && !levelClearSent && p.time - playStart > kPlayLimitMs) {
                        // The level was not cleared by play: the tally is reached
                        // by the event the game's level-clear state sends.
                        std::fprintf(stderr,
                            "screenshots: the level was not cleared by play within %d s; ending it "
                            "with the game's level-clear event\n",
                            kPlayLimitMs / 1000);
                        levelClearSent = true;
                        app->onScreenEvent("gameLevelClear");
                    }
                    // Long enough for the tally to count up its lines.
                    if (settled(tally, 20000)) {
                        p.keyUp(SDLK_RIGHT);
                        shoot("tally.png");
                        next();
                    }
                    break;
                }
                case 11: {
                    // A new game at each stop of the tour, as a player who has
                    // been that far starts one from the level-set chooser.
                    if (stops.empty())
                        stops = tourStops(app->getLevelManifest());
                    if (stop >= stops.size()) {
                        next();
                        quit(p);
                        break;
                    }
                    const TourStop& at = stops[stop];
                    if (!stopStarted) {
                        if (!settled(true, 300))
                            break;
                        // The tally is closed by its own button: it lets go of
                        // the game it counted.
                        if (dynamic_cast<LevelEndState*>(state) && app->getScreens().getLevelEndNormal())
                            app->getScreens().getLevelEndNormal()->onAction("levelEndDone");
                        UserGameData* data = app->getUserGameData();
                        data->clearSavedGame(GAME_MODE_NORMAL);
                        app->getStateMgr().changeState(new MenuState(app));
                        app->onScreenEvent("newGame");
                        data->raiseMaxLevel(GAME_MODE_NORMAL, at.level);
                        app->onScreenEvent("chooseLevelSet" + std::to_string(at.level));
                        stopStarted = true;
                        restingSince = -1;
                        break;
                    }
                    // The first level comes after the opening story.
                    if (screen == static_cast<GenericScreen*>(app->getScreens().getStoryScreen())) {
                        if (settled(app->getScreens().getStoryScreen()->getState() == StoryScr::STORY, 300)) {
                            p.key(SDLK_ESCAPE, 27);
                            restingSince = -1;
                        }
                        break;
                    }
                    GameMgr* mgr = app->getGameMgr();
                    if (settled(mgr && dynamic_cast<GameplayState*>(state)
                                && mgr->getStateMgr().getCurrentState() == mgr->getPlayState()
                                && app->getLevelNumber() == at.level,
                            1100)) {
                        save((at.name + (opengl ? "-opengl.png" : ".png")).c_str());
                        ++stop;
                        stopStarted = false;
                        restingSince = -1;
                    }
                    break;
                }
                default:
                    break;
                }
            };
            char program[] = "wobbadoo";
            char software[] = "--software";
            char openglArg[] = "--opengl";
            char* args[] = { program, opengl ? openglArg : software, nullptr };
            status = engine.run(2, args);
        }
        SDL_Quit();
    };
    play(false);
    if (failure.empty()) {
        // A first start again: no player yet.
        fs::remove_all(dir / "config");
        fs::create_directories(dir / "config");
        play(true);
    }
    fs::current_path(out);
    fs::remove_all(dir);

    for (const std::string& file : saved)
        std::printf("%s\n", file.c_str());
    if (!failure.empty()) {
        std::fprintf(stderr, "screenshots: %s\n", failure.c_str());
        return 1;
    }
    // Nine stops of the first game and the tour in both renderers.
    const size_t expected = 9 + 2 * stops.size();
    if (stops.empty() || saved.size() != expected) {
        std::fprintf(stderr, "screenshots: the game ended after %zu of %zu pictures (status %d)\n",
            saved.size(), expected, status);
        return 1;
    }
    return 0;
}
