#include "Korvo/SimpleText.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Font.h"

namespace engine {

SimpleText::SimpleText()
    : m_horizontalAlignment(ALIGN_LEFT)
    , m_verticalAlignment(ALIGN_LEFT)
{
    setFlags(COMPONENT_DRAWABLE);
}

SimpleText::~SimpleText() = default;

std::string SimpleText::getClassName() const
{
    return "SimpleText";
}

void SimpleText::setText(const std::string& text)
{
    m_text = text;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void SimpleText::setHorizontalAlignment(int align)
{
    m_horizontalAlignment = align;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void SimpleText::setVerticalAlignment(int align)
{
    m_verticalAlignment = align;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void SimpleText::draw(DrawContext* dc)
{
    if (m_text.empty() || !isVisible())
        return;
    dc->setHorizontalAlignment(m_horizontalAlignment);
    dc->setVerticalAlignment(m_verticalAlignment);
    dc->drawText(m_text.c_str());
}

void SimpleText::updateBounds()
{
    Rect<float> bounds;
    if (Font* font = getFont()) {
        const int w = font->getTextWidth(m_text.c_str());
        const int h = font->getHeight();
        // Whole pixels: half of an odd size rounds toward zero.
        float left = m_position.x;
        if (m_horizontalAlignment == ALIGN_CENTER)
            left -= static_cast<float>(w / 2);
        else if (m_horizontalAlignment == ALIGN_RIGHT)
            left -= static_cast<float>(w);
        float top = m_position.y;
        if (m_verticalAlignment == ALIGN_CENTER)
            top -= static_cast<float>(h / 2);
        else if (m_verticalAlignment == ALIGN_RIGHT)
            top -= static_cast<float>(h);
        bounds.set(left, top, left + static_cast<float>(w), top + static_cast<float>(h));
    }
    setBounds(bounds);
    lowerFlags(COMPONENT_BOUNDS_DIRTY);
}

} // namespace engine
