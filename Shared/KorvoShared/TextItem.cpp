#include "KorvoShared/TextItem.h"

#include "Korvo/Engine.h"
#include "Korvo/StringUtil.h"

#include <algorithm>

TextItem::TextItem()
    : m_xAlign(ALIGN_LEFT)
    , m_yAlign(ALIGN_TOP)
    , m_style(0)
    , m_shadowOpacity(0.5f)
    , m_shadowOffset(2.0f, 2.0f)
{
    setFlags(engine::COMPONENT_DRAWABLE);
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

TextItem::~TextItem() = default;

std::string TextItem::getClassName() const
{
    return "TextItem";
}

void TextItem::setString(const std::string& text)
{
    m_text = text;
    m_lines.clear();
    size_t pos = 0;
    for (;;) {
        const size_t brk = m_text.find("\\n", pos);
        if (brk == std::string::npos) {
            m_lines.push_back(m_text.substr(pos));
            break;
        }
        m_lines.push_back(m_text.substr(pos, brk - pos));
        pos = brk + 2;
    }
    updateBounds();
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextItem::setLines(const std::vector<std::string>& lines)
{
    m_lines = lines.empty() ? std::vector<std::string>(1) : lines;
    m_text.clear();
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_text += (i > 0 ? "\\n" : "") + m_lines[i];
    updateBounds();
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextItem::setSingleLine(const std::string& text)
{
    m_text = text;
    m_lines.assign(1, text);
    updateBounds();
}

void TextItem::setFont(const std::string& name)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return;
    engine::Component::setFont(engine->getFont(name.c_str()));
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextItem::setXAlign(int align)
{
    m_xAlign = align;
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextItem::setYAlign(int align)
{
    m_yAlign = align;
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextItem::setShadow(float opacity, const engine::Vector2<float>& offset)
{
    m_shadowOpacity = opacity;
    m_shadowOffset = offset;
}

void TextItem::setNumber(int32_t value, const std::string& prefix)
{
    // The sign stays in front of the grouped digits: -1,234.
    std::string digits;
    engine::stringPrintf(digits, "%d", value);
    engine::insertThousandsSeparators(digits, digits);
    setSingleLine(prefix + digits);
}

void TextItem::setNumberPadded(uint32_t value, int zeroFill)
{
    std::string digits;
    switch (zeroFill) {
    case 1:
        engine::stringPrintf(digits, "%06u", value);
        break;
    case 2:
        engine::stringPrintf(digits, "%09u", value);
        break;
    case 3:
        engine::stringPrintf(digits, "%012u", value);
        break;
    default:
        engine::stringPrintf(digits, "%u", value);
        break;
    }
    engine::insertThousandsSeparators(digits, digits);
    setSingleLine(digits);
}

void TextItem::setTime(int32_t seconds, bool alwaysShowHours)
{
    // Integer division of a negative time would print signs inside the
    // fields ("0:0-5").
    if (seconds < 0)
        seconds = 0;
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    const char* minutePad = minutes <= 9 ? "0" : "";
    const char* secondPad = rest <= 9 ? "0" : "";
    std::string text;
    if (hours >= 1 || alwaysShowHours)
        engine::stringPrintf(text, "%d:%s%d:%s%d", hours, minutePad, minutes, secondPad, rest);
    else if (minutes > 0)
        engine::stringPrintf(text, "%s%d:%s%d", minutePad, minutes, secondPad, rest);
    else
        engine::stringPrintf(text, "0:%s%d", secondPad, rest);
    setSingleLine(text);
}

void TextItem::updateBounds()
{
    engine::Font* font = getFont();
    if (!font) {
        setBounds(engine::Rect<float>());
        lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
        return;
    }
    int widest = 0;
    for (const std::string& line : m_lines)
        widest = std::max(widest, font->getTextWidth(line.c_str()));
    const float width = static_cast<float>(widest);
    const float height = static_cast<float>(font->getLineHeight()) * static_cast<float>(m_lines.size());

    float left = m_position.x;
    if (m_xAlign == ALIGN_CENTER)
        left -= width / 2.0f;
    else if (m_xAlign == ALIGN_RIGHT)
        left -= width;
    float top = m_position.y;
    if (m_yAlign == ALIGN_MIDDLE)
        top -= height / 2.0f;
    else if (m_yAlign == ALIGN_BOTTOM)
        top -= height;
    setBounds(engine::Rect<float>(left, top, left + width, top + height));
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextItem::draw(engine::DrawContext* dc)
{
    if (m_text.empty() || !isVisible() || !getFont())
        return;
    if (m_style & TEXT_SHADOW) {
        dc->pushState();
        dc->translate(m_shadowOffset.x, m_shadowOffset.y);
        // A tint of -1 on every channel turns the glyphs black.
        dc->setColor(-1.0f, -1.0f, -1.0f, 1.0f);
        dc->setColorMode(engine::COLORMODE_TINT);
        dc->multiplyAlpha(m_shadowOpacity);
        drawLines(dc);
        dc->popState();
    }
    drawLines(dc);
}

void TextItem::drawLines(engine::DrawContext* dc)
{
    engine::Font* font = getFont();
    if (!font)
        return;
    dc->setHorizontalAlignment(m_xAlign);
    dc->setVerticalAlignment(m_yAlign);
    const int h = font->getLineHeight();
    const float lineHeight = static_cast<float>(h);
    const float block = static_cast<float>(m_lines.size()) * lineHeight - lineHeight;
    if (m_yAlign == ALIGN_MIDDLE)
        dc->translate(0.0f, -block / 2.0f);
    else if (m_yAlign == ALIGN_BOTTOM)
        dc->translate(0.0f, -block);

    float strikeY = static_cast<float>(h / 2);
    float underlineY = lineHeight;
    if (m_yAlign == ALIGN_MIDDLE) {
        strikeY = 0.0f;
        underlineY = static_cast<float>(h / 2);
    } else if (m_yAlign == ALIGN_BOTTOM) {
        strikeY = -static_cast<float>(h / 2);
        underlineY = 0.0f;
    }

    for (const std::string& line : m_lines) {
        dc->drawText(line.c_str());
        if (m_style & (TEXT_STRIKETHROUGH | TEXT_UNDERLINE)) {
            const float width = static_cast<float>(font->getTextWidth(line.c_str()));
            float left = 0.0f;
            if (m_xAlign == ALIGN_CENTER)
                left = -width / 2.0f;
            else if (m_xAlign == ALIGN_RIGHT)
                left = -width;
            if (m_style & TEXT_STRIKETHROUGH)
                dc->drawLine(
                    engine::Vector2<float>(left, strikeY), engine::Vector2<float>(left + width, strikeY));
            if (m_style & TEXT_UNDERLINE)
                dc->drawLine(engine::Vector2<float>(left, underlineY),
                    engine::Vector2<float>(left + width, underlineY));
        }
        dc->translate(0.0f, lineHeight);
    }
}
