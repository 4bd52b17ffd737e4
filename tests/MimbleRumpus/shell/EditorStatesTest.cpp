#include "MimbleRumpus/shell/ShellFixture.h"

#include "editor/Editor.h"
#include "editor/EditorScreen.h"
#include "editor/LevelWriter.h"
#include "editor/ParamEditDialog.h"
#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Keys.h"
#include "Korvo/PersistKey.h"
#include "Korvo/Rect.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "level/RetroGameMgr.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/monsters/GenericZoog.h"
#include "progress/GameStats.h"
#include "progress/UserGameData.h"
#include "view/Deco.h"
#include "view/GameTheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace shelltest {
namespace {

using V2i = engine::Vector2<int>;

// The shell at its main menu with a player called Ann, the user's level
// folder in the test's own folder.
class EditorStatesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        unsetenv("XDG_DATA_HOME");
    }

    void send(const std::string& event) { m_app->onScreenEvent(event); }
    void sendAndSettle(const std::string& event)
    {
        send(event);
        settle();
        frame();
        settle();
    }
    void enterEditor()
    {
        sendAndSettle("edit");
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    }
    GenericScreen* current() { return m_app->getScreenMgr()->getCurrentScreen(); }
    std::string saved() const { return (m_dir / "data/Wobbadoo/levels/editorLevel.xml").string(); }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The user's level, saved by hand before the editor opens.
    void writeSaved(const std::string& text)
    {
        std::filesystem::create_directories(m_dir / "data/Wobbadoo/levels");
        std::ofstream(saved(), std::ios::binary | std::ios::trunc) << text;
    }
    EditorScreen* editorScreen() { return m_app->getShellEditor().getEditorScreen(); }
    // A panel button's command, as the editor screen sends it.
    void press(const std::string& command)
    {
        editorScreen()->handleCommand(command);
        settle();
        frame();
        settle();
    }
    std::string converterInfo()
    {
        auto* info
            = dynamic_cast<TextItem*>(m_app->getScreens().getMapConverter()->findItem("mapConvertInfo"));
        return info ? info->getString() : "(no mapConvertInfo)";
    }
};

TEST_F(EditorStatesTest, EditMakesTheEditorOnceAndShowsAnEmptyBoard)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(current(), static_cast<GenericScreen*>(m_app->getShellEditor().getEditorScreen()));
    ASSERT_TRUE(editor->hasLevel());
    EXPECT_EQ(editor->getGrid()->getNumCols(), 11);
    EXPECT_EQ(editor->getGrid()->getNumRows(), 10);
    // The editor's own board theme, over the base theme for the rest.
    ASSERT_NE(editor->getTheme(), nullptr);
    EXPECT_GT(editor->getTheme()->getFloorTileCount(), 0);
    EXPECT_GT(editor->getTheme()->getDecoCount(), 0);
    EXPECT_NE(editor->getTheme()->getImage("cellHighlight"), nullptr);
    EXPECT_NE(editor->getTheme()->getImage("DecoMissingEditor"), nullptr);

    // Keys and events the state does not know change nothing.
    editor->placePlayerSpawner(V2i(3, 3));
    m_app->onKeyDown(68);
    send("editorSomething");
    send("mapConvertDone");
    settle();
    EXPECT_NE(currentStateAs<EditorState>(), nullptr);

    // Leaving keeps the editor and its level for the next visit.
    m_app->setHeroSpeed(1.25f);
    sendAndSettle("editorExit");
    ASSERT_NE(currentStateAs<MenuState>(), nullptr);
    EXPECT_FLOAT_EQ(m_app->getHeroSpeed(), 1.25f);
    enterEditor();
    EXPECT_EQ(m_app->getShellEditor().getEditor(), editor);
    ASSERT_NE(editor->getPlayerSpawner(), nullptr);
    EXPECT_EQ(editor->getPlayerSpawner()->getCellLoc(), V2i(3, 3));
}

// The editor opens in the mode its panel shows chosen, walls, with the
// wall's picture; its palettes name the shipped kinds as the help pages do.
TEST_F(EditorStatesTest, TheEditorOpensOnTheWallsAndNamesTheShippedKindsAsPlayersDo)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    EditorScreen* screen = m_app->getShellEditor().getEditorScreen();
    ASSERT_EQ(screen->getMainSelection(), "editModeWall");
    EXPECT_EQ(editor->getEditMode(), "editModeWall");
    ASSERT_NE(screen->getTypeImage(), nullptr) << "no preview in the walls mode";
    EXPECT_EQ(screen->getTypeImage()->getSurface(), editor->getTheme()->getImage("hWallSegment"));
    frame();
    keepPicture(drawFrame(), "editor-opened");

    auto* typeText = dynamic_cast<TextItem*>(screen->getPanel()->findItem("typeText"));
    ASSERT_NE(typeText, nullptr);
    auto names = [&](const char* mode, int count) {
        std::vector<std::string> shown;
        screen->handleCommand(mode);
        for (int i = 0; i < count; ++i) {
            shown.push_back(typeText->getString());
            screen->handleCommand("typePickRight");
        }
        return shown;
    };
    MonsterManifest* monsters = editor->getMonsterManifest();
    ASSERT_NE(monsters, nullptr);
    EXPECT_EQ(names("editModeMonster", monsters->getEntryCount()),
        (std::vector<std::string> { "Zoog", "Armoured Zoog", "Cloaked Zoog", "Fire Zoog", "Bomb Shooter",
            "Tunnel Zoog", "Guard", "Shooter", "Bomb Shooter 2", "Grand Master" }));
    EXPECT_EQ(names("editModePowerup", 7),
        (std::vector<std::string> {
            "Chain Counter", "Warp Hole", "Freeze", "Pop!", "Zapper", "Fall-in", "Sorter" }));

    // From the guard to the start, from the cages to the homes: an empty
    // preview without a name.
    names("editModeMonster", 6);
    ASSERT_EQ(typeText->getString(), "Guard");
    screen->handleCommand("editModePlayer");
    EXPECT_EQ(typeText->getString(), "");
    screen->handleCommand("editModeCageSpawn");
    EXPECT_EQ(typeText->getString(), "Caged mimble");
    screen->handleCommand("editModeHome");
    EXPECT_EQ(typeText->getString(), "");
    EXPECT_EQ(screen->getTypeImage(), nullptr);
    frame();
    keepPicture(drawFrame(), "editor-homes-after-cages");
}

