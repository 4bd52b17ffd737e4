#pragma once

namespace engine {

// Both draw from the C library's rand(), which the engine never seeds.

// An integer between a and b, both included, in either order.
int randomInt(int a, int b);

// a + r (b - a) with r = rand() * 2^-31 in single precision.
float randomFloat(float a, float b);

} // namespace engine
