#include "Korvo/sdldriver/SDLDisplay.h"

#include "Korvo/Engine.h"
#include "Korvo/sdldriver/EngineImpl.h"

namespace sdldriver {

namespace {

// The Pixel layout: blue, green, red, alpha in memory; alpha is not shown.
const Uint32 kRedMask = 0x00FF0000;
const Uint32 kGreenMask = 0x0000FF00;
const Uint32 kBlueMask = 0x000000FF;

SDL_Rect toSdlRect(const engine::Rect<int>& rect)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(rect.left);
    r.y = static_cast<Sint16>(rect.top);
    r.w = static_cast<Uint16>(rect.getWidth());
    r.h = static_cast<Uint16>(rect.getHeight());
    return r;
}

} // namespace

SDLDisplay::SDLDisplay(engine::Engine* engine)
    : m_engine(engine)
{
    if (m_engine) {
        m_engine->m_fullscreenEnteredSignal.connect(this, &SDLDisplay::onFullscreenEntered);
        m_engine->m_spareSignal.connect(this, &SDLDisplay::onSpareSignal);
        m_engine->m_fullscreenLeftSignal.connect(this, &SDLDisplay::onFullscreenLeft);
    }
}

SDLDisplay::~SDLDisplay()
{
    freeBackBuffer();
}

SDL_Surface* SDLDisplay::setMode(int width, int height, int bitsPerPixel, uint32_t flags)
{
    return setVideoMode(width, height, bitsPerPixel, flags);
}

void SDLDisplay::freeBackBuffer()
{
    if (m_backBuffer) {
        SDL_FreeSurface(m_backBuffer);
        m_backBuffer = nullptr;
    }
    m_lockInfo = LockInfo();
}

bool SDLDisplay::mustLock() const
{
    return SDL_MUSTLOCK(m_backBuffer);
}

int SDLDisplay::open(int width, int height, int, int)
{
    freeBackBuffer();
    m_dirtyCount = 0;
    m_screen = setMode(width, height, 0, m_fullscreen ? SDL_FULLSCREEN : 0);
    if (!m_screen) {
        if (m_engine)
            m_engine->errorPrintf(
                "SDLDisplay::open - no video mode %dx%d: %s\n", width, height, SDL_GetError());
        return -1;
    }
    m_backBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, kRedMask, kGreenMask, kBlueMask, 0);
    if (!m_backBuffer) {
        if (m_engine)
            m_engine->errorPrintf("SDLDisplay::open - no back buffer: %s\n", SDL_GetError());
        return -1;
    }
    SDL_FillRect(m_screen, nullptr, 0);
    SDL_FillRect(m_backBuffer, nullptr, 0);
    return SDL_Flip(m_screen);
}

void SDLDisplay::close()
{
    freeBackBuffer();
    m_screen = nullptr;
    m_dirtyCount = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SDLDisplay::setFullscreen(bool on)
{
    if (on == m_fullscreen)
        return;
    m_fullscreen = on;
    if (!m_screen)
        return;
    const int width = m_screen->w;
    const int height = m_screen->h;
    const Uint32 oldFlags = m_screen->flags;
    const Uint32 newFlags
        = on ? (oldFlags | SDL_FULLSCREEN) : (oldFlags & ~static_cast<Uint32>(SDL_FULLSCREEN));
    m_screen = setMode(width, height, 0, newFlags);
    if (!m_screen) {
        // Without a screen the game could show nothing at all: go back to
        // the mode that worked.
        if (m_engine)
            m_engine->errorPrintf("SDLDisplay::setFullscreen - mode change refused: %s\n", SDL_GetError());
        m_fullscreen = !on;
        m_screen = setMode(width, height, 0, oldFlags);
    }
    // A new mode starts black: the next present shows the whole back buffer,
    // not only what that frame redrew.
    m_dirtyCount = kMaxDirtyRects;
}

int SDLDisplay::getWidth()
{
    return m_screen ? m_screen->w : 0;
}

int SDLDisplay::getHeight()
{
    return m_screen ? m_screen->h : 0;
}

LockInfo* SDLDisplay::Lock()
{
    return Lock(engine::Rect<int>(0, 0, getWidth(), getHeight()));
}

LockInfo* SDLDisplay::Lock(const engine::Rect<int>& rect)
{
    if (!m_screen || !m_backBuffer)
        return nullptr;
    Unlock();
    if (mustLock() && SDL_LockSurface(m_backBuffer) < 0) {
        if (m_engine)
            m_engine->errorPrintf("SDLDisplay::Lock - lock failed %s.\n", SDL_GetError());
        return nullptr;
    }
    if (m_dirtyCount < kMaxDirtyRects)
        m_dirtyRects[m_dirtyCount] = toSdlRect(rect);
    const int pitchBytes = m_backBuffer->pitch;
    m_lockInfo.width = rect.getWidth();
    m_lockInfo.height = rect.getHeight();
    m_lockInfo.pitch = pitchBytes / 4;
    m_lockInfo.pixels = reinterpret_cast<Pixel*>(static_cast<unsigned char*>(m_backBuffer->pixels)
        + static_cast<ptrdiff_t>(rect.top) * pitchBytes + rect.left * 4);
    return &m_lockInfo;
}

void SDLDisplay::Unlock()
{
    if (!m_backBuffer || !m_lockInfo.pixels)
        return;
    if (mustLock())
        SDL_UnlockSurface(m_backBuffer);
    if (m_dirtyCount < kMaxDirtyRects)
        ++m_dirtyCount;
    m_lockInfo.pixels = nullptr;
    m_lockInfo.pitch = 0;
}

void SDLDisplay::present()
{
    if (!m_screen)
        return;
    Unlock();
    if (m_dirtyCount >= kMaxDirtyRects) {
        SDL_BlitSurface(m_backBuffer, nullptr, m_screen, nullptr);
        SDL_Flip(m_screen);
    } else {
        for (uint32_t i = 0; i < m_dirtyCount; ++i) {
            // The blit clips its rectangles in place; the originals are shown.
            SDL_Rect source = m_dirtyRects[i];
            SDL_Rect target = m_dirtyRects[i];
            SDL_BlitSurface(m_backBuffer, &source, m_screen, &target);
        }
        SDL_UpdateRects(m_screen, static_cast<int>(m_dirtyCount), m_dirtyRects);
    }
    m_dirtyCount = 0;
}

} // namespace sdldriver
