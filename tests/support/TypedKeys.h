#pragma once

// Header only: the test support library does not link the SDL driver, and
// only the programs that do include this.

#include "Korvo/sdldriver/EngineImpl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Types the text through the engine's event handling as a keyboard with
// each character on a key of its own does: the key's SDL symbol (the small
// letter of a capital) with the character, then its release. No key may end
// the engine's loop.
inline void typeKeys(sdldriver::EngineImpl& engine, const std::string& text)
{
    for (char ch : text) {
        SDL_Event event {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = static_cast<SDLKey>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        event.key.keysym.unicode = static_cast<unsigned char>(ch);
        EXPECT_FALSE(engine.handleEvent(event)) << ch;
        event.type = SDL_KEYUP;
        event.key.keysym.unicode = 0;
        EXPECT_FALSE(engine.handleEvent(event)) << ch;
    }
}

} // namespace testsupport
