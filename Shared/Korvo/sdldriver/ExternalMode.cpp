#include "Korvo/sdldriver/ExternalMode.h"

#include "Korvo/Exception.h"
#include "Korvo/sdldriver/OpenGLDisplay.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "SimpleSound/SimpleSound.h"

#include <cstdio>

namespace sdldriver {

bool startExternal(ApplicationFactory factory, std::unique_ptr<SystemPort> port)
{
    s_externalMode = true;
    if (EngineImpl::s_instance)
        return true;
    // No parachute, as in the normal start: the sanitizers' reports survive.
    if (!startVideo(SDL_INIT_NOPARACHUTE)) {
        std::fprintf(stderr, "Unable to start SDL video: %s\n", SDL_GetError());
        return false;
    }
    auto* engine = new OpenGLImpl(std::move(port));
    try {
        engine->setApplicationFactory(factory);
        engine->createApplication();
        engine->getApplication()->initEmbedded(engine);
        engine->resetFrameTimer();
    } catch (const engine::Exception& e) {
        engine->errorPrintf("EXCEPTION: %s\n", e.what());
        // It never started completely, so it is not shut down; the host
        // may try again.
        engine->discardApplication();
        delete engine;
        return false;
    }
    return true;
}

int64_t runExternalFrame(ApplicationFactory factory)
{
    if (!EngineImpl::s_instance)
        return startExternal(factory) ? 1 : 0;
    return EngineImpl::s_instance->tick();
}

void stopExternal()
{
    EngineImpl* engine = EngineImpl::s_instance;
    if (!engine)
        return;
    if (simplesound::SimpleSound* sound = engine->getSoundSystem())
        sound->stopAll();
    engine->shutdownApplication();
    // Clears both instance pointers.
    delete engine;
    s_externalMode = false;
}

} // namespace sdldriver
