#include "world/Level.h"

#include "Korvo/RandomAccessInputStream.h"
#include "io/LevelManifest.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "load/LevelLoader.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "objects/GameObjKind.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/monsters/GenericZoog.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"
#include "tools/DecodingEngine.h"
#include "view/Deco.h"
#include "view/GameMusicClip.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The chapters the game ships, read from the archive the build made through
// the game's own readers: every manifest entry loads, and every level can be
// won from its start: each cage and home within the hero's reach, no corner
// the hero can walk into but not out of, a home for every cage colour, warp
// holes in pairs.
namespace {

using V2i = engine::Vector2<int>;
using Cell = std::pair<int, int>;

const char* const kNormalManifest = "res/levels/levelManifestNormal.xml";
const char* const kRetroManifest = "res/levels/levelManifestRetro.xml";
const char* const kMonsterManifest = "res/monsters/monsterManifest.xml";

// The play area left of the HUD.
const int kBoardWidth = 492;
const int kBoardHeight = 412;

Cell key(const V2i& v)
{
    return Cell(v.x, v.y);
}

std::string text(const V2i& v)
{
    return std::to_string(v.x) + "," + std::to_string(v.y);
}

class ShippedLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        ASSERT_NO_THROW(m_base->load("res/Themes/baseTheme.xml")) << m_engine.errors();
        // A monster type the manifest lacks drops its spawner with an error.
        ASSERT_TRUE(m_monsters->load(kMonsterManifest)) << m_engine.errors();
        m_mgr->setMonsterManifest(m_monsters.get());
    }

    std::string bytes(const std::string& path)
    {
        RefPtr<engine::RandomAccessInputStream> stream = m_engine.openStream(path.c_str());
        std::string out;
        if (!stream)
            return out;
        char buffer[65536];
        for (int n; (n = stream->read(buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<size_t>(n));
        return out;
    }

    // A chapter's theme as the game loads it: the base theme behind it.
    RefPtr<GameTheme> loadTheme(const std::string& path)
    {
        RefPtr<GameTheme> theme = new GameTheme;
        m_engine.clearOutput();
        EXPECT_NO_THROW(theme->load(path)) << path;
        EXPECT_EQ(m_engine.errors(), "") << path;
        return theme;
    }

    // A bonus level plays against the clock and may hide bombs and extra
    // lives among its cages.
    void checkLevel(const std::string& path, GameTheme* theme, bool bonus = false);
    void checkManifest(const char* path, LevelManifest& manifest);

    tooltest::DecodingEngine m_engine;
    testsupport::TestGameApp m_app;
    RefPtr<GameTheme> m_base = new GameTheme;
    RefPtr<MonsterManifest> m_monsters = new MonsterManifest;
    RefPtr<Level> m_mgr = new testsupport::TestGameMgr;
    std::set<std::string> m_checkedLevels;
};

// Where a step of the hero from a cell to its neighbour ends: the neighbour,
// or the cell in front of the partner when the neighbour is a warp hole.
// None (false) when the edge stops the hero.
bool heroStep(GameGrid* grid, const std::map<Cell, V2i>& warps, const V2i& from, const V2i& to, V2i& end)
{
    const int edge = grid->getEdgeType(from, to);
    if (edge != EDGE_OPEN && edge != EDGE_ONE_WAY && edge != EDGE_SECRET_HIDDEN
        && edge != EDGE_SECRET_REVEALED)
        return false;
    auto warp = warps.find(key(to));
    end = warp == warps.end() ? to : warp->second;
    return true;
}

void ShippedLevels::checkLevel(const std::string& path, GameTheme* theme, bool bonus)
{
    SCOPED_TRACE(path);
    m_checkedLevels.insert(path);
    m_mgr->setTheme(theme);
    m_engine.clearOutput();
    ASSERT_TRUE(LevelLoader::load(m_mgr, path)) << m_engine.errors();
    EXPECT_EQ(m_engine.errors(), "");
    EXPECT_EQ(m_mgr->getType(), bonus ? "bonus" : "normal");
    EXPECT_GT(m_mgr->getTime(), 0) << "a level needs its time limit";

    GameGrid* grid = m_mgr->getGrid();
    const int cols = grid->getNumCols();
    const int rows = grid->getNumRows();
    const V2i offset = grid->getGridOffset();
    EXPECT_EQ(grid->getCellSize(), 40);
    EXPECT_LE(cols * grid->getCellSize() + 2 * offset.x, kBoardWidth);
    EXPECT_LE(rows * grid->getCellSize() + 2 * offset.y, kBoardHeight);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            EXPECT_LT(grid->getFloorTile(V2i(c, r)), theme->getFloorTileCount())
                << "floor at " << c << "," << r;
    for (const RefPtr<Deco>& deco : m_mgr->getDecos())
        EXPECT_TRUE(deco->hasImage()) << deco->getName();

    // Every object by kind; warp holes by id.
    std::vector<V2i> spawners;
    std::vector<V2i> mustReach;
    std::set<MimbleColor> cageColours;
    std::set<MimbleColor> homeColours;
    std::map<int, std::vector<WarpHole*>> holes;
    bool boss = false;
    for (const RefPtr<GameObj>& obj : m_mgr->getObjects()) {
        const int category = obj->getClassInfo().category;
        if (category == CAT_PLAYER_SPAWNER)
            spawners.push_back(obj->getCellLoc());
        if (auto* cage = dynamic_cast<CageSpawner*>(obj.get())) {
            EXPECT_EQ(cage->getStoredType(), bonus ? cage->getType() : 0)
                << "a normal level frees only followers; a bonus level knows its cages";
            if (cage->getType() == CageSpawner::TYPE_BOMB)
                continue; // never to be touched, so it need not be reached
            if (!cage->isBonusOnly())
                cageColours.insert(cage->getColor());
        }
        if (auto* home = dynamic_cast<MimbleHome*>(obj.get()))
            homeColours.insert(home->getColor());
        if (auto* hole = dynamic_cast<WarpHole*>(obj.get()))
            holes[hole->getId()].push_back(hole);
        // Board set-up makes each zoog by its type's class, and must.
        if (auto* spawner = dynamic_cast<MonsterSpawner*>(obj.get())) {
            const std::string& aiClass = spawner->getManifestEntry()->getAIClass();
            RefPtr<GameObj> zoog;
            EXPECT_NO_THROW(zoog = GameObjRegistry::create(aiClass, m_mgr.get())) << "no class " << aiClass;
            EXPECT_NE(zoog, nullptr) << aiClass;
            auto* monster = dynamic_cast<GenericZoog*>(zoog.get());
            boss = boss || (monster && monster->isBoss());
        }
        if (category == CAT_CAGE_SPAWNER || category == CAT_HOME || category == CAT_PICKUP
            || category == CAT_COLOR_CHANGER)
            mustReach.push_back(obj->getCellLoc());
    }
    ASSERT_EQ(spawners.size(), 1u) << "one player spawner";
    // The boss's level is won by his end alone.
    EXPECT_TRUE(boss || !cageColours.empty()) << "nothing to rescue";
    for (MimbleColor colour : cageColours) {
        EXPECT_NE(colour, MC_NONE);
        EXPECT_EQ(homeColours.count(colour), 1u) << "no home for the " << mimbleColorName(colour) << " cages";
    }

    // A warp hole sends the hero one step out of its partner.
    std::map<Cell, V2i> warps;
    for (const auto& id : holes) {
        ASSERT_EQ(id.second.size(), 2u) << "warp hole id " << id.first << " is not a pair";
        for (int i = 0; i < 2; ++i) {
            const WarpHole* exit = id.second[1 - i];
            const V2i out = exit->getCellLoc() + directionVector(exit->getEmergeDir());
            EXPECT_TRUE(grid->canMove(exit->getCellLoc(), out))
                << "warp hole " << id.first << " leads into a wall";
            EXPECT_FALSE(grid->hasCellFlag(out, CELL_FLAG_WARP_HOLE)) << "warp hole " << id.first;
            warps.emplace(key(id.second[i]->getCellLoc()), out);
        }
    }

    // Everything the hero can reach from its spawner.
    auto steps = [&](const V2i& cell) {
        std::vector<V2i> ends;
        for (Direction d = DIR_NORTH; d <= DIR_WEST; ++d) {
            V2i end(0, 0);
            if (heroStep(grid, warps, cell, cell + directionVector(d), end))
                ends.push_back(end);
        }
        return ends;
    };
    std::set<Cell> reached { key(spawners[0]) };
    std::vector<V2i> todo { spawners[0] };
    while (!todo.empty()) {
        const V2i cell = todo.back();
        todo.pop_back();
        for (const V2i& next : steps(cell))
            if (reached.insert(key(next)).second)
                todo.push_back(next);
    }
    for (const V2i& cell : mustReach)
        EXPECT_EQ(reached.count(key(cell)), 1u) << "out of reach: " << text(cell);

    // And from all of it the way back: one-way edges trap no one.
    std::set<Cell> back { key(spawners[0]) };
    for (bool grew = true; grew;) {
        grew = false;
        for (const Cell& c : reached) {
            if (back.count(c))
                continue;
            for (const V2i& next : steps(V2i(c.first, c.second))) {
                if (back.count(key(next))) {
                    back.insert(c);
                    grew = true;
                    break;
                }
            }
        }
    }
    for (const Cell& c : reached)
        EXPECT_EQ(back.count(c), 1u) << "the hero can get stuck at " << c.first << "," << c.second;
}

void ShippedLevels::checkManifest(const char* path, LevelManifest& manifest)
{
    SCOPED_TRACE(path);
    ASSERT_TRUE(manifest.load(path));
    ASSERT_GT(manifest.getEntryCount(), 0);
    ASSERT_EQ(manifest.getEntryKind(0), LevelManifestEntry::THEME) << "levels before the first chapter";
    RefPtr<GameTheme> theme;
    std::vector<engine::Vector2<float>> pins;
    for (int i = 0; i < manifest.getEntryCount(); ++i) {
        const std::string entry = manifest.getEntryPath(i);
        SCOPED_TRACE(entry);
        switch (manifest.getEntryKind(i)) {
        case LevelManifestEntry::THEME: {
            // The map finds the chapter's picture by the theme's name.
            const size_t end = entry.find("Theme.xml");
            ASSERT_NE(end, std::string::npos);
            EXPECT_TRUE(m_engine.exists((entry.substr(0, end) + "/themeMap.jpg").c_str()));
            EXPECT_FALSE(manifest.getEntryStrParam(i).empty()) << "a chapter without a title";
            theme = loadTheme(entry);
            EXPECT_GE(theme->getFloorTileCount(), 1);
            EXPECT_GE(theme->getDecoCount(), 1);
            for (int d = 0; d < theme->getDecoCount(); ++d)
                EXPECT_NE(theme->getImage(theme->getDecoName(d)), nullptr) << theme->getDecoName(d);
            // Its own music, before the base theme's.
            GameMusicClip* music = theme->pickRandomMusicClip();
            ASSERT_NE(music, nullptr);
            EXPECT_TRUE(m_engine.exists(music->getPath().c_str())) << music->getPath();
            theme->setParent(m_base.get());
            pins.clear();
            break;
        }
        case LevelManifestEntry::LEVEL: {
            const engine::Vector2<float> pin = manifest.getEntryMapPos(i);
            EXPECT_TRUE(pin.x >= 14 && pin.x <= 626 && pin.y >= 14 && pin.y <= 466) << pin.x << "," << pin.y;
            for (const auto& other : pins)
                EXPECT_GE(std::hypot(pin.x - other.x, pin.y - other.y), 28.0f) << "pins on top of each other";
            pins.push_back(pin);
            checkLevel(entry, theme.get());
            break;
        }
        case LevelManifestEntry::BONUS:
            ASSERT_NE(theme, nullptr) << "a bonus level plays under the chapter before it";
            checkLevel(entry, theme.get(), true);
            break;
        case LevelManifestEntry::STORY:
            // Kept per hero; the stories' own test reads them.
            EXPECT_TRUE(m_engine.exists(("res/story/Dorid/" + entry).c_str()));
            break;
        case LevelManifestEntry::HELP_SCREEN:
            EXPECT_TRUE(m_engine.exists(entry.c_str()));
            break;
        }
    }
}

TEST_F(ShippedLevels, TheAdventureIsChaptersOfWinnableLevels)
{
    LevelManifest manifest;
    checkManifest(kNormalManifest, manifest);
    // At least three chapters of at least five levels, each with its own
    // theme.
    std::set<std::string> themes;
    std::vector<int> chapterSizes;
    for (int level = 1; manifest.findLevelEntry(level) >= 0;) {
        const engine::Vector2<int> range = manifest.getThemeLevelRange(level);
        chapterSizes.push_back(range.y - range.x + 1);
        themes.insert(manifest.getEntryPath(manifest.getThemeIndexForLevel(level)));
        level = range.y + 1;
    }
    EXPECT_GE(chapterSizes.size(), 3u);
    for (int size : chapterSizes)
        EXPECT_GE(size, 5);
    EXPECT_EQ(themes.size(), chapterSizes.size());
}

TEST_F(ShippedLevels, TheRetroRunLoadsAndIsWinnable)
{
    LevelManifest manifest;
    checkManifest(kRetroManifest, manifest);
    EXPECT_GE(manifest.findLevelEntry(5), 1) << "the run speeds up every five levels";
}

// The level-set chooser has one button per chapter, each starting at the
// chapter's first level.
TEST_F(ShippedLevels, TheLevelSetChooserOffersEachChapter)
{
    LevelManifest manifest;
    ASSERT_TRUE(manifest.load(kNormalManifest));
    const std::string layout = bytes("res/screenLayouts/levelChooser.xml");
    ASSERT_FALSE(layout.empty());
    std::set<int> buttons;
    const std::regex button("<imageButton name=\"levelSet(\\d+)\"[^>]*action=\"chooseLevelSet(\\d+)\"");
    for (std::sregex_iterator it(layout.begin(), layout.end(), button), end; it != end; ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]) << "a button named for one level starts another";
        buttons.insert(std::stoi((*it)[1]));
    }
    std::set<int> chapterStarts;
    for (int level = 1; manifest.findLevelEntry(level) >= 0; level = manifest.getThemeLevelRange(level).y + 1)
        chapterStarts.insert(level);
    EXPECT_EQ(buttons, chapterStarts);
    // An open button shows the menu theme's pictures of its number.
    RefPtr<Theme> menu = new Theme;
    ASSERT_NO_THROW(menu->load("res/Themes/menuTheme.xml"));
    for (int level : buttons) {
        EXPECT_NE(menu->getImage("levelSet" + std::to_string(level)), nullptr) << level;
        EXPECT_NE(menu->getImage("levelSet" + std::to_string(level) + "Hi"), nullptr) << level;
    }
}

