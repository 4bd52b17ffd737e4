#include "view/SortedContainer.h"

#include "Korvo/RefPtr.h"

#include <vector>

namespace {

const std::string kForeground = "foregroundCharacter";
const std::string kBackground = "backgroundCharacter";

// Further apart than this vertically, a foreground character cannot fade
// anything that comes later in the list either.
constexpr float kFadeReachY = 144.0f;
// Squared distance under which a background character fades (12 pixels).
constexpr float kFadeDistanceSq = 144.0f;

} // namespace

SortedContainer::SortedContainer() = default;

SortedContainer::~SortedContainer() = default;

size_t SortedContainer::insertPosition(const engine::Rect<float>& bounds) const
{
    const float x = bounds.right;
    const float y = bounds.bottom;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const engine::Rect<float>& other = m_children[i]->getBounds();
        if (other.bottom > y || (other.bottom == y && x > other.right))
            return i;
    }
    return m_children.size();
}

void SortedContainer::addChild(engine::Component* child)
{
    if (!child || indexOf(child) < m_children.size())
        return;
    child->updateBounds();
    insertIntoList(insertPosition(child->getBounds()), child);
    raiseFlags(child->getAggregateFlags());
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
    child->setParent(this);
    onChildAdded(child);
}

void SortedContainer::childMoved(engine::Component* child)
{
    if (!child)
        return;
    child->updateBounds();
    const size_t index = indexOf(child);
    if (index >= m_children.size())
        return;
    const size_t position = insertPosition(child->getBounds());
    // Its own key never sorts before itself, so a position right after it
    // means it is still in order.
    if (position == index + 1)
        return;
    // The list's entry is the layer's hold; it stays with the child through
    // the move.
    eraseFromList(index);
    insertIntoList(insertPosition(child->getBounds()), child);
}

void SortedContainer::draw(engine::DrawContext* dc)
{
    fadeBackgroundCharacters();
    Container::draw(dc);
}

void SortedContainer::fadeBackgroundCharacters()
{
    std::vector<engine::Component*> foreground;
    for (engine::Component* child : m_children) {
        const std::string& name = child->getName();
        if (name == kForeground) {
            foreground.push_back(child);
        } else if (name == kBackground) {
            child->setAlpha(1.0f);
            const engine::Vector2<float>& bg = child->getPosition();
            for (auto it = foreground.begin(); it != foreground.end();) {
                const engine::Vector2<float>& fg = (*it)->getPosition();
                const float dy = bg.y - fg.y;
                if (dy > kFadeReachY || dy < -kFadeReachY) {
                    it = foreground.erase(it);
                    continue;
                }
                const float dx = fg.x - bg.x;
                if (dx * dx + dy * dy < kFadeDistanceSq)
                    child->setAlpha(kFadedAlpha);
                ++it;
            }
        }
    }
}
