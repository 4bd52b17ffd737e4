#pragma once

#include "Korvo/Object.h"
#include "Korvo/Vector2.h"

namespace engine {
class DrawContext;
}

class CollisionCircle;
class CollisionSquare;

// A shape a game object keeps centred on its pixel position. Two shapes test
// each other by double dispatch: collides() hands this shape to the other's
// test for this shape's kind.
class CollisionObj : public engine::Object {
public:
    CollisionObj()
        : m_position(0.0f, 0.0f)
    {
    }
    ~CollisionObj() override;

    virtual void setPosition(const engine::Vector2<float>& position);
    virtual const engine::Vector2<float>& getPosition() const;
    virtual bool collides(CollisionObj* other) = 0;
    virtual bool collidesWithCircle(CollisionCircle* circle) = 0;
    virtual bool collidesWithSquare(CollisionSquare* square) = 0;
    // The outline in white, for the debug layer.
    virtual void debugDraw(engine::DrawContext* context) = 0;

protected:
    engine::Vector2<float> m_position;
};
