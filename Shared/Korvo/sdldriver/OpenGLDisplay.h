#pragma once

#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sdldriver/FramePresenter.h"
#include "Korvo/sigslot.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdldriver {

class OpenGLImpl;

// Set while a host drives the frames and owns the window: the OpenGL
// display then sets no video mode and flushes instead of swapping.
extern bool s_externalMode;

// The OpenGL engine's display: an SDL OpenGL window whose logical size is
// the coordinate space of all drawing, stretched over the window. Its
// pixels cannot be reached: everything is drawn through the GL context.
class OpenGLDisplay : public AbstractDisplay, public FrameTarget, public sigslot::HasSlots {
public:
    // The line written to standard output for a frame in which GL reported
    // an error.
    static const char* const kErrorLine;

    // Connects to the engine's full-screen and spare signals.
    explicit OpenGLDisplay(OpenGLImpl* engine);
    OpenGLDisplay(const OpenGLDisplay&) = delete;
    OpenGLDisplay& operator=(const OpenGLDisplay&) = delete;
    ~OpenGLDisplay() override;

    LockInfo* Lock() override;
    // No pixel access: always null.
    LockInfo* Lock(const engine::Rect<int>& rect) override;
    void Unlock() override { }

    // Writes kErrorLine once when GL recorded an error since the last
    // frame, then swaps the buffers.
    void present() override;
    int getScreenWidth() override { return m_windowWidth; }
    int getScreenHeight() override { return m_windowHeight; }
    // Toggles the window in place when SDL can; otherwise re-starts video
    // with the new mode, dropping every texture before the old context
    // goes and rebuilding them in the new one. A refused mode goes back to
    // the previous one.
    void setFullscreen(bool on) override;
    bool isFullscreen() override { return m_fullscreen; }
    // A window size below 1 means the logical size. -1, reported, when
    // SDL refuses the mode; 0 otherwise.
    int open(int width, int height, int windowWidth, int windowHeight) override;
    // Drops every texture while the context still exists, then ends video
    // (not a host's, in external mode).
    void close() override;

    void onSpareSignal() override { }
    void onFullscreenEntered() override { }
    void onFullscreenLeft() override { }

    // The logical size; 0 while the display is not open.
    int getWidth() override { return m_width; }
    int getHeight() override { return m_height; }

    // The picture kept between frames, so that a frame need be drawn again
    // only where it changed. After a swap the back buffer's content is not
    // defined, so it is kept one of two ways: where GLX can copy a part of
    // the back buffer to the window (GLX_MESA_copy_sub_buffer) the frames
    // stay in the back buffer, which is then never swapped, and only what
    // changed is copied; otherwise they are drawn into a framebuffer of the
    // window's size, copied whole to the back buffer and swapped. Neither
    // way (Unavailable), frames are drawn whole into the back buffer; a new
    // context, window size or a swap makes it Fresh.
    //
    // Makes the kept picture when this context and window size have none.
    Kept keepPicture() override;
    // Binds the kept picture when kept.
    RefPtr<engine::DrawContext> beginDrawing(bool kept) override;
    // Uncut drawings grow the damage instead: the window's pixels cannot be
    // read back cheaply.
    bool restoresSpoiled() const override { return false; }
    // Images go as one run of all their parts; fills, which the OpenGL
    // context does not cut by the clip, are cut here.
    void drawParts(const FrameRecorder::Op& op, const std::vector<engine::Rect<int>>& parts,
        engine::DrawContext* dc) override;
    void presentWhole(bool kept) override;
    // Copies a few bands round the damage, not each rectangle: every copy
    // is a request to the X server and an image sent.
    void presentParts(const FrameDamage& damage, const std::vector<engine::Rect<int>>& spoiled) override;
    // Most bands a frame copies, and what a copy costs beyond its pixels,
    // as a number of pixels: a band of its own only where it saves copying
    // a large area. Measured on Mesa's software GLX, one bounding box a
    // frame costs no more CPU than several tight bands, in the process or
    // in the X server, and sends a third of the requests.
    static constexpr int kMostCopies = 4;
    static constexpr int64_t kCopyCost = 65536;
    // Makes the kept picture the target of drawing.
    void bindKeptPicture();
    // Shows the kept picture: of the logical size's rectangles, or whole
    // when rects is null. Binds the window's own framebuffer again.
    void presentKeptPicture(const std::vector<engine::Rect<int>>* rects);
    // Whether the frames are kept in the back buffer; false also when
    // nothing is kept.
    bool keepsInBackBuffer() const { return m_kept.backBuffer; }
    // The kept framebuffer's GL name, 0 while there is none.
    uint32_t getKeptFramebuffer() const { return m_kept.framebuffer; }

protected:
    // Whether GLX can copy parts of the back buffer to the window; tests
    // replace it to keep the frames in a framebuffer instead.
    virtual bool offersCopySubBuffer();
    // Where the display sets its modes; tests replace it to refuse some.
    virtual SDL_Surface* setMode(int width, int height, uint32_t flags);
    // SDL's own in-place toggle, which keeps the GL context; false when it
    // cannot toggle this window.
    virtual bool toggleInPlace(SDL_Surface* screen);

private:
    void swapOrFlush();
    // Writes kErrorLine once when GL recorded an error since the last frame.
    void reportErrors();
    // Deletes the kept framebuffer while its context is current.
    void dropKeptPicture();
    // Video re-started for the new mode; false when no mode could be set.
    bool restartVideo(int windowWidth, int windowHeight, bool on);

    OpenGLImpl* m_engine; // owns the display
    bool m_fullscreen = false;
    int m_width = 0;
    int m_height = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;

    struct KeptPicture {
        uint32_t framebuffer = 0;
        uint32_t renderbuffer = 0;
        // The context it was made in; 0 for none. A context that could not
        // make one is not asked again.
        uint64_t context = 0;
        uint64_t failedContext = 0;
        int width = 0;
        int height = 0;
        bool drawn = false;
        bool backBuffer = false;
    };
    KeptPicture m_kept;
    std::vector<engine::Rect<int>> m_bands;
};

} // namespace sdldriver
