#pragma once

#include "Korvo/sdldriver/AbstractSurface.h"

#include <cstdint>

namespace sdldriver {

// The screen seen as a surface: the engine opens one, draws each frame into
// it through a draw context and presents it.
class AbstractDisplay : public AbstractSurface {
public:
    ~AbstractDisplay() override;

    // Shows what was drawn since the last present.
    virtual void present() = 0;
    virtual int getScreenWidth() = 0;
    virtual int getScreenHeight() = 0;
    // False when no frame may be drawn now.
    virtual bool beginFrame() { return true; }
    // SDL reports that the window must be redrawn (an expose, the window
    // shown again): it may have lost what it showed.
    virtual void expose() { pictureLost(); }
    // Changes with everything that may have lost the picture the window
    // shows: a mode set, full screen toggled, an expose. Unique across
    // displays, so a new display has a stamp of its own. After a new stamp
    // the next frame is drawn and shown whole.
    uint64_t getLossStamp() const { return m_lossStamp; }
    virtual void setFullscreen(bool on) = 0;
    // The requested mode, also while the display is closed.
    virtual bool isFullscreen() = 0;
    // Sets the mode for a logical size; a window size of 0 x 0 means the
    // logical size. 0 on success.
    virtual int open(int width, int height, int windowWidth, int windowHeight) = 0;
    // Gives the screen back; open may be called again afterwards.
    virtual void close() = 0;

    // Receivers of the engine's spare, full-screen-entered and
    // full-screen-left signals.
    virtual void onSpareSignal() = 0;
    virtual void onFullscreenEntered() = 0;
    virtual void onFullscreenLeft() = 0;

protected:
    AbstractDisplay();
    void pictureLost();

private:
    uint64_t m_lossStamp;
};

} // namespace sdldriver
