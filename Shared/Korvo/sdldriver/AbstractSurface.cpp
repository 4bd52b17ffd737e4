#include "Korvo/sdldriver/AbstractSurface.h"

#include <atomic>

namespace sdldriver {

namespace {

// Surfaces may be made on a download's thread.
std::atomic<uint64_t> s_nextStamp { 1 };

} // namespace

AbstractSurface::AbstractSurface()
    : m_contentStamp(s_nextStamp.fetch_add(1, std::memory_order_relaxed))
    , m_alphaMode(ALPHA_NONE)
    , m_alphaThreshold(0)
    , m_pivot(0, 0)
{
}

AbstractSurface::~AbstractSurface() = default;

void AbstractSurface::setPivot(int x, int y)
{
    if (m_pivot.x != x || m_pivot.y != y)
        contentChanged();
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
    if (m_alphaMode != mode || m_alphaThreshold != threshold)
        contentChanged();
    m_alphaMode = mode;
    m_alphaThreshold = threshold;
}

void AbstractSurface::contentChanged()
{
    m_contentStamp = s_nextStamp.fetch_add(1, std::memory_order_relaxed);
}

AbstractSurface* AbstractSurface::fromSurface(engine::Surface* surface)
{
    return dynamic_cast<AbstractSurface*>(surface);
}

} // namespace sdldriver
