#include "CheckEngine.h"
#include "LevelChecker.h"
#include "ToolRun.h"

#include "support/ArchiveFixture.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A five-cell corridor: the hero starts at the west end, the green cage
// stands in the middle, its home at the east end.
const char* const kGoodLevel = "<level name='Corridor' time='60'>"
                               "<maze gridSize='5,1' cellSize='40' gridOffset='0,0'/>"
                               "<objectList>"
                               "<playerSpawner cellLoc='0,0'/>"
                               "<cageSpawner cellLoc='2,0' color='Green'/>"
                               "<mimbleHome cellLoc='4,0' color='Green' minCount='1'/>"
                               "</objectList>"
                               "</level>";

// The good level with extra elements in its maze or object list.
std::string level(const std::string& maze, const std::string& objects, const std::string& rest = "")
{
    return "<level name='Corridor' time='60'>"
           "<maze gridSize='5,1' cellSize='40' gridOffset='0,0'>"
        + maze
        + "</maze><objectList>"
          "<playerSpawner cellLoc='0,0'/>"
          "<cageSpawner cellLoc='2,0' color='Green'/>"
          "<mimbleHome cellLoc='4,0' color='Green' minCount='1'/>"
        + objects + "</objectList>" + rest + "</level>";
}

std::string repeated(int count, const std::string& text)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string setTheme(const std::string& entries)
{
    return "<theme basePath='res/levels/set1'>" + entries + "</theme>";
}

using Files = std::map<std::string, std::string>;

// What the game asks of the level theme by names no level holds: the helper
// arrows of mouse steering and the placeholder of a decoration whose picture
// is missing, and the effect of a secret wall opening.
struct Asked {
    const char* kind; // as the checker's faults name it
    const char* name;
};
const Asked kAsked[] = {
    { "picture", "moveArrowNorth" },
    { "picture", "moveArrowSouth" },
    { "picture", "moveArrowEast" },
    { "picture", "moveArrowWest" },
    { "picture", "DecoMissingEditor" },
    { "effect", "secretRevealFx" },
};

// A theme's entry for an asked name: a picture of the theme's folder, or the
// base theme's burst.
std::string askedEntry(const Asked& asked, const std::string& picture)
{
    if (std::string(asked.kind) == "picture")
        return std::string("<image name='") + asked.name + "' file='" + picture + "'/>";
    return std::string("<particleEffect name='") + asked.name + "' fullPath='res/Themes/base/burst.xml'/>";
}

// The base theme with the wall post and the asked entries, but the one left
// out.
std::string baseTheme(const std::string& leftOut = "")
{
    std::string theme = "<theme basePath='res/Themes/base'><image name='wallPost' file='wallPost.png'/>";
    for (const Asked& asked : kAsked)
        if (asked.name != leftOut)
            theme += askedEntry(asked, "wallPost.png");
    return theme + "</theme>";
}

// The smallest data the game can play: base and creature themes, one level
// set with its theme and floor tile, a manifest and a menu layout.
Files goodData()
{
    testsupport::PngImage png;
    png.width = 2;
    png.height = 2;
    png.data.assign(16, 200);
    const std::string picture = testsupport::encodePng(png);
    const std::string tile = testsupport::encodeJpeg(8, 8, std::vector<unsigned char>(8 * 8 * 3, 90));
    return Files {
        { "res/Themes/baseTheme.xml", baseTheme() },
        { "res/Themes/base/floorTile0.jpg", tile },
        { "res/Themes/base/wallPost.png", picture },
        { "res/Themes/base/burst.xml",
            "<particleSystem><particleStream emitRate='1'>"
            "<resource path='res/Themes/base/dot'/></particleStream></particleSystem>" },
        { "res/Themes/base/dot0.png", picture },
        { "res/Themes/mimbleTheme.xml", "<theme/>" },
        { "res/levels/levelManifestNormal.xml",
            "<levelManifest>"
            "<theme path='res/levels/set1/theme.xml'/>"
            "<level path='res/levels/set1/level1.xml' mapPos='10, 10'/>"
            "</levelManifest>" },
        { "res/levels/set1/theme.xml", setTheme("<image name='bushDeco' file='bush.png'/>") },
        { "res/levels/set1/floorTile0.jpg", tile },
        { "res/levels/set1/bush.png", picture },
        { "res/levels/set1/level1.xml", kGoodLevel },
        { "res/menuAssets/panel.png", picture },
        { "res/screenLayouts/menu.xml",
            "<screen><image name='panel' file='res/menuAssets/panel.png'/></screen>" },
    };
}

