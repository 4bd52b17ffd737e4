#pragma once

#include "Korvo/Object.h"
#include "Korvo/PixelFx.h"

#include <cstdint>

// Shifts the hue, saturation and value of every pixel it is applied to, in
// the hexcone HSV model with truncating conversions; alpha is kept. Holds
// only its shifts, so one effect may serve many surfaces.
class HSVShiftFx : public engine::PixelFx, public engine::Object {
public:
    HSVShiftFx();
    ~HSVShiftFx() override;

    // Hue in degrees; saturation and value on the 0 .. 1 scale.
    void setShift(float hue, float saturation, float value);

    void apply(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, uint8_t* outRed,
        uint8_t* outGreen, uint8_t* outBlue, uint8_t* outAlpha) override;

private:
    float m_hueShift;
    float m_saturationShift;
    float m_valueShift;
};
