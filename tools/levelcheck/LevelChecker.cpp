#include "LevelChecker.h"

#include "CheckEngine.h"

#include "Korvo/ArchiveLoader.h"
#include "Korvo/ArchiveToc.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "KorvoShared/BaseDocHandler.h"
#include "KorvoShared/ScreenLayout.h"
#include "io/LevelManifest.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "level/LevelBanners.h"
#include "level/LevelSteering.h"
#include "load/DecoListDocHandler.h"
#include "load/LevelLoader.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "objects/GameObjKind.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/WarpHole.h"
#include "objects/monsters/GuardZoog.h"
#include "view/Deco.h"
#include "view/GameTheme.h"
#include "view/Theme.h"
#include "world/Level.h"

#include <algorithm>
#include <deque>
#include <set>
#include <sstream>
#include <string>

namespace levelcheck {

const char* const LevelChecker::kBaseTheme = "res/Themes/baseTheme.xml";
const char* const LevelChecker::kMimbleTheme = "res/Themes/mimbleTheme.xml";
const char* const LevelChecker::kMonsterManifest = "res/monsters/monsterManifest.xml";
const char* const LevelChecker::kRetroManifest = "res/levels/levelManifestRetro.xml";
const char* const LevelChecker::kEditorTheme = "res/Themes/editorTheme.xml";

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Directly in the folder, not in one below it.
bool inFolder(const std::string& name, const std::string& folder)
{
    return startsWith(name, folder) && name.find('/', folder.size()) == std::string::npos;
}

std::string coordsText(const engine::Vector2<int>& cell)
{
    std::ostringstream out;
    out << "(" << cell.x << "," << cell.y << ")";
    return out.str();
}

std::string cellText(const engine::Vector2<int>& cell)
{
    return "cell " + coordsText(cell);
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A theme that checks each entry of its file against the archive before the
// game's theme takes it: an entry whose file is missing is noted and left
// out, so that the theme's own warnings only speak of files that are there
// but do not load.
struct ThemeProblems {
    struct Problem {
        std::string where;
        std::string message;
    };
    std::vector<Problem> problems;
};

template <class Base> class CheckedTheme : public Base, public ThemeProblems {
public:
    void addImage(const std::string& name, const std::string& path, bool centered) override
    {
        if (present("picture", name, path))
            Base::addImage(name, path, centered);
    }
    void addParticleEffect(const std::string& name, const std::string& path) override
    {
        if (present("effect", name, path))
            Base::addParticleEffect(name, path);
    }
    void addSound(const std::string& name, const std::string& path, int count, float volume, float pitch,
        int category) override
    {
        if (present("sound", name, path))
            Base::addSound(name, path, count, volume, pitch, category);
    }
    bool addMusic(
        const std::string& name, const std::string& path, float fadeIn, float fadeOut, float volume) override
    {
        if (!present("music", name, path))
            return false;
        return Base::addMusic(name, path, fadeIn, fadeOut, volume);
    }
    bool addFont(const std::string& name, const std::string& path) override
    {
        if (!present("font", name, path))
            return false;
        if (Base::addFont(name, path))
            return true;
        problems.push_back({ "font " + quoted(name), path + " does not load as a font" });
        return false;
    }

private:
    bool present(const char* kind, const std::string& name, const std::string& path)
    {
        if (name.empty())
            problems.push_back({ kind, "an entry without a name (" + path + ")" });
        if (!path.empty() && engine::Engine::getInstance()->exists(path.c_str()))
            return true;
        problems.push_back({ std::string(kind) + " " + quoted(name),
            path.empty() ? "names no file" : "no archive entry " + path });
        return false;
    }
};

// The smallest owner of a level: the game's level holder with its own grid
// and a plain decoration list.
class CheckGameMgr : public Level {
public:
    CheckGameMgr() { m_grid = new GameGrid(); }

    // The player spawner is filed as the game's manager files it.
    void addObject(GameObj* obj) override
    {
        Level::addObject(obj);
        if (obj && obj->getClassInfo().category == CAT_PLAYER_SPAWNER)
            setPlayerSpawner(obj);
    }

    void addDeco(Deco* deco) override { m_decos.emplace_back(deco); }
    void removeDeco(Deco* deco) override
    {
        m_decos.erase(std::remove_if(m_decos.begin(), m_decos.end(),
                          [deco](const RefPtr<Deco>& entry) { return entry.get() == deco; }),
            m_decos.end());
    }
};

// Every element of a document with its attributes, in reading order: what a
// level names even where the game's readers drop it (a monster type the
// manifest lacks creates no spawner).
class ElementRecorder : public BaseDocHandler {
public:
    struct Element {
        std::string tag;
        engine::Params attributes;
    };
    std::vector<Element> elements;

    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        Element element;
        element.tag = tag;
        for (const auto& value : attributes)
            element.attributes.set(value.first, value.second);
        elements.push_back(element);
    }
};

// How the hero crosses an edge, read in the direction of travel: open
// edges, one-way edges their own way, and secret walls, which open as the
// hero walks into them.
bool heroCrosses(int edgeType)
{
    return edgeType == EDGE_OPEN || edgeType == EDGE_ONE_WAY || edgeType == EDGE_SECRET_HIDDEN
        || edgeType == EDGE_SECRET_REVEALED;
}

// The cells the hero can get to from the start cell: over the edges, and
// through each warp hole with a partner to the cell beside the partner that
// the partner's exit direction names.
std::vector<bool> reachableCells(
    GameGrid& grid, const std::vector<RefPtr<GameObj>>& objects, const engine::Vector2<int>& start)
{
    const int cols = grid.getNumCols();
    const int rows = grid.getNumRows();
    std::vector<bool> seen(static_cast<size_t>(cols) * static_cast<size_t>(rows), false);
    auto index = [cols](const engine::Vector2<int>& cell) {
        return static_cast<size_t>(cell.y) * static_cast<size_t>(cols) + static_cast<size_t>(cell.x);
    };
    std::deque<engine::Vector2<int>> queue;
    auto visit = [&](const engine::Vector2<int>& cell) {
        if (grid.isInside(cell) && !seen[index(cell)]) {
            seen[index(cell)] = true;
            queue.push_back(cell);
        }
    };
    visit(start);
    while (!queue.empty()) {
        const engine::Vector2<int> cell = queue.front();
        queue.pop_front();
        for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
            const engine::Vector2<int> next = cell + directionVector(dir);
            if (heroCrosses(grid.getEdgeType(cell, next)))
                visit(next);
        }
        for (const RefPtr<GameObj>& obj : objects) {
            auto* hole = dynamic_cast<WarpHole*>(obj.get());
            if (!hole || hole->getCellLoc() != cell)
                continue;
            if (WarpHole* partner = WarpHole::findPartner(hole, objects))
                visit(partner->getCellLoc() + directionVector(partner->getEmergeDir()));
        }
    }
    return seen;
}

