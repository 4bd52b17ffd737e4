#include "editor/LevelWriter.h"

#include "io/MonsterManifest.h"
#include "load/LevelLoader.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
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
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using V2i = engine::Vector2<int>;

const char* const kLevel = R"(<level name='Drawn' type='bonus' time='75' musicOverload='tune'>
  <maze gridSize='4,3' cellSize='47' gridOffset='6,6'>
    <floor cell='1,2' tile='3'/>
    <edge dir='v' edgeIndex='0,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,1' edgeType='2'/>
    <edge dir='v' edgeIndex='1,1' edgeType='4'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,0'/>
    <cageSpawner cellLoc='1,0' color='Blue' type='1'/>
    <mimbleHome cellLoc='3,2' color='Blue'/>
    <monsterSpawner cellLoc='2,2' type='Blob'/>
    <chainCounter cellLoc='3,0'/>
  </objectList>
  <decoList><deco decoName='brickwall2' pos='12,30'/></decoList>
</level>)";

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class LevelWriterTest : public ::testing::Test {
public:
    void SetUp() override
    {
        engine.setUsePlainFiles(true);
        testsupport::registerTestMonsters();
        engine.addFile("res/monsters/monsterManifest.xml", testsupport::testManifestXml());
        ASSERT_TRUE(manifest->load("res/monsters/monsterManifest.xml"));
        engine.addImage("img/wall.png", 8, 16);
        theme->addImage("brickwall2", "img/wall.png", true);
        std::string tmpl = (fs::temp_directory_path() / "levelwriter-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
    }

    void TearDown() override { fs::remove_all(folder); }

    RefPtr<Level> makeMgr()
    {
        RefPtr<Level> mgr = new testsupport::TestGameMgr();
        mgr->setMonsterManifest(manifest);
        mgr->setTheme(theme);
        return mgr;
    }

    // Reads a level text through the game's own reader.
    RefPtr<Level> read(const std::string& text, const std::string& name)
    {
        RefPtr<Level> mgr = makeMgr();
        engine.addFile(name, text);
        engine.clearOutput();
        EXPECT_TRUE(LevelLoader::load(mgr, name)) << engine.errors() << text;
        return mgr;
    }

    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    RefPtr<GameTheme> theme = new GameTheme();
    fs::path folder;
};

void expectSameLevel(Level& a, Level& b)
{
    EXPECT_EQ(b.getName(), a.getName());
    EXPECT_EQ(b.getType(), a.getType());
    EXPECT_EQ(b.getTime(), a.getTime());
    EXPECT_EQ(b.getMusicOverload(), a.getMusicOverload());
    EXPECT_EQ(b.getEditorTheme(), a.getEditorTheme());
    GameGrid* ga = a.getGrid();
    GameGrid* gb = b.getGrid();
    ASSERT_EQ(gb->getNumCols(), ga->getNumCols());
    ASSERT_EQ(gb->getNumRows(), ga->getNumRows());
    EXPECT_EQ(gb->getCellSize(), ga->getCellSize());
    EXPECT_EQ(gb->getGridOffset(), ga->getGridOffset());
    for (int col = 0; col < ga->getNumCols(); ++col) {
        for (int row = 0; row < ga->getNumRows(); ++row) {
            const V2i cell(col, row);
            EXPECT_EQ(gb->getFloorTile(cell), ga->getFloorTile(cell)) << col << "," << row;
            EXPECT_EQ(gb->getHEdge(cell)->getType(), ga->getHEdge(cell)->getType()) << col << "," << row;
            EXPECT_EQ(gb->getVEdge(cell)->getType(), ga->getVEdge(cell)->getType()) << col << "," << row;
        }
    }
    ASSERT_EQ(b.getObjects().size(), a.getObjects().size());
    for (size_t i = 0; i < a.getObjects().size(); ++i) {
        EXPECT_EQ(b.getObjects()[i]->getClassName(), a.getObjects()[i]->getClassName()) << i;
        EXPECT_EQ(b.getObjects()[i]->getCellLoc(), a.getObjects()[i]->getCellLoc()) << i;
    }
    ASSERT_EQ(b.getDecos().size(), a.getDecos().size());
    for (size_t i = 0; i < a.getDecos().size(); ++i) {
        EXPECT_EQ(b.getDecos()[i]->getName(), a.getDecos()[i]->getName());
        EXPECT_EQ(b.getDecos()[i]->getPosition(), a.getDecos()[i]->getPosition());
    }
}

TEST_F(LevelWriterTest, WrittenLevelReadsBackEqualThroughTheGamesReader)
{
    RefPtr<Level> drawn = read(kLevel, "levels/drawn.xml");
    // Edits as the editor makes them, so the file holds more than it was read from.
    drawn->setName("Drawn <&> 'quoted'");
    drawn->setTime(61);
    drawn->setEditorTheme("res/themes/garden");
    drawn->getGrid()->getHEdge(V2i(0, 1))->setType(EDGE_ONE_WAY_BACK);
    drawn->getGrid()->setFloorTile(V2i(3, 1), 7);

    const fs::path path = folder / "drawn.xml";
    engine.clearOutput();
    ASSERT_TRUE(levelwriter::writeLevel(*drawn, path.string())) << engine.errors();
    EXPECT_EQ(engine.errors(), "");
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    const std::string written = readAll(path);
    RefPtr<Level> copy = read(written, "levels/written.xml");
    expectSameLevel(*drawn, *copy);
    auto* cage = dynamic_cast<CageSpawner*>(copy->getObjects()[1].get());
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->getColor(), MC_BLUE);
    EXPECT_EQ(cage->getStoredType(), 1);

    // Written again from the copy, the file is the same to the byte.
    const fs::path again = folder / "again.xml";
    ASSERT_TRUE(levelwriter::writeLevel(*copy, again.string()));
    EXPECT_EQ(readAll(again), written);
}

