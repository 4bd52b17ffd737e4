#pragma once

#include "Korvo/sdldriver/AbstractDisplay.h"
#include "Korvo/sigslot.h"

#include <SDL.h>

#include <cstdint>

namespace sdldriver {

class OpenGLImpl;

// Set while a host drives the frames and owns the window: the OpenGL
// display then sets no video mode and flushes instead of swapping.
extern bool s_externalMode;

// The OpenGL engine's display: an SDL OpenGL window whose logical size is
// the coordinate space of all drawing, stretched over the window. Its
// pixels cannot be reached: everything is drawn through the GL context.
class OpenGLDisplay : public AbstractDisplay, public sigslot::HasSlots {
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
    // The window lost its picture: the next frame is shown even when
    // nothing in it changed.
    void expose() override { m_exposed = true; }
    // Whether an expose came since the last call.
    bool takeExposed()
    {
        const bool exposed = m_exposed;
        m_exposed = false;
        return exposed;
    }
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

protected:
    // Where the display sets its modes; tests replace it to refuse some.
    virtual SDL_Surface* setMode(int width, int height, uint32_t flags);
    // SDL's own in-place toggle, which keeps the GL context; false when it
    // cannot toggle this window.
    virtual bool toggleInPlace(SDL_Surface* screen);

private:
    void swapOrFlush();
    // Video re-started for the new mode; false when no mode could be set.
    bool restartVideo(int windowWidth, int windowHeight, bool on);

    OpenGLImpl* m_engine; // owns the display
    bool m_fullscreen = false;
    bool m_exposed = false;
    int m_width = 0;
    int m_height = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
};

} // namespace sdldriver
