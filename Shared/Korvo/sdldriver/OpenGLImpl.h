#pragma once

#include "Korvo/sdldriver/EngineImpl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sdldriver {

class OpenGLSurface;

// The OpenGL engine: the software engine with surfaces that keep a texture
// copy, an SDL OpenGL window as display and a frame drawn with textured
// quads. Off-screen drawing into a surface stays with the software context.
// It keeps every live surface in view so that all textures can be dropped
// and rebuilt when a full-screen toggle replaces the GL context.
class OpenGLImpl : public EngineImpl {
public:
    // The OpenGL engine in use, null while there is none. Surfaces reach
    // it here: unlike s_instance it is cleared before the base engine's
    // destructor releases the caches.
    static OpenGLImpl* s_glInstance;

    explicit OpenGLImpl(std::unique_ptr<SystemPort> port = nullptr);
    ~OpenGLImpl() override;

    engine::Surface* createSurface(int width, int height) override;
    // The display (or, with neither target nor display, nothing) gets an
    // OpenGL context; any other surface a software context on its pixels.
    engine::DrawContext* createDrawContext(engine::Surface* target) override;
    AbstractDisplay* createDisplay() override;
    void draw() override;

    void addSurface(OpenGLSurface* surface);
    // Erases its first occurrence; nothing when absent.
    void removeSurface(OpenGLSurface* surface);
    void uploadAllTextures();
    void releaseAllTextures();
    const std::vector<OpenGLSurface*>& getSurfaces() const { return m_surfaces; }

    // The whole fixed-function state for a logical size of width x height:
    // blending, a y-down projection of one unit per logical pixel, the two
    // texture units' combiners, a cleared frame. Marks the context live.
    static void setupGLState(int width, int height);
    // True between setupGLState and the end of that context; textures are
    // only made or deleted while it holds.
    static bool hasContext() { return s_contextLive; }
    // Called just before the context goes (video ends or is re-started).
    static void contextLost() { s_contextLive = false; }
    // Counts the contexts set up so far: a GL name belongs to the one that
    // was current when it was made.
    static uint64_t contextCount() { return s_contextCount; }
    // Selects a texture unit (GL_TEXTURE0 + n); nothing when the driver
    // has no multitexturing.
    static void activeTexture(uint32_t unit);

private:
    static bool s_contextLive;
    // Counts contexts: a frame shown belongs to the one it was drawn in.
    static uint64_t s_contextCount;

    // Live surfaces in creation order, not referenced: each adds itself
    // when made and removes itself when destroyed.
    std::vector<OpenGLSurface*> m_surfaces;
};

// A new OpenGL engine, installed as the engine instance.
OpenGLImpl* createOpenGLEngine();

} // namespace sdldriver