// A picture or an effect the game asks of the level theme by a name that no
// level names, and what asks for it.
struct AskedEntry {
    enum Kind { PICTURE, EFFECT } kind;
    const char* name;
    const char* askedBy;
};

std::vector<AskedEntry> askedEntries()
{
    std::vector<AskedEntry> entries;
    for (const char* arrow : LevelSteering::kArrowPictures)
        entries.push_back({ AskedEntry::PICTURE, arrow, "the mouse steering's helper arrows" });
    entries.push_back(
        { AskedEntry::PICTURE, DecoListDocHandler::kMissingPicture, "decorations whose picture is missing" });
    entries.push_back({ AskedEntry::EFFECT, LevelBanners::kSecretRevealEffect, "a secret wall as it opens" });
    return entries;
}

// What a monster class takes by name from its level's theme (or the base
// theme above it) and from the archive, as its kind's row and the rows of
// the kinds it makes name it: pictures first, then effects, animation frames
// and files. A class without such a row needs only what every level gets
// from the base theme.
std::vector<KindAsset> monsterNeeds(const std::string& aiClass)
{
    auto row = [](const std::string& name) -> const GameObjKind* {
        for (const GameObjKind* kind : gameObjKinds())
            if (kind->name == name)
                return kind;
        return nullptr;
    };
    std::vector<KindAsset> needs;
    const GameObjKind* kind = row(aiClass);
    if (!kind)
        return needs;
    needs.assign(kind->assets.begin(), kind->assets.end());
    for (const char* made : kind->makes)
        if (const GameObjKind* madeKind = row(made))
            needs.insert(needs.end(), madeKind->assets.begin(), madeKind->assets.end());
    std::stable_sort(
        needs.begin(), needs.end(), [](const KindAsset& a, const KindAsset& b) { return a.type < b.type; });
    return needs;
}