TEST_F(LevelWriterTest, AFailedSaveLeavesTheEarlierFileAndIsReported)
{
    RefPtr<Level> drawn = read(kLevel, "levels/drawn.xml");

    // No folder to write into.
    const fs::path nowhere = folder / "absent" / "level.xml";
    engine.clearOutput();
    EXPECT_FALSE(levelwriter::writeLevel(*drawn, nowhere.string()));
    EXPECT_NE(engine.errors().find(nowhere.string()), std::string::npos) << engine.errors();
    EXPECT_FALSE(fs::exists(nowhere));

    // A level without a maze is refused and the file keeps its content.
    const fs::path earlier = folder / "earlier.xml";
    std::ofstream(earlier) << "earlier";
    RefPtr<Level> empty = makeMgr();
    engine.clearOutput();
    EXPECT_FALSE(levelwriter::writeLevel(*empty, earlier.string()));
    EXPECT_NE(engine.errors().find("no maze"), std::string::npos) << engine.errors();
    EXPECT_EQ(readAll(earlier), "earlier");
    EXPECT_FALSE(fs::exists(earlier.string() + ".tmp"));
}

TEST_F(LevelWriterTest, UserLevelFolderIsAbsoluteAndMadeOnRequest)
{
    {
        ScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
        EXPECT_EQ(levelwriter::userLevelFolder(), (folder / "data" / "Wobbadoo" / "levels").string());
    }
    {
        // A relative setting is not the user's folder; the home's is taken.
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", folder.c_str());
        EXPECT_EQ(levelwriter::userLevelFolder(), (folder / ".local/share/Wobbadoo/levels").string());
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        EXPECT_EQ(levelwriter::userLevelFolder(), "");
    }

    const fs::path made = folder / "a" / "b";
    EXPECT_TRUE(levelwriter::makeFolder(made.string()));
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(levelwriter::makeFolder(made.string()));
    // A file stands where the folder should be.
    const fs::path blocked = folder / "file";
    std::ofstream(blocked) << "x";
    engine.clearOutput();
    EXPECT_FALSE(levelwriter::makeFolder((blocked / "sub").string()));
    EXPECT_NE(engine.errors().find("cannot be made"), std::string::npos) << engine.errors();
}

} // namespace
