#include "Korvo/sdldriver/AbstractSurface.h"

#include <atomic>

namespace sdldriver {

namespace {

// Surfaces may be made on a download's thread.
std::atomic<uint64_t> s_nextStamp { 1 };
// Surfaces may also change on a download's thread: only this thread's
// changes are watched.
thread_local AbstractSurface::ChangeWatcher* t_watcher = nullptr;
thread_local uint64_t t_watch = 0;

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

void AbstractSurface::setChangeWatcher(ChangeWatcher* watcher, uint64_t watch)
{
    t_watcher = watcher;
    t_watch = watcher ? watch : 0;
}

void AbstractSurface::contentChanged()
{
    if (t_watcher && m_watch != 0 && m_watch == t_watch) {
        m_watch = 0;
        t_watcher->beforeChange(*this);
    }
    m_contentStamp = s_nextStamp.fetch_add(1, std::memory_order_relaxed);
}

AbstractSurface* AbstractSurface::fromSurface(engine::Surface* surface)
{
    return dynamic_cast<AbstractSurface*>(surface);
}

} // namespace sdldriver
