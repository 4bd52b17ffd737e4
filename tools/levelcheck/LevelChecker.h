#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class GameGrid;
class GameTheme;
class MonsterManifest;
class MonsterManifestEntry;
class Theme;

namespace levelcheck {

class CheckEngine;

// One fault: the data file, where in it (a cell, an entry; may be empty) and
// what is wrong.
struct Fault {
    std::string file;
    std::string where;
    std::string message;
};

// Loads the game's data the way the game does, through its own readers, and
// collects what would break or spoil a game: files that do not load, levels
// that cannot be won as laid out (a cage or a home out of the hero's reach),
// and names that nothing provides, whether data or the game's code asks for
// them.
//
// The data is found by the game's own conventions: the base, creature and
// other themes in res/Themes/, the monster manifest, every level manifest
// res/levels/levelManifest*.xml with the themes, levels and help screens it
// names, and every screen layout in res/screenLayouts/.
class LevelChecker {
public:
    static const char* const kBaseTheme;
    static const char* const kMimbleTheme;
    static const char* const kMonsterManifest;
    // In the retro mode the hero collects the caged mimbles by touch and the
    // homes do nothing: its levels need no home of a cage's colour.
    static const char* const kRetroManifest;
    // The level editor draws with it every level that names no theme of its
    // own: it needs every decoration such a level places.
    static const char* const kEditorTheme;

    // The engine holds the data (an archive added) and stays the engine
    // instance while the checker lives.
    explicit LevelChecker(CheckEngine& engine);
    ~LevelChecker();

    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    // Checks everything among the entry names (the archive's table).
    void checkAll(const std::vector<std::string>& entries);

    // The names of an archive's entries; empty, with a fault, when it cannot
    // be opened.
    std::vector<std::string> archiveEntries(const std::string& path);

    const std::vector<Fault>& getFaults() const { return m_faults; }
    // Remarks that are no fault (what could not be checked and why).
    const std::vector<std::string>& getNotes() const { return m_notes; }
    int getLevelCount() const { return static_cast<int>(m_levelsChecked.size()); }

private:
    void fault(const std::string& file, const std::string& where, const std::string& message);
    // Files what the readers wrote on the error output under the file.
    void collectReaderErrors(const std::string& file);

    // Loads a theme file into the theme and checks each of its entries
    // against the archive. False when it does not load.
    bool checkTheme(Theme& theme, const std::string& path);
    void checkMonsterManifest(const std::vector<std::string>& entries);
    // The pictures and effects the game asks of every level theme by names
    // of its own.
    void checkAskedEntries();
    void checkLevelManifest(const std::string& path);
    GameTheme* levelTheme(const std::string& path);
    // The theme a level names for the editor, over the base theme; null when
    // it does not load.
    GameTheme* namedEditorTheme(const std::string& path);
    void checkMapPicture(const std::string& manifest, const std::string& where, const std::string& theme);
    void checkLevel(const std::string& path, GameTheme* theme, bool homesMatter);
    // What the monster's class takes from the level's theme and the archive.
    void checkMonsterNeeds(const std::string& path, const std::string& where,
        const MonsterManifestEntry& entry, GameTheme* theme);
    void checkLayout(const std::string& path, const char* what);
    // A guard's route from its spawner: every token means a step, and every
    // step stays on the board and crosses open edges, both ways for a route
    // that is walked back.
    void checkGuardRoute(const std::string& path, const GameGrid& grid, const engine::Vector2<int>& spawn,
        const std::string& route);

    CheckEngine& m_engine;
    RefPtr<GameTheme> m_baseTheme;
    RefPtr<Theme> m_mimbleTheme;
    // Null when the data has no editor theme.
    RefPtr<GameTheme> m_editorTheme;
    RefPtr<MonsterManifest> m_monsterManifest;
    bool m_hasMonsterManifest = false;
    std::map<std::string, RefPtr<GameTheme>> m_levelThemes;
    // Themes levels name for the editor, by path; null for one that does
    // not load.
    std::map<std::string, RefPtr<GameTheme>> m_namedEditorThemes;
    std::set<std::string> m_levelsChecked;
    std::set<std::string> m_notedMapless;
    std::vector<Fault> m_faults;
    std::vector<std::string> m_notes;
};

} // namespace levelcheck
