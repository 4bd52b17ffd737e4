#include "load/LevelLoader.h"

#include "KorvoShared/XMLWriter.h"
#include "io/MonsterManifest.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/board/WarpHole.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"
#include "support/TestMonsters.h"
#include "view/Deco.h"
#include "view/GameTheme.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using V2i = engine::Vector2<int>;

// Every kind of level object, each attribute given at least once and left to
// its default at least once.
const char* const kFullLevel
    = R"(<level name='Test' type='bonus' time='120' editorTheme='ed' musicOverload='tune'>
  <maze gridSize='5,4' cellSize='40' gridOffset='10,20'>
    <floor cell='1,2' tile='3'/>
    <floor cell='4, 3' tile='1'/>
    <edge dir='v' edgeIndex='0,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,1' edgeType='2'/>
    <edge edgeIndex='3,3'/>
    <edge dir='x' edgeIndex='1,1' edgeType='0'/>
    <edge dir='v' edgeIndex='1,1' edgeType='5'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' color='Green'/>
    <cageSpawner cellLoc='2,0' color='yellow' type='1'/>
    <mimbleHome cellLoc='4,3' color='blue' minCount='3'/>
    <monsterSpawner cellLoc='3,1' type='Guard' spawnParams='N 2, S  2'/>
    <monsterSpawner cellLoc='2,2' type='Blob'/>
    <warpHole cellLoc='1,3' id='7' emergeDir='5'/>
    <warpHole cellLoc='3,3' id='7' emergeDir='-1'/>
    <somethingElse cellLoc='2,2'/>
  </objectList>
  <decoList><deco decoName='brickwall2' pos='12.5, 30'/><deco/><other decoName='x'/></decoList>
</level>)";

class LevelLoadTest : public ::testing::Test {
public:
    void SetUp() override
    {
        engine.setUsePlainFiles(true);
        testsupport::registerTestMonsters();
        engine.addFile("res/monsters/monsterManifest.xml", testsupport::testManifestXml());
        ASSERT_TRUE(manifest->load("res/monsters/monsterManifest.xml"));
        mgr->setMonsterManifest(manifest);
        engine.addImage("img/wall.png", 8, 16);
        engine.addImage("img/missing.png", 4, 4);
        theme->addImage("brickwall2", "img/wall.png", true);
        theme->addImage("DecoMissingEditor", "img/missing.png", true);
        mgr->setTheme(theme);
    }

    bool load(const std::string& text, const std::string& path = "levels/test.xml")
    {
        engine.addFile(path, text);
        engine.clearOutput();
        return LevelLoader::load(mgr, path);
    }

    template <class T> std::vector<T*> objectsOf() const
    {
        std::vector<T*> found;
        for (const RefPtr<GameObj>& obj : mgr->getObjects())
            if (auto* typed = dynamic_cast<T*>(obj.get()))
                found.push_back(typed);
        return found;
    }

    GameGrid* grid() const { return mgr->getGrid(); }

    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    RefPtr<GameTheme> theme = new GameTheme();
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
};

// A level wrapped around a maze and an object list, with a player spawner.
std::string level(const std::string& maze, const std::string& objects, const std::string& extra = "")
{
    return "<level><maze gridSize='4,3' cellSize='40'>" + maze
        + "</maze><objectList><playerSpawner cellLoc='0,0'/>" + objects + "</objectList>" + extra
        + "</level>";
}

