#include "Korvo/DrawContext.h"

#include "Korvo/Surface.h"

namespace engine {

namespace {

// Alignment 0 left/top, 1 centre, 2 right/bottom; the unused value 3 counts as 0.
float alignFactor(uint32_t align)
{
    switch (align) {
    case ALIGN_CENTER:
        return 0.5f;
    case ALIGN_RIGHT:
        return 1.0f;
    default:
        return 0.0f;
    }
}

} // namespace

DrawContext::DrawContext()
{
    m_states.emplace_back();
}

DrawContext::~DrawContext() = default;

void DrawContext::pushState()
{
    m_states.push_back(m_states.back());
}

void DrawContext::popState()
{
    if (m_states.size() > 1)
        m_states.pop_back();
}

void DrawContext::drawText(const char* text)
{
    drawText(text, 0.0f, 0.0f);
}

void DrawContext::drawText(char ch)
{
    const char text[2] = { ch, '\0' };
    drawText(text);
}

void DrawContext::drawText(const char* text, float x, float y)
{
    // Hold the font: a blit may run code that changes the state.
    const RefPtr<Font> font = currentState().font;
    if (!font || !text)
        return;
    const float sx = currentState().scale.x;
    const float sy = currentState().scale.y;
    const uint32_t halign = currentState().getField(DrawState::HALIGN_MASK, DrawState::HALIGN_SHIFT);
    uint32_t valign = currentState().getField(DrawState::VALIGN_MASK, DrawState::VALIGN_SHIFT);
    if (valign == 3)
        valign = ALIGN_LEFT;

    float pen = x - alignFactor(halign) * static_cast<float>(font->getTextWidth(text)) * sx;
    float y0 = y - alignFactor(valign) * static_cast<float>(font->getHeight()) * sy;
    if (valign == ALIGN_LEFT)
        y0 += static_cast<float>(font->getTopOffset()) * sy;
    else if (valign == ALIGN_RIGHT)
        y0 -= static_cast<float>(font->getTopOffset()) * sy;

    for (const char* p = text; *p; ++p) {
        const char ch = *p;
        if (font->hasGlyph(ch)) {
            pen += static_cast<float>(font->getLeftBearing(ch)) * sx;
            drawImage(font->getImage(), font->getGlyphRect(ch), pen, y0);
            pen += static_cast<float>(font->getAdvance(ch)) * sx;
        } else {
            pen += static_cast<float>(font->getSpaceWidth()) * sx;
        }
    }
}

} // namespace engine
