#pragma once

#include "Korvo/sdldriver/Pixel.h"

#include <cstdint>

namespace sdldriver {

// A locked region of a surface: row r starts at pixels + r x pitch.
struct LockInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // in pixels
    Pixel* pixels = nullptr; // null when nothing is locked
};

} // namespace sdldriver
