#include "KorvoShared/EditBox.h"

#include "KorvoShared/TextItem.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/UpdateContext.h"

EditBox::EditBox()
    : m_maxLength(12)
    , m_cursorPos(0)
    , m_cursorOffset(0.0f, 0.0f)
    , m_blinkTime(1.0f)
    , m_blinkTimer(1.0f)
    , m_listening(false)
{
}

EditBox::~EditBox()
{
    m_font = nullptr;
    m_textItem = nullptr;
    m_cursor = nullptr;
}

std::string EditBox::getClassName() const
{
    return "EditBox";
}

namespace {

// A missing resource leaves the part empty; the engine has reported it.
engine::Surface* findImage(engine::Engine* engine, const std::string& name)
{
    try {
        return engine->getImage(name.c_str());
    } catch (const engine::Exception&) {
        return nullptr;
    }
}

engine::Font* findFont(engine::Engine* engine, const std::string& name)
{
    try {
        return engine->getFont(name.c_str());
    } catch (const engine::Exception&) {
        return nullptr;
    }
}

} // namespace

void EditBox::setImages(const std::string& background, const std::string& cursor, const std::string& font)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return;
    RefPtr<engine::Image> backgroundImage = new engine::Image(findImage(engine, background));
    addChild(backgroundImage);

    m_font = findFont(engine, font);
    if (m_textItem)
        removeChild(m_textItem);
    m_textItem = new TextItem;
    m_textItem->setFont(m_font.get());
    m_textItem->setXAlign(ALIGN_LEFT);
    addChild(m_textItem);
    m_textItem->setString(m_text);

    if (m_cursor)
        removeChild(m_cursor);
    m_cursor = new engine::Image(findImage(engine, cursor));
    addChild(m_cursor);
    placeCursor();
}

void EditBox::setTextOffset(const engine::Vector2<float>& offset)
{
    if (m_textItem)
        m_textItem->setPosition(offset);
}

void EditBox::setCursorOffset(const engine::Vector2<float>& offset)
{
    m_cursorOffset = offset;
    placeCursor();
}

void EditBox::setBlinkTime(float seconds)
{
    m_blinkTime = seconds;
    m_blinkTimer = seconds;
}

void EditBox::setMaxLength(int32_t length)
{
    m_maxLength = length;
}

void EditBox::setText(const std::string& text)
{
    m_text = text.substr(0, maxLength());
    if (m_cursorPos > m_text.size())
        m_cursorPos = static_cast<uint32_t>(m_text.size());
    refreshText();
    placeCursor();
}

void EditBox::refreshText()
{
    if (m_textItem)
        m_textItem->setString(m_text);
}

bool EditBox::isCursorShown() const
{
    return m_cursor && (m_cursor->getMask() & engine::COMPONENT_MASK_HIDDEN) == 0;
}

void EditBox::showCursor(bool shown)
{
    if (m_cursor)
        m_cursor->setVisible(shown);
}

void EditBox::restartBlink()
{
    showCursor(true);
    m_blinkTimer = m_blinkTime;
}

void EditBox::placeCursor()
{
    if (!m_cursor || !m_font)
        return;
    const std::string before = m_text.substr(0, m_cursorPos);
    const float w = static_cast<float>(m_font->getTextWidth(before.c_str()));
    m_cursor->setPosition(m_cursorOffset.x + w, m_cursorOffset.y);
}

void EditBox::enableInput()
{
    restartBlink();
    engine::Engine* engine = engine::Engine::getInstance();
    if (engine && !m_listening) {
        engine->m_keyDownSignal.connect(this, &EditBox::onKeyDown);
        engine->m_keyRepeatSignal.connect(this, &EditBox::onKeyRepeat);
        engine->m_charSignal.connect(this, &EditBox::onChar);
        m_listening = true;
    }
    setFlags(engine::COMPONENT_MODIFIERS);
}

void EditBox::disableInput()
{
    showCursor(false);
    engine::Engine* engine = engine::Engine::getInstance();
    if (engine && m_listening) {
        engine->m_keyDownSignal.disconnect(this);
        engine->m_keyRepeatSignal.disconnect(this);
        engine->m_charSignal.disconnect(this);
    }
    m_listening = false;
    clearFlags(engine::COMPONENT_MODIFIERS);
}

void EditBox::onChar(char ch)
{
    const unsigned char code = static_cast<unsigned char>(ch);
    if (code < 32 || code > 126)
        return;
    if (m_text.size() >= maxLength()) {
        m_fullSignal.emit();
        return;
    }
    m_text.insert(m_cursorPos, 1, ch);
    ++m_cursorPos;
    restartBlink();
    refreshText();
    placeCursor();
}

void EditBox::onKeyDown(int key)
{
    switch (key) {
    case KEY_BACKSPACE:
        if (m_cursorPos > 0) {
            --m_cursorPos;
            m_text.erase(m_cursorPos, 1);
            refreshText();
        }
        break;
    case KEY_END:
        m_cursorPos = static_cast<uint32_t>(m_text.size());
        break;
    case KEY_HOME:
        m_cursorPos = 0;
        break;
    case KEY_LEFT:
        if (m_cursorPos > 0)
            --m_cursorPos;
        break;
    case KEY_RIGHT:
        if (m_cursorPos < m_text.size())
            ++m_cursorPos;
        break;
    case KEY_DELETE:
        if (m_cursorPos < m_text.size()) {
            m_text.erase(m_cursorPos, 1);
            refreshText();
        }
        break;
    case KEY_V:
        break;
    default:
        return;
    }
    placeCursor();
    restartBlink();
}

void EditBox::onKeyRepeat(int key, int count)
{
    for (int i = 0; i < count; ++i)
        onKeyDown(key);
}

void EditBox::update(engine::UpdateContext* context)
{
    m_blinkTimer -= context->dt;
    if (m_blinkTimer < 0.0f) {
        showCursor(!isCursorShown());
        m_blinkTimer = m_blinkTime;
    }
}
