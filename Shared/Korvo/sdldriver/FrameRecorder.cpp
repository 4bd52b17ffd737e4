#include "Korvo/sdldriver/FrameRecorder.h"

#include "Korvo/Surface.h"
#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/Pixel.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace sdldriver {

namespace {

using engine::Rect;

// Both renderers take a rotation below this as none.
constexpr float kNoRotation = Rasterizer::EPSILON;
// Pixels around the exact outline of an operation that filtering, rounding
// and sub-pixel placement may still reach.
constexpr int kMargin = 2;
// Beyond this a box is cut to the target anyway; it keeps the casts defined.
constexpr float kFar = 1.0e7f;

int lowerInt(float v)
{
    return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar)));
}

int upperInt(float v)
{
    return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar)));
}

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

uint64_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t mixRect(uint64_t h, const Rect<int>& r)
{
    h = mix(h, static_cast<uint32_t>(r.left));
    h = mix(h, static_cast<uint32_t>(r.top));
    h = mix(h, static_cast<uint32_t>(r.right));
    return mix(h, static_cast<uint32_t>(r.bottom));
}

bool sameRect(const Rect<int>& a, const Rect<int>& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool sameState(const engine::DrawState& a, const engine::DrawState& b)
{
    // The font is not compared: text reaches the list as images.
    return a.position.x == b.position.x && a.position.y == b.position.y && a.scale.x == b.scale.x
        && a.scale.y == b.scale.y && a.rotation == b.rotation && a.alpha == b.alpha
        && a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue
        && a.color.alpha == b.color.alpha && sameRect(a.clip, b.clip) && a.flags == b.flags
        && (a.bltFx ? a.bltFx->getType() : -1) == (b.bltFx ? b.bltFx->getType() : -1);
}

} // namespace

bool FrameRecorder::sameOp(const Op& a, const Op& b)
{
    return a.hash == b.hash && a.kind == b.kind && a.comparable && b.comparable && a.stamp == b.stamp
        && sameRect(a.rect, b.rect) && std::memcmp(a.args, b.args, sizeof a.args) == 0
        && std::memcmp(a.fx, b.fx, sizeof a.fx) == 0 && sameRect(a.box, b.box) && sameState(a.state, b.state);
}