TEST_F(EditorStatesTest, EveryThemeTheEditorOffersTilesItsBoardWithoutGaps)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    const int cell = editor->getGrid()->getCellSize();
    std::set<std::string> themes;
    for (int step = 0; step < 8; ++step) {
        GameTheme* theme = editor->getTheme();
        ASSERT_NE(theme, nullptr);
        SCOPED_TRACE("theme \"" + editor->getEditorThemePath() + "\"");
        themes.insert(editor->getEditorThemePath());
        ASSERT_GT(theme->getFloorTileCount(), 0);
        for (int tile = 0; tile < theme->getFloorTileCount(); ++tile) {
            ASSERT_NE(theme->getFloorTile(tile), nullptr);
            EXPECT_EQ(theme->getFloorTile(tile)->getWidth(), cell) << "tile " << tile;
            EXPECT_EQ(theme->getFloorTile(tile)->getHeight(), cell) << "tile " << tile;
        }
        editor->changeTheme();
    }
    // The editor's own and the four chapters'.
    EXPECT_EQ(themes.size(), 5u);
}

TEST_F(EditorStatesTest, AShippedLevelLoadedInTheEditorShowsEveryDecoration)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    for (const char* level : { "res/levels/garden/level01.xml", "res/levels/ruins/level02.xml",
             "res/levels/caves/level01.xml", "res/levels/castle/level01.xml" }) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(editor->openLevel(level));
        ASSERT_FALSE(editor->getDecos().empty());
        engine::Surface* missing = editor->getTheme()->getImage("DecoMissingEditor");
        ASSERT_NE(missing, nullptr);
        for (const RefPtr<Deco>& deco : editor->getDecos()) {
            EXPECT_NE(deco->getSurface(), nullptr) << deco->getName();
            EXPECT_NE(deco->getSurface(), missing) << deco->getName();
        }
    }
}

TEST_F(EditorStatesTest, TheMapConverterNamesTheFileOfALevelAndKeepsTheWork)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->placePlayerSpawner(V2i(1, 2));
    editor->setWallMode();
    m_engine->m_keyDownSignal.emit(39);
    EXPECT_EQ(editor->getWallType(), 2);
    m_engine->m_keyDownSignal.emit(67);
    settle();
    ASSERT_NE(currentStateAs<PopupState>(), nullptr);
    ASSERT_EQ(currentPopupScreen(), m_app->getScreens().getMapConverter());
    auto* box = dynamic_cast<EditBox*>(m_app->getScreens().getMapConverter()->findItem("editBox"));
    ASSERT_NE(box, nullptr);

    const struct {
        const char* typed;
        const char* event;
        const char* shown;
        const char* level; // the number in its mode and the level's name
    } cases[] = {
        { "1", "mapConvertCheckNormal", "res/levels/garden/level01.xml", "Adventure level 1: First Steps" },
        { "12", "mapConvertCheckNormal", "res/levels/ruins/level02.xml",
            "Adventure level 12: Now You See Me" },
        { "3", "mapConvertCheckNormal", "res/levels/garden/level03.xml", "Adventure level 3: One Way Round" },
        { "3", "mapConvertCheckRetro", "res/levels/garden/level06.xml", "Retro level 3: Hidden Hedge" },
        { "999", "mapConvertCheckNormal", "bad entry", "" },
        { "-3", "mapConvertCheckNormal", "bad entry", "" },
        { "99999999999", "mapConvertCheckNormal", "bad entry", "" },
        // No number reads as 0, which is no level.
        { "", "mapConvertCheckNormal", "bad entry", "" },
        { "abc", "mapConvertCheckRetro", "bad entry", "" },
        { " 7 up", "mapConvertCheckNormal", "res/levels/garden/level07.xml",
            "Adventure level 7: A Zoog Appears" },
    };
    auto* level = dynamic_cast<TextItem*>(m_app->getScreens().getMapConverter()->findItem("mapConvertLevel"));
    ASSERT_NE(level, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.event);
        box->setText(c.typed);
        send(c.event);
        EXPECT_EQ(converterInfo(), c.shown);
        EXPECT_EQ(level->getString(), c.level);
        EXPECT_NE(currentStateAs<PopupState>(), nullptr);
    }

    // The arrows move the box's cursor, not the editor's palette.
    m_engine->m_keyDownSignal.emit(39);
    EXPECT_EQ(editor->getWallType(), 2);

    // Done: the editor again, with the same level and its screen.
    sendAndSettle("mapConvertDone");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(current(), static_cast<GenericScreen*>(m_app->getShellEditor().getEditorScreen()));
    ASSERT_NE(editor->getPlayerSpawner(), nullptr);
    EXPECT_EQ(editor->getPlayerSpawner()->getCellLoc(), V2i(1, 2));
    m_engine->m_keyDownSignal.emit(39);
    EXPECT_EQ(editor->getWallType(), 4);
}

// Each time the converter opens its box is empty: what is typed is the
// number looked up, not added to the one typed before.
TEST_F(EditorStatesTest, TheMapConverterStartsEmptyEachTimeItOpens)
{
    enterEditor();
    GenericScreen* converter = m_app->getScreens().getMapConverter();
    auto* box = dynamic_cast<EditBox*>(converter->findItem("editBox"));
    auto* level = dynamic_cast<TextItem*>(converter->findItem("mapConvertLevel"));
    ASSERT_TRUE(box && level);
    const struct {
        const char* typed;
        const char* shown;
    } looks[] = {
        { "12", "res/levels/ruins/level02.xml" },
        { "3", "res/levels/garden/level03.xml" },
        { "1", "res/levels/garden/level01.xml" },
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.typed);
        m_engine->m_keyDownSignal.emit(engine::KEY_C);
        settle();
        ASSERT_EQ(currentPopupScreen(), converter);
        EXPECT_EQ(box->getText(), "");
        EXPECT_EQ(converterInfo(), "");
        EXPECT_EQ(level->getString(), "");
        for (const char* c = look.typed; *c; ++c)
            m_engine->m_charSignal.emit(*c);
        EXPECT_EQ(box->getText(), look.typed);
        send("mapConvertCheckNormal");
        EXPECT_EQ(converterInfo(), look.shown);
        sendAndSettle("mapConvertDone");
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    }
}

// A level the editor saved with its former 47-pixel cells, its cage and
// home in the last column.
const char* const kFormerCellsLevel = R"(<level name='Old' type='normal' time='120'>
  <maze gridSize='11,10' cellSize='47' gridOffset='6,6'>
    <floor cell='3,2' tile='2'/>
    <edge dir='v' edgeIndex='4,5' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='10,0' color='Green'/>
    <mimbleHome cellLoc='10,9' color='Green'/>
  </objectList>
  <decoList><deco decoName='brickwall2' pos='100,53'/></decoList>
</level>
)";

