#include "Korvo/sdldriver/SDLDisplay.h"

#include "Korvo/Engine.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/SDLDrawContext.h"

#include <algorithm>
#include <cstring>

namespace sdldriver {

namespace {

// The Pixel layout: blue, green, red, alpha in memory; alpha is not shown.
const Uint32 kRedMask = 0x00FF0000;
const Uint32 kGreenMask = 0x0000FF00;
const Uint32 kBlueMask = 0x000000FF;

// The screen shows no alpha: a pixel whose alpha alone changed is the same
// on the screen.
const uint32_t kColourMask = 0x00FFFFFF;

bool sameColours(const uint32_t* a, const uint32_t* b, int count)
{
    // Two pixels a step, differences gathered without branching.
    const uint64_t mask = (uint64_t(kColourMask) << 32) | kColourMask;
    uint64_t differ = 0;
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        differ |= (x ^ y) & mask;
    }
    if (i < count)
        differ |= (a[i] ^ b[i]) & kColourMask;
    return differ == 0;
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
    m_tilesX = (width + kTileWidth - 1) / kTileWidth;
    m_tilesY = (height + kTileHeight - 1) / kTileHeight;
    m_touched.assign(static_cast<size_t>(m_tilesX) * static_cast<size_t>(m_tilesY), 0);
    m_shown.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Pixel(0, 0, 0, 0));
    m_presentAll = false;
    ++m_changeCount;
    pictureLost();
    return SDL_Flip(m_screen);
}

void SDLDisplay::close()
{
    freeBackBuffer();
    m_screen = nullptr;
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
    // not only what that frame changed.
    m_presentAll = true;
    pictureLost();
}

SDLDisplay::Kept SDLDisplay::keepPicture()
{
    if (!m_screen || !m_backBuffer)
        return Kept::Unavailable;
    return m_changeCount == m_keptChangeCount ? Kept::Holding : Kept::Fresh;
}

RefPtr<engine::DrawContext> SDLDisplay::beginDrawing(bool)
{
    return RefPtr<engine::DrawContext>(new SDLDrawContext(this));
}

void SDLDisplay::presentWhole(bool)
{
    present();
    syncShown();
    m_keptChangeCount = m_changeCount;
}

void SDLDisplay::presentParts(const FrameDamage& damage, const std::vector<engine::Rect<int>>& spoiled)
{
    presentDamage(damage.getRects(), spoiled);
    m_keptChangeCount = m_changeCount;
}

void SDLDisplay::presentNothing()
{
    presentDamage({}, {});
    m_keptChangeCount = m_changeCount;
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
    touch(rect);
    ++m_changeCount;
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
    m_lockInfo.pixels = nullptr;
    m_lockInfo.pitch = 0;
}

void SDLDisplay::touch(const engine::Rect<int>& rect)
{
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, m_backBuffer->w);
    const int bottom = std::min(rect.bottom, m_backBuffer->h);
    if (left >= right || top >= bottom)
        return;
    for (int ty = top / kTileHeight; ty <= (bottom - 1) / kTileHeight; ++ty) {
        uint8_t* row = &m_touched[static_cast<size_t>(ty) * static_cast<size_t>(m_tilesX)];
        std::fill(row + left / kTileWidth, row + (right - 1) / kTileWidth + 1, uint8_t(1));
    }
}

SDL_Rect SDLDisplay::compareTile(int tileX, int tileY)
{
    const int x0 = tileX * kTileWidth;
    const int y0 = tileY * kTileHeight;
    const int width = std::min(kTileWidth, m_backBuffer->w - x0);
    const int height = std::min(kTileHeight, m_backBuffer->h - y0);
    int left = width;
    int right = 0;
    int top = height;
    int bottom = 0;
    for (int y = 0; y < height; ++y) {
        const auto* drawn
            = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(m_backBuffer->pixels)
                  + static_cast<ptrdiff_t>(y0 + y) * m_backBuffer->pitch)
            + x0;
        auto* shown = reinterpret_cast<uint32_t*>(
            &m_shown[static_cast<size_t>(y0 + y) * static_cast<size_t>(m_backBuffer->w)
                + static_cast<size_t>(x0)]);
        if (sameColours(drawn, shown, width))
            continue;
        int first = 0;
        while (((drawn[first] ^ shown[first]) & kColourMask) == 0)
            ++first;
        int last = width - 1;
        while (((drawn[last] ^ shown[last]) & kColourMask) == 0)
            --last;
        std::memcpy(shown + first, drawn + first, static_cast<size_t>(last - first + 1) * sizeof(uint32_t));
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    SDL_Rect r {};
    if (left < right) {
        r.x = static_cast<Sint16>(x0 + left);
        r.y = static_cast<Sint16>(y0 + top);
        r.w = static_cast<Uint16>(right - left);
        r.h = static_cast<Uint16>(bottom - top);
    }
    return r;
}

void SDLDisplay::sendUpdates()
{
    for (const SDL_Rect& r : m_updates) {
        // The blit clips its rectangles in place; the originals are sent.
        SDL_Rect source = r;
        SDL_Rect target = r;
        SDL_BlitSurface(m_backBuffer, &source, m_screen, &target);
    }
    if (!m_updates.empty())
        SDL_UpdateRects(m_screen, static_cast<int>(m_updates.size()), m_updates.data());
}