class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/levelcheck-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The checker's faults for the data, one "file: where: message" a line.
    std::vector<std::string> check(const Files& files)
    {
        testsupport::ArchiveEntries entries(files.begin(), files.end());
        const fs::path archive = m_dir / "data.rzq";
        tooltest::writeFile(archive, testsupport::buildArchive(entries));
        levelcheck::CheckEngine engine;
        levelcheck::LevelChecker checker(engine);
        const std::vector<std::string> names = checker.archiveEntries(archive.string());
        EXPECT_TRUE(engine.addArchive(archive.c_str()));
        checker.checkAll(names);
        std::vector<std::string> lines;
        for (const levelcheck::Fault& fault : checker.getFaults())
            lines.push_back(fault.file + ": " + fault.where + ": " + fault.message);
        return lines;
    }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    fs::path m_dir;
};

TEST_F(LevelCheckTest, SmallGoodDataPassesIncludingLevelsThatNeedEveryWayThrough)
{
    struct Case {
        const char* name;
        std::string level;
    };
    const Case cases[] = {
        { "plain corridor", kGoodLevel },
        { "one-way edge the hero's way", level("<edge dir='v' edgeIndex='1,0' edgeType='2'/>", "") },
        { "secret wall", level("<edge dir='v' edgeIndex='1,0' edgeType='4'/>", "") },
        // Walled off: the hole at (1,0) leads to its partner at (3,0), which
        // lets the hero out westwards onto the cage.
        { "warp hole",
            level("<edge dir='v' edgeIndex='1,0' edgeType='0'/>",
                "<warpHole cellLoc='1,0' id='7' emergeDir='1'/><warpHole cellLoc='3,0' id='7' "
                "emergeDir='3'/>") },
        { "decoration of the set's theme",
            level("", "", "<decoList><deco decoName='bushDeco' pos='20, 20'/></decoList>") },
        // A bonus level's bomb and extra life need no home.
        { "bonus level with a bomb and an extra life",
            "<level name='Vault' type='bonus' time='60'><maze gridSize='5,1' cellSize='40' gridOffset='0,0'/>"
            "<objectList><playerSpawner cellLoc='0,0'/><cageSpawner cellLoc='1,0' type='2'/>"
            "<cageSpawner cellLoc='2,0' color='Green'/><cageSpawner cellLoc='3,0' type='1'/>"
            "<mimbleHome cellLoc='4,0' color='Green'/></objectList></level>" },
    };
    for (const Case& c : cases) {
        Files files = goodData();
        files["res/levels/set1/level1.xml"] = c.level;
        EXPECT_EQ(joined(check(files)), "") << c.name;
    }
}

