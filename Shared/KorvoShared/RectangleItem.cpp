#include "KorvoShared/RectangleItem.h"

#include "Korvo/DrawContext.h"

#include <climits>

namespace {

// Truncates toward zero; values beyond int (or NaN) are held at its limits
// rather than converted with undefined results.
int truncate(float v)
{
    if (!(v > static_cast<float>(INT_MIN)))
        return v != v ? 0 : INT_MIN;
    if (!(v < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(v);
}

} // namespace

RectangleItem::RectangleItem(const engine::Rect<float>& rect)
{
    setBounds(rect);
    setFlags(engine::COMPONENT_DRAWABLE);
}

RectangleItem::~RectangleItem() = default;

std::string RectangleItem::getClassName() const
{
    return "RectangleItem";
}

void RectangleItem::draw(engine::DrawContext* dc)
{
    dc->setColor(m_color.red, m_color.green, m_color.blue, m_color.alpha);
    const engine::Rect<float>& b = getBounds();
    dc->fillRect(engine::Rect<int>(truncate(b.left), truncate(b.top), truncate(b.right), truncate(b.bottom)));
}

void RectangleItem::updateBounds()
{
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void RectangleItem::setRect(const engine::Rect<float>& rect)
{
    setBounds(rect);
}
