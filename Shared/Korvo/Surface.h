#pragma once

#include "Korvo/Interface.h"
#include "Korvo/Vector2.h"

#include <cstdint>

namespace engine {

class Color;
class PixelFx;

// A rectangular image of 32-bit pixels (blue, green, red, alpha in memory).
// The engine and the game see surfaces only through this interface; the
// platform driver owns the pixels.
class Surface : public virtual Interface {
public:
    enum {
        PIVOT_TOPLEFT = 0,
        PIVOT_CENTER = 1,
    };

    enum {
        ALPHA_NONE = 0, // opaque copy
        ALPHA_TEST = 1, // drawn where the pixel's alpha exceeds the threshold
        ALPHA_BLEND = 2, // per-pixel alpha
    };

    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    // An operation without effect on every surface; nothing relies on it.
    virtual void reserved() { }
    virtual void setPivot(int x, int y) = 0;
    // PIVOT_CENTER puts the pivot at the centre (halves rounded toward zero);
    // any other mode at (0, 0).
    virtual void setPivotMode(int mode) = 0;
    virtual const Vector2<int>& getPivot() = 0;
    virtual void setAlphaMode(int mode, uint8_t threshold) = 0;
    virtual int getAlphaMode() = 0;
    virtual void fill(const Color& color) = 0;
    virtual void applyPixelFx(PixelFx* fx) = 0;

protected:
    ~Surface() = default;
};

} // namespace engine
