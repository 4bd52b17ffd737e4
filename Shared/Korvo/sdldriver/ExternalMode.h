#pragma once

#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/SystemPort.h"

#include <cstdint>
#include <memory>

namespace sdldriver {

// The externally driven mode: a host that owns the window, its OpenGL
// context and the frame schedule runs the OpenGL engine one frame at a time.
// The game itself never uses it. The host's OpenGL context must be current
// whenever these are called.

// Starts the mode: the display leaves the window to the host from now on.
// True at once when an engine already exists. Otherwise starts SDL's video,
// makes the OpenGL engine (on the given port; the system's when null) and
// the application that the factory makes, starts that through its
// initEmbedded and sets up the frame timing. False when video cannot start
// or the application cannot be made or started; the reason is on standard
// error and no engine is left behind.
bool startExternal(ApplicationFactory factory, std::unique_ptr<SystemPort> port = nullptr);

// Runs one frame and returns the engine time at which the next one is due.
// Without an engine it starts one instead and returns startExternal's
// answer (1 or 0).
int64_t runExternalFrame(ApplicationFactory factory);

// Stops every sound, shuts the application down, closes its display and
// deletes the engine; the host's window stays. Nothing without an engine.
void stopExternal();

} // namespace sdldriver
