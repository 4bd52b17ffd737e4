#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"
#include "model/GridPathFinder.h"
#include "objects/GameObjKind.h"
#include "objects/MimbleBase.h"
#include "objects/tail/FollowMimbleStates.h"

namespace engine {
class Container;
}
class AnimImage;
class CageSpawner;
class Level;
class GameScreen;
class HeroMimble;
class IRunningLevel;
class Selector;
class Theme;
class WarpHole;
class ZoogBomb;

// The coloured creature the player rescues. It pops up in a cage bubble at
// its cage spawner, breaks out when the hero touches it, walks at the end of
// the hero's tail and is freed at a home of its colour. Monsters, bubbles,
// bombs and pickups can put it back into a cage, knock it out of the tail or
// make it chase the tail on its own.
//
// What it does at any moment is up to its current state (FollowMimbleStates);
// the operations below mostly hand over to that state.
class FollowMimble : public MimbleBase, public sigslot::HasSlots {
public:
    using State = FollowMimbleStates::FollowMimbleState;

    static constexpr float kCagedRadius = 16.0f;
    static constexpr float kTailRadius = 10.0f;
    // Pixels per second of a follower in the tail, before the game speed.
    static constexpr float kFollowSpeed = 250.0f;
    // What the first follower keeps behind the hero, whatever the manager's
    // spacing.
    static constexpr float kHeadSpacing = 23.0f;

    explicit FollowMimble(Level* owner);
    ~FollowMimble() override;

    GAME_OBJ_CLASS_RECORD(FollowMimble)
    void update(engine::UpdateContext* context) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachGameDisplay() override;
    // Re-files the mimble and puts it at the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // The trail, corner by corner, over the collision shape.
    void debugDraw(engine::DrawContext* context) override;

    void move(engine::UpdateContext* context) override;
    MimbleColor getColor() const override;
    bool requestFree(float delay, int indexInRun, int runLength) override;

    // Keeps the spawner, takes its colour and builds the spawn and cage
    // states.
    virtual void setSpawner(CageSpawner* spawner);
    // Moves the shape, the body and the burst there; the front trail point
    // follows.
    virtual void setPosition(const engine::Vector2<float>& position);
    // Recolours the mimble where it stands, in its free look; its place in
    // the tail stays.
    virtual void setColor(MimbleColor color);
    // Leaves the tail for good as member indexInRun of a run freed at a home:
    // the links around it close up and it plays its free sequence.
    virtual bool freeFromChain(float delay, int indexInRun, int runLength);
    // Pops in at the spawner's cell after the delay.
    virtual void spawnAt(Level* mgr, float scale, float spawnDelay);
    virtual bool isSpawned();
    virtual bool isCaged();
    virtual bool isFreed();
    virtual bool isBreakingFree();
    virtual bool canBreakFree();
    // A path leads from the mimble's cell to the end of the hero's tail.
    virtual bool canReachTailEnd();
    // Swaps cells with a caged neighbour behind an open edge, if any.
    virtual void swapWithRandomNeighbour();
    virtual bool isSwapping();
    virtual void swapTo(const engine::Vector2<int>& cell);
    virtual void warp(WarpHole* entry, WarpHole* exit);
    virtual void recage();
    virtual void touchedByHero(HeroMimble* hero);
    // Released by something other than the hero touching it.
    virtual void touchedByOther(HeroMimble* hero);
    virtual void bombBlasted(ZoogBomb* bomb);
    virtual bool retroFree(int combo);

    // Makes the spawn and cage states.
    virtual void buildStates();
    // Moves the mimble to the cell's object list.
    virtual void moveGridCell(const engine::Vector2<int>& cell);
    virtual void playBreakFreeSounds();
    // Back into a cage bubble where it stands.
    virtual bool returnToCage();
    // Walks along the parent's trail for one frame at speed (pixels per
    // second before the game speed); answers how many of the parent's
    // waypoints it reached.
    virtual int followParent(
        engine::UpdateContext* context, MimbleBase* parent, float speed, bool stopAtWaypoint);
    virtual void createCagedDisplay(GameScreen* screen);
    virtual void createFreeDisplay(GameScreen* screen);
    virtual void createBubblePop(GameScreen* screen);
    // Leaves the current state for this one; the mimble keeps a reference.
    virtual bool setState(State* state);
    virtual void updateState(engine::UpdateContext* context);

    // The level the mimble plays in: that of the manager it was spawned by,
    // else its owner's; null outside play.
    IRunningLevel* getFollowMgr() const;
    // The manager of that level.
    Level* getPlayingMgr() const;
    GameGrid* getGrid() const;
    Theme* getCreatureTheme() const;
    engine::Vector2<float> getPosition() const;
    // Stores the facing and shows its walking picture.
    void setFacing(int facing);
    int getFacing() const { return m_facing; }
    // Shows the caged or the free look; -1 shows neither.
    void showLook(int index);
    // Replaces the collision shape by a circle at the current position.
    void setCollisionRadius(float radius);
    // Scales the body (both axes); nothing without one.
    void setBodyScale(float scale);
    void setBodyAlpha(float alpha);

    State* getState() const;
    State* getSpawnState() const;
    State* getCageState() const;
    CageSpawner* getSpawner() const { return m_spawner.get(); }
    float getScale() const { return m_scale; }
    float getSpawnDelay() const { return m_spawnDelay; }
    GridPathFinder& getPathFinder() { return m_pathFinder; }
    engine::Container* getDisplay() const { return m_displayContainer.get(); }
    Selector* getLookSelector() const { return m_lookSelector.get(); }
    Selector* getBlinkSelector() const { return m_blinkSelector.get(); }
    Selector* getFacingSelector() const { return m_facingSelector.get(); }
    AnimImage* getBubblePop() const { return m_bubblePop.get(); }
    int getCagedIndex() const { return m_cagedIndex; }
    int getFreeIndex() const { return m_freeIndex; }

    // Set by the states.
    void setSpawned(bool spawned) { m_spawned = spawned; }
    void setCaged(bool caged) { m_caged = caged; }
    void setFreed(bool freed) { m_freed = freed; }
    void setSwapping(bool swapping) { m_swapping = swapping; }
    void setFinished() { m_finished = true; }

    static GameObj* create(Level* owner);

protected:
    RefPtr<engine::Container> m_displayContainer;
    RefPtr<Selector> m_lookSelector;
    RefPtr<engine::Container> m_cagedDisplay;
    RefPtr<Selector> m_blinkSelector;
    RefPtr<engine::Container> m_cageBubble;
    RefPtr<engine::Container> m_freeDisplay;
    RefPtr<Selector> m_facingSelector;
    RefPtr<AnimImage> m_bubblePop;
    int m_cagedIndex;
    int m_freeIndex;
    bool m_spawned;
    bool m_caged;
    bool m_freed;
    bool m_swapping;
    MimbleColor m_color;
    int m_facing;
    RefPtr<CageSpawner> m_spawner;
    GridPathFinder m_pathFinder;
    float m_scale;
    float m_spawnDelay;
    RefPtr<State> m_spawnState;
    RefPtr<State> m_cageState;
    RefPtr<State> m_state;
};
