#pragma once

#include "Korvo/Container.h"

// The depth-sorted layer of the game screen: everything that stands on the
// board, kept in draw order by the lower edge of its bounds so that what
// stands lower on the screen is drawn over what stands higher. Among equal
// lower edges the child reaching further right is drawn first; children with
// equal keys keep the order in which they came.
//
// It also lets the player see the hero and the monsters behind pickups and
// followers: a child named "backgroundCharacter" is drawn faded while a
// "foregroundCharacter" drawn before it stands within a few pixels of it.
class SortedContainer : public engine::Container {
public:
    // Opacity of a background character with a foreground one right behind it.
    static constexpr float kFadedAlpha = 0.3f;

    SortedContainer();
    ~SortedContainer() override;

    void draw(engine::DrawContext* dc) override;
    // Inserts the child at its place in the order; nothing when it is
    // already a child.
    void addChild(engine::Component* child) override;
    // To be called whenever a child has moved or changed size: it moves to
    // its new place in the order, keeping its parent link and reference.
    // Nothing for a component that is not a child.
    virtual void childMoved(engine::Component* child);

    // The index before which a child with these bounds belongs.
    size_t insertPosition(const engine::Rect<float>& bounds) const;

private:
    void fadeBackgroundCharacters();
};