TEST_F(LevelLoadTest, EveryObjectKindLandsInItsCell)
{
    ASSERT_TRUE(load(kFullLevel)) << engine.errors();
    EXPECT_EQ(engine.errors(), "");

    EXPECT_EQ(mgr->getName(), "Test");
    EXPECT_EQ(mgr->getType(), "bonus");
    EXPECT_EQ(mgr->getTime(), 120);
    EXPECT_EQ(mgr->getEditorTheme(), "ed");
    EXPECT_EQ(mgr->getMusicOverload(), "tune");
    EXPECT_EQ(mgr->getLevelFile(), "levels/test.xml");

    EXPECT_EQ(grid()->getNumCols(), 5);
    EXPECT_EQ(grid()->getNumRows(), 4);
    EXPECT_EQ(grid()->getCellSize(), 40);
    EXPECT_EQ(grid()->getGridOffset(), V2i(10, 20));
    EXPECT_EQ(grid()->getFloorTile(V2i(1, 2)), 3);
    EXPECT_EQ(grid()->getFloorTile(V2i(4, 3)), 1);
    EXPECT_EQ(grid()->getFloorTile(V2i(0, 0)), 0);
    EXPECT_EQ(grid()->getVEdge(V2i(0, 0))->getType(), EDGE_WALL);
    EXPECT_EQ(grid()->getHEdge(V2i(2, 1))->getType(), EDGE_ONE_WAY);
    // "dir" defaults to h and "edgeType" to a wall; an unknown dir changes nothing.
    EXPECT_EQ(grid()->getHEdge(V2i(3, 3))->getType(), EDGE_WALL);
    EXPECT_EQ(grid()->getHEdge(V2i(1, 1))->getType(), EDGE_OPEN);
    EXPECT_EQ(grid()->getVEdge(V2i(1, 1))->getType(), EDGE_SECRET_REVEALED);

    // Objects in reading order; "somethingElse" made nothing.
    std::vector<std::string> classes;
    for (const RefPtr<GameObj>& obj : mgr->getObjects())
        classes.push_back(obj->getClassName() + "@" + std::to_string(obj->getCellLoc().x) + ","
            + std::to_string(obj->getCellLoc().y));
    EXPECT_EQ(classes,
        (std::vector<std::string> { "PlayerSpawner@0,0", "CageSpawner@1,0", "CageSpawner@2,0",
            "MimbleHome@4,3", "MonsterSpawner@3,1", "MonsterSpawner@2,2", "WarpHole@1,3", "WarpHole@3,3" }));
    for (const RefPtr<GameObj>& obj : mgr->getObjects())
        EXPECT_EQ(obj->getOwner(), mgr.get());

    const auto cages = objectsOf<CageSpawner>();
    EXPECT_EQ(cages[0]->getColor(), MC_GREEN);
    EXPECT_EQ(cages[0]->getType(), CageSpawner::TYPE_FOLLOWER);
    EXPECT_EQ(cages[1]->getColor(), MC_YELLOW);
    EXPECT_EQ(cages[1]->getType(), CageSpawner::TYPE_BOMB);

    MimbleHome* home = objectsOf<MimbleHome>()[0];
    EXPECT_EQ(home->getColor(), MC_BLUE);
    EXPECT_EQ(home->getMinCount(), 3);
    EXPECT_FALSE(home->isActive());
    EXPECT_EQ(home->getCollisionObj()->getPosition(), grid()->getCellCenter(V2i(4, 3)));

    const auto spawners = objectsOf<MonsterSpawner>();
    EXPECT_EQ(spawners[0]->getManifestEntry(), manifest->findEntry("Guard"));
    EXPECT_EQ(spawners[0]->getSpawnParams(), "N 2, S  2");
    EXPECT_EQ(spawners[1]->getManifestEntry(), manifest->findEntry("Blob"));
    EXPECT_EQ(spawners[1]->getSpawnParams(), "");

    const auto holes = objectsOf<WarpHole>();
    EXPECT_EQ(holes[0]->getId(), 7);
    EXPECT_EQ(holes[0]->getEmergeDir(), DIR_EAST);
    EXPECT_EQ(holes[1]->getEmergeDir(), DIR_WEST);
    EXPECT_EQ(holes[0]->getCollisionObj()->getPosition(), grid()->getCellCenter(V2i(1, 3)));
    // Partners are found when play starts.
    EXPECT_EQ(holes[0]->getPartner(), nullptr);
    for (const RefPtr<GameObj>& obj : mgr->getObjects())
        obj->setGameMgr(mgr);
    EXPECT_EQ(holes[0]->getPartner(), holes[1]);
    EXPECT_EQ(holes[1]->getPartner(), holes[0]);

    // The cell flags, and no others.
    for (int col = 0; col < 5; ++col) {
        for (int row = 0; row < 4; ++row) {
            const V2i cell(col, row);
            const bool warp = cell == V2i(1, 3) || cell == V2i(3, 3);
            EXPECT_EQ(grid()->hasCellFlag(cell, CELL_FLAG_WARP_HOLE), warp) << col << "," << row;
            EXPECT_EQ(grid()->hasCellFlag(cell, CELL_FLAG_PLAYER_SPAWNER), cell == V2i(0, 0))
                << col << "," << row;
            EXPECT_EQ(grid()->hasCellFlag(cell, CELL_FLAG_HOME), cell == V2i(4, 3)) << col << "," << row;
        }
    }

    // Decorations: their pictures come from the level theme; a name the
    // theme lacks shows the placeholder and keeps its own name.
    ASSERT_EQ(mgr->getDecos().size(), 2u);
    Deco* wall = mgr->getDecos()[0];
    EXPECT_EQ(wall->getName(), "brickwall2");
    EXPECT_TRUE(wall->hasImage());
    EXPECT_EQ(wall->getSurface(), theme->getImage("brickwall2"));
    EXPECT_TRUE(wall->isWallDeco());
    EXPECT_FALSE(wall->isPlaced());
    EXPECT_EQ(wall->getPosition(), engine::Vector2<float>(12.5f, 30.0f));
    Deco* unnamed = mgr->getDecos()[1];
    EXPECT_EQ(unnamed->getName(), "");
    EXPECT_FALSE(unnamed->hasImage());
    EXPECT_EQ(unnamed->getSurface(), theme->getImage("DecoMissingEditor"));
    EXPECT_EQ(unnamed->getPosition(), engine::Vector2<float>(0.0f, 0.0f));

    // Without a theme a decoration still loads, missing and without a picture.
    mgr->setTheme(nullptr);
    ASSERT_TRUE(load(kFullLevel));
    EXPECT_FALSE(mgr->getDecos()[0]->hasImage());
    EXPECT_EQ(mgr->getDecos()[0]->getSurface(), nullptr);
    EXPECT_EQ(mgr->getDecos()[0]->getName(), "brickwall2");
}

