#pragma once

#include "Korvo/Rect.h"
#include "model/CollisionObj.h"

// An axis-aligned square centred on its position.
class CollisionSquare : public CollisionObj {
public:
    explicit CollisionSquare(float side);

    // Moves the box with the position, keeping its size.
    void setPosition(const engine::Vector2<float>& position) override;
    bool collides(CollisionObj* other) override;
    bool collidesWithCircle(CollisionCircle* circle) override;
    // Squares that only share an edge do not collide.
    bool collidesWithSquare(CollisionSquare* square) override;
    void debugDraw(engine::DrawContext* context) override;

    virtual const engine::Rect<float>& getRect() const;

private:
    engine::Rect<float> m_rect;
    float m_halfSide;
};
