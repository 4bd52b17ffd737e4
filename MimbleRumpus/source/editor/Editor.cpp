#include "editor/Editor.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Keys.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/Params.h"
#include "Korvo/PersistKey.h"
#include "editor/EditorRules.h"
#include "editor/EditorScreen.h"
#include "editor/LevelWriter.h"
#include "editor/ObjectSettings.h"
#include "io/LevelManifest.h"
#include "io/MonsterManifest.h"
#include "io/MonsterManifestEntry.h"
#include "load/LevelLoader.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "model/IGameApp.h"
#include "objects/GameObjKind.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/pickups/ColorChanger.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kFirstBoardLayer = 4;
constexpr int kLastBoardLayer = 13;
const char* const kSettingsKey = "VantorTools\\WobbadooEditor";
const char* const kSavedLevelName = "editorLevel.xml";
const char* const kChapterManifest = "res/levels/levelManifestNormal.xml";

// Why the folder of the path cannot be looked in, from the error of a look
// at the path; empty where the folder is one that can be (or is not there
// at all). A file where a folder should be is named.
std::string unusableFolder(const std::string& path, const std::error_code& error)
{
    if (!error || error == std::errc::no_such_file_or_directory)
        return std::string();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::string reason = error.message();
    if (error == std::errc::not_a_directory) {
        // The nearest of the folders on the way that is there is the file.
        for (std::filesystem::path at = folder; !at.empty() && at != at.root_path(); at = at.parent_path()) {
            std::error_code look;
            const std::filesystem::file_type type = std::filesystem::status(at, look).type();
            if (type == std::filesystem::file_type::not_found)
                continue;
            if (type != std::filesystem::file_type::directory && type != std::filesystem::file_type::none)
                reason = at == folder ? "it is not a folder"
                                      : Editor::shownPath(at.string()) + " is not a folder";
            break;
        }
    }
    return "the folder " + Editor::shownPath(folder.string()) + " cannot be read (" + reason + ")";
}

} // namespace

Editor::Editor(EditorScreen* screen)
    : m_modified(false)
    , m_screen(screen)
    , m_curEditColor(MC_GREEN)
    , m_monsterType(0)
    , m_wallType(0)
    , m_decoType(0)
    , m_floorTile(0)
    , m_powerup(0)
    , m_cageType(0)
    , m_decoMouseConnected(false)
    , m_keysEnabled(true)
    , m_fileUnread(false)
    , m_replaceAsked(false)
{
    m_grid = new GameGrid();
    m_screen->setGameGrid(m_grid.get());
    m_screen->setEditor(this);
    m_screen->m_actionSignal.connect(this, &Editor::onScreenCommand);
    engine::Engine* engine = engine::Engine::getInstance();
    engine->m_keyDownSignal.connect(this, &Editor::onKey);
    m_settingsKey = engine->openPersistKey(1, kSettingsKey);
    if (m_settingsKey)
        m_levelPath = m_settingsKey->getString("curLevelPath", "");
    else
        engine->errorPrintf("Editor: the settings key %s cannot be opened\n", kSettingsKey);
}

Editor::~Editor()
{
    engine::Engine::getInstance()->m_keyDownSignal.disconnect(this);
    disconnectDecoMouse();
    m_screen->m_actionSignal.disconnect(this);
    m_screen->setEditor(nullptr);
    m_paramsObject = nullptr;
    clearDecos();
    clearLevel();
    m_screen = nullptr;
    m_settingsKey = nullptr;
}

bool Editor::hasLevel() const
{
    return m_grid && m_grid->getNumCols() > 0;
}

void Editor::newLevel()
{
    clearLevel();
    clearDecos();
    m_grid->init(editorrules::kNewLevelCols, editorrules::kNewLevelRows, editorrules::kNewLevelCellSize,
        editorrules::kGridOffset);
    m_screen->rebuildGrid();
    m_screen->rebuildBoard(&m_decos);
    m_modified = false;
    // The new board is not the level of any file.
    m_boardFile.clear();
    m_replaceAsked = false;
}

std::string Editor::shownPath(const std::string& path)
{
    const char* home = std::getenv("HOME");
    return editorrules::shownPath(path, home ? home : "");
}

