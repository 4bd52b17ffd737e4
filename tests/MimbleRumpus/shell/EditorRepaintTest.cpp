// The level editor's screen as a player sees it: the real application,
// frame after frame through the renderer's own display (which keeps what a
// frame does not paint over), read back after sequences that once left old
// pictures on the screen, and compared with the same state drawn afresh
// over black. Both renderers, in an X window.

#include "MimbleRumpus/shell/ShellFixture.h"

#include "sdldriver/GLFixture.h"

#include "editor/Editor.h"
#include "editor/EditorScreen.h"
#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/PopupState.h"

#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/ScreenMgr.h"
#include "level/GameMgr.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using sdldriver::Pixel;
using V2i = engine::Vector2<int>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The same scene drawn twice by the same renderer gives the same bytes; a
// little room for a renderer that rounds a blend differently over another
// colour. A picture left behind is thousands of pixels.
constexpr int kSameColour = 8;
constexpr int kMostDiffering = 40;

// A small board well inside the editor's own, with its objects, as a level
// file to load over the editor's work.
const char* const kSmallLevel = R"(<level name='Small' type='normal' time='120'>
  <maze gridSize='5,4' cellSize='40' gridOffset='126,106'/>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='2,0' color='Green'/>
    <mimbleHome cellLoc='4,0' color='Green'/>
  </objectList>
</level>
)";

class EditorRepaintTest : public ShellTest, public testing::WithParamInterface<bool> {
protected:
    bool openGL() const { return GetParam(); }

    std::unique_ptr<sdldriver::EngineImpl> makeEngine() override
    {
        if (openGL())
            return std::make_unique<sdldriver::OpenGLImpl>();
        return ShellTest::makeEngine();
    }

    void SetUp() override
    {
        TESTGL_REQUIRE_X11();
        ShellTest::SetUp();
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        m_audioDrivers = drivers ? drivers : "";
        m_hadAudioDrivers = drivers != nullptr;
        setenv("ALSOFT_DRIVERS", "none", 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        unsetenv("XDG_DATA_HOME");
        if (m_hadAudioDrivers)
            setenv("ALSOFT_DRIVERS", m_audioDrivers.c_str(), 1);
        else
            unsetenv("ALSOFT_DRIVERS");
    }

    // A frame as the engine's loop makes it: the update, then the draw
    // through the display, which shows what this frame left of the last.
    void shownFrame()
    {
        frame();
        m_engine->draw();
    }

    void shownFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            shownFrame();
    }

    void settleShown()
    {
        for (int i = 0; i < 300; ++i) {
            ScreenMgr* popup = PopupState::getPopupScreenMgr();
            if (!m_app->getScreenMgr()->isBusy() && !(popup && popup->isBusy()))
                return;
            shownFrame();
        }
        ADD_FAILURE() << "the screens never came to rest";
    }

    void send(const std::string& event) { m_app->onScreenEvent(event); }
    void tryAndExpectInView(const std::vector<V2i>& cells, const char* dumpName);
    // A command of the editor's panel, as its buttons send it: the editor
    // hears it first, then the application.
    void press(const std::string& command)
    {
        m_app->getShellEditor().getEditorScreen()->handleCommand(command);
    }

    // What the display holds after one more draw of the current state,
    // without an update.
    Picture shownPicture()
    {
        if (openGL())
            return drawOpenGL(false);
        m_engine->draw();
        sdldriver::AbstractDisplay* display = m_engine->getDisplay();
        Picture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        const sdldriver::LockInfo* lock = display->Lock();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.pixels.push_back(lock->pixels[y * lock->pitch + x]);
        display->Unlock();
        return picture;
    }

    // The same state drawn over black by the same renderer.
    Picture freshPicture() { return openGL() ? drawOpenGL(true) : drawFrame(); }

