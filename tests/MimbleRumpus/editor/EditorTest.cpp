#include "editor/Editor.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "editor/EditorRules.h"
#include "editor/EditorScreen.h"
#include "editor/LevelWriter.h"
#include "io/MonsterManifest.h"
#include "load/LevelLoader.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/WarpHole.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"
#include "support/TestMonsters.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using V2i = engine::Vector2<int>;

const char* const kPanel = "<screen>"
                           "<group name='typeImageGroup'/>"
                           "<text name='typeText' font='fonts/f.xml' string=''/>"
                           "<text name='statusText' font='fonts/f.xml' string=''/>"
                           "<radioGroup name='mainSelection' initialSelect='editModeWall'>"
                           "<checkBox name='editModeWall' action='editModeWall' uncheckedImg='img/a.png' "
                           "checkedImg='img/a.png'/>"
                           "</radioGroup>"
                           "</screen>";

struct EditorTest : ::testing::Test {
    EditorTest()
    {
        engine.setUsePlainFiles(true);
        testsupport::registerTestMonsters();
        engine.addFile("res/monsters/monsterManifest.xml", testsupport::testManifestXml());
        manifest->load("res/monsters/monsterManifest.xml");
        engine.addImage("img/f.png", 16, 16);
        engine.addFile("fonts/f.xml", "<font face='f' image='img/f.png' height='10' spaceWidth='5'/>");
        engine.addImage("img/a.png", 10, 10);
        engine.addImage("res/themes/Editor/editVoidOverlay.jpg", 47, 47);
        engine.addFile("editor/panel.xml", kPanel);
        std::string xml = "<theme basePath='t'>";
        for (const char* name : { "vWallSegment", "hWallSegment", "wallPost", "filledTile", "oneWayEast",
                 "oneWayWest", "oneWaySouth", "oneWayNorth", "cellHighlight", "vWallSecret", "hWallSecret",
                 "stoneDeco", "bushDeco", "ChainCounterEditor", "AutoSortEditor", "DecoMissingEditor" }) {
            engine.addImage(std::string("t/") + name + ".png", 8, 8, 2);
            engine.addFile(std::string("t/") + name + ".png", "img");
            xml += std::string("<image name='") + name + "' file='" + name + ".png'/>";
        }
        for (const char* tile : { "t/floorTile0.jpg", "t/floorTile1.jpg" }) {
            engine.addImage(tile, 47, 47, 2);
            engine.addFile(tile, "img");
        }
        engine.addFile("t/theme.xml", xml + "</theme>");
        theme->load("t/theme.xml");

        screen = new EditorScreen("editor/panel.xml");
        editor = new Editor(screen.get());
        editor->setMonsterManifest(manifest.get());
        editor->setMimbleTheme(new Theme());
        editor->setTheme(theme.get());
    }

    ~EditorTest() override
    {
        editor = nullptr;
        screen = nullptr;
    }

    std::string typeText() const
    {
        return static_cast<TextItem*>(screen->getPanel()->findItem("typeText"))->getString();
    }

    void command(const std::string& text) { screen->handleCommand(text); }

    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    RefPtr<GameTheme> theme = new GameTheme();
    RefPtr<EditorScreen> screen;
    RefPtr<Editor> editor;
};

TEST_F(EditorTest, StartsWithoutALevelAndCanBeLeft)
{
    EXPECT_FALSE(editor->hasLevel());
    EXPECT_TRUE(editor->canLeave());
    // The test engine has no settings store: reported, the path stays empty.
    EXPECT_NE(engine.errors().find("VantorTools\\WobbadooEditor"), std::string::npos) << engine.errors();
    EXPECT_EQ(editor->getLevelPath(), "");

    editor->newLevel();
    ASSERT_TRUE(editor->hasLevel());
    EXPECT_EQ(editor->getGrid()->getNumCols(), 11);
    EXPECT_EQ(editor->getGrid()->getNumRows(), 10);
    EXPECT_EQ(editor->getGrid()->getCellSize(), 40);
    EXPECT_EQ(editor->getGrid()->getGridOffset(), V2i(6, 6));
    EXPECT_EQ(screen->getCellLayer()->getChildren().size(), 110u);
    EXPECT_FALSE(editor->isModified());
}

