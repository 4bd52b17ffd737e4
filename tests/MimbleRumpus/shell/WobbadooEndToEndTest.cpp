#include "shell/CreateApplication.h"
#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"
#include "shell/MimbleRumpusApp.h"
#include "shell/PopupState.h"

#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/Scoreboard.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "editor/Editor.h"
#include "editor/EditorScreen.h"
#include "editor/LevelWriter.h"
#include "editor/ParamEditDialog.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "level/RetroGameMgr.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "progress/GameStats.h"
#include "screens/HeroChooserScr.h"
#include "screens/HighScoreScreen.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "sdldriver/FakePort.h"
#include "shell/EditorStates.h"
#include "support/ArchiveFixture.h"
#include "support/ChildProcess.h"
#include "view/GameScreen.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// A machine with a clock that moves only by the frame loop's pauses, whose
// input is played by a script that looks at the game before each read.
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

    void key(SDLKey sym, Uint16 unicode)
    {
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        post(e, time);
        e.type = SDL_KEYUP;
        e.key.keysym.unicode = 0;
        post(e, time);
    }

    // A key held down until release.
    void hold(SDLKey sym)
    {
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        keysDown.insert(sym);
        post(e, time);
    }
    void release(SDLKey sym)
    {
        SDL_Event e {};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = sym;
        keysDown.erase(sym);
        post(e, time);
    }
    void quit()
    {
        SDL_Event e {};
        e.type = SDL_QUIT;
        post(e, time);
    }

    // Moves the mouse onto the item and clicks it. An item's bounds lie in
    // its parent's space: the positions of the containers above it (groups,
    // layers) move it on the window.
    void click(engine::Component* item)
    {
        ASSERT_NE(item, nullptr);
        const engine::Rect<float>& b = item->getBounds();
        float x = (b.left + b.right) / 2;
        float y = (b.top + b.bottom) / 2;
        for (engine::Container* parent = item->getParent(); parent; parent = parent->getParent()) {
            x += parent->getPosition().x;
            y += parent->getPosition().y;
        }
        clickAt(static_cast<Uint16>(x), static_cast<Uint16>(y));
    }
    void clickAt(Uint16 x, Uint16 y)
    {
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        post(e, time);
        e = SDL_Event {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        post(e, time);
        e.type = SDL_MOUSEBUTTONUP;
        post(e, time);
    }
};

// A folder with the game's archive as the working directory and a settings
// store of its own, removed again at the end.
class GameFolder {
public:
    GameFolder()
    {
        m_cwd = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "e2e-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("no temporary folder");
        dir = tmpl;
        std::filesystem::copy_file(WOBBADOO_ARCHIVE, dir / "Wobbadoo.rzq");
        std::filesystem::create_directories(dir / "config");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        sdldriver::RegistryKey::resetRootForTesting();
        std::filesystem::current_path(dir);
    }
    ~GameFolder()
    {
        std::filesystem::current_path(m_cwd);
        std::filesystem::remove_all(dir);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    std::filesystem::path dir;

private:
    std::filesystem::path m_cwd;
};

TEST(WobbadooEndToEnd, MenuUserDialogsOptionsAndQuitWithConstructedInput)
{
    GameFolder folder;

    auto portOwner = std::make_unique<ScriptedPort>();
    ScriptedPort* port = portOwner.get();
    int status = -1;
    std::vector<std::string> reached;
    {
        sdldriver::EngineImpl engine(std::move(portOwner));
        engine.setApplicationFactory(createApplication);

        // Each step waits for the screens to rest in the expected place, then
        // plays its input.
        int step = 0;
        port->script = [&](ScriptedPort& p) {
            MimbleRumpusApp* app = MimbleRumpusApp::getInstance();
            if (!app)
                return;
            if (p.time > 120000) {
                ADD_FAILURE() << "stuck at step " << step;
                SDL_Event quit {};
                quit.type = SDL_QUIT;
                p.post(quit, p.time);
                return;
            }
            ScreenMgr* popupLayer = PopupState::getPopupScreenMgr();
            const bool resting = !app->getScreenMgr()->isBusy() && !(popupLayer && popupLayer->isBusy());
            if (!resting)
                return;
            GenericScreen* dialog = popupLayer ? popupLayer->getCurrentScreen() : nullptr;
            const bool inPopup = dynamic_cast<PopupState*>(app->getCurrentState()) != nullptr;
            const bool inMenu = dynamic_cast<MenuState*>(app->getCurrentState()) != nullptr;
            switch (step) {
            case 0: // no player yet: the list comes up by itself
                if (inPopup && dialog == app->getScreens().getUserSelect()) {
                    reached.push_back("user list");
                    p.click(app->getScreens().getUserSelect()->findItem("new"));
                    ++step;
                }
                break;
            case 1:
                if (inPopup && dialog == app->getScreens().getUserEntry()) {
                    reached.push_back("name entry");
                    p.key(SDLK_z, 'Z');
                    p.key(SDLK_e, 'e');
                    p.key(SDLK_d, 'd');
                    p.key(SDLK_RETURN, 13);
                    ++step;
                }
                break;
            case 2:
                if (inPopup && dialog == app->getScreens().getUserSelect()
                    && UserMgr::getInstance()->getUserCount() == 1) {
                    reached.push_back("user list with " + UserMgr::getInstance()->getActiveUser()->getName());
                    p.click(app->getScreens().getUserSelect()->findItem("ok"));
                    ++step;
                }
                break;
            case 3:
                if (inMenu && app->getScreenMgr()->getCurrentScreen() == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    p.key(SDLK_o, 'o');
                    ++step;
                }
                break;
            case 4:
                if (inPopup && dialog == static_cast<GenericScreen*>(app->getScreens().getOptionScreen())) {
                    reached.push_back("options");
                    p.click(app->getScreens().getOptionScreen()->findItem("doneBtn"));
                    ++step;
                }
                break;
            case 5:
                if (inMenu && app->getScreenMgr()->getCurrentScreen() == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    p.click(app->getScreens().getMainMenu()->findItem("quitBtn"));
                    ++step;
                }
                break;
            case 6:
                if (inPopup && dialog == app->getScreens().getAppQuitConfirm()) {
                    reached.push_back("quit confirmation");
                    p.click(app->getScreens().getAppQuitConfirm()->findItem("appQuitFinalBtn"));
                    ++step;
                }
                break;
            default:
                break;
            }
        };
        char program[] = "wobbadoo";
        char* argv[] = { program, nullptr };
        status = engine.run(1, argv);
    }
    SDL_Quit();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reached,
        (std::vector<std::string> { "user list", "name entry", "user list with Zed", "main menu", "options",
            "main menu", "quit confirmation" }));

