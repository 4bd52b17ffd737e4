#include "io/LevelManifest.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using Pos = engine::Vector2<float>;
using Range = engine::Vector2<int>;

const char* const kManifest = "<levelManifest>"
                              "<theme path='themes/a.xml' strParam='intro' mapPos='1,1'/>"
                              "<level path='l1.xml' mapPos='10.5, 20'/>"
                              "<story path='s1.xml' strParam='x'/>"
                              "<level path='l2.xml'/>"
                              "<bonus path='b1.xml'/>"
                              "<level path='l3.xml' mapPos='30,40'/>"
                              "<theme path='themes/b.xml'/>"
                              "<helpScreen path='h.xml'/>"
                              "<level path='l4.xml' mapPos='50,60'/>"
                              "<level path='l5.xml' strParam='finalBoss' mapPos='70,80'/>"
                              "<junk path='j.xml'/>"
                              "</levelManifest>";

struct Manifests : ::testing::Test {
    Manifests() { engine.setUsePlainFiles(true); }

    bool loadText(const std::string& text)
    {
        engine.addFile("m.xml", text);
        return manifest.load("m.xml");
    }

    testsupport::TestEngine engine;
    LevelManifest manifest;
};

TEST_F(Manifests, EntriesKindsAndDefaults)
{
    ASSERT_TRUE(loadText(kManifest));
    EXPECT_EQ(manifest.getPath(), "m.xml");
    ASSERT_EQ(manifest.getEntryCount(), 10);
    const int kinds[] = { 0, 1, 2, 1, 4, 1, 0, 3, 1, 1 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(manifest.getEntryKind(i), kinds[i]) << i;
    EXPECT_EQ(manifest.getEntryPath(2), "s1.xml");
    EXPECT_EQ(manifest.getEntryStrParam(0), "intro");
    EXPECT_EQ(manifest.getEntryStrParam(9), "finalBoss");
    EXPECT_EQ(manifest.getEntryMapPos(1), Pos(10.5f, 20.0f));
    // Only levels read a position; the default is the map's centre.
    EXPECT_EQ(manifest.getEntryMapPos(0), Pos(320.0f, 240.0f));
    EXPECT_EQ(manifest.getEntryMapPos(3), Pos(320.0f, 240.0f));
    // Out of range reads as an empty entry.
    EXPECT_EQ(manifest.getEntryPath(10), "");
    EXPECT_EQ(manifest.getEntryPath(-1), "");
}

TEST_F(Manifests, LevelNumbersThemeGroupsAndMapPositions)
{
    ASSERT_TRUE(loadText(kManifest));
    const struct {
        int level;
        int entry;
        int themeIndex;
        Range range;
    } cases[] = {
        { 1, 1, 0, { 1, 3 } },
        { 2, 3, 0, { 1, 3 } },
        { 3, 5, 0, { 1, 3 } },
        { 4, 8, 6, { 4, 5 } },
        { 5, 9, 6, { 4, 5 } },
        { 6, -1, -1, { 4, 5 } },
        { 0, -1, -1, { 1, 3 } },
        { -1, -1, -1, { 4, 5 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manifest.findLevelEntry(c.level), c.entry) << c.level;
        EXPECT_EQ(manifest.getThemeIndexForLevel(c.level), c.themeIndex) << c.level;
        EXPECT_EQ(manifest.getThemeLevelRange(c.level), c.range) << c.level;
    }
    EXPECT_EQ(manifest.getLevelMapPos(5), Pos(70.0f, 80.0f));
    EXPECT_EQ(manifest.getLevelMapPos(6), Pos(0.0f, 0.0f));
    manifest.setLevelMapPos(2, Pos(1.0f, 2.0f));
    manifest.setLevelMapPos(6, Pos(9.0f, 9.0f));
    EXPECT_EQ(manifest.getLevelMapPos(2), Pos(1.0f, 2.0f));
    EXPECT_EQ(manifest.getEntryMapPos(3), Pos(1.0f, 2.0f));

    LevelManifest empty;
    EXPECT_EQ(empty.getThemeLevelRange(1), Range(0, -1));
}

TEST_F(Manifests, ALevelAtPositionZeroIsFoundLikeAnyOther)
{
    ASSERT_TRUE(loadText("<levelManifest><level path='a.xml' mapPos='5,6'/><theme path='t.xml'/>"
                         "<level path='b.xml'/></levelManifest>"));
    EXPECT_EQ(manifest.findLevelEntry(1), 0);
    EXPECT_EQ(manifest.getLevelMapPos(1), Pos(5.0f, 6.0f));
    manifest.setLevelMapPos(1, Pos(7.0f, 8.0f));
    EXPECT_EQ(manifest.getEntryMapPos(0), Pos(7.0f, 8.0f));
    EXPECT_EQ(manifest.getThemeIndexForLevel(1), -1); // no theme before it
    EXPECT_EQ(manifest.getThemeIndexForLevel(2), 1);
    EXPECT_EQ(manifest.getThemeLevelRange(1), Range(0, 1));
    EXPECT_EQ(manifest.getThemeLevelRange(2), Range(2, 2));
}

TEST_F(Manifests, AFileThatDoesNotParseIsReportedAndLeavesNoEntries)
{
    EXPECT_FALSE(loadText("<levelManifest><level path='a.xml'/><level path="));
    EXPECT_EQ(manifest.getEntryCount(), 0);
    EXPECT_NE(engine.errors().find("Level manifest m.xml"), std::string::npos) << engine.errors();
    EXPECT_FALSE(manifest.load("nowhere.xml"));
    EXPECT_EQ(manifest.getEntryCount(), 0);
}

struct TempDir {
    TempDir()
    {
        std::string tmpl = (fs::temp_directory_path() / "manifest-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

TEST_F(Manifests, SaveWritesEveryAttributeAndReadsBackEqual)
{
    ASSERT_TRUE(loadText(kManifest));
    manifest.setLevelMapPos(1, Pos(111.25f, 222.5f));
    // Read from the game's data: there is nowhere to save to.
    EXPECT_FALSE(manifest.save());
    EXPECT_NE(engine.errors().find("no development path"), std::string::npos);

    TempDir dir;
    const fs::path out = dir.path / "levelManifestNormal.xml";
    manifest.setSavePath(out.string());
    ASSERT_TRUE(manifest.save());

    LevelManifest again;
    ASSERT_TRUE(again.load(out.string()));
    ASSERT_EQ(again.getEntryCount(), manifest.getEntryCount());
    for (int i = 0; i < manifest.getEntryCount(); ++i) {
        EXPECT_EQ(again.getEntryKind(i), manifest.getEntryKind(i)) << i;
        EXPECT_EQ(again.getEntryPath(i), manifest.getEntryPath(i)) << i;
        EXPECT_EQ(again.getEntryStrParam(i), manifest.getEntryStrParam(i)) << i;
        EXPECT_EQ(again.getEntryMapPos(i), manifest.getEntryMapPos(i)) << i;
    }
    EXPECT_EQ(again.getEntryStrParam(9), "finalBoss");
}

TEST_F(Manifests, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(loadText("<levelManifest><level path='a&amp;b \"q\".xml'/></levelManifest>"));
    TempDir dir;
    EXPECT_FALSE(manifest.saveTo((dir.path / "no" / "such" / "folder.xml").string()));
    EXPECT_NE(engine.errors().find("cannot be saved"), std::string::npos) << engine.errors();

    // Escaped on the way out: the odd path reads back as it was.
    const fs::path out = dir.path / "m.xml";
    ASSERT_TRUE(manifest.saveTo(out.string()));
    LevelManifest again;
    ASSERT_TRUE(again.load(out.string()));
    EXPECT_EQ(again.getEntryPath(0), "a&b \"q\".xml");
}

} // namespace