// Reader messages the checker reports itself, with the cell.
bool reportedByChecker(const std::string& line)
{
    for (const char* text : { "has no partner", "UNKNOWN MONSTER TYPE", "no player spawner" })
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

LevelChecker::LevelChecker(CheckEngine& engine)
    : m_engine(engine)
{
}

LevelChecker::~LevelChecker() = default;

std::vector<std::string> LevelChecker::archiveEntries(const std::string& path)
{
    std::vector<std::string> names;
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    try {
        loader->openArchive(path);
    } catch (const engine::Exception& e) {
        fault(path, "", std::string("the archive does not open: ") + e.what());
        return names;
    }
    for (const auto& item : loader->getToc()->getEntries())
        names.push_back(item.second->name);
    std::sort(names.begin(), names.end());
    return names;
}

void LevelChecker::fault(const std::string& file, const std::string& where, const std::string& message)
{
    m_faults.push_back(Fault { file, where, message });
}

void LevelChecker::collectReaderErrors(const std::string& file)
{
    std::istringstream lines(m_engine.takeErrors());
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || reportedByChecker(line))
            continue;
        // The report says "error" itself.
        for (const char* prefix : { "ERROR: ", "WARNING: ", "Warning: " })
            if (startsWith(line, prefix))
                line.erase(0, std::char_traits<char>::length(prefix));
        fault(file, "", line);
    }
}

void LevelChecker::checkAll(const std::vector<std::string>& entries)
{
    GameObjRegistry::registerClasses();
    m_engine.takeErrors();
    auto has = [&entries](const std::string& name) {
        return std::find(entries.begin(), entries.end(), name) != entries.end();
    };

    auto base = RefPtr<CheckedTheme<GameTheme>>(new CheckedTheme<GameTheme>);
    if (!has(kBaseTheme))
        fault(kBaseTheme, "", "missing: every level theme inherits from the base theme");
    else
        checkTheme(*base, kBaseTheme);
    m_baseTheme = base.get();

    m_mimbleTheme = new CheckedTheme<Theme>;
    if (!has(kMimbleTheme))
        fault(kMimbleTheme, "", "missing: the mimbles' pictures and sounds come from it");
    else
        checkTheme(*m_mimbleTheme, kMimbleTheme);

    for (const std::string& name : entries) {
        if (inFolder(name, "res/Themes/") && endsWith(name, ".xml") && name != kBaseTheme
            && name != kMimbleTheme) {
            RefPtr<CheckedTheme<Theme>> theme = new CheckedTheme<Theme>;
            checkTheme(*theme, name);
        }
    }

    checkMonsterManifest(entries);

    // Loaded the way the editor loads it, over the base theme; its own
    // entries were checked with the other themes above.
    if (has(kEditorTheme)) {
        RefPtr<GameTheme> editorTheme = new GameTheme;
        try {
            editorTheme->load(kEditorTheme);
            editorTheme->setParent(m_baseTheme.get());
            m_editorTheme = editorTheme;
        } catch (const engine::Exception&) {
            // Reported as a theme that does not load.
        }
        m_engine.takeErrors();
    }

    // The retro manifest last: a level it shares with the adventure is
    // checked by the adventure's rules, which ask more.
    for (int retro = 0; retro < 2; ++retro) {
        for (const std::string& name : entries) {
            if (inFolder(name, "res/levels/") && startsWith(name, "res/levels/levelManifest")
                && endsWith(name, ".xml") && (name == kRetroManifest) == (retro == 1))
                checkLevelManifest(name);
        }
    }
    if (m_levelsChecked.empty())
        fault("res/levels/", "", "no level manifest names a level");
    checkAskedEntries();

    for (const std::string& name : entries) {
        if (inFolder(name, "res/screenLayouts/") && endsWith(name, ".xml"))
            checkLayout(name, "screen layout");
    }
}