TEST_F(EditorTest, WallModeCyclesItsTypesByCommandAndArrowKeys)
{
    command("editModeWall");
    EXPECT_EQ(editor->getEditMode(), "editModeWall");
    std::vector<int> right;
    for (int i = 0; i < 3; ++i) {
        command("typePickRight");
        right.push_back(editor->getWallType());
    }
    EXPECT_EQ(right, (std::vector<int> { 2, 4, 0 }));
    std::vector<int> left;
    for (int i = 0; i < 3; ++i) {
        engine.m_keyDownSignal.emit(37);
        left.push_back(editor->getWallType());
    }
    EXPECT_EQ(left, (std::vector<int> { 4, 2, 0 }));
    engine.m_keyDownSignal.emit(39);
    EXPECT_EQ(editor->getWallType(), 2);
    engine.m_keyDownSignal.emit(40);
    EXPECT_EQ(editor->getWallType(), 2);

    // Longer than the wall mode's name: a mode outside the table.
    editor->newLevel();
    command("editModeWallX");
    EXPECT_EQ(editor->getEditMode(), "editModeWallX");
    EXPECT_TRUE(screen->getCellLayer()->isVisible());
    EXPECT_FALSE(screen->getWallSegmentLayer()->isVisible());
    EXPECT_EQ(screen->getTypeImage(), nullptr);
    command("typePickRight");
    EXPECT_EQ(editor->getWallType(), 2);
}

TEST_F(EditorTest, TheCagesPaletteOpensOnAnOrdinaryCageInTheChosenColour)
{
    RefPtr<Theme> creatures = new Theme();
    std::string xml = "<theme basePath='m'>";
    for (const char* name : { "trappedGreen0", "trappedBlue0", "mimbleBomb" }) {
        engine.addImage(std::string("m/") + name + ".png", 8, 8, 2);
        engine.addFile(std::string("m/") + name + ".png", "img");
        xml += std::string("<image name='") + name + "' file='" + name + ".png'/>";
    }
    engine.addFile("m/theme.xml", xml + "</theme>");
    creatures->load("m/theme.xml");
    editor->setMimbleTheme(creatures.get());
    auto shown = [this] { return screen->getTypeImage() ? screen->getTypeImage()->getSurface() : nullptr; };

    command("editModeCageSpawn");
    command("typePickRight");
    EXPECT_EQ(editor->getCageType(), 1);
    EXPECT_EQ(shown(), creatures->getImage("mimbleBomb"));
    command("editModeHome");
    command("editModeCageSpawn");
    EXPECT_EQ(editor->getCageType(), 0);
    EXPECT_EQ(typeText(), "Caged mimble");
    ASSERT_NE(creatures->getImage("trappedGreen0"), nullptr);
    EXPECT_EQ(shown(), creatures->getImage("trappedGreen0"));
    command("editColorBlue");
    EXPECT_EQ(shown(), creatures->getImage("trappedBlue0"));

    // What the preview shows is what a click places.
    editor->newLevel();
    editor->onCellLeftDown(V2i(1, 1));
    ASSERT_EQ(editor->getObjects().size(), 1u);
    auto* cage = dynamic_cast<CageSpawner*>(editor->getObjects()[0].get());
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->getType(), CageSpawner::TYPE_FOLLOWER);
    EXPECT_EQ(cage->getColor(), MC_BLUE);
}

TEST_F(EditorTest, PalettesWrapAndShowTheirEntries)
{
    command("editModePowerup");
    EXPECT_EQ(typeText(), "Chain Counter");
    EXPECT_NE(screen->getTypeImage(), nullptr);
    command("typePickLeft");
    EXPECT_EQ(editor->getPowerup(), 6);
    EXPECT_EQ(typeText(), "Sorter");
    command("typePickRight");
    EXPECT_EQ(editor->getPowerup(), 0);

    command("editModeCageSpawn");
    EXPECT_EQ(typeText(), "Caged mimble");
    command("typePickLeft");
    EXPECT_EQ(editor->getCageType(), 2);
    EXPECT_EQ(typeText(), "1-Up (Bonus Only)");
    EXPECT_EQ(screen->getTypeImage(), nullptr); // the creature theme has no pictures
    command("typePickRight");
    EXPECT_EQ(editor->getCageType(), 0);

    command("editModeFloor");
    EXPECT_EQ(typeText(), "Tile 0");
    command("typePickLeft");
    EXPECT_EQ(typeText(), "Tile 1");

    command("editModeMonster");
    const int monsters = manifest->getEntryCount();
    ASSERT_GT(monsters, 1);
    command("typePickLeft");
    EXPECT_EQ(editor->getMonsterType(), monsters - 1);

    command("editModeDeco");
    // The theme's decorations: every picture named with "deco" or "Deco".
    const int decos = theme->getDecoCount();
    ASSERT_GT(decos, 1);
    for (int i = 0; i < decos; ++i)
        command("typePickRight");
    EXPECT_EQ(editor->getDecoType(), 0);
    EXPECT_EQ(typeText(), theme->getDecoName(0));

    // An empty list stays at 0 rather than divide by nothing.
    RefPtr<MonsterManifest> empty = new MonsterManifest();
    editor->setMonsterManifest(empty.get());
    command("editModeMonster");
    command("typePickRight");
    EXPECT_EQ(editor->getMonsterType(), 0);
    EXPECT_EQ(screen->getTypeImage(), nullptr);
}