// Load brings the editor's own file to the game's cells, keeping the maze
// and the decorations' places on it, and leaves the file as it is until a
// save; the same level at another path keeps its cells.
TEST_F(EditorStatesTest, TheEditorsLevelWithTheFormerCellsLoadsAtTheGamesSize)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    EditorScreen* editorScreen = m_app->getShellEditor().getEditorScreen();
    std::filesystem::create_directories(m_dir / "data/Wobbadoo/levels");
    const std::string other = (m_dir / "other.xml").string();
    for (const std::string& path : { saved(), other })
        std::ofstream(path) << kFormerCellsLevel;

    ASSERT_TRUE(editor->openLevel(other));
    EXPECT_EQ(editor->getGrid()->getCellSize(), 47);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->getStatus(), "Loaded " + other);

    editorScreen->handleCommand("editorLoad");
    GameGrid* grid = editor->getGrid();
    EXPECT_EQ(grid->getCellSize(), 40);
    EXPECT_EQ(grid->getNumCols(), 11);
    EXPECT_EQ(grid->getNumRows(), 10);
    EXPECT_EQ(grid->getGridOffset(), V2i(6, 6));
    EXPECT_EQ(grid->getFloorTile(V2i(3, 2)), 2);
    EXPECT_EQ(grid->getEdgeType(V2i(4, 5), V2i(5, 5)), EDGE_WALL);
    EXPECT_EQ(grid->getEdgeType(V2i(4, 4), V2i(5, 4)), EDGE_OPEN);
    EXPECT_EQ(editor->getObjects().size(), 3u);
    ASSERT_EQ(editor->getDecos().size(), 1u);
    // (100,53) is (94,47) from the offset: 80,40 at the new size.
    EXPECT_FLOAT_EQ(editor->getDecos()[0]->getX(), 86.0f);
    EXPECT_FLOAT_EQ(editor->getDecos()[0]->getY(), 46.0f);
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(editor->getStatus(), "Loaded " + saved() + " (cells resized to 40 px to fit the game)");
    EXPECT_EQ(readFile(saved()), kFormerCellsLevel);

    editorScreen->handleCommand("editorSave");
    EXPECT_FALSE(editor->isModified());
    EXPECT_NE(readFile(saved()).find("cellSize=\"40\""), std::string::npos) << readFile(saved());
    // Loaded again, it is as saved.
    editorScreen->handleCommand("editorLoad");
    EXPECT_EQ(editor->getGrid()->getCellSize(), 40);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->getStatus(), "Loaded " + saved());
    ASSERT_EQ(editor->getDecos().size(), 1u);
    EXPECT_FLOAT_EQ(editor->getDecos()[0]->getX(), 86.0f);
}

TEST_F(EditorStatesTest, TryingALevelThatCannotBePlayedComesBackToTheEditorWithTheReason)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    // No player spawner: the level saves, but the game refuses it.
    editor->placeHome(V2i(2, 2));
    sendAndSettle("editorPlay");
    const std::string saved = this->saved();
    EXPECT_EQ(editor->getLevelPath(), saved);
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(current(), m_app->getScreens().getEditModeChooser());
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);

    const std::string before = readFile(saved);
    for (const char* mode : { "editTryModeNormal", "editTryModeRetro" }) {
        SCOPED_TRACE(mode);
        testing::internal::CaptureStderr();
        sendAndSettle(mode);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("no player spawner"), std::string::npos) << errors;
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
        EXPECT_EQ(current(), static_cast<GenericScreen*>(m_app->getShellEditor().getEditorScreen()));
        EXPECT_EQ(editor->getStatus(), "Not played: no player spawner");
        EXPECT_FALSE(m_app->isTryingLevel());
        EXPECT_EQ(m_app->getManifestIndex(), 0);
        // The level under edit and its file are as they were.
        EXPECT_EQ(editor->getObjects().size(), 1u);
        EXPECT_EQ(readFile(saved), before);
        EXPECT_TRUE(m_app->getGameMgr()->getObjects().empty());
        sendAndSettle("editorPlay");
        ASSERT_EQ(current(), m_app->getScreens().getEditModeChooser());
    }
}

// The try dialog's Cancel and Escape lead back to the editor, which stays
// the current state.
TEST_F(EditorStatesTest, TheTryDialogHasAWayBack)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->placePlayerSpawner(V2i(0, 0));
    GenericScreen* chooser = m_app->getScreens().getEditModeChooser();
    ASSERT_NE(chooser->findItem("editTryCancelBtn"), nullptr);
    const std::function<void()> ways[] = {
        [&] { send("editTryCancel"); },
        [&] { m_engine->m_keyDownSignal.emit(27); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        sendAndSettle("editorPlay");
        ASSERT_EQ(current(), chooser);
        ways[i]();
        settle();
        frame();
        settle();
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
        EXPECT_EQ(current(), static_cast<GenericScreen*>(m_app->getShellEditor().getEditorScreen()));
        EXPECT_FALSE(m_app->isTryingLevel());
    }
}

// The try dialog is laid out as every dialog is: its words and its buttons
// on its panel, well inside the panel's border, and Enter takes its first
// answer, the adventure's rules.
TEST_F(EditorStatesTest, TheTryDialogShowsItsWordsOnItsPanelAndEnterTriesTheLevel)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->placePlayerSpawner(V2i(0, 0));
    editor->placeCageSpawner(V2i(2, 0));
    editor->placeHome(V2i(4, 0));
    GenericScreen* chooser = m_app->getScreens().getEditModeChooser();
    sendAndSettle("editorPlay");
    ASSERT_EQ(current(), chooser);
    frame();
    keepPicture(drawFrame(), "editor-try-dialog");

    engine::Component* panel = chooser->findItem("panel");
    ASSERT_NE(panel, nullptr) << "the dialog has no panel";
    // The panel's rounded border, and the room a text needs beside it.
    constexpr float kBorder = 24.0f;
    const engine::Rect<float> inside(panel->getBounds().left + kBorder, panel->getBounds().top + kBorder,
        panel->getBounds().right - kBorder, panel->getBounds().bottom - kBorder);
    int words = 0;
    for (const char* name :
        { "titleText", "messageText", "editTryModeNormalBtn", "editTryModeRetroBtn", "editTryCancelBtn" }) {
        SCOPED_TRACE(name);
        engine::Component* item = chooser->findItem(name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        const engine::Rect<float>& at = item->getBounds();
        EXPECT_GT(at.right, at.left);
        EXPECT_GE(at.left, inside.left);
        EXPECT_LE(at.right, inside.right);
        EXPECT_GE(at.top, inside.top);
        EXPECT_LE(at.bottom, inside.bottom);
        if (auto* text = dynamic_cast<TextItem*>(item))
            words += !text->getString().empty();
    }
    EXPECT_EQ(words, 2);

    m_engine->m_keyDownSignal.emit(engine::KEY_ENTER);
    for (int i = 0; i < 600 && !currentStateAs<GameplayState>(); ++i)
        frame();
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr) << "Enter did not try the level";
    EXPECT_EQ(dynamic_cast<RetroGameMgr*>(m_app->getGameMgr()), nullptr);
    EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), editor->getLevelPath());
    sendAndSettle("gameOver");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
}