// What a level may bring for the player to learn: each zoog kind of the
// monster manifest (its class: a tuned variant of a kind teaches nothing new), each pickup a level can name
// and the warp holes (the kinds' registry), one-way edges and secret walls, and a bonus level's bombs and
// extra lives. A colour changer is left out: only the colour-match game acts on it, never the adventure's
// rules.
std::set<std::string> everyIdea(const MonsterManifest& monsters)
{
    std::set<std::string> ideas { "one-way edges", "secret walls", "bonus bombs", "bonus extra lives" };
    for (int i = 0; i < monsters.getEntryCount(); ++i)
        ideas.insert("zoog " + monsters.getEntry(i)->getAIClass());
    for (const GameObjKind* kind : gameObjKinds()) {
        if (kind->element && kind->category == CAT_PICKUP)
            ideas.insert(std::string("pickup ") + kind->element);
        if (kind->element && kind->category == CAT_WARP_HOLE)
            ideas.insert("warp holes");
    }
    return ideas;
}

// The ideas of the level the manager holds.
std::set<std::string> ideasOf(Level* mgr)
{
    std::set<std::string> ideas;
    for (const RefPtr<GameObj>& obj : mgr->getObjects()) {
        const GameObjClassInfo& info = obj->getClassInfo();
        const GameObjKind* kind = nullptr;
        for (const GameObjKind* row : gameObjKinds())
            kind = row->name == info.name ? row : kind;
        if (auto* spawner = dynamic_cast<MonsterSpawner*>(obj.get()))
            ideas.insert("zoog " + spawner->getManifestEntry()->getAIClass());
        else if (info.category == CAT_PICKUP && kind && kind->element)
            ideas.insert(std::string("pickup ") + kind->element);
        else if (info.category == CAT_WARP_HOLE)
            ideas.insert("warp holes");
        else if (auto* cage = dynamic_cast<CageSpawner*>(obj.get())) {
            if (cage->getType() == CageSpawner::TYPE_BOMB)
                ideas.insert("bonus bombs");
            if (cage->getType() == CageSpawner::TYPE_ONE_UP)
                ideas.insert("bonus extra lives");
        }
    }
    GameGrid* grid = mgr->getGrid();
    for (int c = 0; c < grid->getNumCols(); ++c) {
        for (int r = 0; r < grid->getNumRows(); ++r) {
            for (const V2i& next : { V2i(c + 1, r), V2i(c, r + 1) }) {
                if (!grid->isInside(next))
                    continue;
                const int edge = grid->getEdgeType(V2i(c, r), next);
                if (edge == EDGE_ONE_WAY || edge == EDGE_ONE_WAY_BACK)
                    ideas.insert("one-way edges");
                if (edge == EDGE_SECRET_HIDDEN)
                    ideas.insert("secret walls");
            }
        }
    }
    return ideas;
}

