// Font XML from a hostile file: loading it, measuring every character and
// drawing all of them with the software renderer, so that hostile metrics
// reach the glyph packing, the text width and the blits.
#include "Korvo/Font.h"
#include "FuzzEngine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/SDLDrawContext.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The glyph image is a real driver surface, so drawing reads real pixels.
class FontEngine : public fuzz::FuzzEngine {
public:
    engine::Surface* loadImage(const char* path) override
    {
        if (std::string(path) != "img/font.png")
            throw engine::Exception(std::string("Unable to load image: ") + path);
        auto* surface = new sdldriver::EngineSurface;
        surface->allocate(64, 24);
        surface->setAlphaMode(1, 0);
        return surface;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FontEngine engine;
    engine.putFile("fonts/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    RefPtr<engine::Font> font = new engine::Font(&engine);
    try {
        font->load("fonts/fuzz.xml");
    } catch (const engine::Exception&) {
        // What was read before the error stays in the font; it is used below
        // as a caller that ignores the error would.
    }

    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    volatile int sink = font->getTextWidth(all.c_str()) + font->getLineHeight() + font->getTopOffset();
    (void)sink;

    RefPtr<sdldriver::EngineSurface> target = new sdldriver::EngineSurface;
    target->allocate(96, 48);
    RefPtr<sdldriver::SDLDrawContext> dc = new sdldriver::SDLDrawContext(target);
    dc->setFont(font);
    dc->drawText(all.c_str(), 2.0f, 3.0f);
    dc->scale(2.0f, 0.5f);
    dc->drawText("Wobbadoo!", -5.0f, 7.0f);
    return 0;
}
