#pragma once

#include "Korvo/MathConst.h"

#include <cmath>

// Shared arithmetic of the periodic modifiers.
namespace periodic {

// The angle reached after time seconds of a cycle of period seconds, in
// single precision. A period of 0 has no cycle: the angle stays 0, so the
// modifier holds its value at time 0 instead of handing a NaN to drawing.
inline float phase(float period, float time)
{
    if (period == 0)
        return 0;
    return (2 * engine::PI / period) * time;
}

// sin of the phase, in double precision.
inline double sine(float period, float time)
{
    return std::sin(static_cast<double>(phase(period, time)));
}

// Runs from 0 to 1, 0.5 at time 0.
inline double wave(float period, float time)
{
    return (sine(period, time) + 1) * 0.5;
}

// Between min and max, halfway at time 0.
inline float pulse(float period, float time, float min, float max)
{
    return static_cast<float>(min + (sine(period, time) + 1) * (static_cast<double>(max) - min) * 0.5);
}

} // namespace periodic
