#include "Korvo/sdldriver/AbstractSurface.h"

namespace sdldriver {

AbstractSurface::AbstractSurface()
    : m_alphaMode(ALPHA_NONE)
    , m_alphaThreshold(0)
    , m_pivot(0, 0)
{
}

AbstractSurface::~AbstractSurface() = default;

void AbstractSurface::setPivot(int x, int y)
{
    m_pivot.set(x, y);
}

void AbstractSurface::setPivotMode(int mode)
{
    if (mode == PIVOT_CENTER)
        setPivot(getWidth() / 2, getHeight() / 2);
    else
        setPivot(0, 0);
}

void AbstractSurface::setAlphaMode(int mode, uint8_t threshold)
{
    m_alphaMode = mode;
    m_alphaThreshold = threshold;
}

AbstractSurface* AbstractSurface::fromSurface(engine::Surface* surface)
{
    return dynamic_cast<AbstractSurface*>(surface);
}

} // namespace sdldriver
