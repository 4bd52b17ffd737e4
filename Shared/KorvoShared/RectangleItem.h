#pragma once

#include "Korvo/Component.h"
#include "Korvo/Rect.h"

// A rectangle filled with the component's colour. The rectangle is the
// component's bounds.
class RectangleItem : public engine::Component {
public:
    explicit RectangleItem(const engine::Rect<float>& rect);
    ~RectangleItem() override;

    std::string getClassName() const override;
    // Fills the bounds' edges truncated to integers, offset by the draw
    // position.
    void draw(engine::DrawContext* dc) override;
    // The bounds are the rectangle.
    void updateBounds() override;

    virtual void setRect(const engine::Rect<float>& rect);
};