std::string Editor::savedLevelPath()
{
    const std::string folder = levelwriter::userLevelFolder();
    return folder.empty() ? std::string() : folder + "/" + kSavedLevelName;
}

bool Editor::saveLevel(bool forTry)
{
    const std::string path = savedLevelPath();
    if (path.empty()) {
        engine::Engine::getInstance()->errorPrintf("Editor: no folder for the user's levels ($HOME unset)\n");
        setStatus("Not saved: there is no folder for your levels ($HOME is not set)");
        return false;
    }
    // A level in the file that the board did not come from is the user's
    // and stays until the user says to replace it.
    std::error_code error;
    const bool present
        = std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
    if (present && m_boardFile != path && (forTry || !m_replaceAsked)) {
        m_replaceAsked = !forTry;
        setStatus(std::string(forTry ? "Not tried: " : "Not saved: ") + shownPath(path)
            + (m_fileUnread ? " could not be read and is kept; Save twice to replace it"
                            : " holds a level not loaded here and is kept; Load opens it, Save twice to "
                              "replace it"));
        return false;
    }
    if (forTry && m_objects.empty() && m_decos.empty()) {
        setStatus("Not tried: there is nothing on the board to play");
        return false;
    }
    std::string why;
    if (!levelwriter::makeFolder(levelwriter::userLevelFolder(), &why)
        || !levelwriter::writeLevel(*this, path, &why)) {
        setStatus("Not saved: " + why);
        return false;
    }
    m_levelPath = path;
    m_modified = false;
    m_fileUnread = false;
    m_boardFile = path;
    m_replaceAsked = false;
    setStatus("Saved to " + shownPath(path));
    return true;
}

bool Editor::saveForTry()
{
    // The file holds the board when the board is unchanged since it came
    // from there or went there.
    const bool inFile = !m_modified && !m_boardFile.empty() && !m_fileUnread;
    return inFile || saveLevel(true);
}

void Editor::setStatus(const std::string& text)
{
    m_screen->setStatusText(text);
}

const std::string& Editor::getStatus() const
{
    return m_screen->getStatusText();
}

bool Editor::openLevel(const std::string& path)
{
    if (path.empty()) {
        setStatus("Not loaded: there is no level file to load");
        return false;
    }
    m_paramsObject = nullptr;
    m_replaceAsked = false;
    // Only the file a save writes needs guarding against being saved over.
    const bool saveTarget = path == savedLevelPath();
    std::string problem;
    if (!LevelLoader::load(this, path, &problem)) {
        // Reported by the loader, which left no maze behind.
        newLevel();
        std::error_code error;
        // Whatever lies at the path (a damaged level, a link, a pipe) is the
        // user's: kept, and not saved over unasked.
        const bool present
            = std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
        if (saveTarget)
            m_fileUnread = present;
        const std::string folder = unusableFolder(path, error);
        if (!folder.empty())
            setStatus("Not loaded: " + folder);
        else if (present)
            setStatus("Not loaded: " + editorrules::shownProblem(problem) + "; " + shownPath(path)
                + " is kept as it is");
        else
            setStatus("Not loaded: no level has been saved at " + shownPath(path) + " yet");
        return false;
    }
    if (saveTarget)
        m_fileUnread = false;
    m_boardFile = path;
    m_levelPath = path;
    // The editor's own level from before its cells took the game's size
    // would play partly under the HUD: resized here, written on the next
    // save, the file itself untouched until then.
    const bool resized = saveTarget && m_grid->getCellSize() == editorrules::kFormerCellSize;
    if (resized)
        resizeCells(editorrules::kNewLevelCellSize);
    const std::string named = getEditorTheme();
    if (named != m_editorThemePath && !useTheme(named))
        useTheme(std::string());
    m_screen->rebuildGrid();
    refreshDecoImages();
    m_modified = resized;
    if (resized)
        setStatus("Loaded " + shownPath(path) + " (cells resized to "
            + std::to_string(editorrules::kNewLevelCellSize) + " px to fit the game)");
    else
        setStatus("Loaded " + shownPath(path));
    return true;
}