// A tried level saves nothing: its pause menu and leave dialog offer only to
// leave it; a real game's offer to save.
TEST_F(EditorStatesTest, LeavingATriedLevelOffersOnlyToLeaveIt)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->placePlayerSpawner(V2i(0, 0));
    editor->placeCageSpawner(V2i(2, 0));
    editor->placeHome(V2i(4, 0));
    sendAndSettle("editorPlay");
    send("editTryModeNormal");
    for (int i = 0; i < 600 && !currentStateAs<GameplayState>(); ++i)
        frame();
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);
    settle();

    auto shown = [this](GenericScreen* screen, const char* name) {
        engine::Component* item = screen->findItem(name);
        return item && item->isVisible();
    };
    GenericScreen* pause = m_app->getScreens().getPauseMenu();
    GenericScreen* confirm = m_app->getScreens().getGameExitConfirm();
    sendAndSettle("gamePause");
    ASSERT_EQ(currentPopupScreen(), pause);
    EXPECT_TRUE(shown(pause, "triedLeaveBtn"));
    EXPECT_FALSE(shown(pause, "pauseSaveQuitBtn"));
    sendAndSettle("pauseSaveQuit");
    ASSERT_EQ(currentPopupScreen(), confirm);
    for (const char* name : { "triedTitleText", "triedMessageText", "triedLeaveBtn", "gameExitNoBtn" })
        EXPECT_TRUE(shown(confirm, name)) << name;
    for (const char* name : { "titleText", "messageText", "gameExitYesBtn", "gameExitNoSaveBtn" })
        EXPECT_FALSE(shown(confirm, name)) << name;
    auto* message = dynamic_cast<TextItem*>(confirm->findItem("triedMessageText"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString().find("Save"), std::string::npos);
    sendAndSettle("gameExitYes");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(editor->getObjects().size(), 3u);

    // In a game of the player's own, the same dialogs offer the save.
    m_app->setLevelNumber(3);
    m_app->getScreens().prepareLeaveDialogs(m_app->isTryingLevel());
    EXPECT_FALSE(shown(pause, "triedLeaveBtn"));
    EXPECT_TRUE(shown(pause, "pauseSaveQuitBtn"));
    for (const char* name :
        { "titleText", "messageText", "gameExitYesBtn", "gameExitNoSaveBtn", "gameExitNoBtn" })
        EXPECT_TRUE(shown(confirm, name)) << name;
    for (const char* name : { "triedTitleText", "triedMessageText", "triedLeaveBtn" })
        EXPECT_FALSE(shown(confirm, name)) << name;
    m_app->setLevelNumber(0);
}

// A guard placed in the editor, its route set in the settings dialog,
// walks that route when the level is tried.
TEST_F(EditorStatesTest, AGuardsRouteSetInTheEditorIsWalkedWhenTried)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->placePlayerSpawner(V2i(0, 9));
    editor->placeCageSpawner(V2i(0, 7));
    editor->placeHome(V2i(0, 5));
    // The panel's commands, as its buttons send them.
    EditorScreen* screen = m_app->getShellEditor().getEditorScreen();
    screen->handleCommand("editModeMonster");
    MonsterManifest* monsters = editor->getMonsterManifest();
    ASSERT_NE(monsters, nullptr);
    for (int i = 0; i < monsters->getEntryCount()
         && monsters->getEntry(editor->getMonsterType())->getAIClass() != "GuardZoog";
         ++i)
        screen->handleCommand("typePickRight");
    ASSERT_EQ(monsters->getEntry(editor->getMonsterType())->getAIClass(), "GuardZoog");
    editor->onCellLeftDown(V2i(4, 2));
    editor->onCellLeftDown(V2i(4, 2));
    settle();
    frame();
    settle();
    ParamEditDialog* dialog = m_app->getShellEditor().getObjectParamsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(dialog));
    auto* box = dynamic_cast<EditBox*>(dialog->findItem("paramValue"));
    auto* label = dynamic_cast<TextItem*>(dialog->findItem("paramLabel"));
    auto* hint = dynamic_cast<TextItem*>(dialog->findItem("hintText"));
    ASSERT_TRUE(box && label && hint);
    EXPECT_EQ(label->getString(), "Route");
    EXPECT_NE(hint->getString().find("E3,S2,W3,N2"), std::string::npos) << hint->getString();
    EXPECT_EQ(box->getText(), "");
    // Cancelled first: nothing set.
    box->setText("E9");
    sendAndSettle("editObjectParamsCancel");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    auto* spawner = dynamic_cast<MonsterSpawner*>(editor->getObjects().back().get());
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->getSpawnParams(), "");
    editor->onCellLeftDown(V2i(4, 2));
    settle();
    frame();
    settle();
    ASSERT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(dialog));
    box->setText("E4,P1,W4,P1");
    sendAndSettle("editObjectParamsOk");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(spawner->getSpawnParams(), "E4,P1,W4,P1");
    EXPECT_TRUE(editor->isModified());

    sendAndSettle("editorPlay");
    EXPECT_NE(readFile(saved()).find("spawnParams=\"E4,P1,W4,P1\""), std::string::npos) << readFile(saved());
    send("editTryModeNormal");
    for (int i = 0; i < 600 && !currentStateAs<GameplayState>(); ++i)
        frame();
    ASSERT_NE(currentStateAs<GameplayState>(), nullptr);
    GameMgr* mgr = m_app->getGameMgr();
    for (int i = 0;
         i < 30 * 20 && !dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState()); ++i)
        frame();
    ASSERT_NE(dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState()), nullptr);
    ASSERT_EQ(mgr->getLists().getMonsters().size(), 1u);
    GenericZoog* guard = mgr->getLists().getMonsters()[0].get();
    const engine::Vector2<float> start = mgr->getGrid()->getCellCenter(4, 2);
    const engine::Vector2<float> east = mgr->getGrid()->getCellCenter(8, 2);
    // Out four cells east and back along row 2, and nowhere else.
    bool reachedEast = false;
    bool backHome = false;
    for (int i = 0; i < 30 * 20 && !backHome; ++i) {
        frame();
        const engine::Vector2<float> at = guard->getCollisionObj()->getPosition();
        EXPECT_NEAR(at.y, start.y, 0.5f);
        EXPECT_GE(at.x, start.x - 0.5f);
        EXPECT_LE(at.x, east.x + 0.5f);
        if (std::abs(at.x - east.x) < 0.5f)
            reachedEast = true;
        if (reachedEast && std::abs(at.x - start.x) < 0.5f)
            backHome = true;
    }
    EXPECT_TRUE(reachedEast);
    EXPECT_TRUE(backHome);
    sendAndSettle("gameOver");
}

