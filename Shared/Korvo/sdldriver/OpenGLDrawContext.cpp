#include "Korvo/sdldriver/OpenGLDrawContext.h"

#include "Korvo/WaveFx.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/OpenGLSurface.h"
#include "Korvo/sdldriver/Pixel.h"
#include "Korvo/sdldriver/Rasterizer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace sdldriver {

namespace {

using engine::Rect;

const float kEpsilon = Rasterizer::EPSILON;
// Rows of the wave strip: 15 bands from the top of the quad to its bottom.
const int kWaveRows = 16;
const float kRadiansToDegrees = 57.29577951308232f;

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

// The quad at the current origin; with a wave the texture is squeezed
// sideways by a sine along the height while the outline stays.
void drawTexturedQuad(float width, float height, float u0, float v0, float u1, float v1, engine::WaveFx* wave)
{
    if (!wave) {
        glBegin(GL_QUADS);
        glTexCoord2f(u0, v0);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(u1, v0);
        glVertex2f(width, 0.0f);
        glTexCoord2f(u1, v1);
        glVertex2f(width, height);
        glTexCoord2f(u0, v1);
        glVertex2f(0.0f, height);
        glEnd();
        return;
    }
    if (std::fabs(u1 - u0) < kEpsilon || std::fabs(v1 - v0) < kEpsilon || !(width > 0.0f))
        return;
    const float towardRight = u1 > u0 ? 1.0f : -1.0f;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < kWaveRows; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kWaveRows - 1);
        const float y = static_cast<float>(i) * height / static_cast<float>(kWaveRows - 1);
        const float v = v0 + (v1 - v0) * t;
        double offset = static_cast<double>(wave->getAmplitude())
            * (std::sin(static_cast<double>(wave->getFrequency()) * y + wave->getPhase()) + 1.0);
        if (!(offset > 0.0))
            offset = 0.0;
        const float du = static_cast<float>(offset / width) * towardRight;
        glTexCoord2f(u0 + du, v);
        glVertex2f(0.0f, y);
        glTexCoord2f(u1 - du, v);
        glVertex2f(width, y);
    }
    glEnd();
}

} // namespace

OpenGLDrawContext::OpenGLDrawContext(AbstractSurface* target)
    : m_target(target)
{
    if (target)
        setClipRect(targetBounds());
}

OpenGLDrawContext::~OpenGLDrawContext() = default;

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

    // The source moved so that the pivot is the origin, scaled, placed.
    Rect<float> src = toFloat(source);
    Rect<float> dest(-pivotX, -pivotY, src.getWidth() - pivotX, src.getHeight() - pivotY);
    dest.scale(sx, sy);
    dest.normalize();
    dest.offset(px, py);

    // Rotated images are cut by the target only (by GL), as in the software
    // blits; others sample exactly their visible part.
    if (!rotated) {
        Rect<float> clip;
        clip.intersect(toFloat(state.clip), toFloat(targetBounds()));
        if (!clip.containsRect(dest)) {
            Rect<float> cut;
            cut.intersect(dest, clip);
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
    }

    const float textureWidth = textureExtent(image->getWidth());
    const float textureHeight = textureExtent(image->getHeight());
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

    const engine::Color& color = state.color;
    bool alphaTest = false;
    switch (state.getField(engine::DrawState::COLORMODE_MASK, engine::DrawState::COLORMODE_SHIFT)) {
    case engine::COLORMODE_TINT: {
        // GL clamps constant colours to 0..1: unit 0 adds the positive part
        // of the signed colour, unit 1 takes away the negative part.
        const GLfloat plus[4] = { color.red, color.green, color.blue, alpha };
        const GLfloat minus[4] = { -color.red, -color.green, -color.blue, -alpha };
        OpenGLImpl::activeTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, plus);
        OpenGLImpl::activeTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_TEXTURE_2D);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, minus);
        break;
    }
    case engine::COLORMODE_ADD:
        glColor4f(color.red, color.green, color.blue, alpha);
        break;
    default:
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        if (image->getAlphaMode() == engine::Surface::ALPHA_TEST && nearOne(alpha)) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, static_cast<float>(image->getAlphaThreshold()) / 255.0f);
            alphaTest = true;
        }
        break;
    }

    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, texture);
    if (rotated) {
        // About the pivot, which lies on the blit position.
        glTranslatef(px, py, 0.0f);
        glRotatef(rotation * kRadiansToDegrees, 0.0f, 0.0f, 1.0f);
        glTranslatef(dest.left - px, dest.top - py, 0.0f);
    } else {
        glTranslatef(dest.left, dest.top, 0.0f);
    }
    engine::BltFx* fx = state.bltFx.get();
    auto* wave = fx && fx->getType() == engine::WaveFx::TYPE ? static_cast<engine::WaveFx*>(fx) : nullptr;
    drawTexturedQuad(width, height, u0, v0, u1, v1, wave);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    OpenGLImpl::activeTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    OpenGLImpl::activeTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (alphaTest)
        glDisable(GL_ALPHA_TEST);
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

    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glColor4f(state.color.red, state.color.green, state.color.blue, state.color.alpha * state.alpha);
    glTranslatef(static_cast<float>(r.left), static_cast<float>(r.top), 0.0f);
    if (filled) {
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(width, 0.0f);
        glVertex2f(width, height);
        glVertex2f(0.0f, height);
        glEnd();
    } else {
        // Through the centres of the border pixels, so the outline covers
        // the same pixels as the software one: the rectangle's first and
        // last rows and columns.
        glTranslatef(0.5f, 0.5f, 0.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(width - 1.0f, 0.0f);
        glVertex2f(width - 1.0f, height - 1.0f);
        glVertex2f(0.0f, height - 1.0f);
        glEnd();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}

void OpenGLDrawContext::drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to)
{
    if (!m_target)
        return;
    const engine::DrawState& state = currentState();
    const engine::Vector2<float> a = from + state.position;
    const engine::Vector2<float> b = to + state.position;
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glColor4f(state.color.red, state.color.green, state.color.blue, state.alpha);
    // Whole coordinates name pixels, as in the software line.
    glTranslatef(0.5f, 0.5f, 0.0f);
    glBegin(GL_LINES);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, b.y);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}

void OpenGLDrawContext::drawCircle(const engine::Vector2<float>&, float)
{
}

} // namespace sdldriver
