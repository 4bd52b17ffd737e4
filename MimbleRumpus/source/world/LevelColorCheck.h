#pragma once

#include "Korvo/Vector2.h"

namespace engine {
class Params;
}

class Level;

// Reports, naming the level file, a "color" attribute of a level object that
// is no colour name ("what" names the object, e.g. "cage"), and also one that
// is missing or "none" when the object needs a colour. The object keeps the
// colour the reader gave it.
void reportLevelColor(const engine::Params& attributes, const char* what, const engine::Vector2<int>& cell,
    Level* gameMgr, bool colorNeeded);