void Editor::resizeCells(int cellSize)
{
    const int from = m_grid->getCellSize();
    if (from <= 0 || cellSize == from)
        return;
    m_grid->setCellSize(cellSize);
    const float scale = static_cast<float>(cellSize) / static_cast<float>(from);
    const engine::Vector2<float> offset(
        static_cast<float>(m_grid->getGridOffset().x), static_cast<float>(m_grid->getGridOffset().y));
    for (const RefPtr<Deco>& deco : m_decos) {
        const engine::Vector2<float> at = deco->getPosition();
        deco->setPosition(offset.x + (at.x - offset.x) * scale, offset.y + (at.y - offset.y) * scale);
    }
    redrawObjects();
}

void Editor::redrawObjects()
{
    for (const RefPtr<GameObj>& obj : m_objects) {
        obj->detachEditorDisplay();
        obj->attachEditorDisplay(m_screen.get());
    }
}

void Editor::clearObjects()
{
    m_paramsObject = nullptr;
    clearLevel();
    clearDecos();
    m_modified = true;
}

bool Editor::useTheme(const std::string& path)
{
    const std::string file = path.empty() ? std::string(kDefaultThemePath) : path;
    RefPtr<GameTheme> theme = new GameTheme();
    try {
        theme->load(file);
    } catch (const engine::Exception& e) {
        engine::Engine::getInstance()->errorPrintf("Editor: theme %s: %s\n", file.c_str(), e.what());
        return false;
    }
    if (IGameApp* app = IGameApp::getInstance())
        theme->setParent(app->getBaseThemeForGame());
    m_editorThemePath = path;
    setEditorTheme(path);
    setTheme(theme.get());
    if (hasLevel())
        m_screen->rebuildGrid();
    refreshDecoImages();
    // The placed objects take their pictures from the new theme too: those
    // of a level just loaded were made before the theme it names was set.
    redrawObjects();
    // The palette shows what the new theme holds.
    if (m_editMode == "editModeWall")
        setWallMode();
    else if (!m_editMode.empty())
        setEditMode(m_editMode);
    return true;
}