TEST_F(LevelCheckTest, EachBrokenFixtureReportsItsFaultWithFileAndPlace)
{
    const std::string levelFile = "res/levels/set1/level1.xml";
    struct Case {
        const char* name;
        std::string file;
        std::string content;
        std::string expected; // the whole fault line
    };
    const Case cases[] = {
        { "level that does not parse", levelFile, "<level><maze gridSize='5,1'>",
            levelFile + ": : the level does not load: missing end tag" },
        { "no player spawner", levelFile,
            "<level><maze gridSize='5,1'/><objectList><cageSpawner cellLoc='2,0' color='Green'/>"
            "<mimbleHome cellLoc='4,0' color='Green'/></objectList></level>",
            levelFile + ": : no player spawner" },
        { "cage behind a wall", levelFile, level("<edge dir='v' edgeIndex='1,0' edgeType='0'/>", ""),
            levelFile + ": cell (2,0): Green cage cannot be reached from the player spawner at (0,0)" },
        { "one-way edge against the hero", levelFile,
            level("<edge dir='v' edgeIndex='1,0' edgeType='3'/>", ""),
            levelFile + ": cell (2,0): Green cage cannot be reached from the player spawner at (0,0)" },
        // What the game's own readers complain of is filed under the file.
        { "edge of an unknown type", levelFile, level("<edge dir='v' edgeIndex='3,0' edgeType='9'/>", ""),
            levelFile + ": : level " + levelFile + ": edge 'v' at (3,0) has unknown type 9; skipped" },
        { "home behind a wall", levelFile, level("<edge dir='v' edgeIndex='3,0' edgeType='0'/>", ""),
            levelFile + ": cell (4,0): Green home cannot be reached from the player spawner at (0,0)" },
        { "home behind a one-way edge against the hero", levelFile,
            level("<edge dir='v' edgeIndex='3,0' edgeType='3'/>", ""),
            levelFile + ": cell (4,0): Green home cannot be reached from the player spawner at (0,0)" },
        { "cage without a home of its colour", levelFile,
            level("", "<cageSpawner cellLoc='3,0' color='Blue'/>"),
            levelFile + ": cell (3,0): Blue cage, and no Blue home" },
        { "bomb outside a bonus level", levelFile, level("", "<cageSpawner cellLoc='3,0' type='1'/>"),
            levelFile + ": cell (3,0): bomb cage outside a bonus level: it stays empty" },
        { "extra life outside a bonus level", levelFile,
            level("", "<cageSpawner cellLoc='1,0' type='2' color='Blue'/>"),
            levelFile + ": cell (1,0): extra life cage outside a bonus level: it stays empty" },
        { "unpaired warp hole", levelFile, level("", "<warpHole cellLoc='3,0' id='4' emergeDir='1'/>"),
            levelFile + ": cell (3,0): warp hole with id 4 has no partner" },
        { "monster type without a manifest", levelFile,
            level("", "<monsterSpawner cellLoc='3,0' type='ghostZoog'/>"),
            levelFile
                + ": cell (3,0): monster type \"ghostZoog\" is not in the monster manifest (there is none)" },
        { "decoration no theme provides", levelFile,
            level("", "", "<decoList><deco decoName='rockDeco' pos='20, 20'/></decoList>"),
            levelFile + ": decoration at (20,20): the picture \"rockDeco\" is in no theme" },
        { "theme picture without its file", "res/levels/set1/theme.xml",
            setTheme("<image name='tree' file='tree.png'/>"),
            "res/levels/set1/theme.xml: picture \"tree\": no archive entry res/levels/set1/tree.png" },
        { "theme sound without its file", "res/levels/set1/theme.xml",
            setTheme("<sound name='boing' fullPath='res/sounds/boing.wav'/>"),
            "res/levels/set1/theme.xml: sound \"boing\": no archive entry res/sounds/boing.wav" },
        { "theme effect without its file", "res/levels/set1/theme.xml",
            setTheme("<particleEffect name='sparkle' fullPath='res/Themes/Fx/sparkle.xml'/>"),
            "res/levels/set1/theme.xml: effect \"sparkle\": no archive entry res/Themes/Fx/sparkle.xml" },
        { "theme font without its file", "res/Themes/mimbleTheme.xml",
            "<theme><font name='label' fullPath='res/fonts/label.xml'/></theme>",
            "res/Themes/mimbleTheme.xml: font \"label\": no archive entry res/fonts/label.xml" },
        { "manifest naming a missing level", "res/levels/levelManifestNormal.xml",
            "<levelManifest><theme path='res/levels/set1/theme.xml'/>"
            "<level path='res/levels/set1/level1.xml'/><level "
            "path='res/levels/set1/level9.xml'/></levelManifest>",
            "res/levels/levelManifestNormal.xml: entry 3 (level 2): names \"res/levels/set1/level9.xml\", "
            "which is "
            "not in the archive" },
        // Data beyond what a board can be or a level may hold, found before
        // the game meets it.
        { "board offset far off the picture", levelFile,
            replaced(kGoodLevel, "gridOffset='0,0'", "gridOffset='0,2000000000'"),
            levelFile + ": : level " + levelFile
                + ": the board of 5 x 1 cells of 40 pixels at offset (0,2000000000) does not fit in 4096 x "
                  "4096 "
                  "pixels; level refused" },
        { "more cages than a level holds", levelFile,
            level("", repeated(64, "<cageSpawner cellLoc='2,0' color='Green'/>")),
            levelFile + ": : level " + levelFile
                + ": more than 64 cages; the one at (2,0) and those after it are skipped" },
        { "more objects than a level holds", levelFile,
            level("", repeated(300, "<mimbleHome cellLoc='4,0' color='Green'/>")),
            levelFile + ": : level " + levelFile
                + ": more than 256 objects; the one at (4,0) and those after it are skipped" },
        { "a chapter without a theme", "res/levels/levelManifestNormal.xml",
            "<levelManifest><level path='res/levels/set1/level1.xml'/></levelManifest>",
            "res/levels/levelManifestNormal.xml: entry 1 (level 1): a level before any theme" },
        { "layout naming a missing picture", "res/screenLayouts/menu.xml",
            "<screen><image name='panel' file='res/menuAssets/gone.png'/></screen>",
            "res/screenLayouts/menu.xml: : the screen layout does not load" },
    };
    for (const Case& c : cases) {
        Files files = goodData();
        files[c.file] = c.content;
        const std::vector<std::string> faults = check(files);
        bool found = false;
        for (const std::string& line : faults)
            found = found || line == c.expected;
        EXPECT_TRUE(found) << c.name << ": expected\n  " << c.expected << "\ngot\n" << joined(faults);
    }
}

