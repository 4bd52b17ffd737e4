// Every level the game ships, as its manifests list them in the built
// archive, played from its start to "ALL CLEAR!" by the scripted player:
// the proof that each can be won, and that nothing in a real level crashes or
// hangs. One test per level, so that a level that cannot be won is named.
// Each level must also give a hero that stands still a fair start: no
// monster, shot or bomb reaches it in its first seconds of play.
// Each writes its row of the difficulty report (game time, deaths, attempts)
// to a file of its own; tools/levelreport.py puts the rows together once
// every level has been played. Before the last chapter a level may cost the
// player one death at most: the curve rises slowly until the finale.
#include "io/LevelManifest.h"
#include "io/MonsterManifestEntry.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "model/GameDefs.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/monsters/GrandMasterZoog.h"
#include "support/ScriptedGame.h"
#include "support/TestEngine.h"
#include "tools/DecodingEngine.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const char* const kManifests[]
    = { "res/levels/levelManifestNormal.xml", "res/levels/levelManifestRetro.xml" };

// Game time an attempt may take, and attempts (a game over starts the level
// again). The first levels take well under a minute.
const float kSecondsPerAttempt = 240.0f;
const int kAttempts = 3;
// Deaths a level before the last chapter may cost the scripted player.
const int kEarlyDeaths = 1;
// A fair start: for this long after "GO!" nothing reaches a hero left
// standing where it appeared, in any of this many games (the monsters draw
// from rand()).
const float kFairStartSeconds = 4.0f;
const int kFairStartGames = 8;

struct ShippedLevel {
    std::string path;
    // The theme entry the level plays under; empty for none.
    std::string theme;
    std::string manifest;
    // The test's name: the path's folder and file name.
    std::string name;
    // The level's number in the run; the retro run speeds up with it.
    int number = 0;
    // Its place among the manifest's levels and bonus levels, from 1.
    int order = 0;
    // The title of its chapter, and whether that is the manifest's last.
    std::string chapter;
    bool lastChapter = false;
    bool bonus = false;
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
        std::string chapter;
        int number = 0;
        int order = 0;
        const size_t first = levels.size();
        for (int i = 0; i < manifest.getEntryCount(); ++i) {
            const int kind = manifest.getEntryKind(i);
            if (kind == LevelManifestEntry::THEME) {
                theme = manifest.getEntryPath(i);
                chapter = manifest.getEntryStrParam(i);
            }
            if (kind != LevelManifestEntry::LEVEL && kind != LevelManifestEntry::BONUS)
                continue;
            // A bonus level keeps the number of the level before it, as in play.
            if (kind == LevelManifestEntry::LEVEL)
                ++number;
            ++order;
            const std::string level = manifest.getEntryPath(i);
            if (retro || seen.insert(level).second)
                levels.push_back(ShippedLevel { level, theme, path, (retro ? "retro_" : "") + testName(level),
                    number, order, chapter, false, kind == LevelManifestEntry::BONUS });
        }
        for (size_t i = first; i < levels.size(); ++i)
            levels[i].lastChapter = levels[i].theme == theme;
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
    for (const RefPtr<CageSpawner>& cage : mgr->getLists().getCageSpawners()) {
        // A bonus level's bombs and extra lives go to no home.
        if (cage->isBonusOnly())
            continue;
        const MimbleColor colour = cage->getColor();
        bool home = false;
        for (const RefPtr<MimbleHome>& other : mgr->getLists().getHomes())
            home = home || other->getColor() == colour;
        const std::string name = mimbleColorName(colour);
        if (!home && colours.find(name) == std::string::npos)
            colours += (colours.empty() ? "" : ", ") + name;
    }
    return colours;
}

