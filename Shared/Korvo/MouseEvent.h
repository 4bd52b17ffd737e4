#pragma once

#include "Korvo/Vector2.h"

#include <cstdint>

namespace engine {

class Component;
class Scene;

enum : uint32_t {
    MOUSE_BUTTON_LEFT = 0x1,
    MOUSE_BUTTON_RIGHT = 0x2,
};

// What a component's mouse slots and signals receive. The scene keeps one
// record and hands it out by reference for every event.
struct MouseEvent {
    // The receiver.
    Component* target = nullptr;
    // In the coordinates in which the receiver is placed, or relative to the
    // capturing component.
    Vector2<float> position { 0.0f, 0.0f };
    // MOUSE_BUTTON_LEFT and MOUSE_BUTTON_RIGHT while held.
    uint32_t buttons = 0;
    // Through which a receiver captures the mouse.
    Scene* scene = nullptr;
};

} // namespace engine