TEST_F(LevelCheckTest, AMonsterTypeTheManifestLacksIsReportedAndALevelWithoutMonstersNeedsNone)
{
    Files files = goodData();
    files["res/monsters/monsterManifest.xml"] = "<monsterManifest/>";
    EXPECT_EQ(joined(check(files)), "");
    files["res/levels/set1/level1.xml"] = level("", "<monsterSpawner cellLoc='1,0' type='slimeZoog'/>");
    EXPECT_EQ(joined(check(files)),
        "res/levels/set1/level1.xml: cell (1,0): monster type \"slimeZoog\" is not in the monster "
        "manifest\n");
}

TEST_F(LevelCheckTest, TheEditorsThemeHasEveryDecorationOfTheLevelsItDraws)
{
    // The editor draws a level with the theme it names over the base theme,
    // or with its own theme when it names none or one that does not load;
    // one fault per missing picture and level, however often placed.
    const std::string decos = "<decoList><deco decoName='bushDeco' pos='20, 20'/>"
                              "<deco decoName='bushDeco' pos='60, 20'/></decoList>";
    const std::string lacking = ": the level loaded in the editor shows it as missing\n";
    const struct {
        const char* name;
        const char* editorEntries;
        const char* levelTheme; // the level's own editor theme
        std::string expected;
    } cases[] = {
        { "editor theme without the decoration", "<image name='flowerDeco' file='flower.png'/>", "",
            "res/levels/set1/level1.xml: decoration \"bushDeco\": the editor's theme "
            "res/Themes/editorTheme.xml lacks its picture"
                + lacking },
        { "editor theme with it", "<image name='bushDeco' fullPath='res/levels/set1/bush.png'/>", "", "" },
        { "level drawn with a theme of its own", "", "res/levels/set1/theme.xml", "" },
        { "level drawn with a theme of its own that lacks it",
            "<image name='bushDeco' fullPath='res/levels/set1/bush.png'/>", "res/Themes/caveTheme.xml",
            "res/levels/set1/level1.xml: decoration \"bushDeco\": the level's editor theme "
            "res/Themes/caveTheme.xml lacks its picture"
                + lacking },
        { "level naming a theme that is not there", "<image name='flowerDeco' file='flower.png'/>",
            "res/Themes/goneTheme.xml",
            "res/levels/set1/level1.xml: decoration \"bushDeco\": the editor's theme "
            "res/Themes/editorTheme.xml lacks its picture"
                + lacking },
    };
    for (const auto& c : cases) {
        Files files = goodData();
        files["res/Themes/editorTheme.xml"]
            = std::string("<theme basePath='res/Themes/editorBoard'>") + c.editorEntries + "</theme>";
        files["res/Themes/caveTheme.xml"]
            = "<theme basePath='res/Themes/editorBoard'><image name='flowerDeco' file='flower.png'/></theme>";
        files["res/Themes/editorBoard/flower.png"] = files["res/levels/set1/bush.png"];
        files["res/Themes/editorBoard/floorTile0.jpg"] = files["res/levels/set1/floorTile0.jpg"];
        std::string text = level("", "", decos);
        if (*c.levelTheme)
            text = replaced(text, "<level ", std::string("<level editorTheme='") + c.levelTheme + "' ");
        files["res/levels/set1/level1.xml"] = text;
        EXPECT_EQ(joined(check(files)), c.expected) << c.name;
    }
}

