#pragma once

#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sdldriver/FramePresenter.h"
#include "Korvo/sigslot.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace sdldriver {

// The software renderer's display: an SDL window or full-screen mode plus a
// 32-bit back buffer in main memory that every drawing operation locks a
// rectangle of. A frame redraws most of the screen, so the locked area says
// little about what changed: presenting compares the tiles locked since the
// last present with a copy of what the screen shows and sends only the
// parts that differ.
//
// For the frame presenter it keeps the picture in the back buffer: a frame
// is drawn over the last one where it changed, and what an uncut drawing
// spoils outside the damage is put back from the copy of the screen.
class SDLDisplay : public AbstractDisplay, public FrameTarget, public sigslot::HasSlots {
public:
    // The tiles presenting compares, in pixels.
    static constexpr int kTileWidth = 32;
    static constexpr int kTileHeight = 16;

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
    // The window lost its picture: the next present sends all of it.
    void expose() override
    {
        AbstractDisplay::expose();
        m_presentAll = true;
    }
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

    // The rectangles the last present sent to the screen.
    const std::vector<SDL_Rect>& getLastUpdates() const { return m_updates; }

    // The back buffer holds the last frame presented unless something else
    // drew into it since.
    Kept keepPicture() override;
    RefPtr<engine::DrawContext> beginDrawing(bool kept) override;
    bool restoresSpoiled() const override { return true; }
    // Presents and then takes the whole back buffer as shown.
    void presentWhole(bool kept) override;
    void presentParts(const FrameDamage& damage, const std::vector<engine::Rect<int>>& spoiled) override;
    void presentNothing() override;

    // Presents a frame whose changes are known: puts the picture shown back
    // over the spoiled rectangles (drawn over outside the damage), then sends
    // exactly the damaged ones, with no compare.
    void presentDamage(
        const std::vector<engine::Rect<int>>& damaged, const std::vector<engine::Rect<int>>& spoiled);
    // Makes the copy of the shown picture the whole back buffer again, after
    // a present that compared only the colours.
    void syncShown();
    // The picture drawn; null while there is none.
    const SDL_Surface* getBackBuffer() const { return m_backBuffer; }

protected:
    // Where the display sets its modes; tests replace it to refuse some.
    virtual SDL_Surface* setMode(int width, int height, int bitsPerPixel, uint32_t flags);

private:
    void freeBackBuffer();
    bool mustLock() const;
    void touch(const engine::Rect<int>& rect);
    // Copies the changed pixels of one tile into m_shown and answers their
    // bounding box (empty when none changed).
    SDL_Rect compareTile(int tileX, int tileY);
    void sendUpdates();
    void copyRect(const engine::Rect<int>& rect, bool toShown);

    engine::Engine* m_engine; // reports lock failures; owns the display
    SDL_Surface* m_screen = nullptr; // SDL's
    SDL_Surface* m_backBuffer = nullptr;
    // Per tile: locked since the last present.
    std::vector<uint8_t> m_touched;
    int m_tilesX = 0;
    int m_tilesY = 0;
    // What the screen shows, row after row without padding.
    std::vector<Pixel> m_shown;
    std::vector<SDL_Rect> m_updates;
    // The next present sends the whole back buffer (a new mode, an expose).
    bool m_presentAll = true;
    bool m_fullscreen = false;
    uint64_t m_changeCount = 0;
    // The change count when a frame was last presented by the presenter.
    uint64_t m_keptChangeCount = 0;
};

} // namespace sdldriver
