#include "objects/MimbleBase.h"

#include "Korvo/Color.h"
#include "Korvo/DrawContext.h"
#include "model/CollisionObj.h"
#include "world/Level.h"

#include <cmath>

namespace {

float segmentLength(const engine::Vector2<float>& a, const engine::Vector2<float>& b)
{
    return std::fabs((a.x - b.x) + (a.y - b.y));
}

} // namespace

MimbleBase::MimbleBase(Level* owner)
    : GameObj(owner)
{
}

MimbleBase::~MimbleBase() = default;

void MimbleBase::appendToTail(MimbleBase* link)
{
    if (m_child) {
        m_child->appendToTail(link);
        return;
    }
    setChild(link);
    link->setParent(this);
}

void MimbleBase::setParent(MimbleBase* link)
{
    m_parent = link;
}

void MimbleBase::setChild(MimbleBase* link)
{
    m_child = link;
}

void MimbleBase::detachFromChain()
{
    // Cutting the parent's link may drop the last reference to this link
    // while it is still at work.
    RefPtr<MimbleBase> self(this);
    if (m_parent)
        m_parent->setChild(nullptr);
    setParent(nullptr);
    if (m_child) {
        m_child->detachFromChain();
        setChild(nullptr);
    }
}

MimbleBase* MimbleBase::getLast()
{
    MimbleBase* link = this;
    while (link->m_child)
        link = link->m_child.get();
    return link;
}

float MimbleBase::getTrailLength() const
{
    float length = 0.0f;
    if (m_trail.size() < 2)
        return length;
    auto previous = m_trail.begin();
    for (auto it = std::next(previous); it != m_trail.end(); previous = it++)
        length += segmentLength(*previous, *it);
    return length;
}

engine::Vector2<float> MimbleBase::getTrailEnd()
{
    if (!m_trail.empty())
        return m_trail.back();
    if (m_collisionObj)
        return m_collisionObj->getPosition();
    return engine::Vector2<float>(0.0f, 0.0f);
}

void MimbleBase::trimTrail(float maxLength)
{
    if (!(maxLength > 0.0f) || m_trail.empty())
        return;
    float running = 0.0f;
    auto previous = m_trail.begin();
    for (auto it = std::next(previous); it != m_trail.end(); previous = it++) {
        if (!(running < maxLength))
            return;
        const float segment = segmentLength(*previous, *it);
        if (running + segment <= maxLength) {
            running += segment;
            continue;
        }
        // The cut falls inside this segment: move its older end up to the
        // length left and forget everything older. A slanted segment has no
        // axis to shorten along and leaves its point on the previous one.
        const double dx = static_cast<double>(it->x) - previous->x;
        const double dy = static_cast<double>(it->y) - previous->y;
        const double length = std::sqrt(dx * dx + dy * dy);
        const float stepX = static_cast<float>(std::trunc(dx / length));
        const float stepY = static_cast<float>(std::trunc(dy / length));
        const float left = maxLength - running;
        *it = engine::Vector2<float>(previous->x + stepX * left, previous->y + stepY * left);
        m_trail.erase(std::next(it), m_trail.end());
        return;
    }
}

void MimbleBase::drawTrail(engine::DrawContext* context, const engine::Color& color) const
{
    context->pushState();
    context->setColor(color.red, color.green, color.blue);
    context->setAlpha(1.0f);
    for (auto it = m_trail.begin(); it != m_trail.end(); ++it) {
        context->setPosition(it->x, it->y);
        context->drawRect(3.0f, 3.0f);
        const auto next = std::next(it);
        if (next == m_trail.end())
            continue;
        const float dx = next->x - it->x;
        const float dy = next->y - it->y;
        if (dx * dx + dy * dy > 1.0f) {
            context->setPosition(0.0f, 0.0f);
            context->drawLine(*it, *next);
        }
    }
    context->popState();
}
