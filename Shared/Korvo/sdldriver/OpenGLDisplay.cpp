#include "Korvo/sdldriver/OpenGLDisplay.h"

#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "Korvo/sdldriver/Pixel.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name)) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

// The framebuffer object calls: core in GL 3.0 and ARB_framebuffer_object
// under the same names, with an EXT suffix in the older pair of extensions.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    template <class F> static void load(F& f, const char* name, const char* suffix)
    {
        const std::string full = std::string(name) + suffix;
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(full.c_str()));
    }

    // For the current context; false when it offers no way to draw into a
    // framebuffer of its own and copy it to the window.
    bool load()
    {
        *this = FramebufferCalls();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const char* suffix = nullptr;
        if ((version && std::atoi(version) >= 3) || hasExtension(extensions, "GL_ARB_framebuffer_object"))
            suffix = "";
        else if (hasExtension(extensions, "GL_EXT_framebuffer_object")
            && hasExtension(extensions, "GL_EXT_framebuffer_blit"))
            suffix = "EXT";
        if (!suffix)
            return false;
        load(genFramebuffers, "glGenFramebuffers", suffix);
        load(deleteFramebuffers, "glDeleteFramebuffers", suffix);
        load(bindFramebuffer, "glBindFramebuffer", suffix);
        load(genRenderbuffers, "glGenRenderbuffers", suffix);
        load(deleteRenderbuffers, "glDeleteRenderbuffers", suffix);
        load(bindRenderbuffer, "glBindRenderbuffer", suffix);
        load(renderbufferStorage, "glRenderbufferStorage", suffix);
        load(framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix);
        load(checkFramebufferStatus, "glCheckFramebufferStatus", suffix);
        load(blitFramebuffer, "glBlitFramebuffer", suffix);
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers
            && deleteRenderbuffers && bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer
            && checkFramebufferStatus && blitFramebuffer;
    }
};

FramebufferCalls s_fbo;

using CopySubBufferProc = void (*)(Display*, GLXDrawable, int, int, int, int);
CopySubBufferProc s_copySubBuffer = nullptr;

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
    if (s_externalMode) {
        glFlush();
        return;
    }
    SDL_GL_SwapBuffers();
    // The back buffer holds nothing defined after a swap.
    if (m_kept.backBuffer)
        m_kept.drawn = false;
}

