#include "Korvo/sdldriver/SystemPort.h"

#include <algorithm>

#include <unistd.h>

namespace sdldriver {

SystemPort::SystemPort()
    : m_start(std::chrono::steady_clock::now())
{
}

SystemPort::~SystemPort() = default;

int64_t SystemPort::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
        .count();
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

void SystemPort::warpMouse(int x, int y)
{
    SDL_WarpMouse(static_cast<Uint16>(std::max(x, 0)), static_cast<Uint16>(std::max(y, 0)));
}

void SystemPort::showCursor(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SystemPort::grabInput(bool grab)
{
    SDL_WM_GrabInput(grab ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

SDL_Surface* SystemPort::getVideoSurface()
{
    return SDL_GetVideoSurface();
}

} // namespace sdldriver
