#include "Korvo/sdldriver/SystemPort.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include <poll.h>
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

namespace {

// The connection to the X server that SDL reads its events from; -1 under
// any other video driver or without video.
int windowSystemConnection()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

} // namespace

void SystemPort::waitForEvents(int64_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    const int timeout = static_cast<int>(std::min<int64_t>(milliseconds, INT_MAX));
    const int connection = windowSystemConnection();
    if (connection >= 0) {
        // SDL's last poll flushed the requests and emptied Xlib's queue, so
        // anything new comes in over the connection. A signal (SIGTERM) ends
        // the wait too.
        pollfd watch {};
        watch.fd = connection;
        watch.events = POLLIN;
        poll(&watch, 1, timeout);
        return;
    }
    // Nothing to watch (the dummy driver): input cannot arrive.
    timespec rest {};
    rest.tv_sec = timeout / 1000;
    rest.tv_nsec = static_cast<long>(timeout % 1000) * 1000000L;
    nanosleep(&rest, nullptr);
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