TEST_F(EditorStatesTest, TheLevelSettingsDialogEditsTheNameTheBonusAndTheClock)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->setName("Old");
    editor->setTime(120);
    editor->setModified(false);
    GenericScreen* dialog = m_app->getShellEditor().getLevelParamsDialog();
    ASSERT_NE(dialog, nullptr);
    auto* name = dynamic_cast<EditBox*>(dialog->findItem("paramName"));
    auto* bonus = dynamic_cast<CheckBox*>(dialog->findItem("paramBonus"));
    auto* time = dynamic_cast<TextItem*>(dialog->findItem("paramTime"));
    ASSERT_TRUE(name && bonus && time);

    // Cancelled: nothing changes.
    sendAndSettle("editLevelParams");
    ASSERT_EQ(currentPopupScreen(), dialog);
    EXPECT_EQ(name->getText(), "Old");
    EXPECT_FALSE(bonus->isChecked());
    EXPECT_EQ(time->getString(), "120");
    name->setText("Lost");
    send("editParamsTimeUp");
    sendAndSettle("editParamsCancel");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(editor->getName(), "Old");
    EXPECT_EQ(editor->getTime(), 120);
    EXPECT_FALSE(editor->isModified());

    // Accepted: the dialog opens on the level's values again.
    sendAndSettle("editLevelParams");
    EXPECT_EQ(name->getText(), "Old");
    EXPECT_EQ(time->getString(), "120");
    name->setText("Hedge Run");
    bonus->setChecked(true);
    for (const char* step : { "editParamsTimeUp", "editParamsTimeUp", "editParamsTimeDown" })
        send(step);
    EXPECT_EQ(time->getString(), "130");
    sendAndSettle("editParamsOk");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(current(), static_cast<GenericScreen*>(m_app->getShellEditor().getEditorScreen()));
    EXPECT_EQ(editor->getName(), "Hedge Run");
    EXPECT_EQ(editor->getType(), "bonus");
    EXPECT_EQ(editor->getTime(), 130);
    EXPECT_TRUE(editor->isModified());

    // The clock stays within what a level file holds; unticking the box
    // makes a bonus level an ordinary one.
    sendAndSettle("editLevelParams");
    EXPECT_TRUE(bonus->isChecked());
    for (int i = 0; i < 20; ++i)
        send("editParamsTimeDown");
    EXPECT_EQ(time->getString(), "0");
    bonus->setChecked(false);
    sendAndSettle("editParamsOk");
    EXPECT_EQ(editor->getTime(), 0);
    EXPECT_EQ(editor->getType(), "normal");
}

// Every way a tried level can end leads back to the editor without a trace
// in the player's record.
TEST_F(EditorStatesTest, ATriedLevelEndsBackInTheEditorAndLeavesNoProgress)
{
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    editor->placePlayerSpawner(V2i(0, 0));
    editor->placeCageSpawner(V2i(2, 0));
    editor->placeHome(V2i(4, 0));
    UserGameData* data = m_app->getUserGameData();
    ASSERT_NE(data, nullptr);
    const int lastLevel[2] = { data->getLastLevel(0), data->getLastLevel(1) };

    const struct {
        const char* mode;
        const char* ending;
    } cases[] = {
        { "editTryModeNormal", "gameOver" },
        { "editTryModeRetro", "gameOver" },
        { "editTryModeNormal", "bonusLevelFailed" },
        { "editTryModeNormal", "gamePrevLevel" },
        { "editTryModeRetro", "gameNextLevel" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " then " + c.ending);
        sendAndSettle("editorPlay");
        ASSERT_EQ(current(), m_app->getScreens().getEditModeChooser());
        send(c.mode);
        for (int i = 0; i < 600 && !currentStateAs<GameplayState>(); ++i)
            frame();
        ASSERT_NE(currentStateAs<GameplayState>(), nullptr);
        settle();
        EXPECT_EQ(m_app->getLevelNumber(), 9999);
        EXPECT_EQ(m_app->getManifestIndex(), 9999);
        EXPECT_EQ(m_app->getGameMode(), GAME_MODE_NORMAL);
        const bool retro = std::string(c.mode) == "editTryModeRetro";
        EXPECT_EQ(dynamic_cast<RetroGameMgr*>(m_app->getGameMgr()) != nullptr, retro);
        EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), editor->getLevelPath());
        // A score that would reach the tables and a saved game.
        m_app->getGameMgr()->getStats()->addScore(9000, true);
        EXPECT_EQ(m_app->getLevelMedal(), 0);

        sendAndSettle(c.ending);
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
        EXPECT_EQ(current(), static_cast<GenericScreen*>(m_app->getShellEditor().getEditorScreen()));
        EXPECT_FALSE(m_app->isTryingLevel());
        EXPECT_EQ(editor->getObjects().size(), 3u);
        for (int mode = 0; mode < 2; ++mode) {
            EXPECT_EQ(data->getMaxLevel(mode), 0);
            EXPECT_EQ(data->getLastLevel(mode), lastLevel[mode]);
            EXPECT_FALSE(data->hasSavedGame(mode));
            EXPECT_EQ(data->countMedals(mode, 1) + data->countMedals(mode, 2) + data->countMedals(mode, 3)
                    + data->countMedals(mode, 4),
                0);
        }
        EXPECT_EQ(m_app->getHighScoreFlag(), 0);
    }
}

// A level saved by hand: a guard on a route longer than a short box holds,
// a name longer than the old box held, a home of the blue cage's colour,
// and one of each kind of object with settings.
const char* const kSavedLevel
    = R"(<level name='The Long Patrol Around the Castle Keep' type='normal' time='120'>
  <maze gridSize='11,10' cellSize='40' gridOffset='6,6'>
    <edge dir='v' edgeIndex='4,5' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' color='Blue'/>
    <cageSpawner cellLoc='2,0' color='Green'/>
    <cageSpawner cellLoc='3,0' color='Blue' type='1'/>
    <mimbleHome cellLoc='10,9' color='Blue' minCount='0'/>
    <monsterSpawner cellLoc='2,5' type='GuardZoog' spawnParams='E3,S2,W3,N2,E3,S2,W3,N2,P1,E1'/>
    <mimblePop cellLoc='5,1' color='Blue'/>
    <warpHole cellLoc='1,7' id='1' emergeDir='2'/>
    <warpHole cellLoc='8,7' id='1' emergeDir='0'/>
    <chainCounter cellLoc='6,3' mimbleCount='2'/>
    <colorChanger cellLoc='7,8' color='Green'/>
  </objectList>
</level>
)";

const char* const kLongRoute = "E3,S2,W3,N2,E3,S2,W3,N2,P1,E1";

// The editor never writes its board over a level it has not opened or
// written: not the untouched opening board, not a new board after a Load.
// The file stays byte for byte, and the status line names it and says what
// Load and Save would do; the second Save of the warning replaces it.
struct OpeningBoardCase {
    const char* name;
    bool fileSaved; // the user's level is on disk before the editor opens
    std::vector<const char*> commands; // after entering the editor
    std::string status; // the status line afterwards, "%s" for the file
    bool fileKept;
};

