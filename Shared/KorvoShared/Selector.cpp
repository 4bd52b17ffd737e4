#include "KorvoShared/Selector.h"

#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"

#include <cmath>

Selector::Selector()
    : m_selected(-1)
    , m_next(-1)
    , m_fadeTimer(0.0f)
    , m_fadeTime(0.0f)
    , m_fadeInNew(false)
{
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
}

Selector::~Selector() = default;

std::string Selector::getClassName() const
{
    return "Selector";
}

engine::Component* Selector::childAt(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

engine::Component* Selector::getSelectedChild() const
{
    return childAt(m_selected);
}

void Selector::select(int32_t index, float fadeTime, bool fadeInNew)
{
    if (fadeTime == 0.0f) {
        m_selected = index;
        raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
        return;
    }
    m_fadeTimer = m_fadeTime = fadeTime;
    m_fadeInNew = fadeInNew;
    // A running cross-fade is cut short: its target is shown from now on.
    if (m_next >= 0)
        m_selected = m_next;
    m_next = index;
}

void Selector::update(engine::UpdateContext* context)
{
    engine::Container::update(context);
    if (m_fadeTime == 0.0f)
        return;
    m_fadeTimer -= context->dt;
    if (m_fadeTimer <= 0.0f) {
        m_fadeTimer = 0.0f;
        m_fadeTime = 0.0f;
        m_selected = m_next;
        m_next = -1;
        if (engine::Component* child = childAt(m_selected))
            child->setAlpha(1.0f);
        raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
        return;
    }
    const float f = m_fadeTimer / m_fadeTime;
    if (m_fadeInNew) {
        if (engine::Component* child = childAt(m_next))
            child->setAlpha(1.0f - f);
    } else if (engine::Component* child = childAt(m_selected)) {
        child->setAlpha(f);
    }
}

void Selector::draw(engine::DrawContext* dc)
{
    if (!isVisible())
        return;
    if (m_selected >= getCount())
        m_selected = getCount() - 1;
    for (const int32_t index : { m_selected, m_next }) {
        const RefPtr<engine::Component> child = childAt(index);
        if (!child)
            continue;
        dc->pushState();
        child->applyDrawState(dc);
        child->draw(dc);
        dc->popState();
    }
}

void Selector::updateBounds()
{
    engine::Component* child = getSelectedChild();
    if (!child) {
        // Without a shown child the container's rule applies as it is: its
        // bounds are already in the parent's coordinates.
        engine::Container::updateBounds();
        return;
    }
    const RefPtr<engine::Component> hold = child;
    if ((child->getAggregateFlags() & engine::COMPONENT_BOUNDS_DIRTY) != 0)
        child->updateBounds();
    engine::Rect<float> bounds;
    bounds.unite(child->getBounds());
    bounds.scale(std::fabs(m_scale.x), std::fabs(m_scale.y));
    bounds.offset(m_position.x, m_position.y);
    setBounds(bounds);
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}
