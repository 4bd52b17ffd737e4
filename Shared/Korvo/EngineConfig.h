#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What the application reports about its window before the platform starts.
struct EngineConfig {
    std::string title; // window and icon caption; must not be empty
    int32_t reserved = 0; // written by the application, read by nobody
    int32_t fps = 0; // frames per second; must not be 0
    int32_t width = 0; // logical display size in pixels
    int32_t height = 0;
    bool fullscreen = false; // the application's own preference only
    bool windowedOnly = false; // keep the window and ignore quit requests
};

} // namespace engine