void PrintTo(const OpeningBoardCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditorOpeningBoardTest : public EditorStatesTest,
                               public testing::WithParamInterface<OpeningBoardCase> { };

TEST_P(EditorOpeningBoardTest, TheSavedLevelIsNeverReplacedUnasked)
{
    const OpeningBoardCase& c = GetParam();
    if (c.fileSaved)
        writeSaved(kSavedLevel);
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    for (const char* command : c.commands)
        press(command);
    std::string status = c.status;
    const size_t at = status.find("%s");
    if (at != std::string::npos)
        status.replace(at, 2, saved());
    EXPECT_EQ(editor->getStatus(), status);
    if (c.fileSaved && c.fileKept) {
        EXPECT_EQ(readFile(saved()), kSavedLevel);
    } else if (c.fileSaved) {
        // Replaced by the board itself, as the writer writes it.
        const std::string board = (m_dir / "board.xml").string();
        ASSERT_TRUE(levelwriter::writeLevel(*editor, board));
        EXPECT_EQ(readFile(saved()), readFile(board));
    } else
        EXPECT_FALSE(std::filesystem::exists(saved()));
    // A refused try stays in the editor; the try dialog is not offered.
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(current(), static_cast<GenericScreen*>(editorScreen()));
}

const char* const kNotLoaded
    = " holds a level not loaded here and is kept; Load opens it, Save twice to replace it";

INSTANTIATE_TEST_SUITE_P(Editor, EditorOpeningBoardTest,
    testing::Values(OpeningBoardCase { "EThenTry", true, { "editorPlay" },
                        std::string("Not tried: %s") + kNotLoaded, true },
        OpeningBoardCase {
            "EThenSave", true, { "editorSave" }, std::string("Not saved: %s") + kNotLoaded, true },
        OpeningBoardCase { "LoadNewSave", true, { "editorLoad", "editorNew", "editorSave" },
            std::string("Not saved: %s") + kNotLoaded, true },
        OpeningBoardCase { "LoadNewTry", true, { "editorLoad", "editorNew", "editorPlay" },
            std::string("Not tried: %s") + kNotLoaded, true },
        OpeningBoardCase { "SaveTwiceReplaces", true, { "editorSave", "editorSave" }, "Saved to %s", false },
        OpeningBoardCase { "EmptyBoardNoFileTry", false, { "editorPlay" },
            "Not tried: there is nothing on the board to play", true }),
    [](const testing::TestParamInfo<OpeningBoardCase>& param) { return std::string(param.param.name); });

// A level path left in the editor's settings names no level on the board:
// the untouched opening board, and a new one after Load, are tried as they
// are, never by playing that file in their place.
TEST_F(EditorStatesTest, ALevelPathFromTheSettingsIsNotTriedInTheBoardsPlace)
{
    const std::filesystem::path other = m_dir / "other.xml";
    std::ofstream(other, std::ios::binary) << kSavedLevel;
    RefPtr<engine::PersistKey> key
        = engine::Engine::getInstance()->openPersistKey(1, "VantorTools\\WobbadooEditor");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setString("curLevelPath", other.string()));
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    press("editorPlay");
    EXPECT_EQ(editor->getStatus(), "Not tried: there is nothing on the board to play");
    EXPECT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(current(), static_cast<GenericScreen*>(editorScreen()));
    EXPECT_EQ(readFile(other.string()), kSavedLevel);
}

// An environment variable set for a while, then as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

// What the status line draws stays in its place, however long the message:
// under the board, left of the panel's column (the Load and Clear buttons)
// and on the screen, in the font it is drawn with. A path in the user's home
// folder is written from "~"; a longer one is wrapped, and what still does
// not fit loses its middle.
TEST_F(EditorStatesTest, TheStatusLineStaysLeftOfThePanelAndOnTheScreen)
{
    const std::string home = (m_dir / "home/someone-with-a-long-name").string();
    std::string deep = (m_dir / "data").string();
    for (int i = 0; deep.size() < 260; ++i)
        deep += "/a-folder-with-a-long-name-" + std::to_string(i);
    std::string deeper = deep;
    while (deeper.size() < 1500)
        deeper += "/and-another-folder-with-a-long-name";
    const struct {
        const char* name;
        std::string home;
        std::string data; // empty: none, the home folder's
        std::vector<const char*> commands;
        std::string status; // "%s" for the file, empty: as the file names it
    } cases[] = {
        { "opened", home, deep, {},
            "Walls: a left click on an edge sets the wall shown, a right click opens it" },
        { "home", home, "", { "editorSave" },
            "Not saved: ~/.local/share/Wobbadoo/levels/editorLevel.xml holds a level not loaded here and is "
            "kept; Load opens it, Save twice to replace it" },
        { "long folder", home, deep, { "editorSave" },
            "Not saved: %s holds a level not loaded here and is kept; Load opens it, Save twice to replace "
            "it" },
        { "longer than the lines hold", home, deeper, { "editorSave" },
            "Not saved: %s holds a level not loaded here and is kept; Load opens it, Save twice to replace "
            "it" },
        { "unread in a long folder", home, deep, { "editorLoad", "editorSave" },
            "Not saved: %s could not be read and is kept; Save twice to replace it" },
    };
    enterEditor();
    Editor* editor = m_app->getShellEditor().getEditor();
    GameGrid* grid = editor->getGrid();
    TextItem* item = editorScreen()->getStatusItem();
    ASSERT_NE(item, nullptr);
    engine::Component* column = editorScreen()->getPanel()->findItem("mainSelection");
    ASSERT_NE(column, nullptr);
    // The panel's column begins with its check boxes; every button lies
    // right of them.
    const int panelLeft = static_cast<int>(column->getPosition().x);
    const int boardFoot = grid->getGridOffset().y + grid->getNumRows() * grid->getCellSize();
    const engine::Rect<int> place(0, boardFoot, panelLeft, 480);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv homeEnv("HOME", c.home.c_str());
        ScopedEnv dataEnv("XDG_DATA_HOME", c.data.empty() ? nullptr : c.data.c_str());
        const std::string file = Editor::savedLevelPath();
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << (c.commands.size() > 1 ? "<level" : kSavedLevel);
        // A new board each time: the warning of one case is not the next's.
        if (!c.commands.empty())
            press("editorNew");
        for (const char* command : c.commands)
            press(command);
        std::string status = c.status;
        if (const size_t at = status.find("%s"); at != std::string::npos)
            status.replace(at, 2, file);
        EXPECT_EQ(editor->getStatus(), status);

        frame();
        const Picture shown = drawFrame();
        keepPicture(shown, std::string("editor-status-") + c.name);
        const engine::Rect<float>& box = item->getBounds();
        EXPECT_GE(box.left, 0.0f);
        EXPECT_GE(box.top, static_cast<float>(boardFoot));
        EXPECT_LE(box.right, static_cast<float>(panelLeft));
        EXPECT_LE(box.bottom, 480.0f);
        for (const char* button :
            { "editorLoadBtn", "editorClearBtn", "editChangeThemeBtn", "editLevelParamsBtn" }) {
            const engine::Rect<float>& at = editorScreen()->getPanel()->findItem(button)->getBounds();
            ASSERT_LT(at.left, at.right) << button;
            EXPECT_TRUE(box.right <= at.left || box.bottom <= at.top || box.top >= at.bottom) << button;
        }
        // Drawn: every pixel the text changes lies in its place.
        const std::string shownText = item->getString();
        editorScreen()->setStatusText("");
        const Picture bare = drawFrame();
        EXPECT_EQ(changedOutside(shown, bare, place), 0);
        EXPECT_GT(changedOutside(shown, bare, engine::Rect<int>(0, 0, 0, 0)), 0) << "nothing drawn";
        editorScreen()->setStatusText(status);
        EXPECT_EQ(item->getString(), shownText);
        std::filesystem::remove(file);
    }
}

