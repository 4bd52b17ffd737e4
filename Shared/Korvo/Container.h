#pragma once

#include "Korvo/Component.h"

#include <vector>

namespace engine {

// A component that holds other components and runs the tree passes over
// them: update (dropping children that asked to go), draw in list order and
// hit testing from the last child to the first, so the child drawn on top is
// asked first. Each pass skips a child after one test of its flag words.
//
// Children may be added or removed by the code a pass calls (a child that
// removes a sibling, a hook that adds children): every pass follows the
// list's changes, holds the child it calls, and visits every child that is
// still in the list, including children appended during a forward pass. The
// update pass updates no child twice, even one that moved further down.
class Container : public Component {
public:
    using ChildList = std::vector<Component*>;

    Container();
    ~Container() override;

    std::string getClassName() const override;
    // The point arrives in the parent's coordinates and leaves in those of
    // the answer's parent (or of this container when it answers itself).
    Component* hitTest(uint32_t bits, Vector2<float>& point) override;
    void enableInput() override;
    void disableInput() override;
    void draw(DrawContext* dc) override;
    void update(UpdateContext* context) override;
    void updateBounds() override;
    void dump(int depth) override;
    void raiseFlags(uint32_t bits) override;
    void lowerFlags(uint32_t bits) override;

    virtual void onChildAdded(Component*) { }
    virtual void onChildRemoved(Component*) { }
    // The own rectangle, in local coordinates; the bounds always enclose it.
    virtual void setRect(float left, float top, float right, float bottom);
    // Appends the child; nothing when it is already a child.
    virtual void addChild(Component* child);
    // Nothing when the component is not a child.
    virtual void removeChild(Component* child);
    virtual void removeAllChildren();

    // Drops the child at it (which may destroy it); the iterator after it.
    ChildList::iterator eraseChild(ChildList::iterator it);

    const ChildList& getChildren() const { return m_children; }
    const Rect<float>& getRect() const { return m_rect; }

protected:
    // For classes that manage the list themselves: they change it only
    // through these, which keep running passes on the right children.
    // Neither touches the child's parent link or the flag words.
    void insertIntoList(size_t index, Component* child);
    void eraseFromList(size_t index);
    // The index of child, or the list's size.
    size_t indexOf(const Component* child) const;

    // In drawing order; each child's self-reference is this list's hold.
    ChildList m_children;
    Rect<float> m_rect;
    // The passes over the children in progress; a pass of a derived class
    // links its ListWalk here.
    ListWalk* m_walks;

private:
    size_t eraseChildAt(size_t index);
};

} // namespace engine