TEST_F(LevelLoadTest, MissingAttributesTakeTheirDefaults)
{
    ASSERT_TRUE(load("<level><maze gridSize='3,2'/><objectList><playerSpawner/><cageSpawner cellLoc='1,1' "
                     "color='Purple'/><mimbleHome cellLoc='2,1' color='Green'/><warpHole cellLoc='2,0'/>"
                     "<warpHole cellLoc='1,0'/></objectList></level>"));
    EXPECT_EQ(mgr->getName(), "Untitled");
    EXPECT_EQ(mgr->getType(), "normal");
    EXPECT_EQ(mgr->getTime(), 999);
    EXPECT_EQ(mgr->getEditorTheme(), "");
    EXPECT_EQ(mgr->getMusicOverload(), "");
    EXPECT_EQ(grid()->getGridOffset(), V2i(6, 6));
    EXPECT_EQ(grid()->getCellSize(), 0);
    EXPECT_EQ(objectsOf<PlayerSpawner>()[0]->getCellLoc(), V2i(0, 0));
    EXPECT_EQ(objectsOf<CageSpawner>()[0]->getType(), 0);
    EXPECT_EQ(objectsOf<MimbleHome>()[0]->getMinCount(), 0);
    EXPECT_EQ(objectsOf<WarpHole>()[0]->getId(), 0);
    EXPECT_EQ(objectsOf<WarpHole>()[0]->getEmergeDir(), DIR_NORTH);
    EXPECT_EQ(engine.errors(), "");
}

TEST_F(LevelLoadTest, ObjectsOutsideTheListAndUnknownElementsMakeNothing)
{
    // An element of another name is skipped but its children are read in its
    // place; an object directly under "level" makes nothing.
    ASSERT_TRUE(
        load("<level><cageSpawner cellLoc='1,1' color='Green'/><wrapper><maze gridSize='3,3'/></wrapper>"
             "<objectList><bogus/><group><playerSpawner cellLoc='1,1'/></group>"
             "<cageSpawner cellLoc='2,2' color='Blue'><playerSpawner cellLoc='2,1'/></cageSpawner>"
             "</objectList></level>"));
    EXPECT_EQ(grid()->getNumCols(), 3);
    ASSERT_EQ(mgr->getObjects().size(), 2u);
    EXPECT_EQ(objectsOf<PlayerSpawner>()[0]->getCellLoc(), V2i(1, 1));
    EXPECT_EQ(objectsOf<CageSpawner>()[0]->getCellLoc(), V2i(2, 2));
}

