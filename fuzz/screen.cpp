// A screen layout from a hostile file: read by the layout reader into a
// layout over the in-memory engine (fonts, images and a particle system it may
// name are there), then updated, keyed and drawn by the software renderer. The same bytes are also
// "res/screenLayouts/inc.xml", so an include reaches a second level.
#include "FuzzEngine.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/SDLDrawContext.h"
#include "KorvoShared/ILayoutActionListener.h"
#include "KorvoShared/ScreenLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Listener : public ILayoutActionListener {
public:
    virtual ~Listener() = default;
    void onLayoutAction(std::string action) override { last = std::move(action); }
    std::string last;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine.putFile("res/screenLayouts/test.xml", bytes);
    engine.putFile("res/screenLayouts/inc.xml", bytes);
    engine.putFile("fx/p.xml",
        "<particleSystem><particleStream emitRate='20' maxParticles='8'>"
        "<resource path='fx/spark'/><particleLife lifeTime='(0.2,0.5)'/>"
        "</particleStream></particleSystem>");

    Listener listener;
    RefPtr<ScreenLayout> layout = new ScreenLayout;
    layout->setListener(&listener);
    layout->load("res/screenLayouts/test.xml");

    engine::UpdateContext context;
    for (float dt : { 0.0f, 0.1f, 0.33f }) {
        context.dt = dt;
        layout->update(&context);
    }
    layout->onKey(13);
    layout->onKey(27);
    layout->onKey('P');
    // Drawn by the software renderer into a small screen.
    RefPtr<sdldriver::EngineSurface> screen = new sdldriver::EngineSurface;
    screen->allocate(320, 240);
    RefPtr<sdldriver::SDLDrawContext> dc = new sdldriver::SDLDrawContext(screen);
    layout->draw(dc);
    return 0;
}