TEST_F(LevelCheckTest, AHomeOutOfReachIsNoFaultUnderRulesThatIgnoreHomes)
{
    // The retro rules collect the caged mimbles by touch; their homes do
    // nothing, and one that cannot be reached spoils nothing.
    Files files = goodData();
    files["res/levels/set1/level1.xml"] = level("<edge dir='v' edgeIndex='3,0' edgeType='0'/>", "");
    files["res/levels/levelManifestRetro.xml"] = files["res/levels/levelManifestNormal.xml"];
    files.erase("res/levels/levelManifestNormal.xml");
    EXPECT_EQ(joined(check(files)), "");
}

TEST_F(LevelCheckTest, EveryLevelThemeAnswersThePicturesAndEffectsTheGameAsksForByName)
{
    const std::string setThemeFile = "res/levels/set1/theme.xml";
    for (const Asked& asked : kAsked) {
        SCOPED_TRACE(asked.name);
        Files files = goodData();
        files["res/Themes/baseTheme.xml"] = baseTheme(asked.name);
        const std::vector<std::string> faults = check(files);
        ASSERT_EQ(faults.size(), 1u) << joined(faults);
        EXPECT_EQ(
            faults[0].rfind(setThemeFile + ": " + asked.kind + " \"" + asked.name + "\": asked for by ", 0),
            0u)
            << faults[0];
        EXPECT_NE(faults[0].find("neither this theme nor the base theme has it"), std::string::npos)
            << faults[0];

        // The level theme may hold it itself.
        files[setThemeFile] = setTheme(askedEntry(asked, "bush.png"));
        EXPECT_EQ(joined(check(files)), "");
    }
    // Without a level theme the base theme is asked.
    Files files = goodData();
    files["res/Themes/baseTheme.xml"] = baseTheme("moveArrowEast");
    files.erase("res/levels/levelManifestNormal.xml");
    const std::string faults = joined(check(files));
    EXPECT_NE(faults.find("res/Themes/baseTheme.xml: picture \"moveArrowEast\": asked for by the mouse "
                          "steering's helper arrows: the base theme lacks it\n"),
        std::string::npos)
        << faults;
}

