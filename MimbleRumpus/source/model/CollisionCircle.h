#pragma once

#include "model/CollisionObj.h"

class CollisionCircle : public CollisionObj {
public:
    explicit CollisionCircle(float radius);

    bool collides(CollisionObj* other) override;
    // Touching at exactly the sum of the radii is no collision.
    bool collidesWithCircle(CollisionCircle* circle) override;
    bool collidesWithSquare(CollisionSquare* square) override;
    void debugDraw(engine::DrawContext* context) override;

    float getRadius() const { return m_radius; }
    float getRadiusSq() const { return m_radiusSq; }

private:
    float m_radius;
    float m_radiusSq;
};
