#pragma once

#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "editor/IEditorActions.h"
#include "model/GameDefs.h"
#include "view/Deco.h"
#include "world/Level.h"

#include <string>

namespace engine {
class PersistKey;
struct MouseEvent;
} // namespace engine

class EditorScreen;

// The level editor: holds a level under construction (the same data as a
// level being played) and turns the commands of its screen, the clicks on
// its cells and wall segments and the left and right arrow keys into edits.
class Editor : public Level, public IEditorActions, public IDecoListener {
public:
    explicit Editor(EditorScreen* screen);
    ~Editor() override;

    // The grid exists and has cells.
    bool hasLevel() const;
    // Always: the editor never traps the user, and the level it holds stays
    // in it for the next visit.
    bool canLeave() const { return true; }
    const std::string& getLevelPath() const { return m_levelPath; }
    const std::string& getEditorThemePath() const { return m_editorThemePath; }
    bool isModified() const { return m_modified; }
    int getWallType() const override { return m_wallType; }
    void setModified(bool modified) override { m_modified = modified; }
    const std::string& getEditMode() const { return m_editMode; }
    MimbleColor getEditColor() const { return m_curEditColor; }
    int getMonsterType() const { return m_monsterType; }
    int getDecoType() const { return m_decoType; }
    int getFloorTile() const { return m_floorTile; }
    int getPowerup() const { return m_powerup; }
    int getCageType() const { return m_cageType; }

    // The theme the editor draws with, and a tried level is played with,
    // while the level names none.
    static constexpr const char* kDefaultThemePath = "res/Themes/editorTheme.xml";

    // An empty 11 x 10 board with every edge open.
    void newLevel();
    // The level in the file (an absolute path is a file on disk) becomes the
    // level under edit and the level path, drawn with the theme it names.
    // A file that does not load is reported, on the status line too, and
    // leaves an empty board; the file itself is kept, and saving over it
    // then waits for the user's word.
    bool openLevel(const std::string& path);
    // The last load found a file it could not read, which a save would
    // replace.
    bool isFileUnread() const { return m_fileUnread; }
    // The file a save writes: in the user's own level folder; empty when
    // there is none.
    static std::string savedLevelPath();
    // A path as the status line names it: the user's home folder as "~".
    static std::string shownPath(const std::string& path);
    // Every object and decoration leaves the level; the maze stays.
    void clearObjects();
    // Draws the level with the theme file (empty: the editor's own) over the
    // game's base theme, and names it in the level; false, reported, when it
    // does not load.
    bool useTheme(const std::string& path);
    // The next of the editor's own theme and the adventure's chapter themes.
    void changeTheme();
    // The level's settings as the parameter dialog edits them: "name",
    // "type", "musicOverload" (texts), "time", "maxLetterCount" (ints) and
    // "letterDelayRange" (two floats).
    void getLevelParams(engine::Params& params) const;
    // An accepted dialog: the settings it holds (missing ones keep their
    // value) become the level's; the level counts as changed when one of
    // them differs from the level's.
    void setLevelParams(const engine::Params& params);
    // The most characters a level's name may have: what the level-name box
    // holds and the level's banner shows.
    static constexpr int kMaxNameLength = 32;
    // Why a name typed for the level is refused, as the dialog shows it;
    // empty when it is accepted.
    static std::string checkLevelName(const std::string& name);
    // Writes the level into the user's own level folder; on success the
    // file becomes the level path (the one a try plays). False, reported on
    // the status line too, when it cannot be written. A file there that the
    // board did not come from (one the last load could not read, one never
    // loaded, one loaded before New) is replaced only by a second Save: the
    // first only warns, naming the file, and a save for a try never
    // replaces it. A try never writes a board with nothing on it.
    bool saveLevel(bool forTry = false);
    // Before a try: the level file holds the board as it stands, saved
    // first where it does not. False, with the reason on the status line,
    // when the board cannot be tried from a file.
    bool saveForTry();