namespace {

uint64_t nextWatch()
{
    static std::atomic<uint64_t> next { 1 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

FrameRecorder::FrameRecorder(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_watch(nextWatch())
{
    setClipRect(Rect<int>(0, 0, width, height));
}

FrameRecorder::~FrameRecorder() = default;

void FrameRecorder::drawImage(engine::Surface* surface)
{
    if (surface)
        drawImage(surface, Rect<int>(0, 0, surface->getWidth(), surface->getHeight()), 0.0f, 0.0f);
}

void FrameRecorder::drawImage(engine::Surface* surface, float x, float y)
{
    if (surface)
        drawImage(surface, Rect<int>(0, 0, surface->getWidth(), surface->getHeight()), x, y);
}

void FrameRecorder::drawImage(engine::Surface* surface, const Rect<int>& source, float x, float y)
{
    AbstractSurface* image = AbstractSurface::fromSurface(surface);
    if (!image)
        return;
    // The box comes first and from the state in place: text is drawn glyph
    // by glyph, and a long line clipped to a cell must cost about what its
    // visible glyphs cost, not an operation per glyph.
    const engine::DrawState& state = currentState();
    const engine::BltFx* fx = state.bltFx.get();
    const bool wave = fx && fx->getType() == engine::WaveFx::TYPE;
    const auto* waveFx = wave ? static_cast<const engine::WaveFx*>(fx) : nullptr;
    const float amplitude = wave ? waveFx->getAmplitude() : 0.0f;

    float px = x + state.position.x;
    float py = y + state.position.y;
    if (!state.getField(engine::DrawState::SMOOTHING_MASK, engine::DrawState::SMOOTHING_SHIFT)) {
        px = std::floor(px);
        py = std::floor(py);
    }
    const float sx = state.scale.x;
    const float sy = state.scale.y;
    const float rotation = state.rotation;
    const bool rotated = !(std::fabs(rotation) < kNoRotation);
    const Rect<int> target(0, 0, m_width, m_height);
    const bool finite = std::isfinite(px) && std::isfinite(py) && std::isfinite(sx) && std::isfinite(sy)
        && std::isfinite(rotation) && (!wave || std::isfinite(amplitude));
    Rect<int> cut = target;
    if (finite) {
        // The source rectangle with its pivot on the origin, scaled, turned
        // and placed, as both renderers place it.
        const engine::Vector2<int>& pivot = image->getPivot();
        const float left = -static_cast<float>(pivot.x);
        const float top = -static_cast<float>(pivot.y);
        const float corners[4][2] = {
            { left, top },
            { left + static_cast<float>(source.getWidth()), top },
            { left, top + static_cast<float>(source.getHeight()) },
            { left + static_cast<float>(source.getWidth()), top + static_cast<float>(source.getHeight()) },
        };
        const float c = rotated ? std::cos(rotation) : 1.0f;
        const float s = rotated ? std::sin(rotation) : 0.0f;
        float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
        for (const auto& corner : corners) {
            const float u = corner[0] * sx;
            const float v = corner[1] * sy;
            const float bx = px + u * c - v * s;
            const float by = py + u * s + v * c;
            minX = std::min(minX, bx);
            maxX = std::max(maxX, bx);
            minY = std::min(minY, by);
            maxY = std::max(maxY, by);
        }
        if (wave) {
            const float reach = std::fabs(amplitude) + 1.0f;
            minX -= reach;
            maxX += reach;
        }
        Rect<int> box(lowerInt(minX) - kMargin, lowerInt(minY) - kMargin, upperInt(maxX) + kMargin,
            upperInt(maxY) + kMargin);
        // Rotated pictures are cut by the target only.
        if (!rotated)
            box.intersect(Rect<int>(box), state.clip);
        cut.intersect(box, target);
        // Nothing of it can reach the target: not an operation at all.
        if (cut.isEmpty())
            return;
    }

    Op op;
    op.kind = Kind::Image;
    op.surface = image;
    op.stamp = image->getContentStamp();
    op.comparable = image->tracksContent();
    if (op.comparable)
        image->markWatched(m_watch);
    op.comparable = op.comparable && finite;
    op.rect = source;
    op.args[0] = x;
    op.args[1] = y;
    op.state = state;
    if (wave) {
        op.fx[0] = waveFx->getPhase();
        op.fx[1] = amplitude;
        op.fx[2] = waveFx->getFrequency();
    }
    op.box = cut;
    // Unrotated, at its own size and on whole pixels, a picture is copied
    // pixel for pixel: a cut changes nothing but where it stops.
    constexpr float kExact = 4194304.0f;
    op.exactCut = finite && !rotated && !wave && sx == 1.0f && sy == 1.0f && px == std::trunc(px)
        && py == std::trunc(py) && std::fabs(px) < kExact && std::fabs(py) < kExact;
    add(op);
}

void FrameRecorder::drawRect(float w, float h)
{
    drawRect(Rect<int>(0, 0, Pixel::truncToInt(w), Pixel::truncToInt(h)));
}

void FrameRecorder::fillRect(float w, float h)
{
    fillRect(Rect<int>(0, 0, Pixel::truncToInt(w), Pixel::truncToInt(h)));
}

namespace {

// An integer rectangle moved by the state position as the contexts move it,
// grown by the margin.
Rect<int> movedBox(const Rect<int>& rect, const engine::Vector2<float>& pos)
{
    return Rect<int>(lowerInt(static_cast<float>(rect.left) + pos.x) - kMargin,
        lowerInt(static_cast<float>(rect.top) + pos.y) - kMargin,
        upperInt(static_cast<float>(rect.right) + pos.x) + kMargin,
        upperInt(static_cast<float>(rect.bottom) + pos.y) + kMargin);
}

} // namespace

void FrameRecorder::drawRect(const Rect<int>& rect)
{
    Op op;
    op.kind = Kind::Outline;
    op.rect = rect;
    op.state = currentState();
    // Outlines are not cut by the clip in either renderer.
    op.box.intersect(movedBox(rect, op.state.position), Rect<int>(0, 0, m_width, m_height));
    add(op);
}

void FrameRecorder::fillRect(const Rect<int>& rect)
{
    Op op;
    op.kind = Kind::Fill;
    op.rect = rect;
    op.state = currentState();
    // The software fill is cut by the clip, the OpenGL one is not.
    op.box.intersect(movedBox(rect, op.state.position), Rect<int>(0, 0, m_width, m_height));
    op.exactCut = true;
    add(op);
}

void FrameRecorder::drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to)
{
    Op op;
    op.kind = Kind::Line;
    op.args[0] = from.x;
    op.args[1] = from.y;
    op.args[2] = to.x;
    op.args[3] = to.y;
    op.state = currentState();
    const engine::Vector2<float>& pos = op.state.position;
    const Rect<int> target(0, 0, m_width, m_height);
    const float x0 = from.x + pos.x, y0 = from.y + pos.y, x1 = to.x + pos.x, y1 = to.y + pos.y;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        op.box = target;
        op.comparable = false;
    } else {
        op.box.intersect(Rect<int>(lowerInt(std::min(x0, x1)) - kMargin, lowerInt(std::min(y0, y1)) - kMargin,
                             upperInt(std::max(x0, x1)) + kMargin, upperInt(std::max(y0, y1)) + kMargin),
            target);
    }
    add(op);
}

void FrameRecorder::drawCircle(const engine::Vector2<float>& center, float radius)
{
    Op op;
    op.kind = Kind::Circle;
    op.args[0] = center.x;
    op.args[1] = center.y;
    op.args[2] = radius;
    op.state = currentState();
    const Rect<int> target(0, 0, m_width, m_height);
    const float x = center.x + op.state.position.x;
    const float y = center.y + op.state.position.y;
    const float r = std::fabs(radius);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) {
        op.box = target;
        op.comparable = false;
    } else {
        op.box.intersect(Rect<int>(lowerInt(x - r) - kMargin, lowerInt(y - r) - kMargin,
                             upperInt(x + r) + kMargin, upperInt(y + r) + kMargin),
            target);
    }
    add(op);
}

void FrameRecorder::add(Op& op)
{
    // What touches no pixel of the target draws nothing, whatever changes.
    if (op.box.isEmpty())
        return;
    uint64_t h = static_cast<uint64_t>(op.kind);
    h = mix(h, op.stamp);
    h = mixRect(h, op.rect);
    for (float a : op.args)
        h = mix(h, bits(a));
    for (float f : op.fx)
        h = mix(h, bits(f));
    h = mixRect(h, op.box);
    const engine::DrawState& s = op.state;
    h = mix(h, bits(s.position.x));
    h = mix(h, bits(s.position.y));
    h = mix(h, bits(s.scale.x));
    h = mix(h, bits(s.scale.y));
    h = mix(h, bits(s.rotation));
    h = mix(h, bits(s.alpha));
    h = mix(h, bits(s.color.red));
    h = mix(h, bits(s.color.green));
    h = mix(h, bits(s.color.blue));
    h = mix(h, bits(s.color.alpha));
    h = mixRect(h, s.clip);
    h = mix(h, s.flags);
    op.hash = h;
    m_ops.push_back(std::move(op));
}

void FrameRecorder::replay(const Op& op, engine::DrawContext* dc, const Rect<int>* limit)
{
    dc->loadState(op.state);
    if (limit) {
        Rect<int> clip;
        clip.intersect(op.state.clip, *limit);
        dc->setClipRect(clip);
    }
    switch (op.kind) {
    case Kind::Image:
        dc->drawImage(op.surface.get(), op.rect, op.args[0], op.args[1]);
        break;
    case Kind::Outline:
        dc->drawRect(op.rect);
        break;
    case Kind::Fill:
        dc->fillRect(op.rect);
        break;
    case Kind::Line:
        dc->drawLine(
            engine::Vector2<float>(op.args[0], op.args[1]), engine::Vector2<float>(op.args[2], op.args[3]));
        break;
    case Kind::Circle:
        dc->drawCircle(engine::Vector2<float>(op.args[0], op.args[1]), op.args[2]);
        break;
    }
}

FrameRecorder::Watch::Watch(FrameRecorder& recorder)
{
    AbstractSurface::setChangeWatcher(&recorder, recorder.m_watch);
}

FrameRecorder::Watch::~Watch()
{
    AbstractSurface::setChangeWatcher(nullptr, 0);
}

void FrameRecorder::beforeChange(AbstractSurface& surface)
{
    RefPtr<AbstractSurface> copy = surface.copyPicture();
    if (!copy)
        return;
    const uint64_t stamp = surface.getContentStamp();
    for (Op& op : m_ops) {
        if (op.surface.get() == &surface && op.stamp == stamp) {
            op.surface = copy;
            op.stamp = copy->getContentStamp();
        }
    }
}

bool FrameRecorder::isStale() const
{
    for (const Op& op : m_ops)
        if (op.surface && op.surface->tracksContent() && op.surface->getContentStamp() != op.stamp)
            return true;
    return false;
}

void FrameRecorder::dropReferences()
{
    for (Op& op : m_ops) {
        op.surface = nullptr;
        op.state.font = nullptr;
        op.state.bltFx = nullptr;
    }
}

} // namespace sdldriver
