#include "Korvo/sdldriver/OpenGLDrawContext.h"

#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/OpenGLSurface.h"
#include "Korvo/sdldriver/Pixel.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sdldriver {

namespace {

using engine::Rect;

const float kEpsilon = Rasterizer::EPSILON;
// Rows of the wave strip: 15 bands from the top of the quad to its bottom.
const int kWaveRows = 16;

bool nearOne(float v)
{
    return std::fabs(v - 1.0f) < kEpsilon;
}

// The texture's side for an image side before any halving: texture
// coordinates are fractions of it, and a halved texture keeps the image's
// share of it.
float textureExtent(int size)
{
    return static_cast<float>(textureSide(size, 1 << 30, nullptr));
}

Rect<float> toFloat(const Rect<int>& r)
{
    return Rect<float>(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
        static_cast<float>(r.bottom));
}

// Places a point of the quad, given relative to its top-left corner: moved
// to dest, or turned about the pivot at (px, py) for a rotated image.
struct Placement {
    float left, top;
    bool rotated;
    float px, py, cosine, sine;

    void place(float x, float y, OpenGLBatch::Vertex& out) const
    {
        if (!rotated) {
            out.x = left + x;
            out.y = top + y;
            return;
        }
        const float rx = left - px + x;
        const float ry = top - py + y;
        out.x = px + rx * cosine - ry * sine;
        out.y = py + rx * sine + ry * cosine;
    }
};

// The image's quad; with a wave the texture is squeezed sideways by a sine
// along the height while the outline stays: 15 bands, each a quad.
void addTexturedQuad(OpenGLBatch& batch, const OpenGLBatch::Key& key, const Placement& at, float width,
    float height, float u0, float v0, float u1, float v1, const float (&rgba)[4], engine::WaveFx* wave)
{
    auto vertex = [&](float x, float y, float u, float v) {
        OpenGLBatch::Vertex out;
        at.place(x, y, out);
        out.u = u;
        out.v = v;
        out.r = rgba[0];
        out.g = rgba[1];
        out.b = rgba[2];
        out.a = rgba[3];
        return out;
    };
    if (!wave) {
        const OpenGLBatch::Vertex quad[4] = { vertex(0.0f, 0.0f, u0, v0), vertex(width, 0.0f, u1, v0),
            vertex(width, height, u1, v1), vertex(0.0f, height, u0, v1) };
        batch.add(key, quad, 4);
        return;
    }
    if (std::fabs(u1 - u0) < kEpsilon || std::fabs(v1 - v0) < kEpsilon || !(width > 0.0f))
        return;
    const float towardRight = u1 > u0 ? 1.0f : -1.0f;
    OpenGLBatch::Vertex rows[kWaveRows][2];
    for (int i = 0; i < kWaveRows; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kWaveRows - 1);
        const float y = static_cast<float>(i) * height / static_cast<float>(kWaveRows - 1);
        const float v = v0 + (v1 - v0) * t;
        double offset = static_cast<double>(wave->getAmplitude())
            * (std::sin(static_cast<double>(wave->getFrequency()) * y + wave->getPhase()) + 1.0);
        if (!(offset > 0.0))
            offset = 0.0;
        const float du = static_cast<float>(offset / width) * towardRight;
        rows[i][0] = vertex(0.0f, y, u0 + du, v);
        rows[i][1] = vertex(width, y, u1 - du, v);
    }
    for (int i = 0; i + 1 < kWaveRows; ++i) {
        const OpenGLBatch::Vertex band[4] = { rows[i][0], rows[i][1], rows[i + 1][1], rows[i + 1][0] };
        batch.add(key, band, 4);
    }
}

OpenGLBatch::Vertex plainVertex(float x, float y, const float (&rgba)[4])
{
    return OpenGLBatch::Vertex { x, y, 0.0f, 0.0f, rgba[0], rgba[1], rgba[2], rgba[3] };
}

bool whole(float v)
{
    return v == std::floor(v);
}

