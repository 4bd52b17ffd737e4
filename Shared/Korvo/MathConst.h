#pragma once

namespace engine {

// Angles are radians everywhere in the engine.
constexpr float PI = 3.14159265358979323846f;
constexpr float DEG_TO_RAD = PI / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI;
constexpr float GOLDEN_RATIO = 1.6180339887498949f;
constexpr float INV_GOLDEN_RATIO = 0.6180339887498949f;

// Double-precision companions for code that computes in double.
constexpr double PI_D = 3.141592653589793;
constexpr double DEG_TO_RAD_D = 0.017453292519943295;
constexpr double RAD_TO_DEG_D = 57.29577951308232;
constexpr double INV_GOLDEN_RATIO_D = 0.6180339887498949;

} // namespace engine