TEST_F(LevelLoadTest, LoadingAgainLeavesOnlyTheNewLevel)
{
    ASSERT_TRUE(load(kFullLevel));
    RefPtr<GameObj> first = mgr->getObjects()[1];
    ASSERT_TRUE(
        load(level("<floor cell='1,1' tile='2'/>", "<warpHole cellLoc='2,2'/><warpHole cellLoc='3,2'/>"),
            "levels/second.xml"));
    EXPECT_EQ(mgr->getObjects().size(), 3u);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_TRUE(mgr->getDecos().empty());
    EXPECT_EQ(grid()->getNumCols(), 4);
    // The floor of the first level at (1,2) is gone; the new one is there.
    EXPECT_EQ(grid()->getFloorTile(V2i(1, 2)), 0);
    EXPECT_EQ(grid()->getFloorTile(V2i(1, 1)), 2);
    EXPECT_FALSE(grid()->hasCellFlag(V2i(1, 3), CELL_FLAG_WARP_HOLE));
    EXPECT_EQ(mgr->getName(), "Untitled");
}

// Faults the level can live with are reported with the file name and the
// level loads without the faulty part.
TEST_F(LevelLoadTest, BadDataIsReportedAndSkipped)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> messages;
        std::function<void(LevelLoadTest&)> check;
    };
    const std::string file = "ERROR: level levels/test.xml: ";
    const Case cases[] = {
        { "floor outside",
            level("<floor cell='4,0' tile='2'/><floor cell='-1,1' tile='2'/><floor cell='1,3'/>", ""),
            { file + "floor at (4,0) lies outside the maze; skipped", file + "floor at (-1,1) lies outside",
                file + "floor at (1,3) lies outside" },
            [](LevelLoadTest& t) { EXPECT_EQ(t.grid()->getFloorTile(V2i(3, 0)), 0); } },
        { "edge outside", level("<edge dir='v' edgeIndex='4,0'/><edge dir='h' edgeIndex='0,-1'/>", ""),
            { file + "edge 'v' at (4,0) lies outside the maze; skipped",
                file + "edge 'h' at (0,-1) lies outside" },
            nullptr },
        { "edge of unknown type",
            level("<edge dir='v' edgeIndex='1,1' edgeType='7'/><edge edgeIndex='1,0' "
                  "edgeType='-1'/>",
                ""),
            { file + "edge 'v' at (1,1) has unknown type 7; skipped",
                file + "edge 'h' at (1,0) has unknown type -1" },
            [](LevelLoadTest& t) { EXPECT_EQ(t.grid()->getVEdge(V2i(1, 1))->getType(), EDGE_OPEN); } },
        { "lonely warp hole", level("", "<warpHole cellLoc='1,1' id='3'/><warpHole cellLoc='2,1' id='4'/>"),
            { file + "warp hole at (1,1) with id 3 has no partner; it stays inert",
                file + "warp hole at (2,1) with id 4 has no partner" },
            [](LevelLoadTest& t) {
                for (WarpHole* hole : t.objectsOf<WarpHole>()) {
                    hole->setGameMgr(t.mgr);
                    EXPECT_EQ(hole->getPartner(), nullptr);
                }
                EXPECT_TRUE(t.grid()->hasCellFlag(V2i(1, 1), CELL_FLAG_WARP_HOLE));
            } },
        { "cage colours",
            level("",
                "<cageSpawner cellLoc='1,0'/><cageSpawner cellLoc='2,0' color='red'/>"
                "<cageSpawner cellLoc='3,0' color='none'/><cageSpawner cellLoc='1,1' type='1'/>"
                "<cageSpawner cellLoc='2,1' type='2' color='None'/><cageSpawner cellLoc='3,1' type='1' "
                "color='Red'/>"),
            { file + "cage at (1,0) has no colour", file + "cage at (2,0) has unknown colour \"red\"",
                file + "cage at (3,0) has no colour", file + "cage at (3,1) has unknown colour \"Red\"" },
            [](LevelLoadTest& t) {
                EXPECT_EQ(t.objectsOf<CageSpawner>().size(), 6u);
                for (CageSpawner* cage : t.objectsOf<CageSpawner>())
                    EXPECT_EQ(cage->getColor(), MC_NONE);
                // Bombs and extra lives may go without a colour.
                EXPECT_EQ(t.engine.errors().find("(1,1)"), std::string::npos);
                EXPECT_EQ(t.engine.errors().find("(2,1)"), std::string::npos);
            } },
        { "home colours", level("", "<mimbleHome cellLoc='1,0'/><mimbleHome cellLoc='2,0' color='GREEN'/>"),
            { file + "home at (1,0) has no colour", file + "home at (2,0) has unknown colour \"GREEN\"" },
            [](LevelLoadTest& t) {
                EXPECT_EQ(t.objectsOf<MimbleHome>().size(), 2u);
                EXPECT_TRUE(t.grid()->hasCellFlag(V2i(2, 0), CELL_FLAG_HOME));
            } },
        { "cage of unknown type",
            level("",
                "<cageSpawner cellLoc='1,0' color='Blue' type='3'/><cageSpawner cellLoc='2,0' "
                "color='Blue' type='-2'/>"),
            { file + "cage at (1,0) has unknown type 3; it holds an ordinary creature",
                file + "cage at (2,0) has unknown type -2" },
            [](LevelLoadTest& t) {
                const auto cages = t.objectsOf<CageSpawner>();
                EXPECT_EQ(cages[0]->getType(), CageSpawner::TYPE_FOLLOWER);
                EXPECT_EQ(cages[0]->getStoredType(), 3);
                EXPECT_EQ(cages[1]->getType(), CageSpawner::TYPE_FOLLOWER);
            } },
        { "unknown monster types",
            level("",
                "<monsterSpawner cellLoc='1,1' type='Nope'/><monsterSpawner cellLoc='1,2' type='guard'/>"
                "<monsterSpawner cellLoc='2,2'/><monsterSpawner cellLoc='3,2' type='Guard'/>"),
            { "SKIPPING UNKNOWN MONSTER TYPE: Nope (level levels/test.xml)",
                "SKIPPING UNKNOWN MONSTER TYPE: guard", "SKIPPING UNKNOWN MONSTER TYPE:  (level" },
            [](LevelLoadTest& t) {
                ASSERT_EQ(t.objectsOf<MonsterSpawner>().size(), 1u);
                EXPECT_EQ(t.objectsOf<MonsterSpawner>()[0]->getCellLoc(), V2i(3, 2));
            } },
        { "objects off the board",
            level("",
                "<cageSpawner cellLoc='9,0' color='Blue'/><mimbleHome cellLoc='0,-1' color='Blue'/>"
                "<warpHole cellLoc='4,0'/><warpHole cellLoc='3,0'/>"),
            { file + "CageSpawner at (9,0) lies outside the maze; skipped",
                file + "MimbleHome at (0,-1) lies outside the maze; skipped",
                file + "WarpHole at (4,0) lies outside",
                file + "warp hole at (3,0) with id 0 has no partner" },
            [](LevelLoadTest& t) { EXPECT_EQ(t.mgr->getObjects().size(), 2u); } },
        { "deco without a usable position",
            level("", "",
                "<decoList><deco decoName='a' pos='nan,3'/>"
                "<deco decoName='b' pos='1,inf'/><deco decoName='c'/>"
                "</decoList>"),
            { file + "deco \"a\" has no usable position; skipped",
                file + "deco \"b\" has no usable position" },
            [](LevelLoadTest& t) {
                ASSERT_EQ(t.mgr->getDecos().size(), 1u);
                EXPECT_EQ(t.mgr->getDecos()[0]->getName(), "c");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(c.text)) << engine.errors();
        for (const std::string& message : c.messages)
            EXPECT_NE(engine.errors().find(message), std::string::npos) << "wanted: " << message << "\ngot:\n"
                                                                        << engine.errors();
        EXPECT_EQ(engine.errors().find("refused"), std::string::npos);
        EXPECT_EQ(objectsOf<PlayerSpawner>().size(), 1u);
        if (c.check)
            c.check(*this);
    }
}

