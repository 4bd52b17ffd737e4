#pragma once

#include "Korvo/DrawContext.h"
#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/AbstractSurface.h"

namespace sdldriver {

// The software draw context: draws into one driver surface (the display or
// an off-screen surface) with the software blits and primitives. Text comes
// from the base class through drawImage.
class SDLDrawContext : public engine::Object, public engine::DrawContext {
public:
    // Which of the five blits an image takes.
    enum class BlitKind { Copy, AlphaTest, AlphaBlend, ColorAdd, ColorMultiply };

    // Holds a reference to the target; the bottom state's clip becomes the
    // whole target.
    explicit SDLDrawContext(AbstractSurface* target);
    ~SDLDrawContext() override;

    void drawImage(engine::Surface* surface) override;
    void drawImage(engine::Surface* surface, float x, float y) override;
    void drawImage(engine::Surface* surface, const engine::Rect<int>& source, float x, float y) override;
    void drawRect(float w, float h) override;
    void drawRect(const engine::Rect<int>& rect) override;
    void fillRect(float w, float h) override;
    void fillRect(const engine::Rect<int>& rect) override;
    void drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to) override;
    void drawCircle(const engine::Vector2<float>& center, float radius) override;

    // Colour mode 1 adds, 2 multiplies; otherwise a surface with per-pixel
    // alpha or a state alpha other than 1 blends, an alpha-tested surface
    // tests, and the rest is copied.
    static BlitKind chooseBlitKind(const engine::DrawState& state, int surfaceAlphaMode);

    AbstractSurface* getTarget() const { return m_target.get(); }

private:
    engine::Rect<int> movedRect(const engine::Rect<int>& rect) const;

    RefPtr<AbstractSurface> m_target;
};

} // namespace sdldriver