    // The player is in the settings store.
    sdldriver::EngineImpl platform;
    UserMgr users;
    ASSERT_TRUE(users.open("Zentarium", "Wobbadoo!"));
    EXPECT_EQ(users.findUser("Zed"), 0);
    users.close();
}

// The game's adventure replaced by two small levels: a corridor that is won
// by walking east, and a room in which the game is lost.
const char* const kFixtureManifest = R"(<levelManifest>
  <theme path="res/levels/gardenTheme.xml" strParam="The Garden"/>
  <level path="res/levels/e2e/corridor.xml" mapPos="120, 360"/>
  <level path="res/levels/e2e/room.xml" mapPos="200, 300"/>
</levelManifest>)";

//   P . C . H
// Walking east frees the caged mimble and leads it home.
const char* const kCorridor = R"(<level name='Corridor' type='normal' time='120'>
  <maze gridSize='5,1' cellSize='40' gridOffset='6,6'/>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='2,0' color='Green'/>
    <mimbleHome cellLoc='4,0' color='Green' minCount='1'/>
  </objectList>
</level>)";

//   P .|C
//   . . Z
// The cage is walled in, so the room is never cleared; a hunting zoog
// catches the hero, who stands still, life after life.
const char* const kRoom = R"(<level name='Room' type='normal' time='120'>
  <maze gridSize='3,2' cellSize='40' gridOffset='6,6'>
    <edge dir='v' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,0' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='2,0' color='Green'/>
    <monsterSpawner cellLoc='2,1' type='CloakZoog'/>
  </objectList>
</level>)";

// The platform with a fixture archive mounted ahead of the game's, so that
// its files are found first.
class FixtureEngine : public sdldriver::EngineImpl {
public:
    FixtureEngine(std::unique_ptr<sdldriver::SystemPort> port, std::string fixture)
        : sdldriver::EngineImpl(std::move(port))
        , m_fixture(std::move(fixture))
    {
    }
    bool addArchive(const char* path) override
    {
        if (!m_fixture.empty()) {
            EXPECT_TRUE(sdldriver::EngineImpl::addArchive(m_fixture.c_str()));
            m_fixture.clear();
        }
        return sdldriver::EngineImpl::addArchive(path);
    }

private:
    std::string m_fixture;
};

template <class T> bool isState(MimbleRumpusApp* app)
{
    return dynamic_cast<T*>(app->getCurrentState()) != nullptr;
}

// A scripted run's first frame with the application up: music fades by
// the same hand-advanced clock as the frames, and the player Ann exists.
void prepareScriptedRun(ScriptedPort& p)
{
    if (simplesoundopenal::SimpleSoundOpenAL::hasInstance())
        simplesoundopenal::SimpleSoundOpenAL::getInstance()->setClock(
            [&p] { return static_cast<uint64_t>(p.time); });
    RefPtr<UserInfo> user = new UserInfo;
    user->setName("Ann");
    EXPECT_TRUE(UserMgr::getInstance()->addUser(user));
}