// The settings of a placed object, as the dialog shows them: opened on the
// object at the cell, the text of each setting the box holds.
class EditorSettingsTest : public EditorStatesTest {
protected:
    void SetUp() override
    {
        EditorStatesTest::SetUp();
        writeSaved(kSavedLevel);
        enterEditor();
        editor = m_app->getShellEditor().getEditor();
        dialog = m_app->getShellEditor().getObjectParamsDialog();
        press("editorLoad");
        ASSERT_EQ(editor->getStatus(), "Loaded " + saved());
        ASSERT_NE(dialog, nullptr);
        box = dynamic_cast<EditBox*>(dialog->findItem("paramValue"));
        ASSERT_NE(box, nullptr);
    }
    void openSettings(const V2i& cell)
    {
        ASSERT_TRUE(editor->editObjectParams(cell));
        settle();
        frame();
        settle();
        ASSERT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(dialog));
    }
    GameObj* objectAt(const V2i& cell, const std::string& kind)
    {
        for (const RefPtr<GameObj>& obj : editor->getObjects())
            if (obj->getCellLoc() == cell && obj->getClassName() == kind)
                return obj.get();
        return nullptr;
    }
    std::string setting(const V2i& cell, const std::string& kind, const std::string& name)
    {
        GameObj* obj = objectAt(cell, kind);
        RefPtr<engine::Params> params = obj ? obj->getParams() : nullptr;
        return params ? params->getString(name, "(none)") : "(no object)";
    }

    Editor* editor = nullptr;
    ParamEditDialog* dialog = nullptr;
    EditBox* box = nullptr;
};

// OK on a setting nobody typed in writes nothing: the guard's long route
// and the level's long name stay whole, the level unchanged, the file saved
// with them as it was read.
TEST_F(EditorSettingsTest, AnUntouchedDialogChangesNothingAndCutsNothing)
{
    const V2i guard(2, 5);
    openSettings(guard);
    EXPECT_EQ(box->getText(), kLongRoute);
    sendAndSettle("editObjectParamsOk");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(setting(guard, "MonsterSpawner", "spawnParams"), kLongRoute);
    EXPECT_FALSE(editor->isModified());

    GenericScreen* levelDialog = m_app->getShellEditor().getLevelParamsDialog();
    auto* name = dynamic_cast<EditBox*>(levelDialog->findItem("paramName"));
    ASSERT_NE(name, nullptr);
    sendAndSettle("editLevelParams");
    ASSERT_EQ(currentPopupScreen(), levelDialog);
    EXPECT_EQ(name->getText(), "The Long Patrol Around the Castle Keep");
    sendAndSettle("editParamsOk");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(editor->getName(), "The Long Patrol Around the Castle Keep");
    EXPECT_FALSE(editor->isModified());

    // Saved, the file is the level it was.
    press("editorSave");
    EXPECT_EQ(editor->getStatus(), "Saved to " + saved());
    const std::string text = readFile(saved());
    EXPECT_NE(text.find(std::string("spawnParams=\"") + kLongRoute + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"The Long Patrol Around the Castle Keep\""), std::string::npos) << text;

    // The long name changed but still longer than a level's is refused on
    // the dialog, which stays; the name as it was is kept. One that fits is
    // taken.
    sendAndSettle("editLevelParams");
    auto* problem = dynamic_cast<TextItem*>(levelDialog->findItem("problemText"));
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->getString(), "");
    name->onKeyDown(engine::KEY_END);
    name->onKeyDown(engine::KEY_BACKSPACE);
    name->onChar('!');
    name->onChar('!');
    EXPECT_EQ(name->getText(), "The Long Patrol Around the Castle Kee!");
    sendAndSettle("editParamsOk");
    EXPECT_EQ(currentPopupScreen(), levelDialog);
    EXPECT_EQ(problem->getString(), "Name: at most 32 characters, not 38");
    EXPECT_EQ(editor->getName(), "The Long Patrol Around the Castle Keep");
    EXPECT_FALSE(editor->isModified());
    name->setText("The Long Patrol");
    sendAndSettle("editParamsOk");
    ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    EXPECT_EQ(editor->getName(), "The Long Patrol");
    EXPECT_TRUE(editor->isModified());
    // A new name takes what a level's may have, and no more.
    sendAndSettle("editLevelParams");
    name->setText("");
    for (int i = 0; i < 40; ++i)
        name->onChar('m');
    EXPECT_EQ(name->getText(), std::string(32, 'm'));
    sendAndSettle("editParamsCancel");
}

