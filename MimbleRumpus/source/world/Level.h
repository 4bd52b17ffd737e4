#pragma once

#include "Korvo/Object.h"
#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"

#include <string>
#include <vector>

namespace engine {
struct UpdateContext;
}

class Deco;
class GameGrid;
class GameObj;
class GameTheme;
class IRunningLevel;
class MonsterManifest;
class Theme;

// The content of one level: its grid, its objects and player spawner, its
// decorations, the themes and the monster manifest the objects draw on, and
// the level's settings. The level loader (load/LevelLoader.h) fills it from a
// level file. The running game's manager and the level editor derive from
// it; the derived manager creates the grid and keeps the deco list.
class Level : public engine::Object, public sigslot::HasSlots {
public:
    Level();
    ~Level() override;

    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // The level theme: the board's floor, decorations and object pictures.
    virtual void setTheme(GameTheme* theme);
    virtual GameTheme* getTheme() const;
    // The creature theme: the mimbles' pictures and sounds.
    virtual void setMimbleTheme(Theme* theme);
    virtual Theme* getMimbleTheme() const;
    virtual void setMonsterManifest(MonsterManifest* manifest);
    virtual MonsterManifest* getMonsterManifest() const;
    virtual GameGrid* getGrid();
    // The level being played, for the objects' calls; null where the level
    // is only held (the editor, a reader's test).
    virtual IRunningLevel* getRunningLevel();
    // Appends the object, holding it.
    virtual void addObject(GameObj* obj);
    // Detaches and drops every entry of the object; also forgets it as the
    // player spawner.
    virtual void removeObject(GameObj* obj);
    // Drops the player spawner and every object (each detached from its
    // displays first), then empties every grid cell of objects and flags.
    virtual void clearLevel();
    // The derived manager appends the decoration to the deco list, holding it.
    virtual void addDeco(Deco* deco) = 0;
    // The derived manager takes the decoration out of the deco list.
    virtual void removeDeco(Deco* deco) = 0;
    // removeDeco of the first decoration until none is left.
    virtual void clearDecos();

    virtual void setName(const std::string& name);
    virtual const std::string& getName() const;
    virtual void setType(const std::string& type);
    virtual const std::string& getType() const;
    virtual void setEditorTheme(const std::string& theme);
    virtual const std::string& getEditorTheme() const;
    virtual void setTime(int seconds);
    virtual int getTime() const;
    virtual void setLetterDelayRange(float minSeconds, float maxSeconds);
    virtual void setMaxLetterCount(int count);
    virtual void setMusicOverload(const std::string& music);
    virtual const std::string& getMusicOverload() const;
    virtual void update(engine::UpdateContext* context);
    // A level has one player spawner: an earlier one leaves the level.
    virtual void setPlayerSpawner(GameObj* spawner);

    GameObj* getPlayerSpawner() const { return m_playerSpawner.get(); }
    const std::vector<RefPtr<GameObj>>& getObjects() const { return m_objects; }
    const std::vector<RefPtr<Deco>>& getDecos() const { return m_decos; }
    // The file the content is read from, named by the readers' reports.
    void setLevelFile(const std::string& file) { m_levelFile = file; }
    const std::string& getLevelFile() const { return m_levelFile; }
    int getMaxLetterCount() const { return m_maxLetterCount; }
    const engine::Range<float>& getLetterDelayRange() const { return m_letterDelayRange; }

protected:
    RefPtr<GameTheme> m_theme;
    RefPtr<Theme> m_mimbleTheme;
    RefPtr<GameGrid> m_grid;
    RefPtr<MonsterManifest> m_monsterManifest;
    std::vector<RefPtr<GameObj>> m_objects;
    std::vector<RefPtr<Deco>> m_decos;
    RefPtr<GameObj> m_playerSpawner;
    std::string m_name;
    std::string m_type;
    std::string m_editorTheme;
    std::string m_musicOverload;
    int m_time;
    int m_maxLetterCount;
    engine::Range<float> m_letterDelayRange;
    std::string m_levelFile;
};
