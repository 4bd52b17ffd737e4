#include "world/LevelColorCheck.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "model/GameDefs.h"
#include "world/Level.h"

#include <string>

void reportLevelColor(const engine::Params& attributes, const char* what, const engine::Vector2<int>& cell,
    Level* gameMgr, bool colorNeeded)
{
    const std::string* text = nullptr;
    for (const auto& attribute : attributes)
        if (attribute.first == "color")
            text = &attribute.second;
    if (text && mimbleColorFromName(*text) != MC_NONE)
        return;
    engine::Engine* eng = engine::Engine::getInstance();
    const char* file = gameMgr->getLevelFile().c_str();
    if (text && *text != "none" && *text != "None") {
        eng->errorPrintf("ERROR: level %s: %s at (%d,%d) has unknown colour \"%s\"\n", file, what, cell.x,
            cell.y, text->c_str());
    } else if (colorNeeded) {
        eng->errorPrintf("ERROR: level %s: %s at (%d,%d) has no colour\n", file, what, cell.x, cell.y);
    }
}
