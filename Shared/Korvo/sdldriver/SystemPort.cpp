#include "Korvo/sdldriver/SystemPort.h"

#include <unistd.h>

namespace sdldriver {

SystemPort::SystemPort() : m_start(std::chrono::steady_clock::now()) {}

SystemPort::~SystemPort() = default;

int64_t SystemPort::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

void SystemPort::pause()
{
    usleep(1000);
}

bool SystemPort::pollEvent(SDL_Event& event)
{
    return SDL_PollEvent(&event) == 1;
}

bool SystemPort::pushEvent(const SDL_Event& event)
{
    SDL_Event copy = event;
    return SDL_PushEvent(&copy) == 0;
}

bool SystemPort::isKeyDown(SDLKey key)
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    return keys && key >= 0 && key < count && keys[key] != 0;
}

engine::Vector2<int> SystemPort::getMouseState()
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return engine::Vector2<int>(x, y);
}

SDL_Surface* SystemPort::getVideoSurface()
{
    return SDL_GetVideoSurface();
}

} // namespace sdldriver
