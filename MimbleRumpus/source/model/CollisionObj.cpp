#include "model/CollisionObj.h"

CollisionObj::~CollisionObj() = default;

void CollisionObj::setPosition(const engine::Vector2<float>& position)
{
    m_position = position;
}

const engine::Vector2<float>& CollisionObj::getPosition() const
{
    return m_position;
}
