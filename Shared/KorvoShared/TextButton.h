#pragma once

#include "KorvoShared/ButtonBase.h"

#include "Korvo/Color.h"

#include <cstdint>
#include <string>

class TextItem;

// A button shown as a text whose font and added colour follow the state.
// The text operations do nothing before setFonts has made the text item.
class TextButton : public ButtonBase {
public:
    TextButton();
    ~TextButton() override;

    std::string getClassName() const override;
    void updateVisualState() override;

    virtual void setString(const std::string& text);
    virtual void setXAlign(int align);
    virtual void setYAlign(int align);
    // ORed into the text's style bits.
    virtual void setStyle(uint8_t style);
    virtual std::string getString() const;
    // False, changing nothing, when the up or the over font name is empty.
    // An empty active name keeps the over font while pressed.
    virtual bool setFonts(const std::string& up, const std::string& over, const std::string& active);
    // Added to the text's colours (a tint); zero at first.
    virtual void setAddColors(
        const engine::Color& up, const engine::Color& over, const engine::Color& active);

    TextItem* getTextItem() const { return m_text; }

private:
    std::string m_upFont;
    std::string m_overFont;
    std::string m_activeFont;
    // A child; the child list holds it.
    TextItem* m_text;
    engine::Color m_upColor;
    engine::Color m_overColor;
    engine::Color m_activeColor;
};