// A board that just fits the picture is a board; one pixel more is not.
TEST_F(LevelLoadTest, TheBoardMayFillThePictureExactly)
{
    const int side = GameGrid::kMaxBoardSide;
    // 100 cells of 40 pixels and a margin of 48 on both sides: 4096.
    const std::string fits = "<level><maze gridSize='100,1' cellSize='40' gridOffset='48,"
        + std::to_string(side / 2 - 20) + "'/><objectList><playerSpawner/></objectList></level>";
    ASSERT_TRUE(load(fits)) << engine.errors();
    EXPECT_EQ(engine.errors(), "");
    EXPECT_TRUE(grid()->isWithinBoardLimits());
    const std::string wider = "<level><maze gridSize='100,1' cellSize='40' gridOffset='49,0'/>"
                              "<objectList><playerSpawner/></objectList></level>";
    EXPECT_FALSE(load(wider));
}

// A level may hold only so many objects of a kind: the ones beyond are
// reported once and never made, and the level plays with the rest.
TEST_F(LevelLoadTest, CountsBeyondTheLimitsAreReportedOnceAndSkipped)
{
    // n elements made by make(i), in the cells of a 16 x 16 board.
    auto many = [](int n, const std::function<std::string(const std::string&)>& make) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += make("cellLoc='" + std::to_string(i % 16) + "," + std::to_string(i / 16 % 16) + "'");
        return text;
    };
    auto board = [](const std::string& objects, const std::string& rest = "") {
        return "<level><maze gridSize='16,16' cellSize='20'/><objectList><playerSpawner cellLoc='0,0'/>"
            + objects + "</objectList>" + rest + "</level>";
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message;
        std::function<void(LevelLoadTest&)> check;
    };
    const std::string file = "ERROR: level levels/test.xml: ";
    const Case cases[] = {
        { "five thousand cages",
            board(many(5000, [](const std::string& at) { return "<cageSpawner " + at + " color='Blue'/>"; })),
            file + "more than 64 cages; the one at (0,4) and those after it are skipped",
            [](LevelLoadTest& t) { EXPECT_EQ(t.objectsOf<CageSpawner>().size(), 64u); } },
        { "three hundred monster spawners",
            board(
                many(300, [](const std::string& at) { return "<monsterSpawner " + at + " type='Guard'/>"; })),
            file + "more than 16 monster spawners; the one at (0,1) and those after it are skipped",
            [](LevelLoadTest& t) { EXPECT_EQ(t.objectsOf<MonsterSpawner>().size(), 16u); } },
        // Each kind under its own limit, all of them over the total; the
        // player spawner at the end still counts.
        { "objects in all",
            board(many(60, [](const std::string& at) { return "<cageSpawner " + at + " color='Blue'/>"; })
                + many(300, [](const std::string& at) { return "<mimbleHome " + at + " color='Blue'/>"; })
                + "<playerSpawner cellLoc='5,5'/>"),
            file + "more than 256 objects; the one at (4,12) and those after it are skipped",
            [](LevelLoadTest& t) {
                EXPECT_EQ(t.objectsOf<CageSpawner>().size(), 60u);
                EXPECT_EQ(t.objectsOf<MimbleHome>().size(), 196u);
                EXPECT_EQ(t.objectsOf<PlayerSpawner>().back()->getCellLoc(), V2i(5, 5));
            } },
        { "decorations",
            board("",
                "<decoList>"
                    + many(1000, [](const std::string&) { return "<deco decoName='brickwall2' pos='1,1'/>"; })
                    + "</decoList>"),
            file + "more than 256 decorations; \"brickwall2\" and those after it are skipped",
            [](LevelLoadTest& t) { EXPECT_EQ(t.mgr->getDecos().size(), 256u); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(c.text)) << engine.errors();
        const std::string errors = engine.errors();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // Once: the one message is the only one.
        EXPECT_EQ(errors, c.message + "\n");
        c.check(*this);
    }
}