template <class T> bool isGameState(GameMgr* mgr)
{
    return mgr && dynamic_cast<T*>(mgr->getStateMgr().getCurrentState()) != nullptr;
}

TEST(WobbadooEndToEnd, ANewGameIsWonLevelByLevelThenLostBackToTheMenu)
{
    GameFolder folder;
    const std::filesystem::path fixture = folder.dir / "fixture.rzq";
    std::ofstream(fixture, std::ios::binary) << testsupport::buildArchive({
        { "res/levels/levelManifestNormal.xml", kFixtureManifest },
        { "res/levels/e2e/corridor.xml", kCorridor },
        { "res/levels/e2e/room.xml", kRoom },
    });

    auto portOwner = std::make_unique<ScriptedPort>();
    ScriptedPort* port = portOwner.get();
    int status = -1;
    std::vector<std::string> reached;
    {
        FixtureEngine engine(std::move(portOwner), fixture.string());
        engine.setApplicationFactory(createApplication);

        bool prepared = false;
        int step = 0;
        int deaths = 0;
        bool dying = false;
        port->script = [&](ScriptedPort& p) {
            MimbleRumpusApp* app = MimbleRumpusApp::getInstance();
            if (!app)
                return;
            if (!prepared) {
                prepared = true;
                prepareScriptedRun(p);
            }
            if (p.time > 300000) {
                ADD_FAILURE() << "stuck at step " << step;
                p.quit();
                return;
            }
            ScreenMgr* popupLayer = PopupState::getPopupScreenMgr();
            const bool resting = !app->getScreenMgr()->isBusy() && !(popupLayer && popupLayer->isBusy());
            if (!resting)
                return;
            GenericScreen* dialog = popupLayer ? popupLayer->getCurrentScreen() : nullptr;
            GenericScreen* screen = app->getScreenMgr()->getCurrentScreen();
            const bool inPopup = isState<PopupState>(app);
            const bool inMenu = isState<MenuState>(app);
            const bool inGame = isState<GameplayState>(app);
            GameMgr* mgr = app->getGameMgr();
            switch (step) {
            case 0:
                if (inMenu && screen == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    p.key(SDLK_n, 'n');
                    ++step;
                }
                break;
            case 1:
                if (inMenu && screen == static_cast<GenericScreen*>(app->getScreens().getHeroChooser())) {
                    reached.push_back("hero chooser");
                    p.key(SDLK_d, 'd');
                    ++step;
                }
                break;
            case 2:
                if (inGame
                    && (isGameState<LevelStates::PlayState>(mgr)
                        || isGameState<LevelStates::LevelClearState>(mgr))) {
                    reached.push_back(
                        "level " + std::to_string(app->getLevelNumber()) + " " + mgr->getLevelFile());
                    p.hold(SDLK_RIGHT);
                    ++step;
                }
                break;
            case 3:
                if (isGameState<LevelStates::LevelClearState>(mgr)) {
                    auto* clear
                        = static_cast<LevelStates::LevelClearState*>(mgr->getStateMgr().getCurrentState());
                    if (clear->getTitle())
                        reached.push_back("ALL CLEAR!");
                    p.release(SDLK_RIGHT);
                    ++step;
                }
                break;
            case 4: {
                if (!isState<LevelEndState>(app))
                    break;
                auto* rank = dynamic_cast<LevelEndScrNormal::RankDisplayState*>(
                    app->getScreens().getLevelEndNormal()->getCountState());
                if (rank && rank->isFinished()) {
                    GameStats* stats = app->getScreens().getLevelEndNormal()->getStats();
                    reached.push_back("tally, longest run " + std::to_string(stats->getBestRunLength()));
                    p.key(SDLK_RETURN, 13);
                    ++step;
                }
                break;
            }
            case 5:
                if (inGame && mgr->getHero()) {
                    reached.push_back(
                        "level " + std::to_string(app->getLevelNumber()) + " " + mgr->getLevelFile());
                    ++step;
                }
                break;
            case 6:
                // The zoog takes one life after another.
                if (isGameState<LevelStates::KillHeroState>(mgr)) {
                    if (!dying)
                        ++deaths;
                    dying = true;
                } else {
                    dying = false;
                }
                if (isGameState<LevelStates::GameOverState>(mgr)) {
                    reached.push_back("game over after " + std::to_string(deaths) + " lives");
                    ++step;
                }
                break;
            case 7:
                if (inPopup && dialog == app->getScreens().getContinuePrompt()) {
                    reached.push_back("continue prompt");
                    p.key(SDLK_n, 'n');
                } else if (inPopup && dialog == app->getScreens().getPostOnlinePrompt()) {
                    reached.push_back("post score prompt");
                    p.key(SDLK_n, 'n');
                    ++step;
                }
                break;
            case 8:
                if (inMenu && screen == static_cast<GenericScreen*>(app->getScreens().getHighScoreScreen())) {
                    reached.push_back("high scores");
                    p.key(SDLK_RETURN, 13);
                } else if (inMenu && screen == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    p.key(SDLK_ESCAPE, 27);
                    ++step;
                }
                break;
            case 9:
                if (inPopup && dialog == app->getScreens().getAppQuitConfirm()) {
                    reached.push_back("quit confirmation");
                    p.key(SDLK_y, 'y');
                    ++step;
                }
                break;
            default:
                break;
            }
        };
        char program[] = "wobbadoo";
        char* argv[] = { program, nullptr };
        status = engine.run(1, argv);
    }
    SDL_Quit();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reached,
        (std::vector<std::string> { "main menu", "hero chooser", "level 1 res/levels/e2e/corridor.xml",
            "ALL CLEAR!", "tally, longest run 1", "level 2 res/levels/e2e/room.xml",
            "game over after 3 lives", "post score prompt", "high scores", "main menu",
            "quit confirmation" }));
}

