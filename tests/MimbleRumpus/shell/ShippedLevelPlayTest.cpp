// Every level the game ships, as its manifests list them in the built
// archive, played from its start to "ALL CLEAR!" by the scripted player:
// the proof that each can be won, and that nothing in a real level crashes or
// hangs. One test per level, so that a level that cannot be won is named.
#include "io/LevelManifest.h"
#include "level/GameMgr.h"
#include "model/GameDefs.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "support/ScriptedGame.h"
#include "support/TestEngine.h"
#include "tools/DecodingEngine.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kManifests[]
    = { "res/levels/levelManifestNormal.xml", "res/levels/levelManifestRetro.xml" };

// Game time an attempt may take, and attempts (a game over starts the level
// again). The first levels take well under a minute.
const float kSecondsPerAttempt = 240.0f;
const int kAttempts = 3;

struct ShippedLevel {
    std::string path;
    // The theme entry the level plays under; empty for none.
    std::string theme;
    std::string manifest;
    // The test's name: the path's folder and file name.
    std::string name;
    // The level's number in the run; the retro run speeds up with it.
    int number = 0;
};

// Shown for a failing test's parameter.
void PrintTo(const ShippedLevel& level, std::ostream* out)
{
    *out << level.path;
}

std::string testName(const std::string& path)
{
    std::string name = path;
    const std::string prefix = "res/levels/";
    if (name.compare(0, prefix.size(), prefix) == 0)
        name = name.substr(prefix.size());
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        name.resize(name.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The adventure's levels, each once, and the retro run's levels in its own
// order under the retro rules, read before the tests run to name them. The
// tests are a program of their own, so that only its processes pay for
// reading them.
std::vector<ShippedLevel> shippedLevels()
{
    std::vector<ShippedLevel> levels;
    testsupport::TestEngine engine;
    if (!engine.addArchive(WOBBADOO_ARCHIVE))
        return levels;
    std::set<std::string> seen;
    for (const char* path : kManifests) {
        LevelManifest manifest;
        if (!manifest.load(path))
            continue;
        const bool retro = path == kManifests[1];
        std::string theme;
        int number = 0;
        for (int i = 0; i < manifest.getEntryCount(); ++i) {
            const int kind = manifest.getEntryKind(i);
            if (kind == LevelManifestEntry::THEME)
                theme = manifest.getEntryPath(i);
            if (kind != LevelManifestEntry::LEVEL && kind != LevelManifestEntry::BONUS)
                continue;
            ++number;
            const std::string level = manifest.getEntryPath(i);
            if (retro || seen.insert(level).second)
                levels.push_back(
                    ShippedLevel { level, theme, path, (retro ? "retro_" : "") + testName(level), number });
        }
    }
    return levels;
}

const std::vector<ShippedLevel>& allLevels()
{
    static const std::vector<ShippedLevel> levels = shippedLevels();
    return levels;
}

// The colours of the level's cages that no home of the level takes, in
// words; empty when every colour has a home.
std::string homelessColours(GameMgr* mgr)
{
    std::string colours;
    for (const RefPtr<CageSpawner>& cage : mgr->getCageSpawners()) {
        // A bonus level's bombs and extra lives go to no home.
        if (cage->isBonusOnly())
            continue;
        const MimbleColor colour = cage->getColor();
        bool home = false;
        for (const RefPtr<MimbleHome>& other : mgr->getHomes())
            home = home || other->getColor() == colour;
        const std::string name = mimbleColorName(colour);
        if (!home && colours.find(name) == std::string::npos)
            colours += (colours.empty() ? "" : ", ") + name;
    }
    return colours;
}

class ShippedLevelPlay : public ::testing::TestWithParam<ShippedLevel> { };

TEST(ShippedLevelList, EveryLevelOfBothManifestsIsPlayed)
{
    // An empty or unreadable manifest fails here rather than leaving its
    // levels silently unplayed.
    testsupport::TestEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    for (const char* path : kManifests) {
        LevelManifest manifest;
        ASSERT_TRUE(manifest.load(path)) << path << ": " << engine.errors();
        int count = 0;
        for (int i = 0; i < manifest.getEntryCount(); ++i) {
            const int kind = manifest.getEntryKind(i);
            if (kind != LevelManifestEntry::LEVEL && kind != LevelManifestEntry::BONUS)
                continue;
            ++count;
            const std::string level = manifest.getEntryPath(i);
            bool played = false;
            for (const ShippedLevel& shipped : allLevels())
                played = played || shipped.path == level;
            EXPECT_TRUE(played) << level << " of " << path;
        }
        EXPECT_GT(count, 0) << path;
    }
}

TEST_P(ShippedLevelPlay, IsWonByTheScriptedPlayer)
{
    const ShippedLevel& level = GetParam();
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    const bool retro = level.manifest == kManifests[1];
    testsupport::ScriptedGame game(retro);
    game.getApp().levelNumber = level.number;
    ASSERT_TRUE(game.load(level.path, level.theme))
        << level.path << " (" << level.manifest << "): " << game.getError() << "\n"
        << engine.errors();
    const std::string title = game.getMgr()->getName();
    // The retro rules collect the mimbles by touch and homes do nothing;
    // under the adventure's rules every colour needs a home.
    if (!retro) {
        EXPECT_EQ(homelessColours(game.getMgr()), "") << level.path;
    }
    const testsupport::ScriptedGame::Outcome outcome = game.play(kAttempts, kSecondsPerAttempt);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(outcome.seconds));
    RecordProperty("gameSeconds", seconds);
    RecordProperty("deaths", outcome.deaths);
    RecordProperty("monsters", outcome.monsters);
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(outcome.fleeSeconds));
    RecordProperty("fleeSeconds", seconds);
    EXPECT_TRUE(outcome.cleared) << "level '" << title << "' (" << level.path << ") was not won in "
                                 << kAttempts << " attempts of " << kSecondsPerAttempt << " s:\n"
                                 << outcome.report;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelPlay, ::testing::ValuesIn(allLevels()),
    [](const ::testing::TestParamInfo<ShippedLevel>& param) { return param.param.name; });

} // namespace
