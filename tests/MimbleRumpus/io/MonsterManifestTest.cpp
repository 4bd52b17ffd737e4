#include "io/MonsterManifest.h"

#include "Korvo/Random.h"
#include "support/TestEngine.h"
#include "support/TestMonsters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class MonsterManifestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.setUsePlainFiles(true);
        testsupport::registerTestMonsters();
    }

    // Loads text as the manifest file.
    bool load(const std::string& text)
    {
        engine.addFile("res/monsters/monsterManifest.xml", text);
        engine.clearOutput();
        return manifest->load("res/monsters/monsterManifest.xml");
    }

    testsupport::TestEngine engine;
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
};

TEST_F(MonsterManifestTest, ReadsTypesWithTheirSets)
{
    ASSERT_TRUE(load(testsupport::testManifestXml())) << engine.errors();
    EXPECT_EQ(engine.errors(), "");
    ASSERT_EQ(manifest->getEntryCount(), 2);

    MonsterManifestEntry* blob = manifest->findEntry("Blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob, manifest->getEntry(0));
    EXPECT_EQ(blob->getAIClass(), "TestZoog");
    EXPECT_EQ(blob->getEditorImg(), "blobEd");
    EXPECT_EQ(blob->getMoveChangeFreq().min, 2);
    EXPECT_EQ(blob->getMoveChangeFreq().max, 5);
    ASSERT_EQ(blob->getMoveParamsCount(), 2);
    EXPECT_EQ(blob->getMoveParams(0).getParams().getString("kind", ""), "wander");
    EXPECT_EQ(blob->getMoveParams(1).getWeight(), 3.0f);
    // The weight stays among the attributes handed to the mover.
    EXPECT_EQ(blob->getMoveParams(1).getParams().getString("weight", ""), "3");
    EXPECT_EQ(blob->getFleeParams().getParams().getString("kind", ""), "flee");
    EXPECT_EQ(blob->getClassParams().getInt("hp", 0), 3);

    MonsterManifestEntry* guard = manifest->findEntry("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->getMoveChangeFreq().min, 3);
    EXPECT_EQ(guard->getMoveChangeFreq().max, 3);
    EXPECT_EQ(guard->getMoveParams(0).getWeight(), 1.0f);
    EXPECT_EQ(guard->getEditorImg(), "");
    EXPECT_EQ(guard->getClassParams().getString("hp", "absent"), "absent");

    // Exact names only.
    EXPECT_EQ(manifest->findEntry("blob"), nullptr);
    EXPECT_EQ(manifest->findEntry(""), nullptr);
    EXPECT_THROW(manifest->getEntry(2), std::out_of_range);
    EXPECT_THROW(manifest->getEntry(-1), std::out_of_range);
}

TEST_F(MonsterManifestTest, LastSetsWinAndFirstNameIsFound)
{
    ASSERT_TRUE(
        load("<monsterManifest>"
             "<monsterType name='A' aiClass='TestZoog'><moveParams type='Wander'/>"
             "<fleeParams v='1'/><fleeParams v='2'/><classParams c='1'/><classParams d='2'/></monsterType>"
             "<monsterType name='A' aiClass='TestZoog' editorImg='second'><moveParams "
             "type='Wander'/></monsterType>"
             "</monsterManifest>"));
    ASSERT_EQ(manifest->getEntryCount(), 2);
    MonsterManifestEntry* a = manifest->findEntry("A");
    EXPECT_EQ(a, manifest->getEntry(0));
    EXPECT_EQ(a->getFleeParams().getParams().getInt("v", 0), 2);
    EXPECT_EQ(a->getClassParams().getString("c", "absent"), "absent");
    EXPECT_EQ(a->getClassParams().getInt("d", 0), 2);
    EXPECT_EQ(a->getMoveChangeFreq().min, 0);
    EXPECT_EQ(a->getMoveChangeFreq().max, 0);
}

TEST_F(MonsterManifestTest, TypesThatCannotSpawnAreReportedAndDropped)
{
    ASSERT_TRUE(
        load("<monsterManifest>"
             "<monsterType name='NoClass' aiClass='NoSuchZoog'><moveParams type='Wander'/></monsterType>"
             "<monsterType name='NotAMonster' aiClass='WarpHole'><moveParams type='Wander'/></monsterType>"
             "<monsterType name='Still' aiClass='TestZoog'><fleeParams/></monsterType>"
             "<monsterType name='Fine' aiClass='TestZoog'><moveParams type='Wander'/></monsterType>"
             // Movement types are exact names; each set must name one.
             "<monsterType name='Lower' aiClass='TestZoog'><moveParams type='wander'/></monsterType>"
             "<monsterType name='Untyped' aiClass='TestZoog'><moveParams type='Slide'/><moveParams/>"
             "</monsterType>"
             "<monsterType name='Chaser' aiClass='TestZoog'><moveParams type='SimpleChase'/>"
             "<moveParams type='MedChase'/><moveParams type='Slide'/></monsterType>"
             "</monsterManifest>"));
    ASSERT_EQ(manifest->getEntryCount(), 2);
    EXPECT_EQ(manifest->getEntry(0)->getName(), "Fine");
    EXPECT_EQ(manifest->getEntry(1)->getName(), "Chaser");
    const std::string& errors = engine.errors();
    EXPECT_NE(
        errors.find("ERROR: monster manifest res/monsters/monsterManifest.xml: monster type \"NoClass\" has "
                    "unknown aiClass \"NoSuchZoog\"; type dropped"),
        std::string::npos)
        << errors;
    EXPECT_NE(errors.find("\"NotAMonster\" has unknown aiClass \"WarpHole\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"Still\" has no moveParams; type dropped"), std::string::npos) << errors;
    EXPECT_NE(
        errors.find("\"Lower\" has moveParams of unknown type \"wander\"; type dropped"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("\"Untyped\" has moveParams of unknown type \"\"; type dropped"), std::string::npos)
        << errors;
}

TEST_F(MonsterManifestTest, BrokenFileIsReportedAndKeepsWhatWasRead)
{
    ASSERT_TRUE(load(testsupport::testManifestXml()));
    EXPECT_FALSE(load("<monsterManifest><monsterType name='Kept' aiClass='TestZoog'><moveParams "
                      "type='Wander'/></monsterType>"
                      "<monsterType name='Lost' aiClass='TestZoog'><moveParams"));
    // The earlier types went; the complete one before the fault stays.
    EXPECT_EQ(manifest->findEntry("Blob"), nullptr);
    EXPECT_NE(manifest->findEntry("Kept"), nullptr);
    EXPECT_NE(engine.errors().find("ERROR: monster manifest res/monsters/monsterManifest.xml: "),
        std::string::npos);

    engine.clearOutput();
    EXPECT_FALSE(manifest->load("res/monsters/absent.xml"));
    EXPECT_EQ(manifest->getEntryCount(), 0);
    EXPECT_NE(engine.errors().find("ERROR: monster manifest res/monsters/absent.xml"), std::string::npos);
}

// The weighted walk: a draw r picks the first set whose running sum reaches r.
TEST(MonsterManifestEntry, PickWalksTheWeights)
{
    struct Case {
        std::vector<float> weights;
        float r;
        int expected;
    };
    const Case cases[] = {
        { { 1, 3 }, 0.0f, 0 },
        { { 1, 3 }, 1.0f, 0 },
        { { 1, 3 }, 1.001f, 1 },
        { { 1, 3 }, 3.999f, 1 },
        // A set of weight 0 is picked only by a draw of exactly 0.
        { { 0, 1 }, 0.0f, 0 },
        { { 0, 1 }, 0.0001f, 1 },
        { { 2, 0, 2 }, 2.0f, 0 },
        { { 2, 0, 2 }, 2.5f, 2 },
        // Weights that are no usable number add nothing.
        { { -5, 1 }, 0.5f, 1 },
        { { NAN, 1 }, 0.5f, 1 },
        { { INFINITY, 1 }, 0.5f, 1 },
        // A draw past the total picks the last set.
        { { 1, 1 }, 7.0f, 1 },
    };
    for (const Case& c : cases) {
        RefPtr<MonsterManifestEntry> entry = new MonsterManifestEntry();
        for (size_t i = 0; i < c.weights.size(); ++i) {
            engine::Params params;
            params.setInt("index", static_cast<int>(i));
            if (!std::isnan(c.weights[i]) && !std::isinf(c.weights[i]))
                params.setFloat("weight", c.weights[i]);
            else
                params.set("weight", std::isnan(c.weights[i]) ? "nan" : "inf");
            entry->addMoveParams(MonsterMoveParams(params));
        }
        EXPECT_EQ(entry->pickMoveParamsAt(c.r).getParams().getInt("index", -1), c.expected)
            << "draw " << c.r << " over " << c.weights.size() << " sets starting " << c.weights[0];
    }
}

TEST(MonsterManifestEntry, PickDrawsFromZeroToTheTotal)
{
    RefPtr<MonsterManifestEntry> entry = new MonsterManifestEntry();
    for (float weight : { 1.0f, -2.0f, 3.0f }) {
        engine::Params params;
        params.setFloat("weight", weight);
        params.setFloat("w", weight);
        entry->addMoveParams(MonsterMoveParams(params));
    }
    EXPECT_EQ(entry->getTotalWeight(), 4.0f);
    for (unsigned seed : { 1u, 2u, 77u, 1234u }) {
        std::srand(seed);
        const float r = engine::randomFloat(0.0f, 4.0f);
        std::srand(seed);
        EXPECT_EQ(&entry->pickMoveParams(), &entry->pickMoveParamsAt(r));
    }

    // A type built without any set answers an empty one rather than failing.
    RefPtr<MonsterManifestEntry> none = new MonsterManifestEntry();
    EXPECT_EQ(none->getMoveParamsCount(), 0);
    EXPECT_TRUE(none->pickMoveParams().getParams().begin() == none->pickMoveParams().getParams().end());
}

} // namespace