void SDLDisplay::copyRect(const engine::Rect<int>& rect, bool toShown)
{
    engine::Rect<int> r;
    r.intersect(rect, engine::Rect<int>(0, 0, m_backBuffer->w, m_backBuffer->h));
    if (r.isEmpty())
        return;
    const size_t bytes = static_cast<size_t>(r.getWidth()) * sizeof(Pixel);
    for (int y = r.top; y < r.bottom; ++y) {
        auto* drawn = static_cast<unsigned char*>(m_backBuffer->pixels)
            + static_cast<ptrdiff_t>(y) * m_backBuffer->pitch + static_cast<ptrdiff_t>(r.left) * 4;
        auto* shown = &m_shown[static_cast<size_t>(y) * static_cast<size_t>(m_backBuffer->w)
            + static_cast<size_t>(r.left)];
        if (toShown)
            std::memcpy(shown, drawn, bytes);
        else
            std::memcpy(drawn, shown, bytes);
    }
}

void SDLDisplay::presentDamage(
    const std::vector<engine::Rect<int>>& damaged, const std::vector<engine::Rect<int>>& spoiled)
{
    m_updates.clear();
    if (!m_screen || !m_backBuffer)
        return;
    Unlock();
    if (mustLock() && SDL_LockSurface(m_backBuffer) < 0)
        return;
    for (const engine::Rect<int>& r : spoiled)
        copyRect(r, false);
    if (m_presentAll) {
        copyRect(engine::Rect<int>(0, 0, m_backBuffer->w, m_backBuffer->h), true);
        SDL_Rect all {};
        all.w = static_cast<Uint16>(m_backBuffer->w);
        all.h = static_cast<Uint16>(m_backBuffer->h);
        m_updates.push_back(all);
    } else {
        for (const engine::Rect<int>& r : damaged) {
            engine::Rect<int> c;
            c.intersect(r, engine::Rect<int>(0, 0, m_backBuffer->w, m_backBuffer->h));
            if (c.isEmpty())
                continue;
            copyRect(c, true);
            SDL_Rect u {};
            u.x = static_cast<Sint16>(c.left);
            u.y = static_cast<Sint16>(c.top);
            u.w = static_cast<Uint16>(c.getWidth());
            u.h = static_cast<Uint16>(c.getHeight());
            m_updates.push_back(u);
        }
    }
    if (mustLock())
        SDL_UnlockSurface(m_backBuffer);
    std::fill(m_touched.begin(), m_touched.end(), uint8_t(0));
    m_presentAll = false;
    ++m_changeCount;
    sendUpdates();
}

void SDLDisplay::syncShown()
{
    if (!m_backBuffer)
        return;
    if (mustLock() && SDL_LockSurface(m_backBuffer) < 0)
        return;
    copyRect(engine::Rect<int>(0, 0, m_backBuffer->w, m_backBuffer->h), true);
    if (mustLock())
        SDL_UnlockSurface(m_backBuffer);
}

void SDLDisplay::present()
{
    m_updates.clear();
    if (!m_screen || !m_backBuffer)
        return;
    Unlock();
    if (mustLock() && SDL_LockSurface(m_backBuffer) < 0)
        return;
    if (m_presentAll) {
        const int width = m_backBuffer->w;
        for (int y = 0; y < m_backBuffer->h; ++y)
            std::memcpy(&m_shown[static_cast<size_t>(y) * static_cast<size_t>(width)],
                static_cast<const unsigned char*>(m_backBuffer->pixels)
                    + static_cast<ptrdiff_t>(y) * m_backBuffer->pitch,
                static_cast<size_t>(width) * sizeof(Pixel));
        SDL_Rect all {};
        all.w = static_cast<Uint16>(width);
        all.h = static_cast<Uint16>(m_backBuffer->h);
        m_updates.push_back(all);
    } else {
        // Changed tiles next to each other in a row of tiles go as one
        // rectangle: fewer, larger updates for a moving picture.
        for (int ty = 0; ty < m_tilesY; ++ty) {
            bool open = false;
            for (int tx = 0; tx < m_tilesX; ++tx) {
                SDL_Rect r {};
                if (m_touched[static_cast<size_t>(ty) * static_cast<size_t>(m_tilesX)
                        + static_cast<size_t>(tx)])
                    r = compareTile(tx, ty);
                if (r.w == 0) {
                    open = false;
                    continue;
                }
                if (!open) {
                    m_updates.push_back(r);
                    open = true;
                    continue;
                }
                SDL_Rect& run = m_updates.back();
                const int top = std::min(run.y, r.y);
                const int bottom = std::max(run.y + run.h, r.y + r.h);
                run.w = static_cast<Uint16>(r.x + r.w - run.x);
                run.y = static_cast<Sint16>(top);
                run.h = static_cast<Uint16>(bottom - top);
            }
        }
    }
    if (mustLock())
        SDL_UnlockSurface(m_backBuffer);
    std::fill(m_touched.begin(), m_touched.end(), uint8_t(0));
    m_presentAll = false;
    sendUpdates();
}

} // namespace sdldriver