// The child of a container at an index of its list.
engine::Component* childAt(engine::Container* container, size_t index)
{
    size_t i = 0;
    for (engine::Component* child : container->getChildren()) {
        if (i++ == index)
            return child;
    }
    return nullptr;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a level may leave in the player's record.
struct Progress {
    int maxLevel[2];
    int lastLevel[2];
    bool saved[2];
    int medals;
    uint32_t scoreRevision[2];
    bool operator==(const Progress& o) const
    {
        return std::equal(maxLevel, maxLevel + 2, o.maxLevel)
            && std::equal(lastLevel, lastLevel + 2, o.lastLevel) && std::equal(saved, saved + 2, o.saved)
            && medals == o.medals && std::equal(scoreRevision, scoreRevision + 2, o.scoreRevision);
    }
};

Progress progressOf(MimbleRumpusApp* app)
{
    Progress p {};
    UserGameData* data = app->getUserGameData();
    for (int mode = 0; mode < 2; ++mode) {
        p.maxLevel[mode] = data->getMaxLevel(mode);
        p.lastLevel[mode] = data->getLastLevel(mode);
        p.saved[mode] = data->hasSavedGame(mode);
        for (int medal = 1; medal <= 4; ++medal)
            p.medals += data->countMedals(mode, medal);
        p.scoreRevision[mode] = app->getScreens().getHighScoreScreen()->getBoard(mode, false)->getRevision();
    }
    return p;
}

TEST(WobbadooEndToEnd, ALevelIsDrawnInTheEditorSavedReloadedAndTriedInBothModes)
{
    GameFolder folder;
    setenv("XDG_DATA_HOME", (folder.dir / "data").c_str(), 1);
    const std::filesystem::path saved = folder.dir / "data/Wobbadoo/levels/editorLevel.xml";

    auto portOwner = std::make_unique<ScriptedPort>();
    ScriptedPort* port = portOwner.get();
    int status = -1;
    std::vector<std::string> reached;
    std::string savedText;
    std::string rewrittenText;
    {
        sdldriver::EngineImpl engine(std::move(portOwner));
        engine.setApplicationFactory(createApplication);

        bool prepared = false;
        int step = 0;
        size_t drawn = 0;
        Progress before {};
        port->script = [&](ScriptedPort& p) {
            MimbleRumpusApp* app = MimbleRumpusApp::getInstance();
            if (!app)
                return;
            if (!prepared) {
                prepared = true;
                prepareScriptedRun(p);
            }
            if (p.time > 300000) {
                ADD_FAILURE() << "stuck at step " << step << ", drawing " << drawn;
                p.quit();
                return;
            }
            ScreenMgr* popupLayer = PopupState::getPopupScreenMgr();
            const bool resting = !app->getScreenMgr()->isBusy() && !(popupLayer && popupLayer->isBusy());
            if (!resting)
                return;
            GenericScreen* dialog = popupLayer ? popupLayer->getCurrentScreen() : nullptr;
            GenericScreen* screen = app->getScreenMgr()->getCurrentScreen();
            Editor* editor = app->getShellEditor().getEditor();
            EditorScreen* board = app->getShellEditor().getEditorScreen();
            const bool inEditor
                = isState<EditorState>(app) && board && screen == static_cast<GenericScreen*>(board);
            GameMgr* mgr = app->getGameMgr();
            auto panel = [board](const char* name) { return board->getPanel()->findItem(name); };
            auto cell = [board](int c, int r) { return childAt(board->getCellLayer(), size_t(r * 11 + c)); };
            // The edge right of the cell: each cell has its lower edge first.
            auto rightEdge = [board](int c, int r) {
                return childAt(board->getWallSegmentLayer(), size_t(r * 11 + c) * 2 + 1);
            };
            switch (step) {
            case 0:
                if (isState<MenuState>(app) && screen == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    before = progressOf(app);
                    p.click(app->getScreens().getMainMenu()->findItem("editBtn"));
                    ++step;
                }
                break;
            case 1: {
                if (!inEditor)
                    break;
                // P . C . H| on the top row: the start, a green cage, a green
                // home walled in on its right, and a bush further down.
                const std::vector<std::function<void()>> drawing = {
                    [&] { p.click(panel("editModePlayer")); },
                    [&] { p.click(cell(0, 0)); },
                    [&] { p.click(panel("editColorGreenBtn")); },
                    [&] { p.click(panel("editModeCageSpawn")); },
                    [&] { p.click(cell(2, 0)); },
                    [&] { p.click(panel("editModeHome")); },
                    [&] { p.click(cell(4, 0)); },
                    [&] { p.click(panel("editModeWall")); },
                    [&] { p.click(rightEdge(4, 0)); },
                    [&] { p.click(panel("editModeDeco")); },
                    [&] { p.clickAt(6 * 40 + 6 + 20, 5 * 40 + 6 + 20); },
                    [&] { p.click(panel("editorSaveBtn")); },
                };
                if (drawn < drawing.size()) {
                    drawing[drawn++]();
                    break;
                }
                if (editor->getLevelPath() == saved.string()) {
                    reached.push_back("drawn and saved: " + std::to_string(editor->getObjects().size())
                        + " objects, " + std::to_string(editor->getDecos().size()) + " decoration, wall "
                        + std::to_string(editor->getGrid()->getVEdge(engine::Vector2<int>(4, 0))->getType()));
                    savedText = readFile(saved);
                    p.click(panel("editorNewBtn"));
                    ++step;
                }
                break;
            }
            case 2:
                if (inEditor && editor->getObjects().empty()) {
                    reached.push_back("new board");
                    p.click(panel("editorLoadBtn"));
                    ++step;
                }
                break;
            case 3:
                if (inEditor && !editor->getObjects().empty()) {
                    // Written again from what was read, it is the same file.
                    const std::filesystem::path again = folder.dir / "again.xml";
                    EXPECT_TRUE(levelwriter::writeLevel(*editor, again.string()));
                    rewrittenText = readFile(again);
                    reached.push_back("loaded");
                    p.click(panel("editorPlayBtn"));
                    ++step;
                }
                break;
            case 4:
            case 9:
                if (isState<EditorState>(app) && screen == app->getScreens().getEditModeChooser()) {
                    reached.push_back("mode chooser");
                    p.click(app->getScreens().getEditModeChooser()->findItem(
                        step == 4 ? "editTryModeNormalBtn" : "editTryModeRetroBtn"));
                    ++step;
                }
                break;
            case 5:
                if (isState<GameplayState>(app) && isGameState<LevelStates::PlayState>(mgr)) {
                    reached.push_back("trying level " + std::to_string(app->getLevelNumber()) + " of "
                        + (dynamic_cast<RetroGameMgr*>(mgr) ? "retro" : "adventure") + " "
                        + (mgr->getLevelFile() == saved.string() ? "from the saved file"
                                                                 : mgr->getLevelFile()));
                    p.hold(SDLK_RIGHT);
                    ++step;
                }
                break;
            case 6:
                if (isGameState<LevelStates::LevelClearState>(mgr)) {
                    reached.push_back("cleared");
                    p.release(SDLK_RIGHT);
                    ++step;
                }
                break;
            case 7: {
                if (!isState<LevelEndState>(app))
                    break;
                auto* rank = dynamic_cast<LevelEndScrNormal::RankDisplayState*>(
                    app->getScreens().getLevelEndNormal()->getCountState());
                if (rank && rank->isFinished()) {
                    reached.push_back("tally");
                    p.key(SDLK_RETURN, 13);
                    ++step;
                }
                break;
            }
            case 8:
            case 12:
                if (inEditor) {
                    reached.push_back("editor");
                    EXPECT_TRUE(progressOf(app) == before) << "step " << step;
                    EXPECT_EQ(app->getGameMode(), GAME_MODE_NORMAL);
                    EXPECT_FALSE(app->isTryingLevel());
                    EXPECT_EQ(editor->getObjects().size(), 3u);
                    // The arrows that steered the hero left the palette alone.
                    EXPECT_EQ(editor->getEditMode(), "editModeDeco");
                    EXPECT_EQ(editor->getDecoType(), 0);
                    p.click(panel(step == 8 ? "editorPlayBtn" : "editorExitBtn"));
                    ++step;
                }
                break;
            case 10:
                if (isState<GameplayState>(app) && isGameState<LevelStates::PlayState>(mgr)) {
                    reached.push_back("trying level " + std::to_string(app->getLevelNumber()) + " of "
                        + (dynamic_cast<RetroGameMgr*>(mgr) ? "retro" : "adventure"));
                    p.key(SDLK_x, 'x');
                    ++step;
                }
                break;
            case 11:
                if (isState<PopupState>(app) && dialog == app->getScreens().getGameExitConfirm()) {
                    reached.push_back("leave the level");
                    p.key(SDLK_s, 's');
                    ++step;
                }
                break;
            case 13:
                if (isState<MenuState>(app) && screen == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    EXPECT_TRUE(progressOf(app) == before);
                    p.key(SDLK_ESCAPE, 27);
                    ++step;
                }
                break;
            case 14:
                if (isState<PopupState>(app) && dialog == app->getScreens().getAppQuitConfirm()) {
                    p.key(SDLK_y, 'y');
                    ++step;
                }
                break;
            default:
                break;
            }
        };
        char program[] = "wobbadoo";
        char* argv[] = { program, nullptr };
        status = engine.run(1, argv);
    }
    SDL_Quit();
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reached,
        (std::vector<std::string> { "main menu", "drawn and saved: 3 objects, 1 decoration, wall 0",
            "new board", "loaded", "mode chooser", "trying level 9999 of adventure from the saved file",
            "cleared", "tally", "editor", "mode chooser", "trying level 9999 of retro", "leave the level",
            "editor", "main menu" }));
    EXPECT_FALSE(savedText.empty());
    EXPECT_EQ(rewrittenText, savedText);
}

