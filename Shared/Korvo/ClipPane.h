#pragma once

#include "Korvo/Container.h"

namespace engine {

// A container whose children are drawn clipped to its own rectangle. The
// children do not enter its bounds, so it is hit only inside the rectangle.
class ClipPane : public Container {
public:
    ClipPane();

    // Replaces the context's clip: an inner pane does not intersect with an
    // outer one.
    void applyDrawState(DrawContext* dc) override;
    // Keeps the scale of the frame it lies in, for the clip rectangle.
    void update(UpdateContext* context) override;
    // Also places the clip rectangle in scene pixels, from the absolute
    // position and the scales above the pane at the last update.
    void updateBounds() override;
    // Never lowers COMPONENT_MODIFIERS: the pane keeps receiving updates
    // however its children change.
    void lowerFlags(uint32_t bits) override;

    const Rect<int>& getClipRect() const { return m_clipRect; }

private:
    Rect<int> m_clipRect;
    // The product of the parents' scales at the last update.
    Vector2<float> m_frameScale { 1.0f, 1.0f };
};

} // namespace engine
