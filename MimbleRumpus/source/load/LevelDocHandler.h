#pragma once

#include "KorvoShared/SubDocHandler.h"

class Level;

// Reads the root "level" element of a level file: its settings, then hands
// "maze", "objectList" and "decoList" to their readers. Anything else is
// skipped, its children read as if they stood in its place.
class LevelDocHandler : public SubDocHandler {
public:
    LevelDocHandler(const std::string& tagName, MasterDocHandler* master, Level* level);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    // The level being loaded outlives the parse.
    Level* m_level;
};