    Picture drawOpenGL(bool clear)
    {
        sdldriver::AbstractDisplay* display = m_engine->getDisplay();
        RefPtr<sdldriver::OpenGLDrawContext> dc = new sdldriver::OpenGLDrawContext(display);
        Picture picture;
        EXPECT_TRUE(display->beginFrame());
        if (clear) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        m_engine->m_drawSignal.emit(dc.get());
        testgl::Frame frame = testgl::readFrame(kWidth, kHeight);
        display->present();
        picture.width = kWidth;
        picture.height = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.pixels.push_back(frame.at(x, y));
        return picture;
    }

    // The shown screen against the fresh one; the count of pixels that
    // differ, the first of them named in the message.
    void expectRepainted(const std::string& name)
    {
        const Picture shown = shownPicture();
        const Picture fresh = freshPicture();
        int differing = 0;
        std::string first;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Pixel& a = shown.at(x, y);
                const Pixel& b = fresh.at(x, y);
                if (testgl::colorDistance(a, b) > kSameColour && differing++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        if (const char* dir = std::getenv("WOBBADOO_REPAINT_DUMP")) {
            const std::string prefix = std::string(dir) + "/" + name + (openGL() ? "-gl" : "-sw");
            writePpm(prefix + "-shown.ppm", shown);
            writePpm(prefix + "-fresh.ppm", fresh);
        }
        EXPECT_LE(differing, kMostDiffering)
            << name << ": " << differing << " pixels of the screen are not what the state draws (first at "
            << first << ")";
    }

    static void writePpm(const std::string& path, const Picture& picture)
    {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
        for (const Pixel& p : picture.pixels)
            out << static_cast<char>(p.r) << static_cast<char>(p.g) << static_cast<char>(p.b);
    }

    std::string m_audioDrivers;
    bool m_hadAudioDrivers = false;
};

TEST_P(EditorRepaintTest, EveryFrameRepaintsWhatTheOverlaysAndThePanelLeave)
{
    send("edit");
    settleShown();
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    Editor* editor = m_app->getShellEditor().getEditor();
    ASSERT_NE(editor, nullptr);
    shownFrames(2);
    expectRepainted("editor");

    // The palette: each name and picture replaces the one before.
    press("editModeMonster");
    shownFrames(2);
    for (int i = 0; i < 3; ++i) {
        press("typePickRight");
        shownFrames(2);
    }
    press("editModeCageSpawn");
    shownFrames(2);
    expectRepainted("cages");
    press("editModeWall");
    shownFrames(2);
    expectRepainted("palette");

    // A start and a zoog at the far corner of the board, the map
    // converter opened and closed, then a smaller level loaded.
    editor->placePlayerSpawner(V2i(10, 9));
    editor->placeMonsterSpawner(V2i(9, 9));
    shownFrames(3);
    m_engine->m_keyDownSignal.emit('C');
    settleShown();
    ASSERT_NE(currentStateAs<PopupState>(), nullptr);
    auto* box = dynamic_cast<EditBox*>(m_app->getScreens().getMapConverter()->findItem("editBox"));
    ASSERT_NE(box, nullptr);
    box->setText("12");
    send("mapConvertCheckNormal");
    shownFrames(3);
    expectRepainted("converter");
    send("mapConvertDone");
    settleShown();
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    const std::string saved = Editor::savedLevelPath();
    std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
    std::ofstream(saved) << kSmallLevel;
    press("editorLoad");
    ASSERT_EQ(editor->getGrid()->getNumCols(), 5);
    shownFrames(3);
    expectRepainted("load");

    // The try dialog's title sliding in over the editor.
    press("editorPlay");
    // The editor fades out while the dialog slides in.
    shownFrames(5);
    ASSERT_TRUE(m_app->getScreenMgr()->isBusy()) << "the dialog has come in already";
    expectRepainted("chooser-sliding");
    settleShown();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getEditModeChooser());
    expectRepainted("chooser");

    // A tried level with its HUD, left: the editor again.
    settleShown();
    send("editTryModeNormal");
    for (int i = 0; i < 600 && !currentStateAs<GameplayState>(); ++i)
        shownFrame();
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);
    settleShown();
    shownFrames(60);
    send("gameOver");
    settleShown();
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    shownFrames(2);
    expectRepainted("after-try");
}