// The level's row of the difficulty report, in a file named so that the
// rows sort in the order of play: run, place in the run.
void writeReportRow(const ShippedLevel& level, const std::string& title,
    const testsupport::ScriptedGame::Outcome& outcome, bool retro)
{
    std::error_code ignored;
    std::filesystem::create_directories(WOBBADOO_LEVEL_REPORT_DIR, ignored);
    char name[64];
    std::snprintf(name, sizeof name, "%d-%03d.row", retro ? 2 : 1, level.order);
    std::ofstream row(std::string(WOBBADOO_LEVEL_REPORT_DIR) + "/" + name);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(outcome.seconds));
    // Tab-separated: run, number, chapter, path, title, kind, game seconds,
    // deaths, attempts, result, most monsters at once.
    row << (retro ? "retro" : "adventure") << '\t' << (level.bonus ? "-" : std::to_string(level.number))
        << '\t' << level.chapter << '\t' << level.path << '\t' << title << '\t'
        << (level.bonus ? "bonus" : "normal") << '\t' << seconds << '\t' << outcome.deaths << '\t'
        << outcome.attempts << '\t' << (outcome.cleared ? "cleared" : "NOT CLEARED") << '\t'
        << outcome.monsters << '\n';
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
    writeReportRow(level, title, outcome, retro);
    EXPECT_TRUE(outcome.cleared) << "level '" << title << "' (" << level.path << ") was not won in "
                                 << kAttempts << " attempts of " << kSecondsPerAttempt << " s:\n"
                                 << outcome.report;
    if (!level.lastChapter) {
        EXPECT_LE(outcome.deaths, kEarlyDeaths)
            << "level '" << title << "' (" << level.path << ", " << level.chapter
            << ") comes before the last chapter and costs the scripted player " << outcome.deaths
            << " deaths:\n"
            << outcome.report;
    }
    // A boss's level is won by his death, played out to its end.
    for (const RefPtr<GenericZoog>& monster : game.getMgr()->getLists().getMonsters()) {
        auto* boss = dynamic_cast<GrandMasterZoog*>(monster.get());
        if (!boss || !outcome.cleared)
            continue;
        EXPECT_TRUE(boss->isDefeated()) << level.path;
        const std::vector<std::string>& states = game.getStates();
        EXPECT_NE(
            std::find(states.begin(), states.end(), typeid(LevelStates::GMZDeathState).name()), states.end())
            << level.path;
    }
}

TEST_P(ShippedLevelPlay, GivesAnIdleHeroAFairStart)
{
    const ShippedLevel& level = GetParam();
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    testsupport::ScriptedGame game(level.manifest == kManifests[1]);
    game.getApp().levelNumber = level.number;
    ASSERT_TRUE(game.load(level.path, level.theme)) << game.getError() << "\n" << engine.errors();
    EXPECT_EQ(game.harshStart(kFairStartSeconds, kFairStartGames), "")
        << "level '" << game.getMgr()->getName() << "' (" << level.path << ")";
}

// The adventure ends with the grand master: his scene, then his level, the
// last of the manifest.
TEST(ShippedLevelList, TheAdventureEndsWithTheBossAfterHisScene)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    LevelManifest manifest;
    ASSERT_TRUE(manifest.load(kManifests[0])) << engine.errors();
    int last = -1;
    for (int i = 0; i < manifest.getEntryCount(); ++i)
        if (manifest.getEntryKind(i) == LevelManifestEntry::LEVEL)
            last = i;
    ASSERT_GT(last, 0);
    EXPECT_EQ(manifest.getEntryKind(last - 1), LevelManifestEntry::STORY);
    EXPECT_EQ(manifest.getEntryPath(last - 1), "finalBoss.xml");
    EXPECT_EQ(manifest.getEntryStrParam(last - 1), "finalBoss");
    testsupport::ScriptedGame game;
    ASSERT_TRUE(game.load(manifest.getEntryPath(last))) << game.getError() << engine.errors();
    int bosses = 0;
    for (const RefPtr<MonsterSpawner>& spawner : game.getMgr()->getLists().getMonsterSpawners())
        bosses
            += spawner->getManifestEntry() && spawner->getManifestEntry()->getAIClass() == "GrandMasterZoog";
    EXPECT_EQ(bosses, 1);
    EXPECT_TRUE(game.getMgr()->getLists().getCageSpawners().empty()) << "the boss's level is his alone";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelPlay, ::testing::ValuesIn(allLevels()),
    [](const ::testing::TestParamInfo<ShippedLevel>& param) { return param.param.name; });

} // namespace