// The palette names what it shows as the help pages do, never by class,
// and a mode that has nothing to choose from shows neither the picture nor
// the name of the mode before it.
TEST_F(EditorTest, ThePaletteNamesKindsAsPlayersKnowThemAndNeverKeepsAnOldName)
{
    engine.addFile("named.xml",
        "<monsterManifest>"
        "<monsterType name='BombShooterZoog' aiClass='BombShooterZoog' editorImg='ChainCounterEditor' "
        "moveChangeFreq='0'><moveParams type='Wander'/></monsterType>"
        "<monsterType name='Blob' aiClass='TestZoog' moveChangeFreq='3'><moveParams type='Wander'/>"
        "</monsterType>"
        "<monsterType name='BossBombShooter' aiClass='BombShooterZoog' moveChangeFreq='0'>"
        "<moveParams type='Wander'/></monsterType>"
        "<monsterType name='GuardZoog' aiClass='GuardZoog' moveChangeFreq='0'><moveParams type='Slide'/>"
        "</monsterType>"
        "</monsterManifest>");
    RefPtr<MonsterManifest> named = new MonsterManifest();
    ASSERT_TRUE(named->load("named.xml"));
    ASSERT_EQ(named->getEntryCount(), 4) << engine.errors();
    editor->setMonsterManifest(named.get());
    // A kind without a title (the test's own) keeps the type's name; a
    // second type of a kind is numbered.
    std::vector<std::string> zoogs;
    command("editModeMonster");
    for (int i = 0; i < named->getEntryCount(); ++i) {
        zoogs.push_back(typeText());
        command("typePickRight");
    }
    EXPECT_EQ(zoogs, (std::vector<std::string> { "Bomb Shooter", "Blob", "Bomb Shooter 2", "Guard" }));
    std::vector<std::string> powerups;
    command("editModePowerup");
    for (size_t i = 0; i < editorrules::powerupPalette().size(); ++i) {
        powerups.push_back(typeText());
        command("typePickRight");
    }
    EXPECT_EQ(powerups,
        (std::vector<std::string> {
            "Chain Counter", "Warp Hole", "Freeze", "Pop!", "Zapper", "Fall-in", "Sorter" }));

    for (const char* from :
        { "editModeMonster", "editModePowerup", "editModeCageSpawn", "editModeFloor", "editModeDeco" }) {
        for (const char* to : { "editModeHome", "editModePlayer", "editModeColorChanger" }) {
            SCOPED_TRACE(std::string(from) + " then " + to);
            command(from);
            ASSERT_NE(typeText(), "");
            command(to);
            EXPECT_EQ(typeText(), "");
            EXPECT_EQ(screen->getTypeImage(), nullptr);
            auto* group = dynamic_cast<engine::Container*>(screen->getPanel()->findItem("typeImageGroup"));
            ASSERT_NE(group, nullptr);
            EXPECT_TRUE(group->getChildren().empty());
        }
    }
}

TEST_F(EditorTest, EditColorCommands)
{
    const std::pair<const char*, MimbleColor> cases[] = {
        { "editColorBlue", MC_BLUE },
        { "editColorgreen", MC_GREEN },
        { "editColor", MC_NONE },
        { "editColorPurple", MC_PURPLE },
        { "editColorOrange", MC_NONE },
    };
    for (const auto& [text, color] : cases) {
        command(text);
        EXPECT_EQ(editor->getEditColor(), color) << text;
    }
}

TEST_F(EditorTest, ClicksPlaceAndClearObjectsAndDecorations)
{
    editor->newLevel();
    command("editModePlayer");
    editor->onCellLeftDown(V2i(0, 0));
    ASSERT_NE(editor->getPlayerSpawner(), nullptr);
    EXPECT_TRUE(editor->isModified());

    command("editColorYellow");
    command("editModeHome");
    editor->onCellLeftDown(V2i(10, 9));
    command("editModeCageSpawn");
    command("typePickRight");
    editor->onCellLeftDown(V2i(3, 3));
    command("editModeMonster");
    editor->onCellLeftDown(V2i(5, 5));
    command("editModePowerup");
    editor->onCellLeftDown(V2i(6, 6));
    ASSERT_EQ(editor->getObjects().size(), 5u);
    auto* cage = dynamic_cast<CageSpawner*>(editor->getObjects()[2].get());
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->getColor(), MC_YELLOW);
    EXPECT_EQ(cage->getStoredType(), 1);
    EXPECT_EQ(editor->getObjects()[4]->getClassName(), "ChainCounter");

    // Without a colour no home is placed.
    command("editColor");
    command("editModeHome");
    editor->onCellLeftDown(V2i(1, 1));
    EXPECT_EQ(editor->getObjects().size(), 5u);

    // A right click clears the cell, the player spawner included.
    editor->clearCell(V2i(0, 0));
    EXPECT_EQ(editor->getPlayerSpawner(), nullptr);
    EXPECT_EQ(editor->getObjects().size(), 4u);

    // Decorations: placed where the board is clicked, gone when pressed.
    command("editModeDeco");
    engine::MouseEvent click;
    click.position = engine::Vector2<float>(100.7f, 60.2f);
    editor->onDecoMouse(click);
    click.position = engine::Vector2<float>(2.0f, 2.0f); // outside the board
    editor->onDecoMouse(click);
    ASSERT_EQ(editor->getDecos().size(), 1u);
    EXPECT_EQ(editor->getDecos()[0]->getPosition(), engine::Vector2<float>(100, 60));
    EXPECT_EQ(editor->getDecos()[0]->getName(), theme->getDecoName(0));
    editor->onDecoPressed(editor->getDecos()[0].get(), click);
    EXPECT_TRUE(editor->getDecos().empty());
}

