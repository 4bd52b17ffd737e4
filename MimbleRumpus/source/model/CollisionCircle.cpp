#include "model/CollisionCircle.h"

#include "Korvo/DrawContext.h"
#include "model/CollisionSquare.h"

#include <cmath>

CollisionCircle::CollisionCircle(float radius)
    : m_radius(radius)
    , m_radiusSq(radius * radius)
{
}

bool CollisionCircle::collides(CollisionObj* other)
{
    return other->collidesWithCircle(this);
}

bool CollisionCircle::collidesWithCircle(CollisionCircle* circle)
{
    const engine::Vector2<float> d = circle->getPosition() - m_position;
    return m_radius + circle->m_radius > std::sqrt(d.x * d.x + d.y * d.y);
}

bool CollisionCircle::collidesWithSquare(CollisionSquare* square)
{
    return square->collidesWithCircle(this);
}

void CollisionCircle::debugDraw(engine::DrawContext* context)
{
    context->pushState();
    context->setColor(1.0f, 1.0f, 1.0f);
    context->setAlpha(1.0f);
    context->setPosition(0.0f, 0.0f);
    context->drawCircle(m_position, m_radius);
    context->popState();
}
