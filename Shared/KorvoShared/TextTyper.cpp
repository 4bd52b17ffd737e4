#include "KorvoShared/TextTyper.h"

#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

TextTyper::TextTyper()
    : m_revealed(0)
    , m_searchFrom(0)
    , m_length(0)
    , m_wrapWidth(640.0f)
    , m_charsPerSecond(30.0f)
    , m_stopDelay(0.0f)
    , m_timer(0.0f)
    , m_firstIndent(0.0f)
    , m_indent(0.0f)
{
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
    raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

TextTyper::~TextTyper() = default;

std::string TextTyper::getClassName() const
{
    return "TextTyper";
}

void TextTyper::updateBounds()
{
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void TextTyper::setText(const std::string& text)
{
    m_text = text;
    m_length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    tokenize(text);
    reset();
}

void TextTyper::setTypingParams(float wrapWidth, float charsPerSecond, float stopDelay)
{
    m_wrapWidth = wrapWidth;
    m_charsPerSecond = charsPerSecond;
    m_stopDelay = stopDelay;
}

void TextTyper::setIndents(float firstIndent, float indent)
{
    m_firstIndent = firstIndent;
    m_indent = indent;
}

void TextTyper::reset()
{
    m_revealed = 0;
    m_searchFrom = 0;
    setMask(engine::COMPONENT_MODIFIERS);
}

void TextTyper::start()
{
    if (m_revealed >= m_length)
        return;
    setFlags(engine::COMPONENT_MODIFIERS);
    clearMask(engine::COMPONENT_MODIFIERS);
    m_timer = 0.0f;
}

void TextTyper::stop()
{
    setMask(engine::COMPONENT_MODIFIERS);
}

void TextTyper::revealAll()
{
    m_revealed = m_length;
}

void TextTyper::tokenize(const std::string& text)
{
    m_tokens.clear();
    std::string word;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ' ') {
            m_tokens.push_back(word);
            m_tokens.emplace_back(" ");
            word.clear();
        } else if (ch == '\\' && i + 1 < text.size()) {
            ++i;
            if (text[i] == 'n') {
                m_tokens.push_back(word);
                m_tokens.emplace_back("\n");
                word.clear();
            } else {
                word += text[i];
            }
        } else {
            // Including a backslash that ends the text: shown as it is.
            word += ch;
        }
    }
    m_tokens.push_back(word);
}

int32_t TextTyper::findStop(int32_t from, int32_t to) const
{
    if (from < 0)
        from = 0;
    to = std::min(to, m_length);
    for (int32_t i = from; i < to; ++i) {
        if (m_text[static_cast<size_t>(i)] == '.')
            return i;
    }
    return -1;
}

void TextTyper::update(engine::UpdateContext* context)
{
    m_timer -= context->dt;
    if (!(m_timer < 0.0f))
        return;
    // A speed of zero or less would never type the next character: all of
    // it is typed at once instead.
    if (!(m_charsPerSecond > 0.0f)) {
        m_revealed = m_length;
    } else {
        const float s = 1.0f / m_charsPerSecond;
        const float steps = std::floor(context->dt / s);
        const int32_t n = steps >= 1.0f ? static_cast<int32_t>(std::min(steps, 1.0e9f)) : 1;
        m_revealed = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(m_revealed) + n, INT32_MAX));
        const int32_t k = findStop(m_searchFrom, m_revealed);
        if (k >= 0) {
            m_revealed = k + 1;
            m_timer = m_stopDelay;
        } else {
            m_timer = s;
        }
    }
    m_searchFrom = m_revealed;
    if (isDone())
        setMask(engine::COMPONENT_MODIFIERS);
}

void TextTyper::draw(engine::DrawContext* dc)
{
    engine::Font* font = getFont();
    if (!font)
        return;
    const float h = static_cast<float>(font->getLineHeight());
    const engine::Vector2<float> origin = dc->currentState().position;
    engine::Vector2<float> pen(m_firstIndent, 0.0f);
    dc->setPosition(origin.x + pen.x, origin.y + pen.y);
    const float ellipsisWidth = static_cast<float>(font->getTextWidth("..."));
    // Set when the pen stands at the start of a line it moved to: a token
    // that does not fit there would not fit on any later line either.
    bool freshLine = false;
    int64_t drawn = 0;
    size_t i = 0;
    while (i < m_tokens.size() && drawn < m_revealed) {
        const std::string& token = m_tokens[i];
        const int64_t remaining = m_revealed - drawn;
        if (!token.empty() && token[0] == '\n') {
            pen.set(m_indent, pen.y + h);
            freshLine = true;
            ++i;
        } else {
            const float w = static_cast<float>(font->getTextWidth(token.c_str()));
            if (pen.x + w <= m_wrapWidth || (freshLine && w <= m_wrapWidth)) {
                const std::string shown = remaining < static_cast<int64_t>(token.size())
                    ? token.substr(0, static_cast<size_t>(remaining))
                    : token;
                dc->drawText(shown.c_str());
                pen.x += static_cast<float>(font->getTextWidth(shown.c_str()));
                drawn += static_cast<int64_t>(shown.size());
                freshLine = false;
                ++i;
            } else if (w > m_wrapWidth) {
                dc->drawText("...");
                pen.x += ellipsisWidth;
                drawn += static_cast<int64_t>(token.size());
                freshLine = false;
                ++i;
            } else {
                pen.set(m_indent, pen.y + h);
                freshLine = true;
                if (token == " ") {
                    drawn += 1;
                    ++i;
                }
            }
        }
        dc->setPosition(origin.x + pen.x, origin.y + pen.y);
    }
}
