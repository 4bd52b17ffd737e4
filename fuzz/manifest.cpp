// A level manifest from a hostile source: read, then asked for every level's
// entry, theme and map position as the map screens do, and a pin moved.
#include "FuzzEngine.h"
#include "io/LevelManifest.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    engine.putFile(
        "res/levels/levelManifestNormal.xml", std::string(reinterpret_cast<const char*>(data), size));
    LevelManifest manifest;
    manifest.load("res/levels/levelManifestNormal.xml");
    const int count = manifest.getEntryCount();
    for (int i = -1; i <= count; ++i) {
        manifest.getEntryKind(i);
        manifest.getEntryPath(i);
        manifest.getEntryStrParam(i);
        manifest.getEntryMapPos(i);
    }
    for (int level = -1; level <= count + 1; ++level) {
        manifest.findLevelEntry(level);
        manifest.getLevelMapPos(level);
        manifest.getThemeIndexForLevel(level);
        manifest.getThemeLevelRange(level);
        manifest.setLevelMapPos(level, engine::Vector2<float>(1.0f, 2.0f));
    }
    // Nothing to save to: refused without touching the disk.
    manifest.save();
    return 0;
}