bool LevelChecker::checkTheme(Theme& theme, const std::string& path)
{
    bool loaded = true;
    try {
        theme.load(path);
    } catch (const engine::Exception&) {
        loaded = false;
    }
    if (auto* checked = dynamic_cast<ThemeProblems*>(&theme))
        for (const ThemeProblems::Problem& p : checked->problems)
            fault(path, p.where, p.message);
    collectReaderErrors(path);
    if (!loaded)
        fault(path, "", "the theme does not load");
    return loaded;
}

void LevelChecker::checkMonsterManifest(const std::vector<std::string>& entries)
{
    m_monsterManifest = new MonsterManifest;
    if (std::find(entries.begin(), entries.end(), kMonsterManifest) == entries.end()) {
        m_notes.push_back(std::string("no monster manifest (") + kMonsterManifest
            + "): a level that names a monster type fails");
        return;
    }
    m_hasMonsterManifest = true;
    if (!m_monsterManifest->load(kMonsterManifest))
        fault(kMonsterManifest, "", "the monster manifest does not load");
    collectReaderErrors(kMonsterManifest);
    for (int i = 0; i < m_monsterManifest->getEntryCount(); ++i) {
        const MonsterManifestEntry* entry = m_monsterManifest->getEntry(i);
        const std::string& picture = entry->getEditorImg();
        const std::string where = "monster type " + quoted(entry->getName());
        if (!picture.empty() && !m_baseTheme->getImage(picture))
            fault(kMonsterManifest, where, "the editor picture " + quoted(picture) + " is in no theme");
        // A shooter walks with its first movement and only stops to shoot
        // when that movement ends, as a slide does. (The manifest itself drops
        // a type without movements.)
        if (entry->getAIClass() == "ShooterZoog" && entry->getMoveParamsCount() > 0
            && entry->getMoveParams(0).getParams().getString("type", "") != "Slide")
            fault(kMonsterManifest, where,
                "a ShooterZoog's first movement must be a Slide, or it never shoots");
    }
}

void LevelChecker::checkAskedEntries()
{
    // Every level theme must answer them, itself or through the base theme;
    // without level themes the base theme alone.
    std::map<std::string, Theme*> themes;
    for (const auto& entry : m_levelThemes)
        themes[entry.first] = entry.second.get();
    if (themes.empty())
        themes[kBaseTheme] = m_baseTheme.get();
    for (const AskedEntry& asked : askedEntries()) {
        const bool picture = asked.kind == AskedEntry::PICTURE;
        for (const auto& theme : themes) {
            if (picture ? theme.second->getImage(asked.name) != nullptr
                        : theme.second->getParticleEffect(asked.name) != nullptr)
                continue;
            fault(theme.first, (picture ? "picture " : "effect ") + quoted(asked.name),
                std::string("asked for by ") + asked.askedBy + ": "
                    + (theme.first == kBaseTheme ? "the base theme lacks it"
                                                 : "neither this theme nor the base theme has it"));
        }
    }
}

void LevelChecker::checkGuardRoute(const std::string& path, const GameGrid& grid,
    const engine::Vector2<int>& spawn, const std::string& route)
{
    const std::string where = cellText(spawn);
    std::vector<std::string> skipped;
    const std::vector<GuardZoog::MoveStep> steps = GuardZoog::PlayState::parsePath(route, &skipped);
    for (const std::string& token : skipped)
        fault(
            path, where, "guard route " + quoted(route) + ": the token " + quoted(token) + " means nothing");
    // Walks the route one way; false, with a fault, at the first step off
    // the board or through a closed edge (a slide enters its first cell
    // blindly, so the game would walk through a wall there).
    auto walk = [&](bool back, engine::Vector2<int>& cell) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const GuardZoog::MoveStep& step = steps[back ? steps.size() - 1 - i : i];
            if (step.type != GuardZoog::MoveStep::MOVE)
                continue;
            const int dir = back ? (step.dir + 2) % 4 : step.dir;
            const int cells = static_cast<int>(std::max(0.0f, std::min(step.value, 1000.0f)));
            for (int n = 0; n < cells; ++n) {
                const engine::Vector2<int> next = cell + directionVector(dir);
                const int type = grid.isInside(next) ? grid.getEdgeType(cell, next) : EDGE_WALL;
                if (type != EDGE_OPEN && type != EDGE_ONE_WAY) {
                    std::ostringstream message;
                    message << "guard route " << quoted(route) << (back ? " walked back" : "")
                            << ": the step " << directionName(dir) << " from (" << cell.x << "," << cell.y
                            << ") " << (grid.isInside(next) ? "crosses a closed edge" : "leaves the board");
                    fault(path, where, message.str());
                    return false;
                }
                cell = next;
            }
        }
        return true;
    };
    engine::Vector2<int> cell = spawn;
    if (!walk(false, cell) || cell == spawn)
        return;
    // A route that does not end where it started is walked back again.
    walk(true, cell);
}