// The editor with the user's level folder in a fresh temporary folder.
struct EditorFileTest : EditorTest {
    EditorFileTest()
    {
        std::string tmpl = (fs::temp_directory_path() / "editor-XXXXXX").string();
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        oldValue = old ? old : "";
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        saved = dir + "/Wobbadoo/levels/editorLevel.xml";
    }
    ~EditorFileTest() override
    {
        if (hadOld)
            setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir);
    }

    // A start, a green cage and a green home: a level the game plays.
    void drawLevel()
    {
        editor->newLevel();
        command("editModePlayer");
        editor->onCellLeftDown(V2i(0, 0));
        command("editColorGreen");
        command("editModeCageSpawn");
        editor->onCellLeftDown(V2i(4, 0));
        command("editModeHome");
        editor->onCellLeftDown(V2i(10, 0));
    }

    std::string dir;
    std::string saved;
    bool hadOld = false;
    std::string oldValue;
};

// Each kind of file the editor must not read, at the place of the saved
// level: refused at once with the reason on the status line, the board
// empty, and the thing itself left where it was.
TEST_F(EditorFileTest, LoadReadsOnlyAPlainFileOfALevelsSize)
{
    drawLevel();
    command("editorSave");
    const std::string level = readFile(saved);
    ASSERT_FALSE(level.empty());
    const std::string copy = dir + "/copy.xml";
    std::ofstream(copy, std::ios::binary) << level;

    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        { "a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", saved.c_str()), 0); },
            "the file is a link, not a plain file" },
        { "a link to a good level", [&] { ASSERT_EQ(symlink(copy.c_str(), saved.c_str()), 0); },
            "the file is a link, not a plain file" },
        { "a FIFO", [&] { ASSERT_EQ(mkfifo(saved.c_str(), 0600), 0); }, "it is not a plain file" },
        { "a folder", [&] { fs::create_directory(saved); }, "it is not a plain file" },
        { "a file over 1 MiB",
            [&] {
                std::ofstream(saved, std::ios::binary)
                    << level << std::string(static_cast<size_t>(LevelLoader::kMaxDiskLevelBytes), ' ');
            },
            "the file is larger than a level can be (1 MiB)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(saved);
        c.make();
        const fs::file_type type = fs::symlink_status(saved).type();
        drawLevel();
        command("editorLoad");
        EXPECT_TRUE(editor->getObjects().empty());
        EXPECT_TRUE(editor->hasLevel());
        EXPECT_TRUE(editor->isFileUnread());
        EXPECT_EQ(
            editor->getStatus(), std::string("Not loaded: ") + c.reason + "; " + saved + " is kept as it is");
        EXPECT_EQ(fs::symlink_status(saved).type(), type);
    }
    // The copy, a plain file of its own, loads.
    fs::remove_all(saved);
    fs::copy_file(copy, saved);
    command("editorLoad");
    EXPECT_EQ(editor->getObjects().size(), 3u) << engine.errors();
    EXPECT_FALSE(editor->isFileUnread());
    EXPECT_EQ(editor->getStatus(), "Loaded " + saved);
}