// A level that cannot be played answers false, names the file and the reason
// and leaves nothing of itself behind.
TEST_F(LevelLoadTest, UnplayableLevelsAreRefused)
{
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        { "no player spawner",
            "<level name='X'><maze gridSize='3,3'/><objectList><cageSpawner cellLoc='1,1' color='Blue'/>"
            "<warpHole cellLoc='2,2'/></objectList><decoList><deco decoName='a'/></decoList></level>",
            "ERROR: level levels/test.xml: no player spawner; level refused" },
        { "player spawner off the board",
            "<level><maze gridSize='3,3'/><objectList><playerSpawner cellLoc='3,0'/></objectList></level>",
            "no player spawner; level refused" },
        { "maze refused", "<level><maze gridSize='9999,2'/><objectList><playerSpawner/></objectList></level>",
            "maze of 9999 x 2 cells of 0 pixels refused" },
        // The maze of the level before does not stand in.
        { "no maze", "<level><objectList><playerSpawner/></objectList></level>",
            "ERROR: level levels/test.xml: no maze; level refused" },
        { "parse error part-way",
            "<level><maze gridSize='3,3'><floor cell='1,1' tile='4'/></maze><objectList><playerSpawner/>"
            "<cageSpawner cellLoc='1,1' color='Blue'/></objectList><decoList><deco "
            "decoName='a'/></decoList><oops",
            "ERROR: level levels/test.xml: " },
        { "not XML at all", "just text", "ERROR: level levels/test.xml: " },
        // Boards that cannot be drawn: every piece would stand off the picture.
        { "board offset far below",
            "<level><maze gridSize='4,3' cellSize='40' gridOffset='6,2000000000'/><objectList>"
            "<playerSpawner/><cageSpawner cellLoc='1,1' color='Blue'/></objectList></level>",
            "ERROR: level levels/test.xml: the board of 4 x 3 cells of 40 pixels at offset (6,2000000000) "
            "does not fit in 4096 x 4096 pixels; level refused" },
        { "board offset far above",
            "<level><maze gridSize='4,3' cellSize='40' gridOffset='-2000000000,6'/><objectList>"
            "<playerSpawner/></objectList></level>",
            "at offset (-2000000000,6) does not fit in 4096 x 4096 pixels" },
        { "board offset just off the picture",
            "<level><maze gridSize='4,3' cellSize='40' gridOffset='0,-1'/><objectList>"
            "<playerSpawner/></objectList></level>",
            "at offset (0,-1) does not fit" },
        { "board wider than the picture",
            "<level><maze gridSize='100,3' cellSize='40' gridOffset='49,6'/><objectList>"
            "<playerSpawner/></objectList></level>",
            "the board of 100 x 3 cells of 40 pixels at offset (49,6) does not fit" },
        { "cells of a huge size",
            "<level><maze gridSize='2,2' cellSize='2147483647'/><objectList><playerSpawner/></objectList>"
            "</level>",
            "cells of 2147483647 pixels at offset (6,6) does not fit" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(kFullLevel));
        EXPECT_FALSE(load(c.text));
        EXPECT_NE(engine.errors().find(c.message), std::string::npos) << engine.errors();
        EXPECT_NE(engine.errors().find("level refused"), std::string::npos) << engine.errors();
        EXPECT_TRUE(mgr->getObjects().empty());
        EXPECT_TRUE(mgr->getDecos().empty());
        EXPECT_EQ(mgr->getPlayerSpawner(), nullptr);
        EXPECT_EQ(grid()->getNumCols(), 0);
        EXPECT_EQ(grid()->getNumRows(), 0);
    }

    EXPECT_FALSE(LevelLoader::load(mgr, "levels/absent.xml"));
    EXPECT_NE(engine.errors().find("ERROR: level levels/absent.xml: "), std::string::npos);
}