bool OpenGLDisplay::offersCopySubBuffer()
{
    Display* display = glXGetCurrentDisplay();
    if (!display || !glXGetCurrentDrawable())
        return false;
    if (!hasExtension(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return false;
    s_copySubBuffer = reinterpret_cast<CopySubBufferProc>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    return s_copySubBuffer != nullptr;
}

int OpenGLDisplay::open(int width, int height, int windowWidth, int windowHeight)
{
    const int ww = windowWidth >= 1 ? windowWidth : width;
    const int wh = windowHeight >= 1 ? windowHeight : height;
    if (!s_externalMode) {
        // A new mode may replace the context: its textures go first.
        if (OpenGLImpl::hasContext()) {
            dropKeptPicture();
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
    pictureLost();
    OpenGLImpl::setupGLState(width, height);

    swapOrFlush();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swapOrFlush();
    return 0;
}

void OpenGLDisplay::close()
{
    // The surfaces outlive the display; their textures must not.
    dropKeptPicture();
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

void OpenGLDisplay::reportErrors()
{
    // One line however many errors the frame recorded: every flag is read,
    // so none is left to show up in a later frame.
    if (glGetError() != GL_NO_ERROR) {
        for (int i = 0; i < kMaxErrorFlags && glGetError() != GL_NO_ERROR; ++i) { }
        std::fputs(kErrorLine, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void OpenGLDisplay::present()
{
    if (!OpenGLImpl::hasContext())
        return;
    OpenGLBatch::flushPending();
    reportErrors();
    swapOrFlush();
}

OpenGLDisplay::Kept OpenGLDisplay::keepPicture()
{
    if (!OpenGLImpl::hasContext() || s_externalMode)
        return Kept::Unavailable;
    const uint64_t context = OpenGLImpl::contextCount();
    if (m_kept.context == context && m_kept.width == m_windowWidth && m_kept.height == m_windowHeight)
        return m_kept.drawn ? Kept::Holding : Kept::Fresh;
    if (m_kept.context == context)
        dropKeptPicture();
    // Names of a context that is gone went with it.
    m_kept = KeptPicture { 0, 0, 0, m_kept.failedContext, 0, 0, false, false };
    if (m_kept.failedContext == context || m_windowWidth < 1 || m_windowHeight < 1)
        return Kept::Unavailable;
    if (offersCopySubBuffer()) {
        m_kept.backBuffer = true;
        m_kept.context = context;
        m_kept.width = m_windowWidth;
        m_kept.height = m_windowHeight;
        return Kept::Fresh;
    }
    if (!s_fbo.load()) {
        m_kept.failedContext = context;
        return Kept::Unavailable;
    }
    OpenGLBatch::flushPending();
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    s_fbo.genRenderbuffers(1, &renderbuffer);
    s_fbo.bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    s_fbo.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_windowWidth, m_windowHeight);
    s_fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
    s_fbo.genFramebuffers(1, &framebuffer);
    s_fbo.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    s_fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    const bool complete = s_fbo.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
        glClear(GL_COLOR_BUFFER_BIT);
    s_fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        s_fbo.deleteFramebuffers(1, &framebuffer);
        s_fbo.deleteRenderbuffers(1, &renderbuffer);
        m_kept.failedContext = context;
        return Kept::Unavailable;
    }
    m_kept.framebuffer = framebuffer;
    m_kept.renderbuffer = renderbuffer;
    m_kept.context = context;
    m_kept.width = m_windowWidth;
    m_kept.height = m_windowHeight;
    return Kept::Fresh;
}

void OpenGLDisplay::bindKeptPicture()
{
    if (m_kept.backBuffer || m_kept.framebuffer == 0 || m_kept.context != OpenGLImpl::contextCount())
        return;
    OpenGLBatch::flushPending();
    s_fbo.bindFramebuffer(GL_FRAMEBUFFER, m_kept.framebuffer);
}

void OpenGLDisplay::presentKeptPicture(const std::vector<engine::Rect<int>>* rects)
{
    if (m_kept.context != OpenGLImpl::contextCount() || !OpenGLImpl::hasContext())
        return;
    OpenGLBatch::flushPending();
    if (m_kept.backBuffer) {
        reportErrors();
        Display* display = glXGetCurrentDisplay();
        const GLXDrawable drawable = glXGetCurrentDrawable();
        if (!display || !drawable || m_width < 1 || m_height < 1)
            return;
        // Logical rectangles widened to whole window pixels; GLX counts
        // rows from the bottom.
        auto copy = [&](const engine::Rect<int>& r) {
            const int64_t ww = m_kept.width;
            const int64_t wh = m_kept.height;
            const int left = static_cast<int>(r.left * ww / m_width);
            const int right = static_cast<int>((r.right * ww + m_width - 1) / m_width);
            const int top = static_cast<int>(r.top * wh / m_height);
            const int bottom = static_cast<int>((r.bottom * wh + m_height - 1) / m_height);
            if (right > left && bottom > top)
                s_copySubBuffer(display, drawable, left, m_kept.height - bottom, right - left, bottom - top);
        };
        if (rects) {
            for (const engine::Rect<int>& r : *rects)
                copy(r);
        } else {
            copy(engine::Rect<int>(0, 0, m_width, m_height));
        }
        m_kept.drawn = true;
        return;
    }
    if (m_kept.framebuffer == 0)
        return;
    s_fbo.bindFramebuffer(GL_READ_FRAMEBUFFER, m_kept.framebuffer);
    s_fbo.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    s_fbo.blitFramebuffer(0, 0, m_kept.width, m_kept.height, 0, 0, m_kept.width, m_kept.height,
        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    s_fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    present();
    m_kept.drawn = true;
}

RefPtr<engine::DrawContext> OpenGLDisplay::beginDrawing(bool kept)
{
    if (kept)
        bindKeptPicture();
    return RefPtr<engine::DrawContext>(new OpenGLDrawContext(this));
}

void OpenGLDisplay::drawParts(
    const FrameRecorder::Op& op, const std::vector<engine::Rect<int>>& parts, engine::DrawContext* dc)
{
    // The context is the one beginDrawing made. No scissor: changing it
    // costs llvmpipe more than the pixels it saves.
    auto* gl = static_cast<OpenGLDrawContext*>(dc);
    if (op.kind != FrameRecorder::Kind::Fill) {
        gl->setCuts(&parts);
        FrameRecorder::replay(op, gl, nullptr);
        gl->setCuts(nullptr);
        return;
    }
    // Its pixels, found as the context finds them, cut here.
    const engine::DrawState& state = op.state;
    const engine::Rect<int> moved(Pixel::truncToInt(static_cast<float>(op.rect.left) + state.position.x),
        Pixel::truncToInt(static_cast<float>(op.rect.top) + state.position.y),
        Pixel::truncToInt(static_cast<float>(op.rect.right) + state.position.x),
        Pixel::truncToInt(static_cast<float>(op.rect.bottom) + state.position.y));
    engine::DrawState placed = state;
    placed.position.set(0.0f, 0.0f);
    gl->loadState(placed);
    for (const engine::Rect<int>& r : parts) {
        engine::Rect<int> cut;
        cut.intersect(moved, r);
        if (!cut.isEmpty())
            gl->fillRect(cut);
    }
}

void OpenGLDisplay::presentWhole(bool kept)
{
    if (kept)
        presentKeptPicture(nullptr);
    else
        present();
}

void OpenGLDisplay::presentParts(const FrameDamage& damage, const std::vector<engine::Rect<int>>&)
{
    damage.bands(kMostCopies, kCopyCost, m_bands);
    presentKeptPicture(&m_bands);
}

void OpenGLDisplay::dropKeptPicture()
{
    if (m_kept.framebuffer != 0 && m_kept.context == OpenGLImpl::contextCount() && OpenGLImpl::hasContext()) {
        OpenGLBatch::flushPending();
        s_fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
        GLuint framebuffer = m_kept.framebuffer;
        GLuint renderbuffer = m_kept.renderbuffer;
        s_fbo.deleteFramebuffers(1, &framebuffer);
        s_fbo.deleteRenderbuffers(1, &renderbuffer);
    }
    m_kept = KeptPicture { 0, 0, 0, m_kept.failedContext, 0, 0, false, false };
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
    // However it goes, the window is shown anew.
    pictureLost();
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
    dropKeptPicture();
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
    pictureLost();
    OpenGLImpl::setupGLState(m_width, m_height);

    swapOrFlush();
    if (m_engine)
        m_engine->uploadAllTextures();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swapOrFlush();
    return true;
}

} // namespace sdldriver
