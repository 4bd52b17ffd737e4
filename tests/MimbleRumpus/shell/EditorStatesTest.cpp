#include "MimbleRumpus/shell/ShellFixture.h"

#include "editor/Editor.h"
#include "editor/EditorScreen.h"
#include "editor/ParamEditDialog.h"
#include "shell/EditorStates.h"
#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/Image.h"
#include "Korvo/Keys.h"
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

} // namespace
} // namespace shelltest