TEST_F(LevelCheckTest, AMonsterKindNeedsItsPicturesEffectsAndFramesFromTheLevelsThemes)
{
    testsupport::PngImage png;
    png.width = 2;
    png.height = 2;
    png.data.assign(16, 200);
    const std::string picture = testsupport::encodePng(png);
    const std::string frame = testsupport::encodeJpeg(8, 8, std::vector<unsigned char>(8 * 8 * 3, 90));
    const std::string effect = "<particleSystem><particleStream emitRate='1'>"
                               "<resource path='res/fx/dot'/></particleStream></particleSystem>";
    Files files = goodData();
    files["res/monsters/monsterManifest.xml"]
        = "<monsterManifest>"
          "<monsterType name='Mortar' aiClass='BombShooterZoog'><moveParams type='Wander'/></monsterType>"
          "<monsterType name='Mole' aiClass='TunnelZoog'><moveParams type='Slide'/></monsterType>"
          "</monsterManifest>";
    files["res/levels/set1/level1.xml"] = "<level name='Corridor' time='60'>"
                                          "<maze gridSize='7,1' cellSize='40' gridOffset='0,0'/>"
                                          "<objectList>"
                                          "<playerSpawner cellLoc='0,0'/>"
                                          "<monsterSpawner cellLoc='1,0' type='Mortar'/>"
                                          "<cageSpawner cellLoc='2,0' color='Green'/>"
                                          "<monsterSpawner cellLoc='3,0' type='Mole'/>"
                                          "<mimbleHome cellLoc='4,0' color='Green'/>"
                                          "<monsterSpawner cellLoc='5,0' type='Mortar'/>"
                                          "</objectList>"
                                          "</level>";
    const std::string at
        = "res/levels/set1/level1.xml: cell (1,0): monster type \"Mortar\" (BombShooterZoog) ";
    const std::string mole = "res/levels/set1/level1.xml: cell (3,0): monster type \"Mole\" (TunnelZoog) ";
    // Each kind is reported once a level, with the first spawner of its kind.
    EXPECT_EQ(joined(check(files)),
        at + "needs the picture \"bombShooterIceOver\", which is in no theme\n" + at
            + "needs the picture \"zoogBomb\", which is in no theme\n" + at
            + "needs the effect \"zoogBombShoot\", which is in no theme\n" + at
            + "needs the effect \"bombFuse\", which is in no theme\n" + at
            + "needs the effect \"zoogBombExplode\", which is in no theme\n" + at
            + "needs the animation frames res/monsters/bombShooter/bombShooterN.jpg, from "
              "res/monsters/bombShooter/bombShooter0.jpg\n"
            + mole + "needs the effect \"tunnelZoogDrillFx\", which is in no theme\n" + mole
            + "needs the effect \"tunnelZoogEmergeFx\", which is in no theme\n" + mole
            + "needs the animation frames res/monsters/tunnelZoog/drillerNN.jpg, from "
              "res/monsters/tunnelZoog/drillerN0.jpg\n"
            + mole
            + "needs the animation frames res/monsters/tunnelZoog/drillerEN.jpg, from "
              "res/monsters/tunnelZoog/drillerE0.jpg\n"
            + mole
            + "needs the animation frames res/monsters/tunnelZoog/drillerSN.jpg, from "
              "res/monsters/tunnelZoog/drillerS0.jpg\n"
            + mole
            + "needs the animation frames res/monsters/tunnelZoog/drillerWN.jpg, from "
              "res/monsters/tunnelZoog/drillerW0.jpg\n");

    // The base theme may provide what the chapter's theme does not.
    std::string withBombs = baseTheme();
    withBombs.insert(withBombs.size() - std::string("</theme>").size(),
        "<image name='zoogBomb' file='bomb.png'/>"
        "<image name='bombShooterIceOver' file='bomb.png'/>"
        "<particleEffect name='zoogBombShoot' fullPath='res/fx/puff.xml'/>"
        "<particleEffect name='bombFuse' fullPath='res/fx/puff.xml'/>"
        "<particleEffect name='zoogBombExplode' fullPath='res/fx/puff.xml'/>");
    files["res/Themes/baseTheme.xml"] = withBombs;
    files["res/levels/set1/theme.xml"]
        = setTheme("<image name='bushDeco' file='bush.png'/>"
                   "<particleEffect name='tunnelZoogDrillFx' fullPath='res/fx/puff.xml'/>"
                   "<particleEffect name='tunnelZoogEmergeFx' fullPath='res/fx/puff.xml'/>");
    files["res/Themes/base/bomb.png"] = picture;
    files["res/fx/puff.xml"] = effect;
    files["res/fx/dot0.png"] = picture;
    files["res/monsters/bombShooter/bombShooter0.jpg"] = frame;
    for (const char* dir : { "N", "E", "S", "W" })
        files[std::string("res/monsters/tunnelZoog/driller") + dir + "0.jpg"] = frame;
    EXPECT_EQ(joined(check(files)), "");
}