GameTheme* LevelChecker::levelTheme(const std::string& path)
{
    auto found = m_levelThemes.find(path);
    if (found != m_levelThemes.end())
        return found->second.get();
    RefPtr<CheckedTheme<GameTheme>> theme = new CheckedTheme<GameTheme>;
    checkTheme(*theme, path);
    theme->setParent(m_baseTheme.get());
    m_levelThemes[path] = theme.get();
    return theme.get();
}

GameTheme* LevelChecker::namedEditorTheme(const std::string& path)
{
    auto found = m_namedEditorThemes.find(path);
    if (found != m_namedEditorThemes.end())
        return found->second.get();
    // Loaded as the editor loads it; its own entries are checked with the
    // themes or the level themes.
    RefPtr<GameTheme> theme;
    if (m_engine.exists(path.c_str())) {
        try {
            RefPtr<GameTheme> loaded = new GameTheme;
            loaded->load(path);
            loaded->setParent(m_baseTheme.get());
            theme = loaded;
        } catch (const engine::Exception&) {
            // The editor goes back to its own theme.
        }
        m_engine.takeErrors();
    }
    m_namedEditorThemes[path] = theme;
    return theme.get();
}

void LevelChecker::checkLevelManifest(const std::string& path)
{
    LevelManifest manifest;
    if (!manifest.load(path)) {
        collectReaderErrors(path);
        fault(path, "", "the level manifest does not load");
        return;
    }
    collectReaderErrors(path);
    GameTheme* theme = nullptr;
    int level = 0;
    for (int i = 0; i < manifest.getEntryCount(); ++i) {
        const int kind = manifest.getEntryKind(i);
        const std::string entryPath = manifest.getEntryPath(i);
        if (kind == LevelManifestEntry::LEVEL)
            ++level;
        std::ostringstream where;
        where << "entry " << i + 1;
        if (kind == LevelManifestEntry::LEVEL)
            where << " (level " << level << ")";
        // Stories are optional: each hero may have its own or none.
        if (kind == LevelManifestEntry::STORY)
            continue;
        if (!m_engine.exists(entryPath.c_str())) {
            fault(path, where.str(), "names " + quoted(entryPath) + ", which is not in the archive");
            continue;
        }
        switch (kind) {
        case LevelManifestEntry::THEME:
            theme = levelTheme(entryPath);
            checkMapPicture(path, where.str(), entryPath);
            break;
        case LevelManifestEntry::LEVEL:
        case LevelManifestEntry::BONUS:
            if (!theme) {
                fault(path, where.str(), "a level before any theme");
                theme = m_baseTheme.get();
            }
            checkLevel(entryPath, theme, path != kRetroManifest);
            break;
        case LevelManifestEntry::HELP_SCREEN:
            checkLayout(entryPath, "help screen");
            break;
        default:
            break;
        }
    }
}

