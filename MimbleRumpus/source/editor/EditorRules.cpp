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

namespace {

// Bytes of the valid UTF-8 sequence that starts at the byte (one of 0x80 or
// above), or 0 where none starts: no overlong form, no surrogate, nothing
// past U+10FFFF.
size_t utf8Length(const std::string& text, size_t at)
{
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    // The range of the second byte; the later ones are 0x80-0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

// The longest start of the word that fits on the line after lead (a line
// begun, with its space), at least one character on a line of its own.
size_t fittingStart(const std::string& lead, const std::string& word, const TextWidth& width, int maxWidth)
{
    size_t low = lead.empty() ? 1 : 0;
    size_t high = word.size();
    while (low < high) {
        const size_t mid = low + (high - low + 1) / 2;
        if (width(lead + word.substr(0, mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::vector<std::string> wrapWords(
    const std::vector<std::string>& words, const TextWidth& width, int maxWidth)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::string word : words) {
        std::string joined = line.empty() ? word : line + " " + word;
        if (width(joined) <= maxWidth) {
            line = std::move(joined);
            continue;
        }
        if (width(word) <= maxWidth) {
            lines.push_back(line);
            line = word;
            continue;
        }
        // Too wide for any line: a path goes on from the line begun and
        // breaks at a slash, before the one that follows what fits, else
        // after the last one in it; a line of its own breaks where it must.
        std::string lead = line.empty() ? line : line + " ";
        while (width(lead + word) > maxWidth) {
            size_t cut = fittingStart(lead, word, width, maxWidth);
            const size_t slash = word.rfind('/', cut);
            const bool atSlash = slash != std::string::npos && slash > 0;
            if (atSlash && slash != cut)
                cut = slash + 1;
            if (!lead.empty() && !atSlash) {
                lead.pop_back();
                lines.push_back(lead);
                lead.clear();
                continue;
            }
            lines.push_back(lead + word.substr(0, cut));
            word.erase(0, cut);
            lead.clear();
        }
        line = lead + word;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

std::string printableText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
            ++i;
        } else if (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            shown += ' ';
            ++i;
        } else {
            // One mark for a whole character the font cannot draw.
            const size_t length = c >= 0x80 ? utf8Length(text, i) : 0;
            shown += '?';
            i += length > 0 ? length : 1;
        }
    }
    return shown;
}

std::string cutMiddle(const std::string& text, size_t maxChars)
{
    if (text.size() <= maxChars)
        return text;
    static const std::string kGap = "...";
    if (maxChars <= kGap.size())
        return kGap.substr(0, maxChars);
    const size_t kept = maxChars - kGap.size();
    const size_t tail = kept / 2;
    return text.substr(0, kept - tail) + kGap + text.substr(text.size() - tail);
}

std::string shownProblem(const std::string& problem)
{
    return cutMiddle(printableText(problem), kMaxProblemChars);
}

std::string shownPath(const std::string& path, const std::string& home)
{
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.size() <= 1 || folder[0] != '/')
        return path;
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/')
        return "~" + path.substr(folder.size());
    return path;
}

std::vector<std::string> fitLines(const std::string& text, const TextWidth& width, int maxWidth, int maxLines)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const size_t most = static_cast<size_t>(std::max(maxLines, 1));
    // A word this short is read whole or not at all.
    constexpr size_t kShortestCut = 16;
    for (;;) {
        std::vector<std::string> lines = wrapWords(words, width, maxWidth);
        if (lines.size() <= most)
            return lines;
        const auto longest = std::max_element(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        if (longest == words.end() || longest->size() <= kShortestCut) {
            lines.resize(most);
            std::string& last = lines.back();
            while (!last.empty() && width(last + "...") > maxWidth)
                last.pop_back();
            last += "...";
            return lines;
        }
        // A quarter at a time: each pass shortens the word, so the loop ends.
        *longest = cutMiddle(*longest, std::max(kShortestCut, longest->size() - longest->size() / 4));
    }
}

} // namespace editorrules
