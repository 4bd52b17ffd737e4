#include "Korvo/sdldriver/OpenGLImpl.h"

#include "Korvo/Exception.h"
#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLDisplay.h"
#include "Korvo/sdldriver/OpenGLDrawContext.h"
#include "Korvo/sdldriver/OpenGLSurface.h"
#include "Korvo/sdldriver/Pixel.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace sdldriver {

OpenGLImpl* OpenGLImpl::s_glInstance = nullptr;
bool OpenGLImpl::s_contextLive = false;
uint64_t OpenGLImpl::s_contextCount = 0;

namespace {

// Looked up once per context: multitexturing is not part of the GL 1.1
// that the system library is guaranteed to export.
PFNGLACTIVETEXTUREPROC s_glActiveTexture = nullptr;

void loadEntryPoints()
{
    s_glActiveTexture = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(SDL_GL_GetProcAddress("glActiveTexture"));
    if (!s_glActiveTexture)
        s_glActiveTexture
            = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(SDL_GL_GetProcAddress("glActiveTextureARB"));
}

// Marks every loaded Mesa driver (".../dri/<name>_dri.so") as never to be
// unloaded. Otherwise each video restart (a full-screen toggle) closes the
// X connection, which unloads the driver only to load it again, and leak
// reports of the driver lose the names that tests/lsan.supp matches.
int pinDriver(struct dl_phdr_info* info, size_t, void* pinned)
{
    const char* name = info->dlpi_name;
    const size_t length = name ? std::strlen(name) : 0;
    const char suffix[] = "_dri.so";
    if (length < sizeof suffix || std::strcmp(name + length - (sizeof suffix - 1), suffix) != 0)
        return 0;
    if (dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        *static_cast<bool*>(pinned) = true;
    return 0;
}

void pinDrivers()
{
    static bool pinned = false;
    if (!pinned)
        dl_iterate_phdr(pinDriver, &pinned);
}

} // namespace

OpenGLImpl* createOpenGLEngine()
{
    return new OpenGLImpl;
}

OpenGLImpl::OpenGLImpl(std::unique_ptr<SystemPort> port)
    : EngineImpl(std::move(port))
{
    s_glInstance = this;
}

OpenGLImpl::~OpenGLImpl()
{
    // Surfaces that outlive the engine keep no name of a context they can
    // no longer reach.
    releaseAllTextures();
    m_surfaces.clear();
    if (s_glInstance == this)
        s_glInstance = nullptr;
}

engine::Surface* OpenGLImpl::createSurface(int width, int height)
{
    auto* surface = new OpenGLSurface;
    surface->allocate(width, height);
    return surface;
}

engine::DrawContext* OpenGLImpl::createDrawContext(engine::Surface* target)
{
    AbstractDisplay* display = getDisplay();
    if (target && display && target == static_cast<engine::Surface*>(display))
        return new OpenGLDrawContext(display);
    if (!target && !display)
        return new OpenGLDrawContext(nullptr);
    return EngineImpl::createDrawContext(target);
}

AbstractDisplay* OpenGLImpl::createDisplay()
{
    return new OpenGLDisplay(this);
}

void OpenGLImpl::draw()
{
    if (!m_display)
        return;
    // The blit timer is not reset here: it sums the software blits into
    // off-screen surfaces.
    auto* display = dynamic_cast<OpenGLDisplay*>(m_display.get());
    // A host that drives the frames owns the framebuffer: each frame is
    // drawn into it as the scene draws.
    if (!m_damageTracking || !display || s_externalMode) {
        m_lastFrame = nullptr;
        m_lastFrameFull = true;
        RefPtr<OpenGLDrawContext> context = new OpenGLDrawContext(m_display.get());
        if (!m_display->beginFrame())
            return;
        m_drawSignal.emit(context.get());
        m_display->present();
        return;
    }

    // A frame in which nothing changed is neither drawn nor shown: the
    // screen keeps the last one. Where the display keeps the picture between
    // frames (OpenGLDisplay::keepPicture), a frame that changed is drawn
    // into it only where it changed, and shown; otherwise it is drawn whole
    // into the back buffer.
    const int width = display->getWidth();
    const int height = display->getHeight();
    if (!m_display->beginFrame())
        return;
    RefPtr<FrameRecorder> frame = FrameRecorder::record(
        width, height, m_lastFrame.get(), [this](engine::DrawContext* dc) { m_drawSignal.emit(dc); });
    if (frame->isStale()) {
        // A picture that cannot be copied was drawn into after the scene
        // drew it: only drawing the scene as it goes shows each state of it.
        m_lastFrame = nullptr;
        m_lastFrameFull = true;
        {
            RefPtr<OpenGLDrawContext> context = new OpenGLDrawContext(display);
            m_drawSignal.emit(context.get());
        }
        m_display->present();
        return;
    }
    const OpenGLDisplay::Kept kept = display->keepPicture();
    const bool exposed = display->takeExposed();
    bool full = !m_lastFrame || m_lastFrame->getWidth() != width || m_lastFrame->getHeight() != height
        || m_keptContext != s_contextCount || kept == OpenGLDisplay::Kept::Fresh
        || (exposed && kept == OpenGLDisplay::Kept::Unavailable);
    m_damage.reset(width, height);
    if (!full) {
        m_damage.compare(m_lastFrame->getOps(), frame->getOps());
        if (kept == OpenGLDisplay::Kept::Holding) {
            spreadDamage(*frame, m_damage);
            full = !worthParts(m_damage, m_damage.build(), width, height);
        } else {
            m_damage.build();
            full = !m_damage.isEmpty();
        }
    }
    if (full || !m_damage.isEmpty()) {
        const bool keep = kept != OpenGLDisplay::Kept::Unavailable;
        if (keep)
            display->bindKeptPicture();
        {
            RefPtr<OpenGLDrawContext> context = new OpenGLDrawContext(display);
            if (full) {
                for (const FrameRecorder::Op& op : frame->getOps())
                    FrameRecorder::replay(op, context.get(), nullptr);
            } else {
                drawDamage(*frame, m_damage, context.get());
            }
        }
        if (keep)
            display->presentKeptPicture(full ? nullptr : &m_damage.getRects());
        else
            m_display->present();
    } else if (exposed) {
        // The window lost its picture; the kept one is still whole.
        display->presentKeptPicture(nullptr);
    }
    m_lastFrameFull = full;
    m_keptContext = s_contextCount;
    m_lastFrame = frame;
}

void OpenGLImpl::spreadDamage(const FrameRecorder& frame, FrameDamage& damage)
{
    // An operation that cannot be cut exactly is drawn whole: its whole box
    // is drawn again, and so every operation that reaches into it, until no
    // box grows the damage any more.
    for (bool grown = true; grown;) {
        grown = false;
        for (const FrameRecorder::Op& op : frame.getOps())
            if (!op.exactCut && damage.spread(op.box))
                grown = true;
    }
}

void OpenGLImpl::drawDamage(const FrameRecorder& frame, const FrameDamage& damage, OpenGLDrawContext* dc)
{
    // Inside the damage every operation that reaches a pixel is drawn again
    // over the kept picture, in order, cut on the CPU to the damaged
    // rectangles it reaches: the pixel comes out as a whole redraw makes it.
    // The damage holds the whole box of any operation that cannot be cut,
    // so such an one is drawn whole. No scissor: changing it costs llvmpipe
    // more than the pixels it saves.
    const std::vector<engine::Rect<int>>& rects = damage.getRects();
    std::vector<engine::Rect<int>> parts;
    for (const FrameRecorder::Op& op : frame.getOps()) {
        if (!damage.touches(op.box))
            continue;
        if (!op.exactCut) {
            FrameRecorder::replay(op, dc, nullptr);
            continue;
        }
        parts.clear();
        for (const engine::Rect<int>& r : rects)
            if (r.intersects(op.box))
                parts.push_back(r);
        if (op.kind != FrameRecorder::Kind::Fill) {
            // One call for all parts: each picture's parts go out as one run.
            dc->setCuts(&parts);
            FrameRecorder::replay(op, dc, nullptr);
            dc->setCuts(nullptr);
            continue;
        }
        // The OpenGL fill is not cut by the clip: its pixels, found as the
        // context finds them, are cut here.
        const engine::DrawState& state = op.state;
        const engine::Rect<int> moved(Pixel::truncToInt(static_cast<float>(op.rect.left) + state.position.x),
            Pixel::truncToInt(static_cast<float>(op.rect.top) + state.position.y),
            Pixel::truncToInt(static_cast<float>(op.rect.right) + state.position.x),
            Pixel::truncToInt(static_cast<float>(op.rect.bottom) + state.position.y));
        engine::DrawState placed = state;
        placed.position.set(0.0f, 0.0f);
        dc->loadState(placed);
        for (const engine::Rect<int>& r : parts) {
            engine::Rect<int> cut;
            cut.intersect(moved, r);
            if (!cut.isEmpty())
                dc->fillRect(cut);
        }
    }
}

void OpenGLImpl::addSurface(OpenGLSurface* surface)
{
    m_surfaces.push_back(surface);
}

void OpenGLImpl::removeSurface(OpenGLSurface* surface)
{
    auto it = std::find(m_surfaces.begin(), m_surfaces.end(), surface);
    if (it != m_surfaces.end())
        m_surfaces.erase(it);
}

void OpenGLImpl::uploadAllTextures()
{
    for (OpenGLSurface* surface : m_surfaces)
        surface->uploadTexture();
}

void OpenGLImpl::releaseAllTextures()
{
    for (OpenGLSurface* surface : m_surfaces)
        surface->releaseTexture();
}

void OpenGLImpl::activeTexture(uint32_t unit)
{
    if (s_glActiveTexture)
        s_glActiveTexture(unit);
}

void OpenGLImpl::setupGLState(int width, int height)
{
    // A new context shows nothing of the last frame.
    ++s_contextCount;
    loadEntryPoints();
    pinDrivers();
    s_contextLive = true;
    OpenGLBatch::shared().discard();

    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // One unit per logical pixel, y down, origin at the top left; the
    // viewport stretches it over the window.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Unit 1, enabled only for the tint: previous minus the constant, which
    // takes away the negative part of a signed tint colour.
    activeTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_SUBTRACT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);

    // Unit 0 modulates by the vertex colour; the tint switches it to its
    // combiner (texture plus the positive part of the colour) per blit.
    activeTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace sdldriver
