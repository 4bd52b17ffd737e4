#include "Korvo/sdldriver/SDLDrawContext.h"

#include "Korvo/sdldriver/Pixel.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <cmath>

namespace sdldriver {

namespace {

using engine::Rect;

// The state alpha as the 0 to 255 weight of the blits and primitives: times
// 255, truncated, low 8 bits.
int32_t alphaWeight(float alpha)
{
    return Pixel::truncToInt(alpha * 255.0f) & 0xFF;
}

bool isOpaque(float alpha)
{
    return std::fabs(alpha - 1.0f) < Rasterizer::EPSILON;
}

Rect<int> targetBounds(AbstractSurface* target)
{
    return Rect<int>(0, 0, target->getWidth(), target->getHeight());
}

} // namespace

SDLDrawContext::SDLDrawContext(AbstractSurface* target)
    : m_target(target)
{
    if (target)
        setClipRect(targetBounds(target));
}

SDLDrawContext::~SDLDrawContext() = default;

SDLDrawContext::BlitKind SDLDrawContext::chooseBlitKind(const engine::DrawState& state, int surfaceAlphaMode)
{
    switch (state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT)) {
    case engine::COLORMODE_TINT:
        return BlitKind::ColorAdd;
    case engine::COLORMODE_ADD:
        return BlitKind::ColorMultiply;
    default:
        break;
    }
    if (surfaceAlphaMode == engine::Surface::ALPHA_BLEND)
        return BlitKind::AlphaBlend;
    // An alpha that is not a number fails this test and blends.
    if (isOpaque(state.alpha))
        return surfaceAlphaMode == engine::Surface::ALPHA_TEST ? BlitKind::AlphaTest : BlitKind::Copy;
    return BlitKind::AlphaBlend;
}

void SDLDrawContext::drawImage(engine::Surface* surface)
{
    if (surface)
        drawImage(surface, Rect<int>(0, 0, surface->getWidth(), surface->getHeight()), 0.0f, 0.0f);
}

void SDLDrawContext::drawImage(engine::Surface* surface, float x, float y)
{
    if (surface)
        drawImage(surface, Rect<int>(0, 0, surface->getWidth(), surface->getHeight()), x, y);
}

void SDLDrawContext::drawImage(engine::Surface* surface, const Rect<int>& source, float ox, float oy)
{
    AbstractSurface* src = AbstractSurface::fromSurface(surface);
    if (!src || !m_target)
        return;
    const engine::DrawState& state = currentState();
    // An alpha that is not finite weighs 0, which draws nothing, except that
    // the colour-multiplied rule would still clear the destination's alpha.
    if (!std::isfinite(state.alpha))
        return;
    float x = ox + state.position.x;
    float y = oy + state.position.y;
    const float sx = state.scale.x;
    const float sy = state.scale.y;
    const float rotation = state.rotation;
    int filter = 0;
    if (state.getField(engine::DrawState::SMOOTHING_MASK, engine::DrawState::SMOOTHING_SHIFT)) {
        filter = 15;
    } else {
        // Whole pixels, nearest-sampled at any scale: a caller that wants
        // crisp pixels gets them; one that stretches a picture and wants it
        // smooth asks for smoothing.
        x = std::floor(x);
        y = std::floor(y);
    }
    AbstractSurface* target = m_target.get();
    const Rect<int>& clip = state.clip;
    engine::BltFx* fx = state.bltFx.get();

    switch (chooseBlitKind(state, src->getAlphaMode())) {
    case BlitKind::ColorAdd:
    case BlitKind::ColorMultiply: {
        // The colour's own alpha takes no part; the state alpha does.
        const Rasterizer::ColorParam param { Pixel::truncToInt(state.color.red * 255.0f),
            Pixel::truncToInt(state.color.green * 255.0f), Pixel::truncToInt(state.color.blue * 255.0f),
            static_cast<uint8_t>(alphaWeight(state.alpha)) };
        if (chooseBlitKind(state, src->getAlphaMode()) == BlitKind::ColorAdd)
            Rasterizer::blitColorAdd(target, clip, src, source, x, y, sx, sy, rotation, filter, &param, fx);
        else
            Rasterizer::blitColorMultiply(
                target, clip, src, source, x, y, sx, sy, rotation, filter, &param, fx);
        break;
    }
    case BlitKind::AlphaBlend: {
        const Rasterizer::AlphaBlendParam param { alphaWeight(state.alpha) };
        Rasterizer::blitAlphaBlend(target, clip, src, source, x, y, sx, sy, rotation, filter, &param, fx);
        break;
    }
    case BlitKind::AlphaTest: {
        const Rasterizer::AlphaTestParam param { src->getAlphaThreshold() };
        Rasterizer::blitAlphaTest(target, clip, src, source, x, y, sx, sy, rotation, filter, &param, fx);
        break;
    }
    case BlitKind::Copy:
        Rasterizer::blitCopy(target, clip, src, source, x, y, sx, sy, rotation, filter, nullptr, fx);
        break;
    }
}

