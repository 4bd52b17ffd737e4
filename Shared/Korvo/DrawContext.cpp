#include "Korvo/DrawContext.h"

#include "Korvo/Surface.h"

#include <cmath>
#include <utility>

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

// Pixels around a glyph's exact box that filtering, rounding to whole
// pixels and sub-pixel placement may still reach.
constexpr float kGlyphReach = 3.0f;

// True when the glyph, its box's top left corner at (x, y) in the state's
// space, cannot touch a pixel of the state's clip. Only where every context
// cuts images by the clip: unturned and without a blit effect.
bool outsideClip(const DrawState& state, const Vector2<int>& pivot, const Rect<int>& glyph, float x, float y)
{
    if (state.rotation != 0.0f || state.bltFx)
        return false;
    const float sx = state.scale.x;
    const float sy = state.scale.y;
    float x0 = x + state.position.x - static_cast<float>(pivot.x) * sx;
    float y0 = y + state.position.y - static_cast<float>(pivot.y) * sy;
    float x1 = x0 + static_cast<float>(glyph.getWidth()) * sx;
    float y1 = y0 + static_cast<float>(glyph.getHeight()) * sy;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    const Rect<int>& clip = state.clip;
    return clip.isEmpty() || x1 + kGlyphReach <= static_cast<float>(clip.left)
        || x0 - kGlyphReach >= static_cast<float>(clip.right)
        || y1 + kGlyphReach <= static_cast<float>(clip.top)
        || y0 - kGlyphReach >= static_cast<float>(clip.bottom);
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

    // The pen walks every glyph, but a glyph the clip hides is not blitted:
    // a long line in a small cell costs the blits of what shows.
    Surface* image = font->getImage();
    const Vector2<int> pivot = image ? image->getPivot() : Vector2<int>(0, 0);
    for (const char* p = text; *p; ++p) {
        const char ch = *p;
        if (font->hasGlyph(ch)) {
            pen += static_cast<float>(font->getLeftBearing(ch)) * sx;
            const Rect<int>& glyph = font->getGlyphRect(ch);
            if (!outsideClip(currentState(), pivot, glyph, pen, y0))
                drawImage(image, glyph, pen, y0);
            pen += static_cast<float>(font->getAdvance(ch)) * sx;
        } else {
            pen += static_cast<float>(font->getSpaceWidth()) * sx;
        }
    }
}

} // namespace engine
