#pragma once

#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sigslot.h"

#include <SDL.h>

#include <cstdint>

namespace engine {
class Engine;
}

namespace sdldriver {

// The software renderer's display: an SDL window or full-screen mode plus a
// 32-bit back buffer in main memory that every drawing operation locks a
// rectangle of. Presenting copies only the rectangles locked since the last
// present, or the whole buffer once kMaxDirtyRects of them were locked.
class SDLDisplay : public AbstractDisplay, public sigslot::HasSlots {
public:
    static constexpr uint32_t kMaxDirtyRects = 20;

    // Connects to the engine's full-screen and spare signals.
    explicit SDLDisplay(engine::Engine* engine);
    SDLDisplay(const SDLDisplay&) = delete;
    SDLDisplay& operator=(const SDLDisplay&) = delete;
    ~SDLDisplay() override;

    LockInfo* Lock() override;
    // Null without a screen or back buffer. Closes a lock still open first.
    LockInfo* Lock(const engine::Rect<int>& rect) override;
    void Unlock() override;

    void present() override;
    int getScreenWidth() override { return getWidth(); }
    int getScreenHeight() override { return getHeight(); }
    // A mode SDL refuses leaves the previous one in place.
    void setFullscreen(bool on) override;
    bool isFullscreen() override { return m_fullscreen; }
    // The window size is not used. -1 when SDL refuses the mode or the
    // back buffer; the flip's result otherwise.
    int open(int width, int height, int windowWidth, int windowHeight) override;
    void close() override;

    void onSpareSignal() override { }
    void onFullscreenEntered() override { }
    void onFullscreenLeft() override { }

    // The screen's size; 0 while there is none.
    int getWidth() override;
    int getHeight() override;

protected:
    // Where the display sets its modes; tests replace it to refuse some.
    virtual SDL_Surface* setMode(int width, int height, int bitsPerPixel, uint32_t flags);

private:
    void freeBackBuffer();
    bool mustLock() const;

    engine::Engine* m_engine; // reports lock failures; owns the display
    SDL_Surface* m_screen = nullptr; // SDL's
    SDL_Surface* m_backBuffer = nullptr;
    SDL_Rect m_dirtyRects[kMaxDirtyRects] = {};
    uint32_t m_dirtyCount = 0;
    bool m_fullscreen = false;
};

} // namespace sdldriver