Rect<int> SDLDrawContext::movedRect(const Rect<int>& rect) const
{
    const engine::Vector2<float>& pos = currentState().position;
    return Rect<int>(Pixel::truncToInt(static_cast<float>(rect.left) + pos.x),
        Pixel::truncToInt(static_cast<float>(rect.top) + pos.y),
        Pixel::truncToInt(static_cast<float>(rect.right) + pos.x),
        Pixel::truncToInt(static_cast<float>(rect.bottom) + pos.y));
}

void SDLDrawContext::drawRect(float w, float h)
{
    drawRect(Rect<int>(0, 0, Pixel::truncToInt(w), Pixel::truncToInt(h)));
}

void SDLDrawContext::fillRect(float w, float h)
{
    fillRect(Rect<int>(0, 0, Pixel::truncToInt(w), Pixel::truncToInt(h)));
}

void SDLDrawContext::drawRect(const Rect<int>& rect)
{
    if (!m_target)
        return;
    // Outlines are cut to the target only, not to the clip rectangle.
    Rect<int> r;
    r.intersect(movedRect(rect), targetBounds(m_target.get()));
    if (r.isEmpty())
        return;
    const Pixel color(currentState().color);
    const int32_t A = alphaWeight(currentState().alpha);
    if (LockInfo* lock = m_target->Lock(r)) {
        Rasterizer::frameRect(*lock, color, A);
        m_target->Unlock();
    }
}

void SDLDrawContext::fillRect(const Rect<int>& rect)
{
    if (!m_target)
        return;
    Rect<int> clipped;
    clipped.intersect(movedRect(rect), currentState().clip);
    Rect<int> r;
    r.intersect(clipped, targetBounds(m_target.get()));
    if (r.isEmpty())
        return;
    const Pixel color(currentState().color);
    const float alpha = currentState().alpha;
    if (LockInfo* lock = m_target->Lock(r)) {
        if (isOpaque(alpha) && color.a == 255)
            Rasterizer::fillRectCopy(*lock, color);
        else
            Rasterizer::fillRectBlend(*lock, color, alphaWeight(alpha));
        m_target->Unlock();
    }
}

void SDLDrawContext::drawCircle(const engine::Vector2<float>& center, float radius)
{
    if (!m_target)
        return;
    const Pixel color(currentState().color);
    const int32_t A = alphaWeight(currentState().alpha);
    if (LockInfo* lock = m_target->Lock()) {
        Rasterizer::drawCircleBlend(*lock, color, center + currentState().position, radius, A);
        m_target->Unlock();
    }
}

void SDLDrawContext::drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to)
{
    if (!m_target)
        return;
    const Pixel color(currentState().color);
    LockInfo* lock = m_target->Lock();
    if (!lock)
        return;
    const engine::Vector2<float> a = from + currentState().position;
    const engine::Vector2<float> b = to + currentState().position;
    const float w = static_cast<float>(lock->width);
    const float h = static_cast<float>(lock->height);
    auto inside = [&](const engine::Vector2<float>& p) { return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h; };
    if (inside(a) && inside(b))
        Rasterizer::drawLineBlend(*lock, color, a, b, alphaWeight(currentState().alpha));
    m_target->Unlock();
}

} // namespace sdldriver
