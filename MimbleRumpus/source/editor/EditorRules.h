#pragma once

#include "Korvo/Vector2.h"
#include "model/GameDefs.h"

#include <string>
#include <vector>

class GameGrid;
class MonsterManifest;
struct GameObjKind;

// The level editor's rules that need no screen: how its palettes step, what
// its commands mean, what a click on a wall segment writes, and where the
// board's overlays go. The editor and its screen apply them.
namespace editorrules {

// The power-up kinds in palette order: the rows with a palette place.
const std::vector<const GameObjKind*>& powerupPalette();
// The palette's kind at the index, wrapped into the palette.
const GameObjKind& powerupAt(int index);
// The palette's name for a kind: its title, or its class name without one.
std::string paletteName(const GameObjKind& kind);
// The palette's name for the monster manifest's entry at the index (wrapped
// into the manifest): the title of its AI class's kind, or the entry's own
// name where the kind has none; an entry whose name an earlier one already
// showed is told apart by its number among them ("Bomb Shooter 2"). Empty
// for an empty manifest.
std::string monsterPaletteName(const MonsterManifest& manifest, int index);
constexpr int kCageTypeCount = 3;
// The palette text of each cage type (its picture is the cage's own).
extern const char* const kCageTexts[kCageTypeCount];
// The grid of a new level: columns, rows, cell size and offset in pixels.
constexpr int kNewLevelCols = 11;
constexpr int kNewLevelRows = 10;
constexpr int kNewLevelCellSize = 40;
// The cell size the editor once gave its boards, which ran past the play
// area; its own saved level is brought to kNewLevelCellSize on load.
constexpr int kFormerCellSize = 47;
extern const engine::Vector2<int> kGridOffset;

enum class Command {
    None, // unknown, or meant for the editor state
    Save,
    SaveAs,
    New,
    Load,
    Reload,
    Clear,
    WallMode,
    EditMode,
    EditColor,
    TypePickLeft,
    TypePickRight,
    EditLevelParams,
    ChangeTheme,
};

// Exact names first; "editModeWall" only as it stands, so a longer command
// that contains it is an ordinary mode; then any command containing
// "editMode", then any containing "editColor".
Command classifyCommand(const std::string& command);
// The colour named after the command's 9-character "editColor" prefix;
// MC_NONE for anything but the four colour names, the empty text included.
MimbleColor editColorFromCommand(const std::string& command);

// What a click does in the mode, for the status line; empty for a mode the
// panel does not offer.
std::string toolHelp(const std::string& mode);
// The class whose placed objects a left click in the mode opens the settings
// of, rather than placing another: zoogs, homes, colour changers and the
// power-up shown. Empty where a click always places.
std::string settingsClassForMode(const std::string& mode, int powerup);

// Wall palette: right steps 0, 2, 4 and round, left 0, 4, 2; a turned one-way
// wall (3) steps like 2.
int stepWallType(int wallType, bool left);
// index - 1 or + 1 wrapped into [0, count); 0 for an empty list.
int stepIndex(int index, bool left, int count);
// index modulo count, never negative; 0 for an empty list.
int wrapIndex(int index, int count);

// The edge type a left click on a wall segment writes: with the one-way wall
// chosen, a one-way edge turns round; otherwise the chosen type.
int wallClickType(int edgeType, int wallType);

// A hidden secret wall between two cells of the grid, as its marker is drawn:
// the picture's centre in pixels and whether the edge runs vertically.
struct SecretWallMarker {
    engine::Vector2<int> position;
    bool vertical;
};
// Inner edges only: the border is never a secret wall.
std::vector<SecretWallMarker> secretWallMarkers(const GameGrid& grid);
// The centre of every cell the hero cannot walk, row by row.
std::vector<engine::Vector2<int>> voidCellCenters(const GameGrid& grid);

} // namespace editorrules
