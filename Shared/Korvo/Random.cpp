#include "Korvo/Random.h"

#include <cstdint>
#include <cstdlib>

namespace engine {

int randomInt(int a, int b)
{
    const int64_t low = a <= b ? a : b;
    const int64_t high = a <= b ? b : a;
    // In 64 bits the span of even INT_MIN..INT_MAX neither overflows nor wraps to 0.
    const int64_t span = high - low + 1;
    return static_cast<int>(low + std::rand() % span);
}

float randomFloat(float a, float b)
{
    const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    return a + r * (b - a);
}

} // namespace engine
