#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/GameDefs.h"
#include "model/GameObj.h"

#include <list>

namespace engine {
class Color;
class DrawContext;
struct UpdateContext;
} // namespace engine

class Level;

// One link of the tail: the hero at its head, then the freed mimbles behind
// it. Each link knows the link in front (its parent) and the one behind (its
// child) and keeps a trail of the pixel positions it passed, newest first,
// which the link behind walks along.
//
// The front point of the trail is the link's live position, rewritten by
// whatever moves the link; the points behind it are older corners.
//
// Linked neighbours hold each other, so a chain is a reference cycle: whoever
// clears the level breaks it (detachFromChain, or both links set to null)
// before letting go of the links.
class MimbleBase : public GameObj {
public:
    using Trail = std::list<engine::Vector2<float>>;

    explicit MimbleBase(Level* owner);
    ~MimbleBase() override;

    // Links the given link behind the last link of this chain.
    virtual void appendToTail(MimbleBase* link);
    virtual void setParent(MimbleBase* link);
    virtual void setChild(MimbleBase* link);
    // Cuts this link from the one in front and breaks up everything behind
    // it: this link and every link that was behind it end up loose.
    virtual void detachFromChain();
    // This frame's movement: the hero by the player's input, a follower by
    // its state.
    virtual void move(engine::UpdateContext* context) = 0;
    // The hero answers MC_NONE.
    virtual MimbleColor getColor() const = 0;
    // Asks the link to be freed at a home as member indexInRun (from 0) of a
    // run of runLength; answers whether it accepted.
    virtual bool requestFree(float delay, int indexInRun, int runLength) = 0;

    MimbleBase* getParent() const { return m_parent.get(); }
    MimbleBase* getChild() const { return m_child.get(); }
    // The end of the chain; a link without a child is its own last link.
    MimbleBase* getLast();
    // Segments are measured as |dx + dy|, which is their length as long as
    // they run along one axis (the maze is walked centre to centre).
    float getTrailLength() const;
    // The oldest point; without a trail, where the collision shape is.
    engine::Vector2<float> getTrailEnd();
    // Keeps maxLength pixels of trail from the front, shortening the last
    // kept segment; nothing for a length of 0 or less.
    void trimTrail(float maxLength);

    Trail& getTrail() { return m_trail; }
    const Trail& getTrail() const { return m_trail; }

protected:
    // Debug view: each trail point as a small square, joined to the next by
    // a line, in the given colour at full opacity.
    void drawTrail(engine::DrawContext* context, const engine::Color& color) const;

    Trail m_trail;
    RefPtr<MimbleBase> m_child;
    RefPtr<MimbleBase> m_parent;
};
