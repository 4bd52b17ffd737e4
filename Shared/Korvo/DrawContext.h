#pragma once

#include "Korvo/BltFx.h"
#include "Korvo/Color.h"
#include "Korvo/Font.h"
#include "Korvo/Interface.h"
#include "Korvo/Rect.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <cstdint>
#include <deque>

namespace engine {

class Surface;

// Text alignment, horizontal and vertical alike (left = top, right = bottom).
enum {
    ALIGN_LEFT = 0,
    ALIGN_CENTER = 1,
    ALIGN_RIGHT = 2,
};

// How an image's colours meet the state colour.
enum {
    COLORMODE_NONE = 0, // the image's own colours
    COLORMODE_TINT = 1, // the colour added as a signed offset, clamped
    COLORMODE_ADD = 2, // the colours multiplied by the colour
};

// Where and how the next drawing operation lands. Copied by value; the
// font and the blit effect are held by reference.
struct DrawState {
    enum : uint32_t {
        HALIGN_MASK = 0x03,
        HALIGN_SHIFT = 0,
        VALIGN_MASK = 0x0C,
        VALIGN_SHIFT = 2,
        COLORMODE_MASK = 0x30,
        COLORMODE_SHIFT = 4,
        SMOOTHING_MASK = 0x40,
        SMOOTHING_SHIFT = 6,
    };

    Vector2<float> position { 0.0f, 0.0f };
    Vector2<float> scale { 1.0f, 1.0f };
    float rotation = 0.0f;
    float alpha = 1.0f;
    Color color { 0.0f, 0.0f, 0.0f, 1.0f };
    RefPtr<Font> font;
    RefPtr<BltFx> bltFx;
    // Target pixels outside which images are not drawn; the platform
    // context sets it to the whole target.
    Rect<int> clip;
    uint32_t flags = 0;

    uint32_t getField(uint32_t mask, uint32_t shift) const { return (flags & mask) >> shift; }
    void setField(uint32_t mask, uint32_t shift, uint32_t value)
    {
        flags = (flags & ~mask) | ((value << shift) & mask);
    }
};

// The drawing interface over a stack of draw states. The state operations
// work on the top state and are plain calls: they run for every drawn
// component every frame. The platforms implement the pixel work; text is
// laid out here and drawn through the image blit.
class DrawContext : public virtual Interface {
public:
    DrawContext();
    virtual ~DrawContext();

    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // The whole surface at the state position.
    virtual void drawImage(Surface* surface) = 0;
    // The whole surface offset by (x, y).
    virtual void drawImage(Surface* surface, float x, float y) = 0;
    // The source rectangle with the surface's pivot on the state position
    // plus (x, y), scaled, faded, coloured and clipped by the state.
    virtual void drawImage(Surface* surface, const Rect<int>& source, float x, float y) = 0;

    virtual void drawText(const char* text);
    // Text in the state font, aligned by the state's alignment; nothing
    // without a font.
    virtual void drawText(const char* text, float x, float y);
    virtual void drawText(char ch);

    // Outline of (0, 0, w, h), w and h truncated.
    virtual void drawRect(float w, float h) = 0;
    virtual void drawRect(const Rect<int>& rect) = 0;
    virtual void fillRect(float w, float h) = 0;
    virtual void fillRect(const Rect<int>& rect) = 0;
    virtual void drawLine(const Vector2<float>& from, const Vector2<float>& to) = 0;
    virtual void drawCircle(const Vector2<float>& center, float radius) = 0;

    void pushState();
    // The bottom state stays for the context's life; popping it is refused.
    void popState();
    const DrawState& currentState() const { return m_states.back(); }
    // The top state replaced as a whole (an operation drawn again as it was).
    void loadState(const DrawState& state) { top() = state; }

    void setPosition(float x, float y) { top().position.set(x, y); }
    void translate(float dx, float dy) { top().position.offset(dx, dy); }
    void setScale(float sx, float sy) { top().scale.set(sx, sy); }
    void scale(float sx, float sy)
    {
        top().scale.x *= sx;
        top().scale.y *= sy;
    }
    float getScaleX() const { return currentState().scale.x; }
    float getScaleY() const { return currentState().scale.y; }
    void rotate(float radians) { top().rotation += radians; }
    float getRotation() const { return currentState().rotation; }
    void setAlpha(float a) { top().alpha = a; }
    void multiplyAlpha(float a) { top().alpha *= a; }
    float getAlpha() const { return currentState().alpha; }
    void setColor(const Color& c) { top().color = c; }
    // Keeps the colour's alpha.
    void setColor(float r, float g, float b) { top().color.set(r, g, b); }
    void setColor(float r, float g, float b, float a) { top().color.set(r, g, b, a); }
    const Color& getColor() const { return currentState().color; }
    void setColorMode(int mode)
    {
        top().setField(DrawState::COLORMODE_MASK, DrawState::COLORMODE_SHIFT, mode);
    }
    int getColorMode() const
    {
        return static_cast<int>(
            currentState().getField(DrawState::COLORMODE_MASK, DrawState::COLORMODE_SHIFT));
    }
    void setFont(Font* font) { top().font = font; }
    Font* getFont() const { return currentState().font.get(); }
    void setBltFx(BltFx* fx) { top().bltFx = fx; }
    BltFx* getBltFx() const { return currentState().bltFx.get(); }
    void setHorizontalAlignment(int align)
    {
        top().setField(DrawState::HALIGN_MASK, DrawState::HALIGN_SHIFT, align);
    }
    void setVerticalAlignment(int align)
    {
        top().setField(DrawState::VALIGN_MASK, DrawState::VALIGN_SHIFT, align);
    }
    void setSmoothing(bool on)
    {
        top().setField(DrawState::SMOOTHING_MASK, DrawState::SMOOTHING_SHIFT, on ? 1 : 0);
    }
    bool getSmoothing() const
    {
        return currentState().getField(DrawState::SMOOTHING_MASK, DrawState::SMOOTHING_SHIFT) != 0;
    }
    void setClipRect(const Rect<int>& clip) { top().clip = clip; }
    const Rect<int>& getClipRect() const { return currentState().clip; }

private:
    DrawState& top() { return m_states.back(); }

    std::deque<DrawState> m_states;
};

} // namespace engine
