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
    // The blit timer is not reset here: it sums the software blits into
    // off-screen surfaces. A host that drives the frames owns the
    // framebuffer: each frame is drawn into it as the scene draws.
    if (s_externalMode)
        drawWhole();
    else
        drawFrame();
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
