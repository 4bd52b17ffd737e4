#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/IDebugDraw.h"

#include <string>

namespace engine {
class Component;
class DrawContext;
class Params;
struct UpdateContext;
} // namespace engine

class CollisionObj;
class Level;
class GameObj;
class GameScreen;
class XMLWriter;

// How the game manager files an object it is given.
using GameObjCategory = int;
enum : int {
    CAT_HERO = 0,
    CAT_PLAYER_SPAWNER = 1,
    CAT_FOLLOWER = 2,
    CAT_SPECIAL_FOLLOWER = 3,
    CAT_HOME = 4,
    CAT_MONSTER = 5,
    CAT_MONSTER_SPAWNER = 6,
    CAT_CAGE_SPAWNER = 7,
    CAT_PICKUP = 8,
    CAT_COLOR_CHANGER = 9,
    CAT_PROJECTILE = 10,
    CAT_WARP_HOLE = 11,
};

// One static record per game-object class; a kind's is its row in its
// family's table (objects/GameObjKind.h), which also makes classes by name.
// create makes a new object of the class (count 0, the caller takes the
// first reference) owned by the manager.
struct GameObjClassInfo {
    std::string name;
    GameObj* (*create)(Level* owner);
    GameObjCategory category;
};

// The base of everything that stands on the board of a level. The owner is
// the manager that created or loaded the object (a game manager or the level
// editor); the game manager is the running game's, set once play starts.
class GameObj : public engine::Object, public IDebugDraw {
public:
    explicit GameObj(Level* owner);
    ~GameObj() override;

    GameObj(const GameObj&) = delete;
    GameObj& operator=(const GameObj&) = delete;

    virtual const std::string& getClassName() const = 0;
    virtual void update(engine::UpdateContext* context);
    virtual void attachEditorDisplay(GameScreen* screen);
    // With the application's debug switch on, also joins the screen's debug
    // drawers.
    virtual void attachGameDisplay(GameScreen* screen);
    virtual void detachEditorDisplay();
    // Keeps the screen reference.
    virtual void detachGameDisplay();
    virtual void setCellLoc(const engine::Vector2<int>& cell);
    virtual const engine::Vector2<int>& getCellLoc() const;
    // The object's level element; the base writes nothing.
    virtual void writeXml(XMLWriter* writer);
    virtual CollisionObj* getCollisionObj();
    // False unless both objects have a shape.
    virtual bool collidesWith(GameObj* other);
    virtual const GameObjClassInfo& getClassInfo() const = 0;
    // A new set of the editable values (the caller takes it), or null.
    virtual engine::Params* getParams();
    virtual void setParams(const engine::Params& params);
    virtual void setGameMgr(Level* gameMgr);
    virtual bool isFinished() const;
    // The collision shape's outline, when there is one.
    virtual void debugDraw(engine::DrawContext* context) override;

    Level* getOwner() const { return m_owner; }
    GameScreen* getGameScreen() const { return m_gameScreen.get(); }
    Level* getGameMgr() const { return m_gameMgr; }

protected:
    // A display part leaves its layer right after the layer's next update,
    // and the object lets go of it; nothing for an empty holder.
    template <class T> static void dropDisplayPart(RefPtr<T>& part)
    {
        if (!part)
            return;
        flagForRemoval(part.get());
        part = nullptr;
    }

    engine::Vector2<int> m_cellLoc;
    // Back-links, not references: the manager holds its objects and releases
    // them when it clears its level or goes, so holding it back would make a
    // cycle that keeps both alive.
    Level* m_owner;
    RefPtr<CollisionObj> m_collisionObj;
    RefPtr<GameScreen> m_gameScreen;
    Level* m_gameMgr;
    bool m_finished;

private:
    static void flagForRemoval(engine::Component* component);
};