// One typo in the user's level: the load says why and keeps the file; a
// try never writes over it, a first Save only warns, a second replaces it.
TEST_F(EditorFileTest, ADamagedLevelIsKeptUntilTheUserSavesTwice)
{
    drawLevel();
    command("editorSave");
    EXPECT_EQ(editor->getStatus(), "Saved to " + saved);
    std::string damaged = readFile(saved);
    const size_t at = damaged.find("/>");
    ASSERT_NE(at, std::string::npos);
    damaged.erase(at, 1);
    std::ofstream(saved, std::ios::binary | std::ios::trunc) << damaged;

    EXPECT_FALSE(editor->openLevel(saved));
    EXPECT_TRUE(editor->getObjects().empty());
    const std::string status = editor->getStatus();
    EXPECT_EQ(status.rfind("Not loaded: ", 0), 0u) << status;
    EXPECT_NE(status.find(saved + " is kept as it is"), std::string::npos) << status;
    // The parser's own reason, not only that it failed.
    EXPECT_GT(status.size(), std::string("Not loaded: ; " + saved + " is kept as it is").size()) << status;

    // New work on the board: a try does not save it over the file, however
    // often it is asked.
    drawLevel();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(editor->saveLevel(true));
        EXPECT_EQ(editor->getStatus().rfind("Not tried: " + saved, 0), 0u) << editor->getStatus();
        EXPECT_EQ(readFile(saved), damaged);
    }
    // Save warns once, then replaces.
    command("editorSave");
    EXPECT_EQ(readFile(saved), damaged);
    EXPECT_EQ(editor->getStatus(),
        "Not saved: " + saved + " could not be read and is kept; Save twice to replace it");
    command("editorSave");
    EXPECT_EQ(editor->getStatus(), "Saved to " + saved);
    EXPECT_FALSE(editor->isFileUnread());
    command("editorLoad");
    EXPECT_EQ(editor->getObjects().size(), 3u) << engine.errors();

    // Repaired by hand before a second Save: Load reads it and saving is
    // free again.
    std::ofstream(saved, std::ios::binary | std::ios::trunc) << damaged;
    command("editorLoad");
    command("editorSave");
    EXPECT_EQ(readFile(saved), damaged);
    std::string repaired = damaged;
    repaired.insert(at, "/");
    std::ofstream(saved, std::ios::binary | std::ios::trunc) << repaired;
    command("editorLoad");
    EXPECT_EQ(editor->getObjects().size(), 3u) << engine.errors();
    EXPECT_TRUE(editor->saveLevel(true));
}

// The status line says what really happened, in words its font draws: a
// binary file's bytes never reach it and its excerpt is cut; a file where
// the level folder should be is named as what is wrong; New says it made a
// new board.
TEST_F(EditorFileTest, TheStatusLineSaysWhatHappenedInPrintableWords)
{
    const std::string kept = "; " + saved + " is kept as it is";
    fs::create_directories(dir + "/Wobbadoo/levels");
    std::string binary = "\x89PNG\r\n\x1a\n<";
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>(i % 3 == 0 ? 0x1b : 0x80 + i % 120);
    binary += "/x";
    std::ofstream(saved, std::ios::binary) << binary;
    command("editorLoad");
    std::string status = editor->getStatus();
    for (const char c : status)
        ASSERT_TRUE(c >= 0x20 && c < 0x7f) << status;
    EXPECT_EQ(status.rfind("Not loaded: Expected > for tag: <??", 0), 0u) << status;
    ASSERT_GT(status.size(), kept.size());
    EXPECT_EQ(status.substr(status.size() - kept.size() - 4), "?\?/>" + kept) << status;
    EXPECT_LE(
        status.size(), std::string("Not loaded: ").size() + editorrules::kMaxProblemChars + kept.size());
    EXPECT_TRUE(editor->isFileUnread());

    const struct {
        const char* what;
        std::function<void()> make;
        std::string status;
    } folders[] = {
        { "the data folder a file",
            [&] {
                fs::remove_all(dir + "/Wobbadoo");
                std::ofstream(dir + "/Wobbadoo") << "not a folder";
            },
            "Not loaded: the folder " + dir + "/Wobbadoo/levels cannot be read (" + dir
                + "/Wobbadoo is not a folder)" },
        { "the level folder a file",
            [&] {
                fs::remove_all(dir + "/Wobbadoo");
                fs::create_directories(dir + "/Wobbadoo");
                std::ofstream(dir + "/Wobbadoo/levels") << "not a folder";
            },
            "Not loaded: the folder " + dir + "/Wobbadoo/levels cannot be read (it is not a folder)" },
        { "no folder yet", [&] { fs::remove_all(dir + "/Wobbadoo"); },
            "Not loaded: no level has been saved at " + saved + " yet" },
    };
    for (const auto& c : folders) {
        SCOPED_TRACE(c.what);
        c.make();
        command("editorLoad");
        EXPECT_EQ(editor->getStatus(), c.status);
        EXPECT_FALSE(editor->isFileUnread());
    }

    drawLevel();
    command("editorSave");
    command("editorLoad");
    ASSERT_EQ(editor->getStatus(), "Loaded " + saved);
    command("editorNew");
    EXPECT_TRUE(editor->getObjects().empty());
    EXPECT_EQ(editor->getStatus(), "New: an empty board of 11 x 10 cells");
}

