#pragma once

#include "Korvo/Vector2.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>

namespace sdldriver {

// What the engine reads from the machine and asks of it outside drawing:
// the clock, the pause between passes of the frame loop, the event queue,
// the key and mouse state and SDL's video surface. The defaults are the
// system's and SDL's; tests install their own to drive time and input.
class SystemPort {
public:
    SystemPort();
    virtual ~SystemPort();

    // Milliseconds of a 64-bit clock that never goes back; 0 when the port
    // was made.
    virtual int64_t now();
    // Sleeps until input may be waiting or the milliseconds have passed,
    // whichever comes first; it may also return early for no reason. Call
    // it only with SDL's queue drained: what SDL has already read from the
    // window system does not wake it.
    virtual void waitForEvents(int64_t milliseconds);

    virtual bool pollEvent(SDL_Event& event);
    // False when SDL's queue does not take it (SDL not started).
    virtual bool pushEvent(const SDL_Event& event);

    virtual bool isKeyDown(SDLKey key);
    virtual engine::Vector2<int> getMouseState();
    virtual void warpMouse(int x, int y);
    virtual void showCursor(bool visible);
    virtual void grabInput(bool grab);
    // Null while no video mode is set.
    virtual SDL_Surface* getVideoSurface();

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace sdldriver
