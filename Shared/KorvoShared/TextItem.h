#pragma once

#include "Korvo/Component.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

// Horizontal alignment takes the draw context's values.
using TextAlignX = int32_t;
using engine::ALIGN_CENTER;
using engine::ALIGN_LEFT;
using engine::ALIGN_RIGHT;

using TextAlignY = int32_t;
enum : int32_t {
    ALIGN_TOP = 0,
    ALIGN_MIDDLE = 1,
    ALIGN_BOTTOM = 2,
};

// Style bits of a text item; other bits mean nothing.
enum : uint8_t {
    TEXT_UNDERLINE = 1,
    TEXT_STRIKETHROUGH = 2,
    TEXT_SHADOW = 4,
};

// Lines of text in the component's font, anchored at the position by a
// horizontal and a vertical alignment, optionally underlined, struck through
// or drawn over a drop shadow. A line break is the two characters backslash
// and 'n', so that XML attribute values can hold one.
class TextItem : public engine::Component {
public:
    TextItem();
    ~TextItem() override;

    std::string getClassName() const override;
    void draw(engine::DrawContext* dc) override;
    void updateBounds() override;
    // The lines once, at the current draw-state position.
    virtual void drawLines(engine::DrawContext* dc);

    void setString(const std::string& text);
    // The lines as given, for text laid out by its owner: a backslash and an
    // 'n' inside a line are drawn as they stand. getString answers them
    // joined by line breaks.
    void setLines(const std::vector<std::string>& lines);
    const std::string& getString() const { return m_text; }
    const std::vector<std::string>& getLines() const { return m_lines; }

    using engine::Component::setFont;
    // Through the engine's font cache.
    void setFont(const std::string& name);

    void setXAlign(int align);
    void setYAlign(int align);
    int getXAlign() const { return m_xAlign; }
    int getYAlign() const { return m_yAlign; }

    // Callers OR style bits in: setStyle(getStyle() | TEXT_SHADOW).
    void setStyle(uint8_t style) { m_style = style; }
    uint8_t getStyle() const { return m_style; }
    // Shown only while TEXT_SHADOW is set.
    void setShadow(float opacity, const engine::Vector2<float>& offset);

    // The prefix and the value with thousands commas, as one line.
    void setNumber(int32_t value, const std::string& prefix);
    // Zero-filled to 6, 9 or 12 digits for styles 1, 2 and 3, none
    // otherwise; with thousands commas.
    void setNumberPadded(uint32_t value, int zeroFill);
    // A clock reading: h:mm:ss from an hour up or with the flag, mm:ss from
    // a minute up, else 0:ss. Negative times read as 0.
    void setTime(int32_t seconds, bool alwaysShowHours);

private:
    // Sets the one line that is the whole text.
    void setSingleLine(const std::string& text);

    std::string m_text;
    std::vector<std::string> m_lines;
    int32_t m_xAlign;
    int32_t m_yAlign;
    uint8_t m_style;
    float m_shadowOpacity;
    engine::Vector2<float> m_shadowOffset;
};