TEST_F(EditorTest, TheStatusLineSaysWhatAClickDoes)
{
    editor->newLevel();
    const struct {
        const char* mode;
        const char* starts;
    } cases[] = {
        { "editModeWall", "Walls: " },
        { "editModeFloor", "Floor: " },
        { "editModeDeco", "Scenery: " },
        { "editModeMonster", "Zoogs: " },
        { "editModePowerup", "Power-ups: " },
        { "editModeCageSpawn", "Cages: " },
        { "editModeHome", "Homes: " },
        { "editModePlayer", "Start: " },
        { "editModeColorChanger", "Colour changer: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        editor->setStatus("Saved to somewhere");
        command(c.mode);
        EXPECT_EQ(editor->getStatus().rfind(c.starts, 0), 0u) << editor->getStatus();
        // Shown whole, in as many lines as it takes.
        std::string shown;
        for (const std::string& line : screen->getStatusItem()->getLines())
            shown += (shown.empty() ? "" : " ") + line;
        EXPECT_EQ(shown, editor->getStatus());
    }
}

// A left click on a placed zoog, home or power-up of the kind shown opens
// its settings instead of placing another; a cage has none and is replaced.
TEST_F(EditorTest, AClickOnAPlacedObjectOpensItsSettings)
{
    std::vector<std::string> commands;
    struct Recorder : sigslot::HasSlots {
        std::vector<std::string>* log;
        void onCommand(const std::string& c) { log->push_back(c); }
    } recorder;
    recorder.log = &commands;
    screen->m_actionSignal.connect(&recorder, &Recorder::onCommand);
    editor->newLevel();
    engine::Params params;
    std::string title;
    std::string hint;

    // The guard: its route.
    command("editModeMonster");
    command("typePickRight");
    ASSERT_EQ(typeText(), "Guard");
    editor->onCellLeftDown(V2i(10, 9));
    EXPECT_FALSE(editor->getObjectParams(params, title, hint));
    editor->setModified(false);
    commands.clear();
    editor->onCellLeftDown(V2i(10, 9));
    EXPECT_EQ(commands, std::vector<std::string> { "editObjectParams" });
    ASSERT_TRUE(editor->getObjectParams(params, title, hint));
    EXPECT_EQ(title, "Guard");
    EXPECT_EQ(params.getString("spawnParams", "?"), "");
    params.set("spawnParams", "W3,N2,E3,S2");
    editor->setObjectParams(params);
    ASSERT_EQ(editor->getObjects().size(), 1u);
    auto* guard = dynamic_cast<MonsterSpawner*>(editor->getObjects()[0].get());
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->getSpawnParams(), "W3,N2,E3,S2");
    EXPECT_TRUE(editor->isModified());
    EXPECT_FALSE(editor->getObjectParams(params, title, hint));

    // A cancelled dialog changes nothing.
    editor->setModified(false);
    editor->onCellLeftDown(V2i(10, 9));
    ASSERT_TRUE(editor->getObjectParams(params, title, hint));
    editor->cancelObjectParams();
    EXPECT_EQ(guard->getSpawnParams(), "W3,N2,E3,S2");
    EXPECT_FALSE(editor->isModified());

    // The home: the fewest mimbles of a run it frees, no more than the
    // cages of its colour hold.
    command("editColorBlue");
    command("editModeHome");
    editor->onCellLeftDown(V2i(2, 2));
    auto* home = dynamic_cast<MimbleHome*>(editor->getObjects().back().get());
    ASSERT_NE(home, nullptr);
    editor->onCellLeftDown(V2i(2, 2));
    ASSERT_TRUE(editor->getObjectParams(params, title, hint));
    EXPECT_EQ(params.getInt("minCount", -1), 0);
    params.setInt("minCount", 3);
    std::string why;
    EXPECT_FALSE(editor->setObjectParams(params, &why));
    EXPECT_EQ(why, "Fewest mimbles: 0 to 0, the cages of this home's colour on the level");
    EXPECT_EQ(home->getMinCount(), 0);
    editor->cancelObjectParams();
    command("editModeCageSpawn");
    for (int row = 3; row < 6; ++row)
        editor->onCellLeftDown(V2i(2, row));
    command("editModeHome");
    editor->onCellLeftDown(V2i(2, 2));
    ASSERT_TRUE(editor->getObjectParams(params, title, hint));
    params.setInt("minCount", 3);
    EXPECT_TRUE(editor->setObjectParams(params, &why));
    EXPECT_EQ(home->getMinCount(), 3);

    // A warp hole: its pair and its way out. A cage has no settings: a
    // second click replaces it.
    command("editModePowerup");
    command("typePickRight");
    ASSERT_EQ(typeText(), "Warp Hole");
    editor->onCellLeftDown(V2i(5, 5));
    editor->onCellLeftDown(V2i(5, 5));
    ASSERT_TRUE(editor->getObjectParams(params, title, hint));
    EXPECT_NE(params.getString("id", "?"), "?");
    EXPECT_NE(params.getString("emergeDir", "?"), "?");
    editor->cancelObjectParams();
    command("editModeCageSpawn");
    editor->onCellLeftDown(V2i(7, 7));
    commands.clear();
    editor->onCellLeftDown(V2i(7, 7));
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(editor->getObjectParams(params, title, hint));
    EXPECT_EQ(editor->getObjects().size(), 7u);
    screen->m_actionSignal.disconnect(&recorder);
}

