#pragma once

#include "Korvo/EngineConfig.h"
#include "Korvo/Object.h"

namespace engine {

class Engine;

// The game's application object. The platform creates it through the game's
// factory, drives it through these operations and deletes it directly after
// shutdown; its reference count is not used.
class Application : public Object {
public:
    ~Application() override;

    // Fills the configuration; called once, before the platform starts SDL.
    virtual void getConfig(EngineConfig& config) = 0;
    // Starts the application; must open the display.
    virtual void init(Engine* engine) = 0;
    // Starts the application when a host drives the frames.
    virtual void initEmbedded(Engine* engine) = 0;
    // Reserved; nothing calls it.
    virtual void embeddedHook() = 0;
    // Ends the application before it is deleted.
    virtual void shutdown() = 0;
};

} // namespace engine