void Editor::changeTheme()
{
    std::vector<std::string> paths { std::string() };
    LevelManifest chapters;
    if (chapters.load(kChapterManifest)) {
        for (int i = 0; i < chapters.getEntryCount(); ++i) {
            const std::string path = chapters.getEntryPath(i);
            if (chapters.getEntryKind(i) == LevelManifestEntry::THEME
                && std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
        }
    }
    const auto at = std::find(paths.begin(), paths.end(), m_editorThemePath);
    size_t next = at == paths.end() ? 0 : static_cast<size_t>(at - paths.begin()) + 1;
    // A theme that does not load is passed over.
    for (size_t tried = 0; tried < paths.size(); ++tried, ++next) {
        if (useTheme(paths[next % paths.size()])) {
            m_modified = true;
            return;
        }
    }
}

void Editor::getLevelParams(engine::Params& params) const
{
    const engine::Range<float>& delays = getLetterDelayRange();
    params.setVector2f("letterDelayRange", engine::Vector2<float>(delays.min, delays.max));
    params.setInt("maxLetterCount", getMaxLetterCount());
    params.setInt("time", getTime());
    params.set("type", getType());
    params.set("name", getName());
    params.set("musicOverload", getMusicOverload());
}

std::string Editor::checkLevelName(const std::string& name)
{
    if (name.size() > static_cast<size_t>(kMaxNameLength))
        return "Name: at most " + std::to_string(kMaxNameLength) + " characters, not "
            + std::to_string(name.size());
    return std::string();
}

void Editor::setLevelParams(const engine::Params& params)
{
    engine::Params before;
    getLevelParams(before);
    setName(params.getString("name", getName()));
    setType(params.getString("type", getType()));
    setTime(params.getInt("time", getTime()));
    setMaxLetterCount(params.getInt("maxLetterCount", getMaxLetterCount()));
    setMusicOverload(params.getString("musicOverload", getMusicOverload()));
    const engine::Range<float>& delays = getLetterDelayRange();
    const engine::Vector2<float> range
        = params.getVector2f("letterDelayRange", engine::Vector2<float>(delays.min, delays.max));
    setLetterDelayRange(range.x, range.y);
    engine::Params after;
    getLevelParams(after);
    if (!std::equal(before.begin(), before.end(), after.begin(), after.end()))
        m_modified = true;
}

GameObj* Editor::settingsObjectAt(const engine::Vector2<int>& cell) const
{
    const std::string className = editorrules::settingsClassForMode(m_editMode, m_powerup);
    if (className.empty())
        return nullptr;
    for (const RefPtr<GameObj>& obj : m_objects) {
        if (obj->getCellLoc() != cell || obj->getClassName() != className)
            continue;
        RefPtr<engine::Params> params = obj->getParams();
        if (params)
            return obj.get();
    }
    return nullptr;
}

namespace {

// The dialog's title and hint for an object's settings: the title is the
// name a player reads on the palette or the panel.
void describeSettings(GameObj* obj, const MonsterManifest* manifest, std::string& title, std::string& hint)
{
    const std::string& kind = obj->getClassName();
    hint.clear();
    if (auto* spawner = dynamic_cast<MonsterSpawner*>(obj)) {
        MonsterManifestEntry* entry = spawner->getManifestEntry();
        const GameObjKind* row = entry ? findKindByName(entry->getAIClass()) : nullptr;
        title = row && row->title ? std::string(row->title) : entry ? entry->getName() : std::string("Zoog");
        // The palette's own name, which tells two of a kind apart.
        const int count = manifest ? manifest->getEntryCount() : 0;
        for (int i = 0; i < count; ++i)
            if (entry && manifest->getEntry(i) == entry)
                title = editorrules::monsterPaletteName(*manifest, i);
        if (entry && entry->getAIClass() == "GuardZoog")
            hint = "Route: steps such as E3,S2,W3,N2 (cells), P1 waits a second";
        else
            hint = "Spawn settings: only a guard reads them (its route)";
    } else if (kind == "MimbleHome") {
        title = "Home";
        hint = "The fewest mimbles a run must have to be freed here (0: any)";
    } else if (kind == "ColorChanger") {
        title = "Colour changer";
    } else {
        const GameObjKind* row = findKindByName(kind);
        title = row ? editorrules::paletteName(*row) : kind;
    }
}

} // namespace

bool Editor::editObjectParams(const engine::Vector2<int>& cell)
{
    m_paramsObject = nullptr;
    for (const RefPtr<GameObj>& obj : m_objects) {
        if (obj->getCellLoc() != cell)
            continue;
        RefPtr<engine::Params> params = obj->getParams();
        if (!params)
            continue;
        m_paramsObject = obj;
        m_objectParams = *params;
        // The application shows the dialog on the screen's command.
        m_screen->m_actionSignal.emit("editObjectParams");
        return true;
    }
    setStatus("Nothing on this cell has settings");
    return false;
}

bool Editor::getObjectParams(engine::Params& params, std::string& title, std::string& hint) const
{
    if (!m_paramsObject)
        return false;
    params = m_objectParams;
    describeSettings(m_paramsObject.get(), m_monsterManifest.get(), title, hint);
    return true;
}

bool Editor::setObjectParams(const engine::Params& changes, std::string* why, std::string* which)
{
    RefPtr<GameObj> obj = m_paramsObject;
    // Gone from the level meanwhile (cleared, a new board): nothing to set.
    if (!obj || std::find(m_objects.begin(), m_objects.end(), obj) == m_objects.end()) {
        m_paramsObject = nullptr;
        return true;
    }
    const std::string refused = objectsettings::checkAll(changes, *obj, *this, which);
    if (!refused.empty()) {
        if (why)
            *why = refused;
        return false;
    }
    m_paramsObject = nullptr;
    if (changes.begin() == changes.end())
        return true;
    obj->setParams(changes);
    m_modified = true;
    return true;
}

void Editor::cancelObjectParams()
{
    m_paramsObject = nullptr;
}

void Editor::onScreenCommand(const std::string& command)
{
    using editorrules::Command;
    switch (editorrules::classifyCommand(command)) {
    case Command::Save:
    case Command::SaveAs:
        saveLevel();
        break;
    case Command::New:
        newLevel();
        setStatus("New: an empty board of " + std::to_string(editorrules::kNewLevelCols) + " x "
            + std::to_string(editorrules::kNewLevelRows) + " cells");
        break;
    case Command::Load:
        openLevel(savedLevelPath());
        break;
    case Command::Reload:
        openLevel(m_levelPath);
        break;
    case Command::Clear:
        clearObjects();
        break;
    case Command::ChangeTheme:
        changeTheme();
        break;
    case Command::WallMode:
        setWallMode();
        break;
    case Command::EditMode:
        setEditMode(command);
        break;
    case Command::EditColor:
        m_curEditColor = editorrules::editColorFromCommand(command);
        // The cage preview shows the mimble of the colour.
        if (m_editMode == "editModeCageSpawn")
            showCagePalette();
        break;
    case Command::TypePickLeft:
        typePick(true);
        break;
    case Command::TypePickRight:
        typePick(false);
        break;
    default:
        break;
    }
}

void Editor::onKey(int keyCode)
{
    if (!m_keysEnabled)
        return;
    if (keyCode == engine::KEY_LEFT)
        typePick(true);
    else if (keyCode == engine::KEY_RIGHT)
        typePick(false);
}

void Editor::disconnectDecoMouse()
{
    if (m_decoMouseConnected)
        m_screen->m_leftDownSignal.disconnect(this);
    m_decoMouseConnected = false;
}

void Editor::setEditMode(const std::string& mode)
{
    m_screen->showWallSegments(false);
    m_screen->showCells(true);
    disconnectDecoMouse();
    const bool entered = mode != m_editMode;
    m_editMode = mode;
    setStatus(editorrules::toolHelp(mode));
    m_screen->setLayersAlpha(kFirstBoardLayer, kLastBoardLayer, 1.0f);
    if (mode == "editModeMonster") {
        showMonsterType(m_monsterType);
    } else if (mode == "editModeDeco") {
        showDecoType(m_decoType);
        m_screen->showCells(false);
        m_screen->setFlags(engine::COMPONENT_MOUSE);
        m_screen->m_leftDownSignal.connect(this, &Editor::onDecoMouse);
        m_decoMouseConnected = true;
    } else if (mode == "editModeFloor") {
        m_screen->setLayersAlpha(kFirstBoardLayer, kLastBoardLayer, 0.3f);
        showFloorTile(m_floorTile);
    } else if (mode == "editModePowerup") {
        showPowerupPalette();
    } else if (mode == "editModeCageSpawn") {
        // Opens on the ordinary cage; the bonus-only kinds are a step away.
        // A refresh of the palette (a new theme) keeps the kind chosen.
        if (entered)
            m_cageType = CageSpawner::TYPE_FOLLOWER;
        showCagePalette();
    } else {
        // Nothing to choose from here: no picture, and no name left from
        // the mode before.
        m_screen->clearTypeImage();
        m_screen->clearTypeText();
    }
}

void Editor::setWallMode()
{
    disconnectDecoMouse();
    m_screen->setLayersAlpha(kFirstBoardLayer, kLastBoardLayer, 1.0f);
    m_screen->showWallSegments(true);
    m_screen->showCells(false);
    m_screen->clearTypeImage();
    m_screen->clearTypeText();
    m_editMode = "editModeWall";
    setStatus(editorrules::toolHelp(m_editMode));
    showWallType();
}

void Editor::typePick(bool left)
{
    if (m_editMode == "editModeMonster") {
        m_monsterType = editorrules::stepIndex(
            m_monsterType, left, m_monsterManifest ? m_monsterManifest->getEntryCount() : 0);
        showMonsterType(m_monsterType);
    } else if (m_editMode == "editModeWall") {
        m_wallType = editorrules::stepWallType(m_wallType, left);
        showWallType();
    } else if (m_editMode == "editModeDeco") {
        m_decoType = editorrules::stepIndex(m_decoType, left, m_theme ? m_theme->getDecoCount() : 0);
        showDecoType(m_decoType);
    } else if (m_editMode == "editModePowerup") {
        m_powerup
            = editorrules::stepIndex(m_powerup, left, static_cast<int>(editorrules::powerupPalette().size()));
        showPowerupPalette();
    } else if (m_editMode == "editModeFloor") {
        m_floorTile = editorrules::stepIndex(m_floorTile, left, m_theme ? m_theme->getFloorTileCount() : 0);
        showFloorTile(m_floorTile);
    } else if (m_editMode == "editModeCageSpawn") {
        m_cageType = editorrules::stepIndex(m_cageType, left, editorrules::kCageTypeCount);
        showCagePalette();
    }
}

void Editor::showMonsterType(int index)
{
    const int count = m_monsterManifest ? m_monsterManifest->getEntryCount() : 0;
    MonsterManifestEntry* entry
        = count > 0 ? m_monsterManifest->getEntry(editorrules::wrapIndex(index, count)) : nullptr;
    if (!entry) {
        m_screen->setTypeImage(nullptr);
        m_screen->setTypeText("");
        return;
    }
    m_screen->setTypeImage(m_theme ? m_theme->getImage(entry->getEditorImg()) : nullptr);
    m_screen->setTypeText(editorrules::monsterPaletteName(*m_monsterManifest, index));
}

void Editor::showDecoType(int index)
{
    const int count = m_theme ? m_theme->getDecoCount() : 0;
    if (count <= 0) {
        m_screen->setTypeImage(nullptr);
        m_screen->setTypeText("");
        return;
    }
    const std::string name = m_theme->getDecoName(editorrules::wrapIndex(index, count));
    m_screen->setTypeImage(m_theme->getImage(name));
    m_screen->setTypeText(name);
}

void Editor::showFloorTile(int index)
{
    const int count = m_theme ? m_theme->getFloorTileCount() : 0;
    const int tile = editorrules::wrapIndex(index, count);
    m_screen->setTypeImage(count > 0 ? m_theme->getFloorTile(tile) : nullptr);
    char text[32];
    std::snprintf(text, sizeof text, "Tile %d", tile);
    m_screen->setTypeText(text);
}

void Editor::showPowerupPalette()
{
    const GameObjKind& entry = editorrules::powerupAt(m_powerup);
    m_screen->setTypeImage(m_theme ? m_theme->getImage(entry.editorPicture) : nullptr);
    m_screen->setTypeText(editorrules::paletteName(entry));
}

void Editor::showCagePalette()
{
    m_cageType = editorrules::wrapIndex(m_cageType, editorrules::kCageTypeCount);
    const std::string picture
        = CageSpawner::editorPicture(m_cageType, m_curEditColor == MC_NONE ? MC_GREEN : m_curEditColor);
    m_screen->setTypeImage(m_mimbleTheme ? m_mimbleTheme->getImage(picture) : nullptr);
    m_screen->setTypeText(editorrules::kCageTexts[m_cageType]);
}

void Editor::showWallType()
{
    const char* name = "hWallSegment";
    if (m_wallType == EDGE_ONE_WAY || m_wallType == EDGE_ONE_WAY_BACK)
        name = "oneWayEast";
    else if (m_wallType == EDGE_SECRET_HIDDEN)
        name = "hWallSecret";
    m_screen->setTypeImage(m_theme ? m_theme->getImage(name) : nullptr);
}

void Editor::clearCell(const engine::Vector2<int>& cell)
{
    std::vector<GameObj*> leaving;
    for (const RefPtr<GameObj>& obj : m_objects)
        if (obj->getCellLoc() == cell)
            leaving.push_back(obj.get());
    for (GameObj* obj : leaving)
        removeObject(obj);
}

void Editor::onCellLeftDown(const engine::Vector2<int>& cell)
{
    if (!m_grid || !m_grid->isInside(cell))
        return;
    // A click on a placed zoog, home, colour changer or power-up of the kind
    // shown opens its settings; a right click first makes room for another.
    if (settingsObjectAt(cell)) {
        editObjectParams(cell);
        return;
    }
    if (m_editMode == "editModeMonster")
        placeMonsterSpawner(cell);
    else if (m_editMode == "editModePowerup")
        placeObject(cell, editorrules::powerupAt(m_powerup).name);
    else if (m_editMode == "editModeCageSpawn")
        placeCageSpawner(cell);
    else if (m_editMode == "editModeHome")
        placeHome(cell);
    else if (m_editMode == "editModePlayer")
        placePlayerSpawner(cell);
    else if (m_editMode == "editModeColorChanger")
        placeObject(cell, "ColorChanger");
    else if (m_editMode == "editModeFloor")
        placeFloorTile(cell);
}

void Editor::placeHome(const engine::Vector2<int>& cell)
{
    if (m_curEditColor == MC_NONE)
        return;
    clearCell(cell);
    RefPtr<MimbleHome> home = new MimbleHome(this);
    home->setColor(m_curEditColor);
    addObject(home.get());
    home->setCellLoc(cell);
    m_modified = true;
}

void Editor::placeCageSpawner(const engine::Vector2<int>& cell)
{
    if (m_curEditColor == MC_NONE)
        return;
    clearCell(cell);
    RefPtr<CageSpawner> cage = new CageSpawner(this);
    cage->setup(m_curEditColor, m_cageType);
    addObject(cage.get());
    cage->setCellLoc(cell);
    m_modified = true;
}

void Editor::placePlayerSpawner(const engine::Vector2<int>& cell)
{
    clearCell(cell);
    RefPtr<PlayerSpawner> spawner = new PlayerSpawner(this);
    addObject(spawner.get());
    spawner->setCellLoc(cell);
    m_modified = true;
}

void Editor::placeMonsterSpawner(const engine::Vector2<int>& cell)
{
    const int count = m_monsterManifest ? m_monsterManifest->getEntryCount() : 0;
    if (count <= 0)
        return;
    clearCell(cell);
    RefPtr<MonsterSpawner> spawner = new MonsterSpawner(this);
    spawner->setManifestEntry(m_monsterManifest->getEntry(editorrules::wrapIndex(m_monsterType, count)));
    addObject(spawner.get());
    spawner->setCellLoc(cell);
    m_modified = true;
}

void Editor::placeObject(const engine::Vector2<int>& cell, const std::string& className)
{
    RefPtr<GameObj> obj = GameObjRegistry::create(className, this);
    if (!obj)
        return;
    clearCell(cell);
    addObject(obj.get());
    obj->setCellLoc(cell);
    if (className == "ColorChanger")
        static_cast<ColorChanger*>(obj.get())->setColor(m_curEditColor);
    m_modified = true;
}

void Editor::placeFloorTile(const engine::Vector2<int>& cell)
{
    m_grid->setFloorTile(
        cell, editorrules::wrapIndex(m_floorTile, m_theme ? m_theme->getFloorTileCount() : 0));
    m_screen->rebuildBoard(&m_decos);
    m_modified = true;
}

void Editor::onDecoMouse(const engine::MouseEvent& event)
{
    if (!m_grid || !m_grid->containsPoint(event.position))
        return;
    placeDeco(engine::Vector2<int>(static_cast<int>(event.position.x), static_cast<int>(event.position.y)));
}

void Editor::placeDeco(const engine::Vector2<int>& pixel)
{
    const int count = m_theme ? m_theme->getDecoCount() : 0;
    if (count <= 0)
        return;
    const std::string name = m_theme->getDecoName(editorrules::wrapIndex(m_decoType, count));
    engine::Surface* image = m_theme->getImage(name);
    if (!image)
        return;
    RefPtr<Deco> deco = new Deco(name, image, false);
    deco->setPosition(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
    addDeco(deco.get());
}

void Editor::refreshDecoImages()
{
    if (!m_theme)
        return;
    for (const RefPtr<Deco>& deco : m_decos) {
        engine::Surface* image = m_theme->getImage(deco->getName());
        deco->setSurface(image ? image : m_theme->getImage("DecoMissingEditor"));
    }
}

void Editor::setTheme(GameTheme* theme)
{
    Level::setTheme(theme);
    m_screen->setTheme(theme);
}

void Editor::addObject(GameObj* obj)
{
    Level::addObject(obj);
    obj->attachEditorDisplay(m_screen.get());
    if (obj->getClassName() == "PlayerSpawner")
        setPlayerSpawner(obj);
}

void Editor::addDeco(Deco* deco)
{
    deco->setEditorListener(this);
    m_screen->addToLayer(EditorScreen::kDecoLayer, deco);
    m_decos.push_back(deco);
}

void Editor::removeDeco(Deco* deco)
{
    RefPtr<Deco> keep = deco;
    for (const RefPtr<Deco>& entry : m_decos)
        if (entry.get() == deco)
            entry->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_decos.erase(std::remove_if(m_decos.begin(), m_decos.end(),
                      [deco](const RefPtr<Deco>& entry) { return entry.get() == deco; }),
        m_decos.end());
}

void Editor::onDecoPressed(Deco* deco, const engine::MouseEvent& /*event*/)
{
    removeDeco(deco);
}
