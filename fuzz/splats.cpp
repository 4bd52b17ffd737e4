// A splat file from a hostile source: read, then every definition it names
// spawned, run for a few frames and drawn by the software renderer.
#include "FuzzEngine.h"
#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/SDLDrawContext.h"
#include "KorvoShared/SplatFactory.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

// The names of the splat elements, gathered by a parse of its own.
class NameCollector : public engine::AbstractDocHandler {
public:
    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        if (tag == "splat")
            names.insert(attributes.getString("name", ""));
    }
    std::set<std::string> names;
};

int g_deaths = 0;

void onDeath(void*)
{
    ++g_deaths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    engine.putFile("fx/splats.xml", std::string(reinterpret_cast<const char*>(data), size));

    RefPtr<SplatFactory> factory = new SplatFactory;
    factory->load("fx/splats.xml");
    RefPtr<NameCollector> collector = new NameCollector;
    try {
        engine.parseXml("fx/splats.xml", collector);
    } catch (const engine::Exception&) {
    }
    for (const std::string& name : collector->names) {
        factory->spawn(name, 10.0f, 20.0f, onDeath, nullptr);
        factory->spawn(name, -5.0f, 300.0f, nullptr, nullptr);
    }

    engine::UpdateContext context;
    // Drawn by the software renderer into a small screen.
    RefPtr<sdldriver::EngineSurface> screen = new sdldriver::EngineSurface;
    screen->allocate(320, 240);
    RefPtr<sdldriver::SDLDrawContext> dc = new sdldriver::SDLDrawContext(screen);
    for (float dt : { 0.0f, 0.05f, 0.33f, 0.33f, 0.33f }) {
        context.dt = dt;
        factory->update(&context);
        factory->draw(dc);
    }
    factory->killAll();
    context.dt = 0.1f;
    factory->update(&context);
    return 0;
}
