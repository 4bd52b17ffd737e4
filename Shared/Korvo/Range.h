#pragma once

#include "Korvo/Random.h"

#include <type_traits>

namespace engine {

// A span of int or float values with a uniform random pick; min and max may
// come in either order.
template <class T> class Range {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "Range is over int or float");

public:
    Range()
        : min(0)
        , max(0)
    {
    }
    Range(T min_, T max_)
        : min(min_)
        , max(max_)
    {
    }

    T random() const
    {
        if constexpr (std::is_same_v<T, int>)
            return randomInt(min, max);
        else
            return randomFloat(min, max);
    }

    T min;
    T max;
};

} // namespace engine
