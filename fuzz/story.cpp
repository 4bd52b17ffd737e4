// A story file from a hostile source, played on a story screen as the game
// plays it: read, started, run frame by frame with keys, clicks and events
// in between, dropped, and played once more, then left with Escape.
#include "FuzzEngine.h"
#include "screens/StoryScr.h"
#include "story/StorySequence.h"

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/FadeTransition.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Every item the screen binds, a container a story may name, and the more
// button.
const char* const kLayout
    = "<screen><group name='mainScreenParent' x='300' y='150'><group name='mainScreen'/>"
      "<group name='dialogPortrait'/><textButton name='dlgMoreBtn' font='fonts/f.xml' string='More'"
      " action='dlgMoreClick'/></group><group name='sideScreenParent' x='80' y='200'>"
      "<text name='bronzeCountText' font='fonts/f.xml' string=''/>"
      "<text name='silverCountText' font='fonts/f.xml' string=''/>"
      "<text name='goldCountText' font='fonts/f.xml' string=''/>"
      "<text name='platinumCountText' font='fonts/f.xml' string=''/></group>"
      "<image name='hose' file='img/b.png' x='60' y='-100'/><group name='hero' x='80' y='100'/>"
      "<group name='dialogText'><text name='placeholderText' font='fonts/f.xml' x='20' y='380' string=''/>"
      "</group><group name='side'/></screen>";

void run(StoryScr* screen, int frames)
{
    engine::UpdateContext context;
    context.dt = 0.25f;
    for (int i = 0; i < frames; ++i) {
        screen->update(&context);
        if (i % 3 == 1)
            screen->onKey('a');
        if (i % 5 == 2)
            screen->onLayoutAction("dlgMoreClick");
        if (i % 7 == 3)
            screen->fastForward();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    engine.putFile("layouts/story.xml", kLayout);
    engine.putFile("layouts/scene.xml", "<screen><image name='a' file='img/a.png'/></screen>");
    engine.putFile("themes/story.xml", "<theme><image name='a' fullPath='img/a.png'/></theme>");
    // A screen without a host looks for stories of the hero "".
    engine.putFile("res/story//fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        RefPtr<StoryScr> screen = new StoryScr(nullptr);
        screen->load("layouts/story.xml");
        screen->initLayout();
        RefPtr<Transition> fade = new FadeTransition(0.4f);
        screen->setTransitions(fade, fade);
        if (screen->setStoryFile("fuzz.xml")) {
            for (int pass = 0; pass < 2; ++pass) {
                screen->startIntro();
                // The intro, the story (a pause may be long: the keys end
                // it) and the outro.
                run(screen, 40);
                screen->clearStory();
            }
            screen->startIntro();
            run(screen, 10);
            screen->onKey(27);
        }
    }
    return 0;
}