// An unscaled, unturned blit from whole source pixels to whole target
// pixels samples every texel at its centre, so it may be cut along the
// picture's coverage cells without changing a pixel: clear cells are left
// out, and opaque ones at full alpha are copied instead of blended (into
// `copied`, the others into `blended`). Runs of
// cells of one kind along a row of cells go out as one quad. False when the
// blit does not qualify; then nothing was added.
bool addByCoverage(std::vector<OpenGLBatch::Vertex>& copied, std::vector<OpenGLBatch::Vertex>& blended,
    bool mayCopy, OpenGLSurface& image, const Rect<float>& src, const Rect<float>& dest, float textureWidth,
    float textureHeight, const float (&rgba)[4])
{
    if (!image.hasCoverage() || !whole(src.left) || !whole(src.top) || !whole(src.right) || !whole(src.bottom)
        || !whole(dest.left) || !whole(dest.top))
        return false;
    if (src.left < 0.0f || src.top < 0.0f || src.right > static_cast<float>(image.getWidth())
        || src.bottom > static_cast<float>(image.getHeight()) || !(src.left < src.right)
        || !(src.top < src.bottom))
        return false;
    const int left = static_cast<int>(src.left);
    const int top = static_cast<int>(src.top);
    const int right = static_cast<int>(src.right);
    const int bottom = static_cast<int>(src.bottom);
    const float offsetX = dest.left - src.left;
    const float offsetY = dest.top - src.top;
    const int cell = OpenGLSurface::kCoverageCell;
    for (int cellY = top / cell; cellY * cell < bottom; ++cellY) {
        const float y0 = static_cast<float>(std::max(top, cellY * cell));
        const float y1 = static_cast<float>(std::min(bottom, (cellY + 1) * cell));
        auto emit = [&](int x0, int x1, OpenGLSurface::Coverage kind) {
            if (kind == OpenGLSurface::COVERAGE_CLEAR)
                return;
            const float fx0 = static_cast<float>(x0);
            const float fx1 = static_cast<float>(x1);
            const float u0 = fx0 / textureWidth;
            const float u1 = fx1 / textureWidth;
            const float v0 = y0 / textureHeight;
            const float v1 = y1 / textureHeight;
            const float l = offsetX + fx0;
            const float r = offsetX + fx1;
            const float t = offsetY + y0;
            const float b = offsetY + y1;
            const OpenGLBatch::Vertex quad[4] = { { l, t, u0, v0, rgba[0], rgba[1], rgba[2], rgba[3] },
                { r, t, u1, v0, rgba[0], rgba[1], rgba[2], rgba[3] },
                { r, b, u1, v1, rgba[0], rgba[1], rgba[2], rgba[3] },
                { l, b, u0, v1, rgba[0], rgba[1], rgba[2], rgba[3] } };
            std::vector<OpenGLBatch::Vertex>& into
                = kind == OpenGLSurface::COVERAGE_OPAQUE && mayCopy ? copied : blended;
            into.insert(into.end(), quad, quad + 4);
        };
        int runStart = left;
        int runEnd = left;
        OpenGLSurface::Coverage runKind = OpenGLSurface::COVERAGE_CLEAR;
        for (int cellX = left / cell; cellX * cell < right; ++cellX) {
            const OpenGLSurface::Coverage kind = image.coverageAt(cellX, cellY);
            const int x1 = std::min(right, (cellX + 1) * cell);
            if (kind != runKind) {
                emit(runStart, runEnd, runKind);
                runStart = runEnd;
                runKind = kind;
            }
            runEnd = x1;
        }
        emit(runStart, runEnd, runKind);
    }
    return true;
}

} // namespace

OpenGLDrawContext::OpenGLDrawContext(AbstractSurface* target)
    : m_target(target)
{
    if (target)
        setClipRect(targetBounds());
}

OpenGLDrawContext::~OpenGLDrawContext()
{
    // The frame is complete in GL once its context is gone.
    OpenGLBatch::flushPending();
}

Rect<int> OpenGLDrawContext::targetBounds() const
{
    return Rect<int>(0, 0, m_target->getWidth(), m_target->getHeight());
}

void OpenGLDrawContext::drawImage(engine::Surface* surface)
{
    if (surface)
        drawImage(surface, Rect<int>(0, 0, surface->getWidth(), surface->getHeight()), 0.0f, 0.0f);
}

void OpenGLDrawContext::drawImage(engine::Surface* surface, float x, float y)
{
    if (surface)
        drawImage(surface, Rect<int>(0, 0, surface->getWidth(), surface->getHeight()), x, y);
}

