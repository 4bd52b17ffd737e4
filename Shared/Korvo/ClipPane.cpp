#include "Korvo/ClipPane.h"

#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"

namespace engine {

ClipPane::ClipPane()
{
    // Into the aggregate word only: the pane wants updates to keep its
    // absolute position, and so its clip, current.
    raiseFlags(COMPONENT_MODIFIERS);
}

void ClipPane::lowerFlags(uint32_t bits)
{
    // The bit lives only in the aggregate word, so a plain lowering (the one
    // every child removal makes) would drop it and leave the clip behind
    // when the pane moves.
    Container::lowerFlags(bits & ~COMPONENT_MODIFIERS);
}

void ClipPane::applyDrawState(DrawContext* dc)
{
    Component::applyDrawState(dc);
    dc->setClipRect(m_clipRect);
}

void ClipPane::update(UpdateContext* context)
{
    m_frameScale = context->scale;
    Container::update(context);
}

void ClipPane::updateBounds()
{
    // The children stay out of the pane's bounds but their own must be
    // current: they are hit-tested inside the pane, and a dirty child would
    // otherwise keep the pane dirty for ever.
    ListWalk walk(m_walks, 0);
    while (walk.next < m_children.size()) {
        Component* child = m_children[walk.next++];
        if ((child->getAggregateFlags() & COMPONENT_BOUNDS_DIRTY & ~child->getMask()) != 0) {
            const RefPtr<Component> hold = child;
            child->updateBounds();
        }
    }

    Rect<float> bounds = m_rect;
    bounds.scale(m_scale.x, m_scale.y);
    bounds.normalize();
    bounds.offset(m_position.x, m_position.y);
    setBounds(bounds);

    // In scene pixels the rectangle is scaled by the parents' scales too.
    Rect<float> clip = m_rect;
    clip.scale(m_scale.x * m_frameScale.x, m_scale.y * m_frameScale.y);
    clip.normalize();
    m_clipRect.set(static_cast<int>(clip.left), static_cast<int>(clip.top), static_cast<int>(clip.right),
        static_cast<int>(clip.bottom));
    m_clipRect.offset(static_cast<int>(m_absolutePosition.x), static_cast<int>(m_absolutePosition.y));
    lowerFlags(COMPONENT_BOUNDS_DIRTY);
}

} // namespace engine