// The level editor as a new user meets it: a level with a guard on a
// route, a cage and a home in the last column, saved; the file damaged by
// hand, which Load reports on the status line and keeps, and which a try
// does not write over; repaired, loaded and tried in both rules, a try
// cancelled, the tried levels left through their dialog, then the editor.
TEST(WobbadooEndToEnd, AnEditedLevelSurvivesADamagedFileAndIsTriedInBothRules)
{
    GameFolder folder;
    setenv("XDG_DATA_HOME", (folder.dir / "data").c_str(), 1);
    const std::filesystem::path saved = folder.dir / "data/Wobbadoo/levels/editorLevel.xml";

    auto portOwner = std::make_unique<ScriptedPort>();
    ScriptedPort* port = portOwner.get();
    int status = -1;
    std::vector<std::string> reached;
    std::string goodText;
    std::string damagedText;
    {
        sdldriver::EngineImpl engine(std::move(portOwner));
        engine.setApplicationFactory(createApplication);

        bool prepared = false;
        bool exitAsked = false;
        int step = 0;
        size_t drawn = 0;
        port->script = [&](ScriptedPort& p) {
            MimbleRumpusApp* app = MimbleRumpusApp::getInstance();
            if (!app)
                return;
            if (!prepared) {
                prepared = true;
                prepareScriptedRun(p);
            }
            if (p.time > 300000) {
                ADD_FAILURE() << "stuck at step " << step << ", drawing " << drawn;
                p.quit();
                return;
            }
            ScreenMgr* popupLayer = PopupState::getPopupScreenMgr();
            const bool resting = !app->getScreenMgr()->isBusy() && !(popupLayer && popupLayer->isBusy());
            if (!resting)
                return;
            GenericScreen* dialog = popupLayer ? popupLayer->getCurrentScreen() : nullptr;
            GenericScreen* screen = app->getScreenMgr()->getCurrentScreen();
            Editor* editor = app->getShellEditor().getEditor();
            EditorScreen* board = app->getShellEditor().getEditorScreen();
            const bool inEditor
                = isState<EditorState>(app) && board && screen == static_cast<GenericScreen*>(board);
            GameMgr* mgr = app->getGameMgr();
            auto panel = [board](const char* name) { return board->getPanel()->findItem(name); };
            auto cell = [board](int c, int r) { return childAt(board->getCellLayer(), size_t(r * 11 + c)); };
            auto guardChosen = [editor] {
                MonsterManifest* monsters = editor->getMonsterManifest();
                return monsters && monsters->getEntry(editor->getMonsterType())
                    && monsters->getEntry(editor->getMonsterType())->getAIClass() == "GuardZoog";
            };
            auto typeText = [&p](const std::string& text) {
                for (char c : text)
                    p.key(static_cast<SDLKey>(std::tolower(static_cast<unsigned char>(c))),
                        static_cast<Uint16>(c));
            };
            switch (step) {
            case 0:
                if (isState<MenuState>(app) && screen == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    p.click(app->getScreens().getMainMenu()->findItem("editBtn"));
                    ++step;
                }
                break;
            case 1: {
                if (!inEditor)
                    break;
                // The start in the top left corner, a green cage and a green
                // home in the last column, a guard in the middle.
                const std::vector<std::function<void()>> drawing = {
                    [&] { p.click(panel("editModePlayer")); },
                    [&] { p.click(cell(0, 0)); },
                    [&] { p.click(panel("editColorGreenBtn")); },
                    [&] { p.click(panel("editModeCageSpawn")); },
                    [&] { p.click(cell(10, 0)); },
                    [&] { p.click(panel("editModeHome")); },
                    [&] { p.click(cell(10, 9)); },
                    [&] { p.click(panel("editModeMonster")); },
                };
                if (drawn < drawing.size()) {
                    drawing[drawn++]();
                    break;
                }
                if (editor->getEditMode() != "editModeMonster")
                    break;
                if (!guardChosen()) {
                    p.click(panel("typePickRightBtn"));
                    break;
                }
                reached.push_back("status: " + editor->getStatus().substr(0, 6));
                // Placed, then clicked again for its settings.
                p.click(cell(4, 4));
                p.click(cell(4, 4));
                ++step;
                break;
            }
            case 2:
                if (isState<PopupState>(app) && dialog == app->getShellEditor().getObjectParamsDialog()) {
                    reached.push_back("settings dialog");
                    typeText("E3,W3");
                    p.key(SDLK_RETURN, 13);
                    ++step;
                }
                break;
            case 3:
                if (inEditor) {
                    p.click(panel("editorSaveBtn"));
                    ++step;
                }
                break;
            case 4:
                if (inEditor && !editor->isModified() && std::filesystem::exists(saved)) {
                    reached.push_back(
                        editor->getStatus() == "Saved to " + saved.string() ? "saved" : editor->getStatus());
                    goodText = readFile(saved);
                    // A typo made by hand: one "/>" turned into ">".
                    damagedText = goodText;
                    damagedText.erase(damagedText.find("/>"), 1);
                    std::ofstream(saved, std::ios::binary | std::ios::trunc) << damagedText;
                    p.click(panel("editorLoadBtn"));
                    ++step;
                }
                break;
            case 5:
                if (inEditor && editor->getStatus().rfind("Not loaded: ", 0) == 0) {
                    reached.push_back(std::string("load refused, board ")
                        + (editor->getObjects().empty() ? "empty" : "not empty") + ", file "
                        + (readFile(saved) == damagedText ? "kept" : "changed"));
                    // New work and a try: the damaged file is not written over.
                    p.click(panel("editModePlayer"));
                    p.click(cell(0, 0));
                    p.click(panel("editorPlayBtn"));
                    ++step;
                }
                break;
            case 6:
                if (inEditor && editor->getStatus().rfind("Not tried: ", 0) == 0) {
                    reached.push_back(std::string("try refused, file ")
                        + (readFile(saved) == damagedText ? "kept" : "changed"));
                    std::ofstream(saved, std::ios::binary | std::ios::trunc) << goodText;
                    p.click(panel("editorLoadBtn"));
                    ++step;
                }
                break;
            case 7:
                if (inEditor && editor->getObjects().size() == 4) {
                    const GameObj* last = nullptr;
                    std::string route;
                    for (const RefPtr<GameObj>& obj : editor->getObjects())
                        if (auto* spawner = dynamic_cast<MonsterSpawner*>(obj.get()))
                            route = spawner->getSpawnParams();
                    for (const RefPtr<GameObj>& obj : editor->getObjects())
                        if (obj->getCellLoc().x == 10)
                            last = obj.get();
                    reached.push_back("repaired and loaded, route " + route
                        + (last ? ", last column in use" : ", last column empty"));
                    p.click(panel("editorPlayBtn"));
                    ++step;
                }
                break;
            case 8:
            case 10:
            case 13:
                if (isState<EditorState>(app) && screen == app->getScreens().getEditModeChooser()) {
                    reached.push_back("mode chooser");
                    const char* button = step == 8 ? "editTryCancelBtn"
                        : step == 10               ? "editTryModeNormalBtn"
                                                   : "editTryModeRetroBtn";
                    p.click(app->getScreens().getEditModeChooser()->findItem(button));
                    ++step;
                }
                break;
            case 9:
            case 12:
            case 15:
                if (inEditor) {
                    reached.push_back("editor");
                    EXPECT_EQ(readFile(saved), goodText) << "step " << step;
                    p.click(panel(step == 15 ? "editorExitBtn" : "editorPlayBtn"));
                    ++step;
                }
                break;
            case 11:
            case 14:
                if (!exitAsked && isState<GameplayState>(app) && isGameState<LevelStates::PlayState>(mgr)) {
                    reached.push_back(std::string("trying the level in ")
                        + (dynamic_cast<RetroGameMgr*>(mgr) ? "retro" : "adventure")
                        + (mgr->getLevelFile() == saved.string() ? " from the saved file"
                                                                 : " from elsewhere"));
                    p.key(SDLK_x, 'x');
                    exitAsked = true;
                } else if (exitAsked && isState<PopupState>(app)
                    && dialog == app->getScreens().getGameExitConfirm()) {
                    engine::Component* leave = dialog->findItem("triedLeaveBtn");
                    engine::Component* save = dialog->findItem("gameExitYesBtn");
                    reached.push_back(std::string("leave dialog: ")
                        + (leave && leave->isVisible() ? "leave" : "")
                        + (save && save->isVisible() ? " save" : ""));
                    p.click(leave);
                    exitAsked = false;
                    ++step;
                }
                break;
            case 16:
                if (isState<MenuState>(app) && screen == app->getScreens().getMainMenu()) {
                    reached.push_back("main menu");
                    p.key(SDLK_ESCAPE, 27);
                    ++step;
                }
                break;
            case 17:
                if (isState<PopupState>(app) && dialog == app->getScreens().getAppQuitConfirm()) {
                    p.key(SDLK_y, 'y');
                    ++step;
                }
                break;
            default:
                break;
            }
        };
        char program[] = "wobbadoo";
        char* argv[] = { program, nullptr };
        status = engine.run(1, argv);
    }
    SDL_Quit();
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reached,
        (std::vector<std::string> { "main menu", "status: Zoogs:", "settings dialog", "saved",
            "load refused, board empty, file kept", "try refused, file kept",
            "repaired and loaded, route E3,W3, last column in use", "mode chooser", "editor", "mode chooser",
            "trying the level in adventure from the saved file", "leave dialog: leave", "editor",
            "mode chooser", "trying the level in retro from the saved file", "leave dialog: leave", "editor",
            "main menu" }));
}