TEST_F(EditorTest, DrawnLevelIsSavedIntoTheUsersFolderAndReadsBack)
{
    std::string tmpl = (fs::temp_directory_path() / "editor-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string oldValue = old ? old : "";
    setenv("XDG_DATA_HOME", tmpl.c_str(), 1);

    editor->newLevel();
    command("editModePlayer");
    editor->onCellLeftDown(V2i(0, 0));
    command("editColorGreen");
    command("editModeCageSpawn");
    editor->onCellLeftDown(V2i(4, 0));
    command("editModeHome");
    editor->onCellLeftDown(V2i(8, 0));
    editor->getGrid()->getVEdge(V2i(1, 0))->setType(EDGE_WALL);
    command("editorSave");

    const std::string saved = tmpl + "/Wobbadoo/levels/editorLevel.xml";
    EXPECT_EQ(editor->getLevelPath(), saved);
    EXPECT_FALSE(editor->isModified());
    RefPtr<Level> copy = new testsupport::TestGameMgr();
    copy->setMonsterManifest(manifest.get());
    ASSERT_TRUE(LevelLoader::load(copy, saved)) << engine.errors();
    ASSERT_EQ(copy->getObjects().size(), 3u);
    EXPECT_EQ(copy->getObjects()[1]->getCellLoc(), V2i(4, 0));
    EXPECT_EQ(copy->getGrid()->getVEdge(V2i(1, 0))->getType(), EDGE_WALL);
    EXPECT_EQ(copy->getGrid()->getNumCols(), 11);

    // Clearing empties the level but keeps the maze; the file brings the
    // objects back, and written again it is the same file.
    command("editorClear");
    EXPECT_TRUE(editor->getObjects().empty());
    EXPECT_EQ(editor->getPlayerSpawner(), nullptr);
    EXPECT_EQ(editor->getGrid()->getVEdge(V2i(1, 0))->getType(), EDGE_WALL);
    EXPECT_TRUE(editor->isModified());
    command("editorReload");
    ASSERT_EQ(editor->getObjects().size(), 3u) << engine.errors();
    EXPECT_NE(editor->getPlayerSpawner(), nullptr);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(screen->getCellLayer()->getChildren().size(), 110u);
    const std::string again = tmpl + "/again.xml";
    ASSERT_TRUE(levelwriter::writeLevel(*editor, again));
    EXPECT_EQ(readFile(again), readFile(saved));
    command("editorNew");
    EXPECT_TRUE(editor->getObjects().empty());
    command("editorLoad");
    EXPECT_EQ(editor->getObjects().size(), 3u);

    // A file that does not load is reported and leaves an empty board.
    EXPECT_FALSE(editor->openLevel(tmpl + "/missing.xml"));
    EXPECT_NE(engine.errors().find("missing.xml"), std::string::npos) << engine.errors();
    EXPECT_TRUE(editor->hasLevel());
    EXPECT_TRUE(editor->getObjects().empty());
    EXPECT_EQ(editor->getLevelPath(), saved);

    if (old)
        setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    fs::remove_all(tmpl);
}

TEST_F(EditorTest, LevelParamsRoundTripAndMissingOnesKeepTheirValue)
{
    engine::Params params;
    editor->getLevelParams(params);
    EXPECT_EQ(params.getString("type", ""), "normal");
    EXPECT_EQ(params.getInt("maxLetterCount", -1), editor->getMaxLetterCount());
    params.set("name", "Hedge");
    params.set("musicOverload", "chapter2Loop");
    params.setInt("maxLetterCount", 3);
    params.setVector2f("letterDelayRange", engine::Vector2<float>(10.0f, 20.0f));
    editor->setLevelParams(params);
    EXPECT_EQ(editor->getName(), "Hedge");
    EXPECT_EQ(editor->getMusicOverload(), "chapter2Loop");
    EXPECT_EQ(editor->getMaxLetterCount(), 3);
    EXPECT_FLOAT_EQ(editor->getLetterDelayRange().min, 10.0f);
    EXPECT_FLOAT_EQ(editor->getLetterDelayRange().max, 20.0f);
    EXPECT_TRUE(editor->isModified());

    engine::Params partial;
    partial.setInt("time", 45);
    editor->setLevelParams(partial);
    EXPECT_EQ(editor->getTime(), 45);
    EXPECT_EQ(editor->getName(), "Hedge");
    EXPECT_EQ(editor->getMaxLetterCount(), 3);
    EXPECT_FLOAT_EQ(editor->getLetterDelayRange().max, 20.0f);
}

// A theme may draw a kind its own way: every placed object is drawn again
// with the pictures of the theme the board changes to.
TEST_F(EditorTest, PlacedObjectsTakeTheirPicturesFromANewTheme)
{
    for (const char* name : { "v", "w" }) {
        const std::string file = std::string("t/blob-") + name + ".png";
        engine.addImage(file, 12, 12, 2);
        engine.addFile(file, "img");
        engine.addFile(std::string(name) + "/theme.xml",
            std::string("<theme basePath='t'><image name='blobEd' file='blob-") + name + ".png'/></theme>");
    }
    editor->newLevel();
    ASSERT_TRUE(editor->useTheme("v/theme.xml"));
    command("editModeMonster");
    ASSERT_EQ(typeText(), "Blob");
    editor->onCellLeftDown(V2i(3, 3));
    ASSERT_EQ(editor->getObjects().size(), 1u);
    // The pictures on the zoogs' layer that are the theme's picture of the
    // blob, after a frame has taken away those that were let go.
    auto drawn = [this] {
        engine::UpdateContext frame;
        screen->update(&frame);
        engine::Surface* blob = editor->getTheme()->getImage("blobEd");
        int count = 0;
        for (engine::Component* child : screen->getLayer(7)->getChildren()) {
            auto* image = dynamic_cast<engine::Image*>(child);
            count += image && blob && image->getSurface() == blob;
        }
        return count;
    };
    ASSERT_EQ(drawn(), 1);
    for (const char* path : { "w/theme.xml", "v/theme.xml" }) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(editor->useTheme(path));
        EXPECT_EQ(drawn(), 1);
    }
}