// Tries the editor's level under the normal rules and expects each cell
// inside the screen with nothing of the HUD over it.
void EditorRepaintTest::tryAndExpectInView(const std::vector<V2i>& cells, const char* dumpName)
{
    press("editorPlay");
    settleShown();
    send("editTryModeNormal");
    for (int i = 0; i < 600 && !currentStateAs<GameplayState>(); ++i)
        shownFrame();
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);
    settleShown();
    shownFrames(10);

    GameGrid* grid = m_app->getGameMgr()->getGrid();
    const int size = grid->getCellSize();
    const V2i offset = grid->getGridOffset();
    GameScreen* screen = m_app->getScreens().getGameScreen();
    const Picture withHud = freshPicture();
    screen->getLayer(9)->setVisible(false);
    const Picture withoutHud = freshPicture();
    screen->getLayer(9)->setVisible(true);
    for (const V2i& cell : cells) {
        const int left = offset.x + cell.x * size;
        const int top = offset.y + cell.y * size;
        SCOPED_TRACE("cell " + std::to_string(cell.x) + "," + std::to_string(cell.y));
        ASSERT_LE(left + size, kWidth);
        ASSERT_LE(top + size, kHeight);
        int covered = 0;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                covered += testgl::colorDistance(withHud.at(x, y), withoutHud.at(x, y)) > kSameColour;
        EXPECT_EQ(covered, 0) << "pixels of the cell at " << left << "," << top << " lie under the HUD";
    }
    if (const char* dir = std::getenv("WOBBADOO_REPAINT_DUMP"))
        writePpm(std::string(dir) + "/" + dumpName + (openGL() ? "-gl" : "-sw") + ".ppm", withHud);
}

// A cage and a home in the last column of the editor's new board, tried:
// both lie inside the screen and nothing of the HUD covers them.
TEST_P(EditorRepaintTest, ALevelMadeOnTheNewBoardPlaysFullyVisible)
{
    send("edit");
    settleShown();
    Editor* editor = m_app->getShellEditor().getEditor();
    ASSERT_NE(editor, nullptr);
    const int lastColumn = editor->getGrid()->getNumCols() - 1;
    const int lastRow = editor->getGrid()->getNumRows() - 1;
    EXPECT_EQ(lastColumn, 10);
    EXPECT_EQ(lastRow, 9);
    editor->placePlayerSpawner(V2i(0, 0));
    editor->placeCageSpawner(V2i(lastColumn, 0));
    editor->placeHome(V2i(lastColumn, lastRow));
    tryAndExpectInView({ V2i(lastColumn, 0), V2i(lastColumn, lastRow) }, "tried");
}

// The editor's level saved with its former 47-pixel cells, a cage and a
// home in the last column: loaded, it is tried fully in view too.
TEST_P(EditorRepaintTest, ALevelSavedWithTheFormerCellsPlaysFullyVisible)
{
    send("edit");
    settleShown();
    ASSERT_NE(m_app->getShellEditor().getEditor(), nullptr);
    const std::string saved = Editor::savedLevelPath();
    std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
    std::ofstream(saved) << R"(<level name='Old' type='normal' time='120'>
  <maze gridSize='11,10' cellSize='47' gridOffset='6,6'/>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='10,0' color='Green'/>
    <mimbleHome cellLoc='10,9' color='Green'/>
  </objectList>
</level>
)";
    press("editorLoad");
    EXPECT_EQ(m_app->getShellEditor().getEditor()->getGrid()->getCellSize(), 40);
    tryAndExpectInView({ V2i(10, 0), V2i(10, 9) }, "tried-former");
}

INSTANTIATE_TEST_SUITE_P(Renderers, EditorRepaintTest, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& param) { return param.param ? "OpenGL" : "Software"; });

} // namespace
} // namespace shelltest
