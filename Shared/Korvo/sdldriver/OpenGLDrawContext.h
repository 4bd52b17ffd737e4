#pragma once

#include "Korvo/DrawContext.h"
#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/AbstractSurface.h"

#include <vector>

namespace sdldriver {

// The OpenGL engine's frame context on the display. Images are textured
// quads (the source rectangle chosen by texture coordinates, clipped like
// the software blits), rectangles and lines untextured primitives; all of
// them go into the shared OpenGLBatch, which draws runs of the same state
// with one call each, in order. The batch is flushed when the context goes,
// and by whatever reads the frame or touches a texture first; after that GL
// is in the state OpenGLImpl::setupGLState made. Text comes from the base
// class through drawImage.
class OpenGLDrawContext : public engine::Object, public engine::DrawContext {
public:
    // Holds a reference to the target; the bottom state's clip becomes the
    // whole target.
    explicit OpenGLDrawContext(AbstractSurface* target);
    ~OpenGLDrawContext() override;

    void drawImage(engine::Surface* surface) override;
    void drawImage(engine::Surface* surface, float x, float y) override;
    // Only surfaces of the OpenGL engine are drawn.
    void drawImage(engine::Surface* surface, const engine::Rect<int>& source, float x, float y) override;
    void drawRect(float w, float h) override;
    // Outlines and fills are cut to the target only.
    void drawRect(const engine::Rect<int>& rect) override;
    void fillRect(float w, float h) override;
    void fillRect(const engine::Rect<int>& rect) override;
    // Weighted by the state alpha alone; the colour's alpha is not used.
    void drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to) override;
    // Draws nothing.
    void drawCircle(const engine::Vector2<float>& center, float radius) override;

    AbstractSurface* getTarget() const { return m_target.get(); }
    // While set (not owned), unrotated images are drawn only inside these
    // rectangles of the target, which must not overlap; their parts may go
    // out in any order. Null: no cuts.
    void setCuts(const std::vector<engine::Rect<int>>* cuts) { m_cuts = cuts; }

private:
    void drawShape(const engine::Rect<int>& rect, bool filled);
    engine::Rect<int> targetBounds() const;

    RefPtr<AbstractSurface> m_target;
    const std::vector<engine::Rect<int>>* m_cuts = nullptr;
};

} // namespace sdldriver
