#include "Korvo/Image.h"

#include "Korvo/DrawContext.h"

#include <cmath>

namespace engine {

Image::Image()
    : m_useSourceRect(false)
{
    setFlags(COMPONENT_DRAWABLE);
}

Image::Image(Surface* surface)
    : m_useSourceRect(false)
    , m_surface(surface)
{
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
    setFlags(COMPONENT_DRAWABLE);
}

Image::~Image()
{
    m_surface = nullptr;
}

std::string Image::getClassName() const
{
    return "Image";
}

void Image::draw(DrawContext* dc)
{
    if (!isVisible() || !m_surface)
        return;
    if (m_useSourceRect)
        dc->drawImage(m_surface, m_sourceRect, 0.0f, 0.0f);
    else
        dc->drawImage(m_surface);
}

void Image::updateBounds()
{
    Rect<float> bounds;
    if (m_surface) {
        const Vector2<int>& pivot = m_surface->getPivot();
        const float px = static_cast<float>(pivot.x);
        const float py = static_cast<float>(pivot.y);
        bounds.set(-px, -py, static_cast<float>(m_surface->getWidth()) - px,
            static_cast<float>(m_surface->getHeight()) - py);
        bounds.scale(std::fabs(m_scale.x), std::fabs(m_scale.y));
        bounds.offset(m_position.x, m_position.y);
    }
    setBounds(bounds);
    lowerFlags(COMPONENT_BOUNDS_DIRTY);
}

void Image::setSurface(Surface* surface)
{
    m_surface = surface;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

int Image::getHeight() const
{
    return m_surface ? m_surface->getHeight() : 0;
}

} // namespace engine
