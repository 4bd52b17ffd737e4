// A sound file from a hostile source: loaded through the engine into the
// OpenAL sound system (a null output device), decoded and converted as the
// game's sound sets and music are, then played and unloaded. A file that is
// refused must come with its reason.
#include "FuzzEngine.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "SimpleSound/SoundHandle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

simplesoundopenal::SimpleSoundOpenAL* soundSystem()
{
    // One sound system for the whole run, as in the game; the device is the
    // null one, so nothing is heard and no audio hardware is needed.
    static simplesoundopenal::SimpleSoundOpenAL* sound = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        simplesoundopenal::SimpleSoundOpenAL* s = simplesoundopenal::SimpleSoundOpenAL::getInstance();
        if (!s) {
            std::fprintf(stderr, "fuzz: no OpenAL sound system\n");
            std::abort();
        }
        // Closed at the end of the run, as the game closes it at its end.
        std::atexit([] { simplesoundopenal::SimpleSoundOpenAL::destroyInstance(); });
        return s;
    }();
    return sound;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    simplesoundopenal::SimpleSoundOpenAL* sound = soundSystem();
    fuzz::FuzzEngine engine;
    engine.setSoundSystem(sound);
    engine.putFile("snd/s.wav", std::string(reinterpret_cast<const char*>(data), size));
    const bool loaded = engine.loadSound("s", "snd/s.wav");
    // Every refusal says why: the game names the file and the reason.
    if (!loaded && sound->getLoadError().empty())
        std::abort();
    if (loaded) {
        simplesound::SoundHandle* handle = engine.createSound("s", false, 0);
        if (handle) {
            handle->play();
            sound->update(16);
            handle->destroy();
        }
    }
    sound->unloadUnused();
    engine.setSoundSystem(nullptr);
    return 0;
}
