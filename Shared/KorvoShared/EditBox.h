#pragma once

#include "Korvo/Container.h"
#include "Korvo/Font.h"
#include "Korvo/Image.h"
#include "Korvo/Keys.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"

#include <cstdint>
#include <string>

class TextItem;

// A one-line text entry: a background image, the text in one font and a
// blinking cursor image. While its input is enabled it listens to the
// engine's key-down, key-repeat and character signals: printable characters
// are inserted at the cursor up to the maximum length, and backspace,
// delete, home, end and the arrows edit the text and move the cursor.
class EditBox : public engine::Container, public sigslot::HasSlots {
public:
    // Engine key codes the box handles.
    enum : int {
        KEY_BACKSPACE = engine::KEY_BACKSPACE,
        KEY_END = engine::KEY_END,
        KEY_HOME = engine::KEY_HOME,
        KEY_LEFT = engine::KEY_LEFT,
        KEY_RIGHT = engine::KEY_RIGHT,
        KEY_DELETE = engine::KEY_DELETE,
        KEY_V = engine::KEY_V,
    };

    EditBox();
    ~EditBox() override;

    std::string getClassName() const override;
    // Shows the cursor and connects the key handlers, once however often
    // it is called.
    void enableInput() override;
    // Hides the cursor and disconnects the key handlers; the text stays.
    void disableInput() override;
    // The cursor blink only: no children, no modifiers.
    void update(engine::UpdateContext* context) override;

    // Background and cursor image resources, and the text's font.
    void setImages(const std::string& background, const std::string& cursor, const std::string& font);
    void setTextOffset(const engine::Vector2<float>& offset);
    // Where the cursor image stands when the cursor is at 0.
    void setCursorOffset(const engine::Vector2<float>& offset);
    // Seconds the cursor stays on, and off.
    void setBlinkTime(float seconds);
    void setMaxLength(int32_t length);
    int32_t getMaxLength() const { return m_maxLength; }
    void setAction(const std::string& action) { m_action = action; }
    const std::string& getAction() const { return m_action; }
    const std::string& getText() const { return m_text; }
    // Cut to the maximum length; a cursor beyond the new end moves to it.
    void setText(const std::string& text);
    void refreshText();

    void onKeyDown(int key);
    // onKeyDown count times.
    void onKeyRepeat(int key, int count);
    void onChar(char ch);

    // Emitted when a printable character is not typed because the box holds
    // its most characters already, so that its owner can say why.
    sigslot::signal0 m_fullSignal;

    uint32_t getCursorPos() const { return m_cursorPos; }
    engine::Image* getCursor() const { return m_cursor.get(); }
    TextItem* getTextItem() const { return m_textItem.get(); }
    bool isCursorShown() const;

private:
    void showCursor(bool shown);
    // Cursor shown and the blink restarted, as after every handled key.
    void restartBlink();
    void placeCursor();
    size_t maxLength() const { return m_maxLength > 0 ? static_cast<size_t>(m_maxLength) : 0; }

    std::string m_text;
    int32_t m_maxLength;
    RefPtr<engine::Image> m_cursor;
    RefPtr<TextItem> m_textItem;
    RefPtr<engine::Font> m_font;
    uint32_t m_cursorPos;
    engine::Vector2<float> m_cursorOffset;
    float m_blinkTime;
    float m_blinkTimer;
    std::string m_action;
    // The key handlers are connected.
    bool m_listening;
};
