#include "screens/MapScreenImages.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "io/LevelManifest.h"
#include "progress/UserGameData.h"
#include "view/Theme.h"

namespace mapmedals {

int modeOf(const LevelManifest* manifest)
{
    return manifest && manifest->getPath().find("Normal") != std::string::npos ? 0 : 1;
}

int medalFor(const UserGameData* data, const LevelManifest* manifest, int level)
{
    if (!manifest || !data)
        return 0;
    return data->getMedal(modeOf(manifest), level - 1);
}

engine::Surface* themeImage(Theme* theme, const std::string& name)
{
    return theme ? theme->getImage(name) : nullptr;
}

engine::Surface* engineImage(const std::string& name)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine || !engine->exists(name.c_str()))
        return nullptr;
    try {
        return engine->getImage(name.c_str());
    } catch (const engine::Exception& e) {
        engine->errorPrintf("%s: %s\n", name.c_str(), e.what());
        return nullptr;
    }
}

engine::Font* engineFont(const std::string& name)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return nullptr;
    try {
        return engine->getFont(name.c_str());
    } catch (const engine::Exception& e) {
        engine->errorPrintf("%s: %s\n", name.c_str(), e.what());
        return nullptr;
    }
}

} // namespace mapmedals