void OpenGLDrawContext::drawImage(engine::Surface* surface, const Rect<int>& source, float x, float y)
{
    auto* image = dynamic_cast<OpenGLSurface*>(surface);
    if (!image || !m_target)
        return;
    if (image->getTexture() == 0)
        image->uploadTexture();
    const GLuint texture = image->getTexture();
    if (texture == 0)
        return;

    const engine::DrawState& state = currentState();
    const float alpha = state.alpha;
    if (std::fabs(alpha) < kEpsilon)
        return;
    const float rotation = state.rotation;
    if (!std::isfinite(rotation))
        return;
    const bool rotated = std::fabs(rotation) >= kEpsilon;

    float px = x + state.position.x;
    float py = y + state.position.y;
    if (!state.getField(engine::DrawState::SMOOTHING_MASK, engine::DrawState::SMOOTHING_SHIFT)) {
        px = std::floor(px);
        py = std::floor(py);
    }
    const float sx = state.scale.x;
    const float sy = state.scale.y;
    const engine::Vector2<int>& pivot = image->getPivot();
    const float pivotX = static_cast<float>(pivot.x);
    const float pivotY = static_cast<float>(pivot.y);
    const float textureWidth = textureExtent(image->getWidth());
    const float textureHeight = textureExtent(image->getHeight());

    const engine::Color& color = state.color;
    OpenGLBatch::Key key;
    key.texture = texture;
    float rgba[4] = { 1.0f, 1.0f, 1.0f, alpha };
    switch (state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT)) {
    case engine::COLORMODE_TINT:
        // GL clamps constant colours to 0..1: unit 0 adds the positive part
        // of the signed colour, unit 1 takes away the negative part.
        key.tint = true;
        key.plus[0] = color.red;
        key.plus[1] = color.green;
        key.plus[2] = color.blue;
        key.plus[3] = alpha;
        key.minus[0] = -color.red;
        key.minus[1] = -color.green;
        key.minus[2] = -color.blue;
        key.minus[3] = -alpha;
        rgba[3] = 1.0f;
        break;
    case engine::COLORMODE_ADD:
        rgba[0] = color.red;
        rgba[1] = color.green;
        rgba[2] = color.blue;
        break;
    default:
        if (image->getAlphaMode() == engine::Surface::ALPHA_TEST && nearOne(alpha))
            key.alphaTest = image->getAlphaThreshold();
        break;
    }

    engine::BltFx* fx = state.bltFx.get();
    auto* wave = fx && fx->getType() == engine::WaveFx::TYPE ? static_cast<engine::WaveFx*>(fx) : nullptr;
    const bool byCoverage = !rotated && !wave && sx == 1.0f && sy == 1.0f;
    // Opaque texels may be copied when nothing weights them: no colour
    // mode, full alpha, and an alpha test that every opaque texel passes.
    const bool mayCopy = byCoverage && !key.tint && rgba[0] == 1.0f && rgba[1] == 1.0f && rgba[2] == 1.0f
        && rgba[3] == 1.0f && key.alphaTest < 255;
    // The coverage cells of all parts: they do not overlap, so the copied
    // ones may all go first, two runs of state for the whole picture.
    static std::vector<OpenGLBatch::Vertex> copied;
    static std::vector<OpenGLBatch::Vertex> blended;
    copied.clear();
    blended.clear();

    // The part of the image inside clip (none for a rotated image).
    auto drawPart = [&](const Rect<float>* clip) {
        // The source moved so that the pivot is the origin, scaled, placed.
        Rect<float> src = toFloat(source);
        Rect<float> dest(-pivotX, -pivotY, src.getWidth() - pivotX, src.getHeight() - pivotY);
        dest.scale(sx, sy);
        dest.normalize();
        dest.offset(px, py);

        // Unrotated images sample exactly their visible part.
        if (clip && !clip->containsRect(dest)) {
            Rect<float> cut;
            cut.intersect(dest, *clip);
            if (cut.isEmpty())
                return;
            src = cut;
            src.offset(-px, -py);
            src.scale(1.0f / sx, 1.0f / sy);
            src.normalize();
            src.offset(pivotX + static_cast<float>(source.left), pivotY + static_cast<float>(source.top));
            if (nearOne(sx) && nearOne(sy)) {
                // Whole source pixels only, so an unscaled image is not
                // resampled between texels.
                if (src.left != std::floor(src.left)) {
                    const float moved = std::floor(src.left) + 1.0f;
                    cut.left += moved - src.left;
                    src.left = moved;
                }
                if (src.top != std::floor(src.top)) {
                    const float moved = std::floor(src.top) + 1.0f;
                    cut.top += moved - src.top;
                    src.top = moved;
                }
            }
            dest = cut;
        }

        if (byCoverage
            && addByCoverage(copied, blended, mayCopy, *image, src, dest, textureWidth, textureHeight, rgba))
            return;
        float u0 = src.left / textureWidth;
        float u1 = src.right / textureWidth;
        if (sx < 0.0f)
            std::swap(u0, u1);
        float v0 = src.top / textureHeight;
        float v1 = src.bottom / textureHeight;
        if (sy < 0.0f)
            std::swap(v0, v1);
        const float width = std::fabs(dest.right - dest.left);
        const float height = std::fabs(dest.bottom - dest.top);
        // About the pivot, which lies on the blit position, when rotated.
        const Placement at { dest.left, dest.top, rotated, px, py, std::cos(rotation), std::sin(rotation) };
        addTexturedQuad(OpenGLBatch::shared(), key, at, width, height, u0, v0, u1, v1, rgba, wave);
    };

    // Rotated images are cut by the target only (by GL), as in the software
    // blits; others by the clip, and by each cut when there are cuts.
    if (rotated) {
        drawPart(nullptr);
    } else {
        Rect<float> clip;
        clip.intersect(toFloat(state.clip), toFloat(targetBounds()));
        if (!m_cuts) {
            drawPart(&clip);
        } else {
            for (const Rect<int>& cut : *m_cuts) {
                Rect<float> part;
                part.intersect(clip, toFloat(cut));
                if (!part.isEmpty())
                    drawPart(&part);
            }
        }
    }
    OpenGLBatch::Key exact = key;
    exact.nearest = true;
    OpenGLBatch::Key copy = exact;
    copy.opaque = true;
    copy.alphaTest = -1;
    OpenGLBatch::shared().add(copy, copied.data(), static_cast<int>(copied.size()));
    OpenGLBatch::shared().add(exact, blended.data(), static_cast<int>(blended.size()));
}

