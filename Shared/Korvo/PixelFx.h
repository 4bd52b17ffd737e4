#pragma once

#include "Korvo/Interface.h"

#include <cstdint>

namespace engine {

// A per-pixel colour effect, run over every pixel of a surface by
// Surface::applyPixelFx. apply must write all four answers: they are not preset.
class PixelFx : public virtual Interface {
public:
    virtual void apply(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, uint8_t* outRed,
        uint8_t* outGreen, uint8_t* outBlue, uint8_t* outAlpha)
        = 0;

protected:
    ~PixelFx() = default;
};

} // namespace engine