// The boss draws its parts straight from the archive by file name and its
// trail from the themes; a boss level needs no mimbles.
TEST_F(LevelCheckTest, TheBossNeedsItsPartPicturesAndTrail)
{
    Files files = goodData();
    files["res/monsters/monsterManifest.xml"]
        = "<monsterManifest>"
          "<monsterType name='Boss' aiClass='GrandMasterZoog'><moveParams type='Wander'/></monsterType>"
          "</monsterManifest>";
    files["res/levels/set1/level1.xml"] = "<level name='Lair' time='60'>"
                                          "<maze gridSize='5,1' cellSize='40' gridOffset='0,0'/>"
                                          "<objectList>"
                                          "<playerSpawner cellLoc='0,0'/>"
                                          "<monsterSpawner cellLoc='4,0' type='Boss'/>"
                                          "</objectList>"
                                          "</level>";
    const std::string at = "res/levels/set1/level1.xml: cell (4,0): monster type \"Boss\" (GrandMasterZoog) ";
    const char* const parts[] = { "ArmLEast", "ArmLNorth", "ArmLSouth", "ArmLWest", "ArmRNorth", "ArmRSouth",
        "ArmRWest", "BodEast", "BodNorth", "BodSouth", "BodWest", "HeadEast", "HeadNorth", "HeadWest" };
    std::string expected = at + "needs the effect \"gmzTrailFx\", which is in no theme\n";
    for (const char* part : parts)
        expected += at + "needs the picture res/monsters/gmZoog/gmz" + part
            + ".jpg, which is not in the archive\n";
    EXPECT_EQ(joined(check(files)), expected);

    std::string withTrail = baseTheme();
    withTrail.insert(withTrail.size() - std::string("</theme>").size(),
        "<particleEffect name='gmzTrailFx' fullPath='res/fx/puff.xml'/>");
    files["res/Themes/baseTheme.xml"] = withTrail;
    files["res/fx/puff.xml"] = "<particleSystem><particleStream emitRate='1'>"
                               "<resource path='res/fx/dot'/></particleStream></particleSystem>";
    testsupport::PngImage png;
    png.width = 2;
    png.height = 2;
    png.data.assign(16, 200);
    files["res/fx/dot0.png"] = testsupport::encodePng(png);
    const std::string part = testsupport::encodeJpeg(8, 8, std::vector<unsigned char>(8 * 8 * 3, 90));
    for (const char* name : parts)
        files[std::string("res/monsters/gmZoog/gmz") + name + ".jpg"] = part;
    EXPECT_EQ(joined(check(files)), "");
    // One picture gone is named alone.
    files.erase("res/monsters/gmZoog/gmzHeadNorth.jpg");
    EXPECT_EQ(joined(check(files)),
        at + "needs the picture res/monsters/gmZoog/gmzHeadNorth.jpg, which is not in the archive\n");
}

TEST_F(LevelCheckTest, AChapterThemeNeedsItsLevelMapPicture)
{
    Files files = goodData();
    files["res/levels/levelManifestNormal.xml"]
        = "<levelManifest><theme path='res/levels/gardenTheme.xml'/>"
          "<level path='res/levels/set1/level1.xml'/></levelManifest>";
    files["res/levels/gardenTheme.xml"] = "<theme basePath='res/levels/garden'/>";
    files["res/levels/garden/floorTile0.jpg"] = files["res/levels/set1/floorTile0.jpg"];
    EXPECT_EQ(joined(check(files)),
        "res/levels/levelManifestNormal.xml: entry 1: the level map's picture res/levels/garden/themeMap.jpg "
        "for "
        "res/levels/gardenTheme.xml is not in the archive\n");
    files["res/levels/garden/themeMap.jpg"] = files["res/levels/set1/floorTile0.jpg"];
    EXPECT_EQ(joined(check(files)), "");
}

