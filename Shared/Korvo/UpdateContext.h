#pragma once

#include "Korvo/Vector2.h"

namespace engine {

// What the update signal hands down the scene each frame.
struct UpdateContext {
    // (0, 0) at the root; containers add their position for their children.
    Vector2<float> origin{0.0f, 0.0f};
    // Seconds since the previous frame, at most 0.33.
    float dt = 0.0f;
};

} // namespace engine