// What the writers give back reads as the same level.
TEST_F(LevelLoadTest, WrittenLevelReadsBackEqual)
{
    ASSERT_TRUE(load(kFullLevel));
    // Moves and values the file did not have, so the round trip sees them.
    objectsOf<CageSpawner>()[0]->setup(MC_PURPLE, 5);
    objectsOf<MimbleHome>()[0]->setMinCount(1200);
    grid()->setFloorTile(V2i(0, 3), 9);
    grid()->getVEdge(V2i(4, 0))->setType(EDGE_CLOSED);

    std::string tmpl = (fs::temp_directory_path() / "level-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path path = fs::path(tmpl) / "written.xml";
    {
        XMLWriter writer(path.string());
        writer.openTag("level");
        grid()->writeXml(&writer);
        writer.openTag("objectList");
        for (const RefPtr<GameObj>& obj : mgr->getObjects())
            obj->writeXml(&writer);
        writer.closeTag();
        writer.openTag("decoList");
        for (const RefPtr<Deco>& deco : mgr->getDecos())
            deco->writeXml(&writer);
        writer.closeTag();
        writer.closeTag();
        ASSERT_TRUE(writer.close());
    }
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(tmpl);

    RefPtr<Level> copy = new testsupport::TestGameMgr();
    copy->setMonsterManifest(manifest);
    copy->setTheme(theme);
    engine.addFile("levels/written.xml", written);
    engine.clearOutput();
    ASSERT_TRUE(LevelLoader::load(copy, "levels/written.xml")) << engine.errors() << written;
    // The written cage keeps its odd type and reports it again.
    EXPECT_NE(engine.errors().find("cage at (1,0) has unknown type 5"), std::string::npos);

    GameGrid* a = grid();
    GameGrid* b = copy->getGrid();
    ASSERT_EQ(b->getNumCols(), a->getNumCols());
    ASSERT_EQ(b->getNumRows(), a->getNumRows());
    EXPECT_EQ(b->getCellSize(), a->getCellSize());
    EXPECT_EQ(b->getGridOffset(), a->getGridOffset());
    for (int col = 0; col < a->getNumCols(); ++col) {
        for (int row = 0; row < a->getNumRows(); ++row) {
            const V2i cell(col, row);
            EXPECT_EQ(b->getFloorTile(cell), a->getFloorTile(cell)) << col << "," << row;
            EXPECT_EQ(b->getHEdge(cell)->getType(), a->getHEdge(cell)->getType()) << col << "," << row;
            EXPECT_EQ(b->getVEdge(cell)->getType(), a->getVEdge(cell)->getType()) << col << "," << row;
            for (uint32_t flag : { CELL_FLAG_WARP_HOLE, CELL_FLAG_PLAYER_SPAWNER, CELL_FLAG_HOME })
                EXPECT_EQ(b->hasCellFlag(cell, flag), a->hasCellFlag(cell, flag)) << col << "," << row;
        }
    }

    ASSERT_EQ(copy->getObjects().size(), mgr->getObjects().size());
    for (size_t i = 0; i < mgr->getObjects().size(); ++i) {
        GameObj* x = mgr->getObjects()[i];
        GameObj* y = copy->getObjects()[i];
        SCOPED_TRACE(x->getClassName());
        EXPECT_EQ(y->getClassName(), x->getClassName());
        EXPECT_EQ(y->getCellLoc(), x->getCellLoc());
        if (auto* cage = dynamic_cast<CageSpawner*>(x)) {
            EXPECT_EQ(static_cast<CageSpawner*>(y)->getColor(), cage->getColor());
            EXPECT_EQ(static_cast<CageSpawner*>(y)->getStoredType(), cage->getStoredType());
        } else if (auto* home = dynamic_cast<MimbleHome*>(x)) {
            EXPECT_EQ(static_cast<MimbleHome*>(y)->getColor(), home->getColor());
            EXPECT_EQ(static_cast<MimbleHome*>(y)->getMinCount(), home->getMinCount());
        } else if (auto* spawner = dynamic_cast<MonsterSpawner*>(x)) {
            EXPECT_EQ(static_cast<MonsterSpawner*>(y)->getManifestEntry(), spawner->getManifestEntry());
            EXPECT_EQ(static_cast<MonsterSpawner*>(y)->getSpawnParams(), spawner->getSpawnParams());
        } else if (auto* hole = dynamic_cast<WarpHole*>(x)) {
            EXPECT_EQ(static_cast<WarpHole*>(y)->getId(), hole->getId());
            EXPECT_EQ(static_cast<WarpHole*>(y)->getEmergeDir(), hole->getEmergeDir());
        }
    }

    ASSERT_EQ(copy->getDecos().size(), mgr->getDecos().size());
    for (size_t i = 0; i < mgr->getDecos().size(); ++i) {
        EXPECT_EQ(copy->getDecos()[i]->getName(), mgr->getDecos()[i]->getName());
        EXPECT_EQ(copy->getDecos()[i]->hasImage(), mgr->getDecos()[i]->hasImage());
        EXPECT_EQ(copy->getDecos()[i]->getPosition(), mgr->getDecos()[i]->getPosition());
    }
}

} // namespace
