#include "Korvo/sdldriver/OpenGLDisplay.h"

#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLImpl.h"

#include <GL/gl.h>

#include <cstdio>

namespace sdldriver {

bool s_externalMode = false;

const char* const OpenGLDisplay::kErrorLine = "Glimmerdeep: OpenGL error this frame!";

namespace {

// More error flags than any implementation keeps; bounds the drain.
const int kMaxErrorFlags = 64;

// What SDL resets when its video subsystem starts again: character
// translation and key repeat (SDL's keyboard), the cursor and the grab.
struct InputSettings {
    int unicode = 0;
    int repeatDelay = 0;
    int repeatInterval = 0;
    int cursor = SDL_ENABLE;
    SDL_GrabMode grab = SDL_GRAB_OFF;

    static InputSettings current()
    {
        InputSettings s;
        s.unicode = SDL_EnableUNICODE(-1);
        SDL_GetKeyRepeat(&s.repeatDelay, &s.repeatInterval);
        s.cursor = SDL_ShowCursor(SDL_QUERY);
        s.grab = SDL_WM_GrabInput(SDL_GRAB_QUERY);
        return s;
    }
    void restoreKeyboard() const
    {
        SDL_EnableUNICODE(unicode);
        SDL_EnableKeyRepeat(repeatDelay, repeatInterval);
    }
    // Needs the new window.
    void restoreWindow() const
    {
        SDL_ShowCursor(cursor);
        SDL_WM_GrabInput(grab);
    }
};

} // namespace

OpenGLDisplay::OpenGLDisplay(OpenGLImpl* engine)
    : m_engine(engine)
{
    if (m_engine) {
        m_engine->m_fullscreenEnteredSignal.connect(this, &OpenGLDisplay::onFullscreenEntered);
        m_engine->m_spareSignal.connect(this, &OpenGLDisplay::onSpareSignal);
        m_engine->m_fullscreenLeftSignal.connect(this, &OpenGLDisplay::onFullscreenLeft);
    }
}

OpenGLDisplay::~OpenGLDisplay() = default;

LockInfo* OpenGLDisplay::Lock()
{
    return Lock(engine::Rect<int>(0, 0, m_width, m_height));
}

LockInfo* OpenGLDisplay::Lock(const engine::Rect<int>&)
{
    return nullptr;
}

SDL_Surface* OpenGLDisplay::setMode(int width, int height, uint32_t flags)
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return setVideoMode(width, height, 0, flags);
}

bool OpenGLDisplay::toggleInPlace(SDL_Surface* screen)
{
    return SDL_WM_ToggleFullScreen(screen) == 1;
}

void OpenGLDisplay::swapOrFlush()
{
    if (s_externalMode)
        glFlush();
    else
        SDL_GL_SwapBuffers();
}

int OpenGLDisplay::open(int width, int height, int windowWidth, int windowHeight)
{
    const int ww = windowWidth >= 1 ? windowWidth : width;
    const int wh = windowHeight >= 1 ? windowHeight : height;
    if (!s_externalMode) {
        // A new mode may replace the context: its textures go first.
        if (OpenGLImpl::hasContext()) {
            if (m_engine)
                m_engine->releaseAllTextures();
            OpenGLImpl::contextLost();
        }
        const uint32_t flags = SDL_OPENGL | (m_fullscreen ? SDL_FULLSCREEN : 0);
        if (!setMode(ww, wh, flags)) {
            // Running on without a window would show nothing at all.
            if (m_engine)
                m_engine->errorPrintf(
                    "OpenGLDisplay::open - no OpenGL video mode %dx%d: %s (try --software)\n", ww, wh,
                    SDL_GetError());
            return -1;
        }
    }
    m_windowWidth = ww;
    m_windowHeight = wh;
    m_width = width;
    m_height = height;
    OpenGLImpl::setupGLState(width, height);

    swapOrFlush();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swapOrFlush();
    return 0;
}

void OpenGLDisplay::close()
{
    // The surfaces outlive the display; their textures must not.
    if (m_engine)
        m_engine->releaseAllTextures();
    OpenGLImpl::contextLost();
    // A host's window and context are the host's to end.
    if (!s_externalMode)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_width = 0;
    m_height = 0;
    m_windowWidth = 0;
    m_windowHeight = 0;
}

void OpenGLDisplay::present()
{
    if (!OpenGLImpl::hasContext())
        return;
    OpenGLBatch::flushPending();
    // One line however many errors the frame recorded: every flag is read,
    // so none is left to show up in a later frame.
    if (glGetError() != GL_NO_ERROR) {
        for (int i = 0; i < kMaxErrorFlags && glGetError() != GL_NO_ERROR; ++i) { }
        std::fputs(kErrorLine, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    swapOrFlush();
}

void OpenGLDisplay::setFullscreen(bool on)
{
    if (s_externalMode || on == m_fullscreen)
        return;
    m_fullscreen = on;
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen)
        return;
    if (((screen->flags & SDL_FULLSCREEN) != 0) == on)
        return;
    if (toggleInPlace(screen)) {
        SDL_Surface* now = SDL_GetVideoSurface();
        if (now && ((now->flags & SDL_FULLSCREEN) != 0) == on)
            return;
    }

    const int width = screen->w;
    const int height = screen->h;
    const InputSettings settings = InputSettings::current();
    if (restartVideo(width, height, on)) {
        settings.restoreKeyboard();
        settings.restoreWindow();
        return;
    }
    // Without a mode the game could show nothing at all: go back to the
    // one that worked.
    if (m_engine)
        m_engine->errorPrintf("OpenGLDisplay::setFullscreen - mode change refused: %s\n", SDL_GetError());
    m_fullscreen = !on;
    const bool restored = restartVideo(width, height, !on);
    settings.restoreKeyboard();
    if (restored)
        settings.restoreWindow();
    else if (m_engine)
        m_engine->errorPrintf("OpenGLDisplay::setFullscreen - no video mode: %s\n", SDL_GetError());
}

bool OpenGLDisplay::restartVideo(int windowWidth, int windowHeight, bool on)
{
    // Every texture goes while the old context still exists.
    if (m_engine)
        m_engine->releaseAllTextures();
    OpenGLImpl::contextLost();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!startVideo(SDL_INIT_NOPARACHUTE))
        return false;
    if (!setMode(windowWidth, windowHeight, SDL_OPENGL | (on ? SDL_FULLSCREEN : 0)))
        return false;
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
    OpenGLImpl::setupGLState(m_width, m_height);

    swapOrFlush();
    if (m_engine)
        m_engine->uploadAllTextures();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swapOrFlush();
    return true;
}

} // namespace sdldriver
