#pragma once

#include "Korvo/Object.h"
#include "Korvo/Rect.h"
#include "Korvo/Surface.h"
#include "Korvo/sdldriver/LockInfo.h"

#include <cstdint>

namespace sdldriver {

// What every driver surface shares: the pivot, the alpha mode with its
// threshold, and the lock protocol through which drawing code reaches the
// pixels. Lock fills one record and returns its address (null when the
// surface cannot be locked); a second Lock overwrites it; Unlock clears its
// pixel address. Locks do not nest.
class AbstractSurface : public engine::Object, public engine::Surface {
public:
    AbstractSurface();
    ~AbstractSurface() override;

    void reserved() override { }
    void setPivot(int x, int y) override;
    void setPivotMode(int mode) override;
    const engine::Vector2<int>& getPivot() override { return m_pivot; }
    void setAlphaMode(int mode, uint8_t threshold) override;
    int getAlphaMode() override { return m_alphaMode; }

    virtual LockInfo* Lock() = 0;
    // The rectangle must lie inside the surface: callers clip first.
    virtual LockInfo* Lock(const engine::Rect<int>& rect) = 0;
    virtual void Unlock() = 0;
    // A lock through which the pixels are only read (a blit's source): the
    // same record, but the surface may keep what it derived from them and
    // its content stamp stays. The same as Lock for a surface that keeps
    // neither.
    virtual LockInfo* LockForReading(const engine::Rect<int>& rect) { return Lock(rect); }
    // For a surface whose pixels are white wherever they are not wholly
    // clear (a glyph sheet), their alpha alone, one byte a pixel and the
    // surface's width to a row: a blit whose result hangs on nothing else
    // reads it in place of the pixels. Null for any other surface.
    virtual const uint8_t* whiteCoverage() { return nullptr; }
    virtual uint8_t getAlphaThreshold() { return m_alphaThreshold; }
    void fill(const engine::Color&) override { }
    void applyPixelFx(engine::PixelFx*) override { }

    // A number that changes whenever the picture may have changed (pixels,
    // pivot, alpha mode), so that a kept frame can tell a surface drawn again
    // unchanged. Meaningful only where tracksContent answers true.
    uint64_t getContentStamp() const { return m_contentStamp; }
    virtual bool tracksContent() const { return false; }

    // Told, on the thread that set it, just before a watched surface
    // changes, while its old picture can still be read.
    class ChangeWatcher {
    public:
        virtual void beforeChange(AbstractSurface& surface) = 0;

    protected:
        ~ChangeWatcher() = default;
    };
    // The watcher of this thread (null: none) and a number that names its
    // watch: surfaces marked with it are the watched ones.
    static void setChangeWatcher(ChangeWatcher* watcher, uint64_t watch);
    void markWatched(uint64_t watch) { m_watch = watch; }
    // A new surface of the same kind holding this picture (pixels, pivot,
    // alpha mode); null when this kind cannot make one.
    virtual AbstractSurface* copyPicture() { return nullptr; }

    // The driver surface behind an engine surface, or null when it is not one.
    static AbstractSurface* fromSurface(engine::Surface* surface);

protected:
    // A fresh stamp, never given to any surface before.
    void contentChanged();

    LockInfo m_lockInfo;

private:
    uint64_t m_contentStamp;
    uint64_t m_watch = 0;
    int32_t m_alphaMode;
    uint8_t m_alphaThreshold;
    engine::Vector2<int> m_pivot;
};

} // namespace sdldriver
