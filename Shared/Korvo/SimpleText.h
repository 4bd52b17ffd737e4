#pragma once

#include "Korvo/Component.h"

#include <cstdint>
#include <string>

namespace engine {

class DrawContext;

// One line of text in the component's font, anchored at its position by a
// horizontal and a vertical alignment (ALIGN_LEFT, ALIGN_CENTER,
// ALIGN_RIGHT; left stands for top). Its bounds are the text's measured box.
class SimpleText : public Component {
public:
    SimpleText();
    ~SimpleText() override;

    std::string getClassName() const override;
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setHorizontalAlignment(int align);
    void setVerticalAlignment(int align);

    // In the context's current font, which the component's draw state set.
    void draw(DrawContext* dc) override;
    void updateBounds() override;

private:
    std::string m_text;
    int32_t m_horizontalAlignment;
    int32_t m_verticalAlignment;
};

} // namespace engine