// The dialog is titled with the name a player reads on the palette or on
// the panel, never the code's name for the kind.
TEST_F(EditorSettingsTest, TheDialogIsTitledAsThePaletteNamesTheObject)
{
    auto* title = dynamic_cast<TextItem*>(dialog->findItem("titleText"));
    ASSERT_NE(title, nullptr);
    const struct {
        V2i cell;
        const char* title;
    } cases[] = {
        { V2i(2, 5), "Guard" },
        { V2i(10, 9), "Home" },
        { V2i(5, 1), "Pop!" },
        { V2i(1, 7), "Warp Hole" },
        { V2i(6, 3), "Chain Counter" },
        { V2i(7, 8), "Colour changer" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        openSettings(c.cell);
        EXPECT_EQ(title->getString(), c.title);
        sendAndSettle("editObjectParamsCancel");
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    }
}

// Each setting is checked against what the game plays when the dialog's OK
// comes; a refused value leaves the dialog open on that setting with the
// reason under the box, and the object keeps its value.
TEST_F(EditorSettingsTest, ValuesTheGameCannotPlayAreRefusedWithTheReason)
{
    const V2i guard(2, 5);
    const V2i home(10, 9);
    const V2i pop(5, 1);
    const V2i warp(1, 7);
    const V2i counter(6, 3);
    const V2i changer(7, 8);
    const struct {
        V2i cell;
        const char* kind;
        const char* name;
        const char* typed;
        const char* problem; // empty: accepted
        const char* stored; // the object's value afterwards
    } cases[] = {
        // A home's fewest mimbles: one blue cage (the blue bomb is none).
        { home, "MimbleHome", "minCount", "-2147483648",
            "Fewest mimbles: 0 to 1, the cage of this home's colour on the level", "0" },
        { home, "MimbleHome", "minCount", "2147483647",
            "Fewest mimbles: 0 to 1, the cage of this home's colour on the level", "0" },
        { home, "MimbleHome", "minCount", "9",
            "Fewest mimbles: 0 to 1, the cage of this home's colour on the level", "0" },
        { home, "MimbleHome", "minCount", "two",
            "Fewest mimbles: \"two\" is not a whole number (0 to 1, the cage of this home's colour on the "
            "level)",
            "0" },
        { home, "MimbleHome", "minCount", "1", "", "1" },
        // Colours by name only.
        { pop, "MimblePop", "color", "Red", "Colour: Green, Blue, Purple or Yellow", "Blue" },
        { pop, "MimblePop", "color", "None", "Colour: Green, Blue, Purple or Yellow", "Blue" },
        { pop, "MimblePop", "color", "", "Colour: Green, Blue, Purple or Yellow", "Blue" },
        { pop, "MimblePop", "color", "purple", "", "Purple" },
        { changer, "ColorChanger", "color", "Teal", "Colour: Green, Blue, Purple or Yellow", "Green" },
        { changer, "ColorChanger", "color", "Yellow", "", "Yellow" },
        // A warp hole's pair number and way out.
        { warp, "WarpHole", "id", "one", "Pair number: \"one\" is not a whole number (0 to 99)", "1" },
        { warp, "WarpHole", "id", "-1", "Pair number: 0 to 99", "1" },
        { warp, "WarpHole", "id", "7", "", "7" },
        { warp, "WarpHole", "emergeDir", "4", "Way out (0 N, 1 E, 2 S, 3 W): 0 to 3", "2" },
        { warp, "WarpHole", "emergeDir", "3", "", "3" },
        // The guard's route: steps it walks as written, on this board.
        { guard, "MonsterSpawner", "spawnParams", "E2147483647",
            "Route: \"E2147483647\": a move east or west is 1 to 10 whole cells on this board", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "E3,P1e30",
            "Route: \"P1e30\": a pause lasts more than 0 and at most 60 seconds", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "N-1000",
            "Route: \"N-1000\": a move north or south is 1 to 9 whole cells on this board", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "Pnan",
            "Route: \"Pnan\" is no step: N, E, S or W and cells, or P and seconds", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "E3,p1",
            "Route: \"p1\" is no step: N, E, S or W and cells, or P and seconds", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "E3x", "Route: \"E3x\": nothing may follow the number",
            kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "E2.5",
            "Route: \"E2.5\": a move east or west is 1 to 10 whole cells on this board", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "S0",
            "Route: \"S0\": a move north or south is 1 to 9 whole cells on this board", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "P0",
            "Route: \"P0\": a pause lasts more than 0 and at most 60 seconds", kLongRoute },
        // A route longer than its box, of good steps.
        { guard, "MonsterSpawner", "spawnParams", "E1,W1,E1,W1,E1,W1,E1,W1,E1,W1,E1,W1,E1,W1,E1,W1",
            "Route: at most 44 characters, not 47", kLongRoute },
        { guard, "MonsterSpawner", "spawnParams", "e10 P0.5,s9 P60 w10,N9", "", "e10 P0.5,s9 P60 w10,N9" },
        { guard, "MonsterSpawner", "spawnParams", "", "", "" },
        // A chain counter: a tail the cages can make, jewels in reason.
        { counter, "ChainCounter", "mimbleCount", "0", "Mimbles: 1 to 2, the cages on the level", "2" },
        { counter, "ChainCounter", "mimbleCount", "3", "Mimbles: 1 to 2, the cages on the level", "2" },
        { counter, "ChainCounter", "mimbleCount", "1", "", "1" },
        { counter, "ChainCounter", "numJewelRange", "3,5",
            "Jewels (low, high): (low, high) jewels from 1 to 20, whole numbers", "(5,5)" },
        { counter, "ChainCounter", "numJewelRange", "(6,4)",
            "Jewels (low, high): (low, high) jewels from 1 to 20, whole numbers", "(5,5)" },
        { counter, "ChainCounter", "numJewelRange", "(2, 4)", "", "(2,4)" },
        { counter, "ChainCounter", "jewelLifeTime", "(0,1e9)",
            "Jewel seconds (low, high): (low, high) seconds from 1 to 60", "(12.000000,12.500000)" },
        { counter, "ChainCounter", "jewelLifeTime", "(5,7.5)", "", "(5.000000,7.500000)" },
    };
    auto* problem = dynamic_cast<TextItem*>(dialog->findItem("problemText"));
    ASSERT_NE(problem, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name + " \"" + c.typed + "\"");
        openSettings(c.cell);
        EXPECT_EQ(problem->getString(), "");
        dialog->showSetting(c.name);
        ASSERT_EQ(dialog->getShownName(), c.name);
        // Typing stops at the setting's length (below): the text goes in
        // whole here, so that the check itself is seen.
        box->setMaxLength(64);
        box->setText(c.typed);
        ASSERT_EQ(box->getText(), c.typed);
        editor->setModified(false);
        sendAndSettle("editObjectParamsOk");
        EXPECT_EQ(setting(c.cell, c.kind, c.name), c.stored);
        if (*c.problem) {
            EXPECT_EQ(problem->getString(), c.problem);
            EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(dialog));
            EXPECT_EQ(dialog->getShownName(), c.name);
            EXPECT_EQ(box->getText(), c.typed);
            EXPECT_FALSE(editor->isModified());
            sendAndSettle("editObjectParamsCancel");
        } else {
            EXPECT_TRUE(editor->isModified());
        }
        ASSERT_NE(currentStateAs<EditorState>(), nullptr);
    }

    // One refused setting refuses the dialog's others with it, and the
    // dialog shows the refused one.
    openSettings(warp);
    dialog->showSetting("emergeDir");
    box->setText("9");
    dialog->showSetting("id");
    box->setText("5");
    sendAndSettle("editObjectParamsOk");
    EXPECT_EQ(dialog->getShownName(), "emergeDir");
    EXPECT_EQ(box->getText(), "9");
    EXPECT_EQ(setting(warp, "WarpHole", "id"), "7");
    sendAndSettle("editObjectParamsCancel");

    // Each box holds what its setting may: a route of 44 characters, a pair
    // number of two digits.
    openSettings(guard);
    box->setText("");
    for (int i = 0; i < 60; ++i)
        box->onChar('1');
    EXPECT_EQ(box->getText().size(), 44u);
    sendAndSettle("editObjectParamsCancel");
    openSettings(warp);
    dialog->showSetting("id");
    box->setText("");
    for (int i = 0; i < 5; ++i)
        box->onChar('1');
    EXPECT_EQ(box->getText(), "11");
    sendAndSettle("editObjectParamsCancel");
}

} // namespace
} // namespace shelltest