TEST(Wobbadoo, StartsUpToTheMenuAndEndsCleanlyOnSigterm)
{
    const testsupport::ChildRun run = testsupport::runUntilOutput(WOBBADOO_PATH, { "--software" },
        { "SDL_VIDEODRIVER=dummy", "WOBBADOO_DEBUG=1" }, "Start-up complete.", true,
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
    const testsupport::ChildRun run
        = testsupport::runUntilOutput(WOBBADOO_PATH, {}, { "SDL_VIDEODRIVER=dummy" },
            "EXCEPTION: Unable to open the display.", false, std::chrono::seconds(60));
    EXPECT_TRUE(run.sawText) << run.output;
    EXPECT_NE(run.output.find("no OpenGL video mode 640x480"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("try --software"), std::string::npos) << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
}

TEST(Wobbadoo, HelpListsTheOptionsAndUnknownOnesAreReported)
{
    const testsupport::ChildRun help = testsupport::runUntilOutput(WOBBADOO_PATH, { "--software", "--help" },
        { "SDL_VIDEODRIVER=dummy" }, "--help", false, std::chrono::seconds(60));
    ASSERT_TRUE(help.exited) << help.output;
    EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0) << help.output;
    for (const char* text : { "Usage: ", "--software", "--opengl" })
        EXPECT_NE(help.output.find(text), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("Start-up complete."), std::string::npos) << "the game must not start";

    // A misspelt option is named, and the game still starts.
    const testsupport::ChildRun typo = testsupport::runUntilOutput(WOBBADOO_PATH,
        { "--sofware", "--software" }, { "SDL_VIDEODRIVER=dummy", "WOBBADOO_DEBUG=1" }, "Start-up complete.",
        true, std::chrono::seconds(60));
    EXPECT_TRUE(typo.sawText) << typo.output;
    EXPECT_NE(typo.output.find("Ignoring unknown option: --sofware (see --help)\n"), std::string::npos)
        << typo.output;
    EXPECT_EQ(typo.output.find("unknown option: --software"), std::string::npos) << typo.output;
}

TEST(Wobbadoo, WithoutADisplayItRefusesToDrawTextArt)
{
    // No X display and no driver asked for: SDL would fall back to a text-mode
    // driver when it has one.
    const testsupport::ChildRun run = testsupport::runUntilOutput(WOBBADOO_PATH, { "--software" },
        { "DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "TERM=xterm" }, "no window", false,
        std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_EQ(run.output.find("Start-up complete."), std::string::npos) << run.output;
}

} // namespace
