#include "KorvoShared/TextButton.h"

#include "KorvoShared/TextItem.h"

#include "Korvo/DrawContext.h"

TextButton::TextButton()
    : m_text(nullptr)
{
}

TextButton::~TextButton() = default;

std::string TextButton::getClassName() const
{
    return "TextButton";
}

bool TextButton::setFonts(const std::string& up, const std::string& over, const std::string& active)
{
    if (up.empty() || over.empty())
        return false;
    m_upFont = up;
    m_overFont = over;
    m_activeFont = active;
    if (m_text)
        removeChild(m_text);
    RefPtr<TextItem> text = new TextItem;
    addChild(text);
    m_text = text;
    // The state colours are added to the glyphs; with the zero colours set
    // below the text keeps its own colours.
    m_text->setColorMode(engine::COLORMODE_TINT);
    m_text->setFont(m_upFont);
    setFlags(engine::COMPONENT_MOUSE | engine::COMPONENT_MODIFIERS);
    updateBounds();
    m_upColor.set(0.0f, 0.0f, 0.0f);
    m_overColor.set(0.0f, 0.0f, 0.0f);
    m_activeColor.set(0.0f, 0.0f, 0.0f);
    m_text->setColor(m_upColor);
    return true;
}

void TextButton::setAddColors(const engine::Color& up, const engine::Color& over, const engine::Color& active)
{
    m_upColor = up;
    m_overColor = over;
    m_activeColor = active;
}

void TextButton::updateVisualState()
{
    if (!m_text)
        return;
    const std::string* font = &m_upFont;
    const engine::Color* color = &m_upColor;
    if (m_state == BUTTON_OVER) {
        font = &m_overFont;
        color = &m_overColor;
    } else if (m_state == BUTTON_PRESSED) {
        font = &m_activeFont;
        color = &m_activeColor;
    }
    // No active font was given: an empty name names no resource.
    if (!font->empty())
        m_text->setFont(*font);
    m_text->setColor(*color);
}

void TextButton::setString(const std::string& text)
{
    if (m_text)
        m_text->setString(text);
}

void TextButton::setXAlign(int align)
{
    if (m_text)
        m_text->setXAlign(align);
}

void TextButton::setYAlign(int align)
{
    if (m_text)
        m_text->setYAlign(align);
}

void TextButton::setStyle(uint8_t style)
{
    if (m_text)
        m_text->setStyle(static_cast<uint8_t>(m_text->getStyle() | style));
}

std::string TextButton::getString() const
{
    return m_text ? m_text->getString() : std::string();
}
