#include "Korvo/Container.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>

namespace engine {

namespace {

// Numbers the update passes; main thread only.
uint64_t s_updatePasses = 0;

} // namespace

Container::Container()
    : m_walks(nullptr)
{
}

Container::~Container()
{
    clearModifiers();
    removeAllChildren();
}

std::string Container::getClassName() const
{
    return "Container";
}

Component* Container::hitTest(uint32_t bits, Vector2<float>& point)
{
    if ((m_aggregateFlags & bits & ~m_mask) == 0 || !contains(point))
        return nullptr;
    if (!toLocal(point))
        return nullptr;
    const Vector2<float> local = point;
    ListWalk walk(m_walks, m_children.size());
    while (walk.next > 0) {
        Component* child = m_children[--walk.next];
        if ((child->getAggregateFlags() & bits & ~child->getMask()) == 0)
            continue;
        const RefPtr<Component> hold = child;
        if (Component* hit = child->hitTest(bits, point))
            return hit;
        point = local;
    }
    if ((m_flags & bits & ~m_mask) != 0)
        return this;
    return nullptr;
}

void Container::enableInput()
{
    ListWalk walk(m_walks, 0);
    while (walk.next < m_children.size()) {
        const RefPtr<Component> child = m_children[walk.next++];
        child->enableInput();
    }
}

void Container::disableInput()
{
    ListWalk walk(m_walks, 0);
    while (walk.next < m_children.size()) {
        const RefPtr<Component> child = m_children[walk.next++];
        child->disableInput();
    }
}

void Container::draw(DrawContext* dc)
{
    ListWalk walk(m_walks, 0);
    while (walk.next < m_children.size()) {
        Component* child = m_children[walk.next++];
        if ((child->getAggregateFlags() & COMPONENT_DRAWABLE & ~child->getMask()) == 0)
            continue;
        const RefPtr<Component> hold = child;
        dc->pushState();
        child->applyDrawState(dc);
        child->draw(dc);
        dc->popState();
    }
}

void Container::update(UpdateContext* context)
{
    Component::update(context);
    const ChildFrame frame(context, m_position, m_scale);
    const uint64_t pass = ++s_updatePasses;
    ListWalk walk(m_walks, 0);
    while (walk.next < m_children.size()) {
        Component* child = m_children[walk.next++];
        // A child that asked to go has the bit in its aggregate word too, so
        // this one test also finds the children to remove.
        if ((child->getAggregateFlags() & (COMPONENT_MODIFIERS | COMPONENT_NEEDS_UPDATE) & ~child->getMask())
            == 0)
            continue;
        if (child->m_updatePass == pass)
            continue;
        child->m_updatePass = pass;
        const RefPtr<Component> hold = child;
        child->update(context);
        if ((child->getFlags() & COMPONENT_NEEDS_UPDATE & ~child->getMask()) == 0
            || child->getParent() != this)
            continue;
        // Usually still where it was; its update may have moved it.
        size_t index = walk.next - 1;
        if (index >= m_children.size() || m_children[index] != child)
            index = indexOf(child);
        child->clearFlags(COMPONENT_NEEDS_UPDATE);
        if (index < m_children.size())
            eraseChildAt(index);
    }
}

void Container::updateBounds()
{
    Rect<float> bounds = m_rect;
    ListWalk walk(m_walks, 0);
    while (walk.next < m_children.size()) {
        Component* child = m_children[walk.next++];
        if ((child->getAggregateFlags() & COMPONENT_BOUNDS_DIRTY & ~child->getMask()) != 0) {
            const RefPtr<Component> hold = child;
            child->updateBounds();
            bounds.unite(child->getBounds());
        } else {
            bounds.unite(child->getBounds());
        }
    }
    bounds.scale(m_scale.x, m_scale.y);
    bounds.normalize();
    bounds.offset(m_position.x, m_position.y);
    setBounds(bounds);
    lowerFlags(COMPONENT_BOUNDS_DIRTY);
}

void Container::dump(int depth)
{
    Component::dump(depth);
    {
        ListWalk walk(m_walks, 0);
        while (walk.next < m_children.size()) {
            // Not held: the dump shows the true reference counts.
            m_children[walk.next++]->dump(depth + 1);
        }
    }
    if (Engine* engine = Engine::getInstance()) {
        const std::string tabs(depth > 0 ? static_cast<size_t>(depth) : 0, '\t');
        engine->debugPrintf("%s</%s >\n", tabs.c_str(), getClassName().c_str());
    }
}

void Container::raiseFlags(uint32_t bits)
{
    Component::raiseFlags(bits);
}

void Container::lowerFlags(uint32_t bits)
{
    if ((m_aggregateFlags & bits & ~m_flags) == 0)
        return;
    uint32_t aggregate = (m_aggregateFlags & ~bits) | m_flags;
    for (const Component* child : m_children)
        aggregate |= child->getAggregateFlags();
    m_aggregateFlags = aggregate;
    if (m_parent)
        m_parent->lowerFlags(bits);
}

void Container::setRect(float left, float top, float right, float bottom)
{
    m_rect.set(left, top, right, bottom);
}

void Container::addChild(Component* child)
{
    if (!child || indexOf(child) < m_children.size())
        return;
    insertIntoList(m_children.size(), child);
    raiseFlags(child->getAggregateFlags());
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
    child->setParent(this);
    onChildAdded(child);
}

void Container::removeChild(Component* child)
{
    const size_t index = indexOf(child);
    if (index < m_children.size())
        eraseChildAt(index);
}

void Container::removeAllChildren()
{
    while (!m_children.empty()) {
        Component* child = m_children.front();
        const RefPtr<Component> hold = child;
        onChildRemoved(child);
        // The hook may have changed the list.
        const size_t index = indexOf(child);
        if (index < m_children.size()) {
            eraseFromList(index);
            child->clearParent();
        }
    }
    lowerFlags(~m_flags);
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

Container::ChildList::iterator Container::eraseChild(ChildList::iterator it)
{
    const size_t index = eraseChildAt(static_cast<size_t>(it - m_children.begin()));
    return m_children.begin() + static_cast<ChildList::difference_type>(index);
}

size_t Container::eraseChildAt(size_t index)
{
    Component* child = m_children[index];
    // Held until the list and the flags are consistent again; the release
    // at the end may destroy it.
    const RefPtr<Component> hold = child;
    onChildRemoved(child);
    // The hook may have changed the list.
    if (index >= m_children.size() || m_children[index] != child)
        index = indexOf(child);
    if (index < m_children.size()) {
        eraseFromList(index);
        child->clearParent();
    }
    lowerFlags(~m_flags);
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
    return std::min(index, m_children.size());
}

void Container::insertIntoList(size_t index, Component* child)
{
    m_children.insert(m_children.begin() + static_cast<ChildList::difference_type>(index), child);
    ListWalk::inserted(m_walks, index);
}

void Container::eraseFromList(size_t index)
{
    m_children.erase(m_children.begin() + static_cast<ChildList::difference_type>(index));
    ListWalk::erased(m_walks, index);
}

size_t Container::indexOf(const Component* child) const
{
    return static_cast<size_t>(std::find(m_children.begin(), m_children.end(), child) - m_children.begin());
}

} // namespace engine
