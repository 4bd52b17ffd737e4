#include "editor/EditorRules.h"

#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameGrid.h"
#include "objects/GameObjKind.h"

#include <algorithm>

namespace editorrules {

const std::vector<const GameObjKind*>& powerupPalette()
{
    static const std::vector<const GameObjKind*> s_palette = [] {
        std::vector<const GameObjKind*> palette;
        for (const GameObjKind* kind : gameObjKinds())
            if (kind->palettePlace > 0)
                palette.push_back(kind);
        std::stable_sort(palette.begin(), palette.end(),
            [](const GameObjKind* a, const GameObjKind* b) { return a->palettePlace < b->palettePlace; });
        return palette;
    }();
    return s_palette;
}

const GameObjKind& powerupAt(int index)
{
    const std::vector<const GameObjKind*>& palette = powerupPalette();
    return *palette.at(static_cast<size_t>(wrapIndex(index, static_cast<int>(palette.size()))));
}

std::string paletteName(const GameObjKind& kind)
{
    return kind.title ? std::string(kind.title) : kind.name;
}

namespace {

std::string monsterTitle(MonsterManifestEntry* entry)
{
    if (!entry)
        return std::string();
    const GameObjKind* kind = findKindByName(entry->getAIClass());
    return kind && kind->title ? std::string(kind->title) : entry->getName();
}

} // namespace

std::string monsterPaletteName(const MonsterManifest& manifest, int index)
{
    const int count = manifest.getEntryCount();
    if (count <= 0)
        return std::string();
    const int at = wrapIndex(index, count);
    const std::string title = monsterTitle(manifest.getEntry(at));
    int same = 1;
    for (int i = 0; i < at; ++i)
        if (monsterTitle(manifest.getEntry(i)) == title)
            ++same;
    return same > 1 ? title + " " + std::to_string(same) : title;
}

const char* const kCageTexts[kCageTypeCount] = { "Caged mimble", "Bomb (Bonus Only)", "1-Up (Bonus Only)" };
const engine::Vector2<int> kGridOffset(6, 6);

namespace {

const std::string kEditMode = "editMode";
const std::string kEditColor = "editColor";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

Command classifyCommand(const std::string& command)
{
    struct Exact {
        const char* name;
        Command command;
    };
    static const Exact kFiles[] = {
        { "editorSave", Command::Save },
        { "editorSaveAs", Command::SaveAs },
        { "editorNew", Command::New },
        { "editorLoad", Command::Load },
        { "editorReload", Command::Reload },
    };
    for (const Exact& entry : kFiles)
        if (command == entry.name)
            return entry.command;
    if (command == "editModeWall")
        return Command::WallMode;
    if (contains(command, kEditMode))
        return Command::EditMode;
    if (contains(command, kEditColor))
        return Command::EditColor;
    static const Exact kOthers[] = {
        { "editorClear", Command::Clear },
        { "typePickLeft", Command::TypePickLeft },
        { "typePickRight", Command::TypePickRight },
        { "editLevelParams", Command::EditLevelParams },
        { "editChangeTheme", Command::ChangeTheme },
    };
    for (const Exact& entry : kOthers)
        if (command == entry.name)
            return entry.command;
    return Command::None;
}

std::string toolHelp(const std::string& mode)
{
    struct Help {
        const char* mode;
        const char* text;
    };
    static const Help kHelp[] = {
        { "editModeWall", "Walls: a left click on an edge sets the wall shown, a right click opens it" },
        { "editModeFloor", "Floor: a click paints the tile shown on the cell" },
        { "editModeDeco", "Scenery: a click places the decoration shown, a click on one removes it" },
        { "editModeMonster",
            "Zoogs: a click places the zoog shown; a click on a placed zoog sets its route; right click "
            "clears" },
        { "editModePowerup",
            "Power-ups: a click places the one shown; a click on a placed one sets it up; right click "
            "clears" },
        { "editModeCageSpawn",
            "Cages: a click places the cage shown in the chosen colour; right click clears" },
        { "editModeHome",
            "Homes: a click places a home in the chosen colour; a click on one sets its minimum run; right "
            "click "
            "clears" },
        { "editModePlayer", "Start: a click places the hero's start; right click clears" },
        { "editModeColorChanger",
            "Colour changer: a click places one in the chosen colour; a click on one changes it; right click "
            "clears" },
    };
    for (const Help& entry : kHelp)
        if (mode == entry.mode)
            return entry.text;
    return std::string();
}

std::string settingsClassForMode(const std::string& mode, int powerup)
{
    if (mode == "editModeMonster")
        return "MonsterSpawner";
    if (mode == "editModeHome")
        return "MimbleHome";
    if (mode == "editModeColorChanger")
        return "ColorChanger";
    if (mode == "editModePowerup")
        return powerupAt(powerup).name;
    return std::string();
}

MimbleColor editColorFromCommand(const std::string& command)
{
    // The name is whatever follows the prefix's length, as the panel's
    // buttons write it ("editColorGreen").
    if (command.size() <= kEditColor.size())
        return MC_NONE;
    return mimbleColorFromName(command.substr(kEditColor.size()));
}

int stepWallType(int wallType, bool left)
{
    switch (wallType) {
    case EDGE_ONE_WAY:
    case EDGE_ONE_WAY_BACK:
        return left ? EDGE_WALL : EDGE_SECRET_HIDDEN;
    case EDGE_SECRET_HIDDEN:
        return left ? EDGE_ONE_WAY : EDGE_WALL;
    default:
        return left ? EDGE_SECRET_HIDDEN : EDGE_ONE_WAY;
    }
}

int wrapIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    const int wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

int stepIndex(int index, bool left, int count)
{
    if (count <= 0)
        return 0;
    const int next = left ? index - 1 : index + 1;
    if (next < 0)
        return count - 1;
    if (next >= count)
        return 0;
    return next;
}

int wallClickType(int edgeType, int wallType)
{
    if (wallType == EDGE_ONE_WAY)
        return edgeType == EDGE_ONE_WAY ? EDGE_ONE_WAY_BACK : EDGE_ONE_WAY;
    return wallType;
}

std::vector<SecretWallMarker> secretWallMarkers(const GameGrid& grid)
{
    std::vector<SecretWallMarker> markers;
    const int size = grid.getCellSize();
    const int half = size / 2;
    const engine::Vector2<int>& offset = grid.getGridOffset();
    for (int row = 0; row < grid.getNumRows(); ++row) {
        for (int col = 0; col < grid.getNumCols(); ++col) {
            const engine::Vector2<int> cell(col, row);
            // getEdgeType answers wall towards a cell outside the grid, so
            // the border never counts.
            if (grid.getEdgeType(cell, engine::Vector2<int>(col + 1, row)) == EDGE_SECRET_HIDDEN)
                markers.push_back(
                    { engine::Vector2<int>(offset.x + (col + 1) * size, offset.y + row * size + half),
                        true });
            if (grid.getEdgeType(cell, engine::Vector2<int>(col, row + 1)) == EDGE_SECRET_HIDDEN)
                markers.push_back(
                    { engine::Vector2<int>(offset.x + col * size + half, offset.y + (row + 1) * size),
                        false });
        }
    }
    return markers;
}

namespace {

// The grid's own walkability keeps the movers out of a home's cell; the hero
// walks into it, and the overlay shows where the hero cannot go.
bool heroWalks(const GameGrid& grid, const engine::Vector2<int>& cell)
{
    if (grid.hasCellFlag(cell, CELL_FLAG_HOME))
        return grid.getFloorTile(cell) <= 5 && !grid.isEnclosed(cell);
    return grid.isWalkable(cell);
}

} // namespace

std::vector<engine::Vector2<int>> voidCellCenters(const GameGrid& grid)
{
    std::vector<engine::Vector2<int>> centers;
    const int size = grid.getCellSize();
    const engine::Vector2<int>& offset = grid.getGridOffset();
    for (int row = 0; row < grid.getNumRows(); ++row)
        for (int col = 0; col < grid.getNumCols(); ++col)
            if (!heroWalks(grid, engine::Vector2<int>(col, row)))
                centers.emplace_back(col * size + offset.x + size / 2, row * size + offset.y + size / 2);
    return centers;
}

} // namespace editorrules
