#pragma once

#include "Korvo/Component.h"
#include "Korvo/Surface.h"

namespace engine {

// A component that shows one surface, or a rectangle of it, with the
// surface's pivot at its position. Always drawable, even without a surface.
class Image : public Component {
public:
    Image();
    explicit Image(Surface* surface);
    ~Image() override;

    std::string getClassName() const override;
    void draw(DrawContext* dc) override;
    // The whole surface around its pivot, whatever rectangle is drawn.
    void updateBounds() override;

    void setSurface(Surface* surface);
    Surface* getSurface() const { return m_surface.get(); }
    int getHeight() const;
    // Does not change the bounds.
    void setSourceRect(const Rect<int>& rect) { m_sourceRect = rect; }
    const Rect<int>& getSourceRect() const { return m_sourceRect; }
    void setUseSourceRect(bool use) { m_useSourceRect = use; }
    bool getUseSourceRect() const { return m_useSourceRect; }

private:
    Rect<int> m_sourceRect;
    bool m_useSourceRect;
    RefPtr<Surface> m_surface;
};

} // namespace engine