TEST_F(EditorTest, ThemeChangesStepThroughTheChaptersAndTheLevelNamesItsTheme)
{
    engine.addFile("res/Themes/editorTheme.xml",
        "<theme basePath='t'><image name='stoneDeco' file='stoneDeco.png'/>"
        "<image name='DecoMissingEditor' file='DecoMissingEditor.png'/></theme>");
    engine.addFile("c/theme.xml", "<theme basePath='t'><image name='bushDeco' file='bushDeco.png'/></theme>");
    // A chapter listed twice counts once; one that does not load is passed over.
    engine.addFile("res/levels/levelManifestNormal.xml",
        "<levelManifest><theme path='c/theme.xml'/><level path='l.xml'/><theme path='gone/theme.xml'/>"
        "<theme path='t/theme.xml'/><theme path='c/theme.xml'/></levelManifest>");
    editor->newLevel();
    ASSERT_TRUE(editor->useTheme(""));
    command("editModeDeco");
    editor->placeDeco(V2i(60, 60));
    ASSERT_EQ(editor->getDecos().size(), 1u);
    EXPECT_EQ(editor->getDecos()[0]->getName(), "stoneDeco");
    EXPECT_EQ(typeText(), "stoneDeco");

    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        command("editChangeTheme");
        paths.push_back(editor->getEditorThemePath());
        EXPECT_EQ(editor->getEditorTheme(), editor->getEditorThemePath());
    }
    EXPECT_EQ(paths, (std::vector<std::string> { "c/theme.xml", "t/theme.xml", "", "c/theme.xml" }));
    EXPECT_NE(engine.errors().find("gone/theme.xml"), std::string::npos) << engine.errors();
    EXPECT_TRUE(editor->isModified());
    // The chapter has no stone: the decoration keeps its name for a theme
    // that has one, and the palette shows the chapter's own.
    EXPECT_EQ(typeText(), "bushDeco");
    ASSERT_EQ(editor->getDecos().size(), 1u);
    EXPECT_EQ(editor->getDecos()[0]->getName(), "stoneDeco");
    EXPECT_EQ(editor->getTheme()->getImage("stoneDeco"), nullptr);
    EXPECT_EQ(screen->getCellLayer()->getChildren().size(), 110u);
    EXPECT_FALSE(editor->useTheme("gone/theme.xml"));
    EXPECT_EQ(editor->getEditorThemePath(), "c/theme.xml");

    // A new theme refreshes the cage palette but keeps the kind chosen.
    command("editModeCageSpawn");
    command("typePickRight");
    ASSERT_EQ(editor->getCageType(), 1);
    const std::string bomb = typeText();
    command("editChangeTheme");
    EXPECT_EQ(editor->getEditorThemePath(), "t/theme.xml");
    EXPECT_EQ(editor->getCageType(), 1);
    EXPECT_EQ(typeText(), bomb);
    ASSERT_TRUE(editor->useTheme("c/theme.xml"));
    EXPECT_EQ(editor->getCageType(), 1);
}

} // namespace