// Each idea is taught by one level and combined later: its first level in
// the order of play brings no other new zoog and at most one other new idea,
// and a later level has it together with an idea taught elsewhere. What the
// adventure's last level brings (a finale) needs no later level.
TEST_F(ShippedLevels, EveryIdeaIsTaughtByALevelAndCombinedLater)
{
    LevelManifest manifest;
    ASSERT_TRUE(manifest.load(kNormalManifest));
    std::vector<std::string> levels;
    std::vector<std::set<std::string>> levelIdeas;
    for (int i = 0; i < manifest.getEntryCount(); ++i) {
        const int kind = manifest.getEntryKind(i);
        if (kind == LevelManifestEntry::THEME) {
            m_mgr->setTheme(loadTheme(manifest.getEntryPath(i)).get());
        } else if (kind == LevelManifestEntry::LEVEL || kind == LevelManifestEntry::BONUS) {
            levels.push_back(manifest.getEntryPath(i));
            ASSERT_TRUE(LevelLoader::load(m_mgr, levels.back()))
                << levels.back() << ": " << m_engine.errors();
            levelIdeas.push_back(ideasOf(m_mgr.get()));
        }
    }
    ASSERT_FALSE(levels.empty());
    const size_t last = levels.size() - 1;

    // Where each idea is taught.
    std::map<std::string, size_t> taught;
    for (size_t i = 0; i < levels.size(); ++i)
        for (const std::string& idea : levelIdeas[i])
            taught.emplace(idea, i);

    std::ostringstream table;
    table << std::left << std::setw(30) << "idea" << std::setw(26) << "taught by"
          << "combined in\n";
    for (const std::string& idea : everyIdea(*m_monsters)) {
        SCOPED_TRACE(idea);
        auto first = taught.find(idea);
        if (first == taught.end()) {
            ADD_FAILURE() << "no shipped level has it";
            table << std::setw(30) << idea << "-\n";
            continue;
        }
        const size_t teacher = first->second;
        int newZoogs = 0;
        std::vector<std::string> news;
        for (const std::string& other : levelIdeas[teacher]) {
            if (taught[other] != teacher)
                continue;
            news.push_back(other);
            newZoogs += other.compare(0, 5, "zoog ") == 0 ? 1 : 0;
        }
        EXPECT_LE(newZoogs, 1) << levels[teacher] << " brings more than one new zoog";
        EXPECT_LE(news.size(), 2u) << levels[teacher] << " brings too much at once";
        std::string combined;
        for (size_t i = teacher + 1; i < levels.size() && combined.empty(); ++i) {
            if (!levelIdeas[i].count(idea))
                continue;
            for (const std::string& other : levelIdeas[i])
                if (taught[other] != teacher)
                    combined = levels[i];
        }
        if (teacher != last) {
            EXPECT_FALSE(combined.empty()) << "taught by " << levels[teacher] << ", never combined later";
        }
        table << std::setw(30) << idea << std::setw(26) << levels[teacher].substr(11)
              << (combined.empty() ? "-" : combined.substr(11)) << "\n";
    }
    std::cout << table.str();
}

} // namespace
