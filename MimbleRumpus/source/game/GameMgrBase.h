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

class GameGrid;
class GameObj;

// The content of one level: its grid, its objects and player spawner, and the
// level's settings. The running game's manager and the level editor derive
// from it; the derived manager creates the grid.
//
// Still to come with the level reader and the game data: the level and
// creature themes, the monster manifest, the decorations and loadLevel.
class GameMgrBase : public engine::Object, public sigslot::HasSlots {
public:
    GameMgrBase();
    ~GameMgrBase() override;

    GameMgrBase(const GameMgrBase&) = delete;
    GameMgrBase& operator=(const GameMgrBase&) = delete;

    virtual GameGrid* getGrid();
    // Appends the object, holding it.
    virtual void addObject(GameObj* obj);
    // Detaches and drops every entry of the object; also forgets it as the
    // player spawner.
    virtual void removeObject(GameObj* obj);
    // Drops the player spawner and every object (each detached from its
    // displays first), then empties every grid cell of objects and flags.
    virtual void clearLevel();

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
    int getMaxLetterCount() const { return m_maxLetterCount; }
    const engine::Range<float>& getLetterDelayRange() const { return m_letterDelayRange; }

protected:
    RefPtr<GameGrid> m_grid;
    std::vector<RefPtr<GameObj>> m_objects;
    RefPtr<GameObj> m_playerSpawner;
    std::string m_name;
    std::string m_type;
    std::string m_editorTheme;
    std::string m_musicOverload;
    int m_time;
    int m_maxLetterCount;
    engine::Range<float> m_letterDelayRange;
};
