#include "model/CollisionSquare.h"

#include "Korvo/DrawContext.h"
#include "model/CollisionCircle.h"

#include <algorithm>

CollisionSquare::CollisionSquare(float side)
    : m_rect(0.0f, 0.0f, side, side)
    , m_halfSide(side * 0.5f)
{
}

void CollisionSquare::setPosition(const engine::Vector2<float>& position)
{
    CollisionObj::setPosition(position);
    m_rect.moveTo(position.x - m_halfSide, position.y - m_halfSide);
}

bool CollisionSquare::collides(CollisionObj* other)
{
    return other->collidesWithSquare(this);
}

bool CollisionSquare::collidesWithCircle(CollisionCircle* circle)
{
    const engine::Vector2<float>& c = circle->getPosition();
    const float nearestX = std::max(m_rect.left, std::min(c.x, m_rect.right));
    const float nearestY = std::max(m_rect.top, std::min(c.y, m_rect.bottom));
    const float dx = c.x - nearestX;
    const float dy = c.y - nearestY;
    return circle->getRadiusSq() > dx * dx + dy * dy;
}

bool CollisionSquare::collidesWithSquare(CollisionSquare* square)
{
    return m_rect.intersects(square->getRect());
}

void CollisionSquare::debugDraw(engine::DrawContext* context)
{
    context->pushState();
    context->setColor(1.0f, 1.0f, 1.0f);
    context->setAlpha(1.0f);
    context->setPosition(m_rect.left, m_rect.top);
    context->drawRect(2.0f * m_halfSide, 2.0f * m_halfSide);
    context->popState();
}

const engine::Rect<float>& CollisionSquare::getRect() const
{
    return m_rect;
}