void OpenGLDrawContext::drawRect(float w, float h)
{
    drawRect(Rect<int>(0, 0, Pixel::truncToInt(w), Pixel::truncToInt(h)));
}

void OpenGLDrawContext::fillRect(float w, float h)
{
    fillRect(Rect<int>(0, 0, Pixel::truncToInt(w), Pixel::truncToInt(h)));
}

void OpenGLDrawContext::drawRect(const Rect<int>& rect)
{
    drawShape(rect, false);
}

void OpenGLDrawContext::fillRect(const Rect<int>& rect)
{
    drawShape(rect, true);
}

void OpenGLDrawContext::drawShape(const Rect<int>& rect, bool filled)
{
    if (!m_target)
        return;
    const engine::DrawState& state = currentState();
    const Rect<int> moved(Pixel::truncToInt(static_cast<float>(rect.left) + state.position.x),
        Pixel::truncToInt(static_cast<float>(rect.top) + state.position.y),
        Pixel::truncToInt(static_cast<float>(rect.right) + state.position.x),
        Pixel::truncToInt(static_cast<float>(rect.bottom) + state.position.y));
    Rect<int> r;
    r.intersect(moved, targetBounds());
    if (r.isEmpty())
        return;
    const float width = static_cast<float>(r.getWidth());
    const float height = static_cast<float>(r.getHeight());

    const float rgba[4]
        = { state.color.red, state.color.green, state.color.blue, state.color.alpha * state.alpha };
    const float left = static_cast<float>(r.left);
    const float top = static_cast<float>(r.top);
    OpenGLBatch::Key key;
    if (filled) {
        const OpenGLBatch::Vertex quad[4]
            = { plainVertex(left, top, rgba), plainVertex(left + width, top, rgba),
                  plainVertex(left + width, top + height, rgba), plainVertex(left, top + height, rgba) };
        OpenGLBatch::shared().add(key, quad, 4);
        return;
    }
    // Through the centres of the border pixels, so the outline covers the
    // same pixels as the software one: the rectangle's first and last rows
    // and columns. Four segments cover what a closed loop does, each
    // leaving out its last pixel, which the next one starts on.
    const float x0 = left + 0.5f;
    const float y0 = top + 0.5f;
    const float x1 = x0 + width - 1.0f;
    const float y1 = y0 + height - 1.0f;
    const OpenGLBatch::Vertex edges[8] = { plainVertex(x0, y0, rgba), plainVertex(x1, y0, rgba),
        plainVertex(x1, y0, rgba), plainVertex(x1, y1, rgba), plainVertex(x1, y1, rgba),
        plainVertex(x0, y1, rgba), plainVertex(x0, y1, rgba), plainVertex(x0, y0, rgba) };
    key.lines = true;
    OpenGLBatch::shared().add(key, edges, 8);
}

void OpenGLDrawContext::drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to)
{
    if (!m_target)
        return;
    const engine::DrawState& state = currentState();
    const engine::Vector2<float> a = from + state.position;
    const engine::Vector2<float> b = to + state.position;
    const float rgba[4] = { state.color.red, state.color.green, state.color.blue, state.alpha };
    // Whole coordinates name pixels, as in the software line.
    const OpenGLBatch::Vertex segment[2]
        = { plainVertex(a.x + 0.5f, a.y + 0.5f, rgba), plainVertex(b.x + 0.5f, b.y + 0.5f, rgba) };
    OpenGLBatch::Key key;
    key.lines = true;
    OpenGLBatch::shared().add(key, segment, 2);
}

void OpenGLDrawContext::drawCircle(const engine::Vector2<float>&, float)
{
}

} // namespace sdldriver
