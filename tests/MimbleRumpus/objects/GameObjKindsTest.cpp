#include "Korvo/Exception.h"
#include "KorvoShared/MasterDocHandler.h"
#include "KorvoShared/XMLWriter.h"
#include "io/MonsterManifest.h"
#include "load/ObjectListDocHandler.h"
#include "model/GameGrid.h"
#include "objects/GameObjKind.h"
#include "support/RecordingGameMgr.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using V2i = engine::Vector2<int>;

// One manifest entry named "0", so that one set of attributes suits every
// reader: a monster spawner's type names it, and a cage's type 0 is an
// ordinary creature.
const char* const kManifestXml = "<monsterManifest><monsterType name='0' aiClass='SimpleZoog' "
                                 "moveChangeFreq='3'><moveParams type='Slide' kind='patrol'/></monsterType>"
                                 "</monsterManifest>";

class GameObjKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.setUsePlainFiles(true);
        engine.addFile("res/monsters/monsterManifest.xml", kManifestXml);
        ASSERT_TRUE(manifest->load("res/monsters/monsterManifest.xml")) << engine.errors();
    }

    // A fresh level holder with a small board, the objects of the list read
    // into it.
    RefPtr<Level> readObjectList(const std::string& path, const std::string& xml)
    {
        RefPtr<Level> mgr = new testsupport::TestGameMgr();
        mgr->setMonsterManifest(manifest);
        EXPECT_TRUE(mgr->getGrid()->init(5, 4, 40, V2i(6, 6)));
        engine.addFile(path, xml);
        RefPtr<MasterDocHandler> master = new MasterDocHandler();
        master->pushHandler(RefPtr<SubDocHandler>(new ObjectListDocHandler("objectList", master, mgr)));
        engine.parseXml(path, master);
        return mgr;
    }

    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
};

// Every row of the registry: names and elements unique, each kind's objects
// answer with their own row (so with its name and category), the by-name
// registry holds exactly the kinds that say so, and an element read (and
// written back and read again) makes one object of its kind at its cell.
TEST_F(GameObjKindsTest, EveryKindIsRegisteredOnceAndRoundTrips)
{
    ASSERT_FALSE(gameObjKinds().empty());
    std::set<std::string> names;
    std::set<std::string> elements;
    RefPtr<Level> player = new testsupport::RecordingGameMgr();
    const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kindsXXXXXX").string();
        return std::string(mkdtemp(tmpl.data()));
    }();

    for (const GameObjKind* kind : gameObjKinds()) {
        SCOPED_TRACE(kind->name);
        ASSERT_FALSE(kind->name.empty());
        EXPECT_TRUE(names.insert(kind->name).second) << "class name twice";
        ASSERT_NE(kind->create, nullptr);
        EXPECT_EQ(&findKind(kind->create), kind);

        RefPtr<GameObj> made(kind->create(player));
        EXPECT_EQ(&made->getClassInfo(), kind);
        EXPECT_EQ(made->getClassName(), kind->name);
        EXPECT_EQ(made->getOwner(), player.get());

        if (kind->byName) {
            EXPECT_EQ(&GameObjRegistry::findClassInfo(kind->name), kind);
            RefPtr<GameObj> byName(GameObjRegistry::create(kind->name, player));
            EXPECT_EQ(&byName->getClassInfo(), kind);
        } else {
            EXPECT_THROW(GameObjRegistry::create(kind->name, player), engine::Exception);
        }

        EXPECT_EQ(kind->element == nullptr, kind->read == nullptr);
        if (!kind->element)
            continue;
        EXPECT_TRUE(elements.insert(kind->element).second) << "element twice";
        EXPECT_EQ(findKindByElement(kind->element), kind);

        // What the element holds stays with it: the player spawner inside
        // is not read.
        const std::string element = kind->element;
        engine.clearOutput();
        RefPtr<Level> read = readObjectList("levels/" + element + ".xml",
            "<objectList><" + element + " cellLoc='2,1' type='0' color='green' id='4'>"
                + "<inner><playerSpawner cellLoc='3,3'/></inner></" + element + "></objectList>");
        EXPECT_EQ(engine.errors(), "");
        ASSERT_EQ(read->getObjects().size(), 1u);
        GameObj* obj = read->getObjects()[0].get();
        EXPECT_EQ(&obj->getClassInfo(), kind);
        EXPECT_EQ(obj->getCellLoc(), V2i(2, 1));

        const std::string path = dir + "/" + element + ".xml";
        {
            XMLWriter writer(path);
            writer.openTag("objectList");
            obj->writeXml(&writer);
            writer.closeTag();
            ASSERT_TRUE(writer.close());
        }
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RefPtr<Level> again = readObjectList("levels/again-" + element + ".xml", written);
        ASSERT_EQ(again->getObjects().size(), 1u) << written;
        EXPECT_EQ(&again->getObjects()[0]->getClassInfo(), kind);
        EXPECT_EQ(again->getObjects()[0]->getCellLoc(), V2i(2, 1));
    }
    std::filesystem::remove_all(dir);

    // Elements are matched exactly; other children make nothing.
    for (const char* tag : { "MimblePop", "mimblepop", "objectList", "", "deco" })
        EXPECT_EQ(findKindByElement(tag), nullptr) << tag;
}

} // namespace