void LevelChecker::checkMapPicture(
    const std::string& manifest, const std::string& where, const std::string& theme)
{
    // The level map shows "<prefix>/themeMap.jpg" for a theme file
    // "<prefix>Theme.xml"; a theme named otherwise gets no picture.
    const size_t end = theme.find("Theme.xml");
    if (end == std::string::npos) {
        if (m_notedMapless.insert(theme).second)
            m_notes.push_back(manifest + ": " + where + ": the level map has no picture for " + theme
                + " (its name does not end in Theme.xml)");
        return;
    }
    const std::string picture = theme.substr(0, end) + "/themeMap.jpg";
    if (!m_engine.exists(picture.c_str()))
        fault(manifest, where,
            "the level map's picture " + picture + " for " + theme + " is not in the archive");
}

void LevelChecker::checkLevel(const std::string& path, GameTheme* theme, bool homesMatter)
{
    // A level two manifests share is checked once, with the first theme.
    if (!m_levelsChecked.insert(path).second)
        return;

    RefPtr<ElementRecorder> recorder = new ElementRecorder;
    try {
        m_engine.parseXml(path, recorder.get());
    } catch (const engine::Exception& e) {
        m_engine.takeErrors();
        fault(path, "", std::string("the level does not load: ") + e.what());
        return;
    }
    m_engine.takeErrors();
    int playerSpawners = 0;
    std::set<std::string> monsterClasses;
    std::vector<std::pair<engine::Vector2<int>, std::string>> guards;
    for (const ElementRecorder::Element& element : recorder->elements) {
        if (element.tag == "playerSpawner")
            ++playerSpawners;
        if (element.tag == "monsterSpawner") {
            const std::string type = element.attributes.getString("type", "");
            const std::string cell
                = cellText(element.attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0)));
            const MonsterManifestEntry* entry = m_monsterManifest->findEntry(type);
            if (entry && entry->getAIClass() == "GuardZoog")
                guards.emplace_back(element.attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0)),
                    element.attributes.getString("spawnParams", ""));
            if (!entry)
                fault(path, cell,
                    "monster type " + quoted(type) + " is not in the monster manifest"
                        + (m_hasMonsterManifest ? "" : " (there is none)"));
            else if (monsterClasses.insert(entry->getAIClass()).second)
                checkMonsterNeeds(path, cell, *entry, theme);
        }
    }
    if (playerSpawners == 0)
        fault(path, "", "no player spawner");

    RefPtr<CheckGameMgr> mgr = new CheckGameMgr;
    mgr->setTheme(theme);
    mgr->setMimbleTheme(m_mimbleTheme.get());
    mgr->setMonsterManifest(m_monsterManifest.get());
    const bool loaded = LevelLoader::load(mgr, path);
    collectReaderErrors(path);
    if (!loaded) {
        if (playerSpawners > 0)
            fault(path, "", "the level does not load");
        return;
    }

    GameGrid& grid = *mgr->getGrid();
    for (const auto& guard : guards)
        checkGuardRoute(path, grid, guard.first, guard.second);
    const std::vector<RefPtr<GameObj>>& objects = mgr->getObjects();
    GameObj* spawner = mgr->getPlayerSpawner();
    if (!spawner) {
        fault(path, "", "no player spawner");
        return;
    }
    const engine::Vector2<int> start = spawner->getCellLoc();
    const std::vector<bool> reached = reachableCells(grid, objects, start);

    bool homes[MC_COUNT] = {};
    for (const RefPtr<GameObj>& obj : objects)
        if (auto* home = dynamic_cast<MimbleHome*>(obj.get()))
            if (home->getColor() >= 0 && home->getColor() < MC_COUNT)
                homes[home->getColor()] = true;

    const std::string unreachable = " cannot be reached from the player spawner at " + coordsText(start);
    for (const RefPtr<GameObj>& obj : objects) {
        const engine::Vector2<int>& cell = obj->getCellLoc();
        const size_t at = static_cast<size_t>(cell.y) * static_cast<size_t>(grid.getNumCols())
            + static_cast<size_t>(cell.x);
        const bool onBoard = grid.isInside(cell);
        if (auto* cage = dynamic_cast<CageSpawner*>(obj.get())) {
            const std::string colour = mimbleColorName(cage->getColor());
            if (!onBoard || !reached[at])
                fault(path, cellText(cell), colour + " cage" + unreachable);
            if (cage->isBonusOnly()) {
                // Elsewhere the level's start leaves such a cage empty.
                if (mgr->getType() != "bonus")
                    fault(path, cellText(cell),
                        std::string(cage->getType() == CageSpawner::TYPE_BOMB ? "bomb" : "extra life")
                            + " cage outside a bonus level: it stays empty");
            } else if (homesMatter && cage->getColor() >= 0 && cage->getColor() < MC_NONE
                && !homes[cage->getColor()]) {
                fault(path, cellText(cell), colour + " cage, and no " + colour + " home");
            }
        } else if (auto* home = dynamic_cast<MimbleHome*>(obj.get())) {
            // A home no one can walk to frees nothing.
            if (homesMatter && (!onBoard || !reached[at]))
                fault(path, cellText(cell), mimbleColorName(home->getColor()) + " home" + unreachable);
        } else if (auto* hole = dynamic_cast<WarpHole*>(obj.get())) {
            if (!WarpHole::findPartner(hole, objects)) {
                std::ostringstream message;
                message << "warp hole with id " << hole->getId() << " has no partner";
                fault(path, cellText(cell), message.str());
            }
        }
    }

    for (const RefPtr<Deco>& deco : mgr->getDecos()) {
        if (deco->hasImage() && theme->getImage(deco->getName()))
            continue;
        std::ostringstream where;
        where << "decoration at (" << deco->getPosition().x << "," << deco->getPosition().y << ")";
        fault(path, where.str(), "the picture " + quoted(deco->getName()) + " is in no theme");
    }
    // The editor draws a level with the theme it names over the base theme,
    // or with its own theme when it names none or one that does not load: a
    // decoration that theme lacks shows as the missing mark.
    std::string drawnWith = mgr->getEditorTheme();
    GameTheme* editorTheme = drawnWith.empty() ? nullptr : namedEditorTheme(drawnWith);
    if (!editorTheme) {
        editorTheme = m_editorTheme.get();
        drawnWith = kEditorTheme;
    }
    if (editorTheme) {
        std::set<std::string> lacking;
        for (const RefPtr<Deco>& deco : mgr->getDecos())
            if (!editorTheme->getImage(deco->getName()) && lacking.insert(deco->getName()).second)
                fault(path, "decoration " + quoted(deco->getName()),
                    (drawnWith == kEditorTheme ? "the editor's theme " : "the level's editor theme ")
                        + drawnWith
                        + " lacks its picture: the level loaded in the editor shows it as missing");
    }

    const std::string& music = mgr->getMusicOverload();
    if (!music.empty() && !theme->getMusic(music))
        fault(path, "", "the music " + quoted(music) + " is in no theme");
    mgr->clearLevel();
    mgr->clearDecos();
}