    // The status line's text: what a click does, or what the last save,
    // load, try or New came to. Kept printable (the screen's setStatusText).
    void setStatus(const std::string& text);
    const std::string& getStatus() const;

    // Opens the settings of the first object at the cell that has some: the
    // object is kept for the dialog, which the screen's command
    // "editObjectParams" asks the application to show. False, with a word
    // on the status line, where nothing there has settings.
    bool editObjectParams(const engine::Vector2<int>& cell);
    // The settings being edited, with a title (the name the palette or the
    // panel gives the object) and a hint for the dialog; false when no
    // object waits for its dialog.
    bool getObjectParams(engine::Params& params, std::string& title, std::string& hint) const;
    // An accepted dialog with the settings the user changed: each is
    // checked against what the game plays (objectsettings::check). All
    // accepted, the object takes them and the level counts as changed (not
    // when there are none) and the object is let go; one refused, nothing
    // changes, the object stays for its dialog and false comes back with
    // the reason in why and the refused setting's name in which.
    bool setObjectParams(
        const engine::Params& changes, std::string* why = nullptr, std::string* which = nullptr);
    void cancelObjectParams();

    void onScreenCommand(const std::string& command);
    // The arrow keys step the palette while the keys are the editor's: the
    // engine's key signal also carries the keys of a level being tried.
    void onKey(int keyCode);
    void setKeysEnabled(bool enabled) { m_keysEnabled = enabled; }
    void onDecoMouse(const engine::MouseEvent& event);

    void setEditMode(const std::string& mode);
    void setWallMode();
    void typePick(bool left);
    void showMonsterType(int index);
    void showDecoType(int index);
    void showFloorTile(int index);
    void showPowerupPalette();
    void showCagePalette();
    void showWallType();

    void clearCell(const engine::Vector2<int>& cell) override;
    void onCellLeftDown(const engine::Vector2<int>& cell) override;
    void placeHome(const engine::Vector2<int>& cell);
    void placeCageSpawner(const engine::Vector2<int>& cell);
    void placePlayerSpawner(const engine::Vector2<int>& cell);
    void placeMonsterSpawner(const engine::Vector2<int>& cell);
    void placeObject(const engine::Vector2<int>& cell, const std::string& className);
    void placeFloorTile(const engine::Vector2<int>& cell);
    void placeDeco(const engine::Vector2<int>& pixel);
    // Each decoration's picture from the level theme again, or the
    // placeholder where the theme has none of that name.
    void refreshDecoImages();
    // Redraws the level at cells of the given size: decorations keep their
    // place relative to the cells, objects are placed again by cell.
    void resizeCells(int cellSize);

    void setTheme(GameTheme* theme) override;
    void addObject(GameObj* obj) override;
    void addDeco(Deco* deco) override;
    void removeDeco(Deco* deco) override;

    void onDecoPressed(Deco* deco, const engine::MouseEvent& event) override;

private:
    void disconnectDecoMouse();
    // Every placed object's pictures made again, from the theme and the
    // grid as they are now.
    void redrawObjects();
    // The object of the mode's settings class at the cell, or null.
    GameObj* settingsObjectAt(const engine::Vector2<int>& cell) const;

    std::string m_levelPath;
    std::string m_editorThemePath;
    bool m_modified;
    RefPtr<EditorScreen> m_screen;
    std::string m_editMode;
    MimbleColor m_curEditColor;
    int m_monsterType;
    int m_wallType;
    int m_decoType;
    int m_floorTile;
    int m_powerup;
    int m_cageType;
    RefPtr<engine::PersistKey> m_settingsKey;
    bool m_decoMouseConnected;
    bool m_keysEnabled;
    bool m_fileUnread;
    // The file whose level is on the board: loaded from there or written
    // there since, unchanged or not. Empty for a new board. Only the file a
    // save writes is saved over without the user's word, and only when the
    // board is its level; Try plays this file when the board is unchanged.
    std::string m_boardFile;
    bool m_replaceAsked;
    RefPtr<GameObj> m_paramsObject;
    engine::Params m_objectParams;
};
