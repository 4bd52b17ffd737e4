#pragma once

#include "Korvo/Vector2.h"
#include "model/GameDefs.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class GameGrid;
class MonsterManifest;
struct GameObjKind;

// The level editor's rules that need no screen: how its palettes step, what
// its commands mean, what a click on a wall segment writes, where the
// board's overlays go, and how the status line's text is made to fit. The
// editor and its screen apply them.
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

// The status line's text comes from files and the system (paths, a parser's
// reason with an excerpt of the file) and is drawn in a font of printable
// ASCII only.

// The text with printable ASCII only: a tab or a line break becomes a space;
// any other control character, each character beyond ASCII and each byte
// that is not valid UTF-8 becomes a '?'.
std::string printableText(const std::string& text);
// At most maxChars bytes: a longer text loses its middle to "...", keeping
// as much of its start as of its end. Meant for printable ASCII text.
std::string cutMiddle(const std::string& text, size_t maxChars);
// The most characters of a reason from a file (a parser's, with its
// excerpt) that the status line repeats.
constexpr size_t kMaxProblemChars = 100;
// A reason from a file as the status line shows it: printable, and cut to
// kMaxProblemChars.
std::string shownProblem(const std::string& problem);
// The path with an absolute home folder ("/" itself aside) written as "~";
// any other path as it is.
std::string shownPath(const std::string& path, const std::string& home);
// The width of a line of text in pixels, as a font draws it.
using TextWidth = std::function<int(const std::string& line)>;
// The text broken at its spaces into lines of at most maxWidth pixels, a
// word too wide for a line after a '/' where it has one, else where it must.
// While that takes more than maxLines lines, the longest word loses its
// middle to "..."; when no word is long enough to give way, the last line
// shown ends in "...". No line is empty but a lone one of an empty text.
std::vector<std::string> fitLines(
    const std::string& text, const TextWidth& width, int maxWidth, int maxLines);

} // namespace editorrules