void LevelChecker::checkMonsterNeeds(
    const std::string& path, const std::string& where, const MonsterManifestEntry& entry, GameTheme* theme)
{
    const std::string who = "monster type " + quoted(entry.getName()) + " (" + entry.getAIClass() + ")";
    for (const KindAsset& need : monsterNeeds(entry.getAIClass())) {
        switch (need.type) {
        case KindAsset::PICTURE:
            if (!theme->getImage(need.name))
                fault(
                    path, where, who + " needs the picture " + quoted(need.name) + ", which is in no theme");
            break;
        case KindAsset::EFFECT:
            if (!theme->getParticleEffect(need.name))
                fault(path, where, who + " needs the effect " + quoted(need.name) + ", which is in no theme");
            break;
        case KindAsset::FRAMES: {
            const std::string first = std::string(need.name) + "0.jpg";
            if (!m_engine.exists(first.c_str()))
                fault(path, where, who + " needs the animation frames " + need.name + "N.jpg, from " + first);
            break;
        }
        case KindAsset::FILE:
            if (!m_engine.exists(need.name))
                fault(path, where, who + " needs the picture " + need.name + ", which is not in the archive");
            break;
        }
    }
}

void LevelChecker::checkLayout(const std::string& path, const char* what)
{
    RefPtr<ScreenLayout> layout = new ScreenLayout;
    const bool loaded = layout->load(path);
    collectReaderErrors(path);
    if (!loaded)
        fault(path, "", std::string("the ") + what + " does not load");
}

} // namespace levelcheck
