// A particle-system file from a hostile source: read, started (with its
// warm-up), run for a few frames and drawn by the software renderer.
#include "FuzzEngine.h"
#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/SDLDrawContext.h"
#include "KorvoShared/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    engine.putFile("fx/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));

    RefPtr<engine::Container> scene = new engine::Container;
    RefPtr<ParticleSystem> system = new ParticleSystem;
    scene->addChild(system);
    system->setPosition(40.0f, 30.0f);
    if (!system->load("fx/fuzz.xml"))
        return 0;
    system->start();

    engine::UpdateContext context;
    // Drawn by the software renderer into a small screen.
    RefPtr<sdldriver::EngineSurface> screen = new sdldriver::EngineSurface;
    screen->allocate(320, 240);
    RefPtr<sdldriver::SDLDrawContext> dc = new sdldriver::SDLDrawContext(screen);
    for (float dt : { 0.0f, 0.05f, 0.33f, 0.33f, 0.1f }) {
        context.dt = dt;
        scene->update(&context);
        scene->draw(dc);
    }
    system->stop();
    context.dt = 0.33f;
    scene->update(&context);
    return 0;
}