TEST_F(LevelCheckTest, AGuardsRouteKeepsToTheBoardAndItsOpenEdgesBothWays)
{
    const std::string levelFile = "res/levels/set1/level1.xml";
    auto guard = [](const std::string& route) {
        return "<monsterSpawner cellLoc='1,0' type='Guard' spawnParams='" + route + "'/>";
    };
    struct Case {
        const char* name;
        std::string maze;
        std::string route;
        std::string expected; // every fault line
    };
    const Case cases[] = {
        { "there and back along the corridor", "", "E3 P1 W1", "" },
        { "no route at all", "", "", "" },
        { "off the board", "", "E2,E2",
            levelFile + ": cell (1,0): guard route \"E2,E2\": the step East from (4,0) leaves the board\n" },
        { "off the board northwards", "", "N1",
            levelFile + ": cell (1,0): guard route \"N1\": the step North from (1,0) leaves the board\n" },
        // The wall seals the corridor's home too.
        { "through a wall", "<edge dir='v' edgeIndex='2,0' edgeType='0'/>", "E3",
            levelFile + ": cell (1,0): guard route \"E3\": the step East from (2,0) crosses a closed edge\n"
                + levelFile
                + ": cell (4,0): Green home cannot be reached from the player spawner at (0,0)\n" },
        { "a one-way edge on the way back", "<edge dir='v' edgeIndex='2,0' edgeType='2'/>", "E2",
            levelFile
                + ": cell (1,0): guard route \"E2\" walked back: the step West from (3,0) crosses a closed "
                  "edge\n" },
        { "a token without meaning", "", "E1 x2 N",
            levelFile + ": cell (1,0): guard route \"E1 x2 N\": the token \"x2\" means nothing\n" + levelFile
                + ": cell (1,0): guard route \"E1 x2 N\": the token \"N\" means nothing\n" },
    };
    for (const Case& c : cases) {
        Files files = goodData();
        files["res/monsters/monsterManifest.xml"]
            = "<monsterManifest><monsterType name='Guard' aiClass='GuardZoog'>"
              "<moveParams type='Slide' rate='0.5'/></monsterType></monsterManifest>";
        files[levelFile] = level(c.maze, guard(c.route));
        EXPECT_EQ(joined(check(files)), c.expected) << c.name;
    }
}

TEST_F(LevelCheckTest, AShootersFirstMovementMustEndForItToShoot)
{
    Files files = goodData();
    files["res/monsters/monsterManifest.xml"]
        = "<monsterManifest>"
          "<monsterType name='Shooter' aiClass='ShooterZoog'><moveParams type='Wander'/>"
          "<moveParams type='Slide'/></monsterType>"
          "<monsterType name='GoodShooter' aiClass='ShooterZoog'><moveParams type='Slide'/></monsterType>"
          "</monsterManifest>";
    EXPECT_EQ(joined(check(files)),
        "res/monsters/monsterManifest.xml: monster type \"Shooter\": a ShooterZoog's first movement must be "
        "a "
        "Slide, or it never shoots\n");
}

// The tool itself, as the build runs it: the shipped data passes, a broken
// archive fails with its faults on the output.
TEST_F(LevelCheckTest, TheToolPassesTheShippedDataAndFailsBrokenData)
{
    const tooltest::ToolRun shipped = tooltest::run(LEVELCHECK_PATH, WOBBADOO_ARCHIVE);
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    EXPECT_NE(shipped.output.find(" 0 faults"), std::string::npos) << shipped.output;

    Files files = goodData();
    files["res/levels/set1/level1.xml"] = level("", "<cageSpawner cellLoc='3,0' color='Yellow'/>");
    testsupport::ArchiveEntries entries(files.begin(), files.end());
    const fs::path archive = m_dir / "broken.rzq";
    tooltest::writeFile(archive, testsupport::buildArchive(entries));
    const tooltest::ToolRun broken = tooltest::run(LEVELCHECK_PATH, archive.string());
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_NE(
        broken.output.find("res/levels/set1/level1.xml: cell (3,0): error: Yellow cage, and no Yellow home"),
        std::string::npos)
        << broken.output;
}

} // namespace
