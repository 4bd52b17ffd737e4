#pragma once

#include "KorvoShared/SubDocHandler.h"

class Level;

// Reads the root "level" element of a level file: its settings, then hands
// "maze", "objectList" and "decoList" to their readers. Anything else is
// skipped, its children read as if they stood in its place.
class LevelDocHandler : public SubDocHandler {
public:
    LevelDocHandler(const std::string& tagName, MasterDocHandler* master, Level* gameMgr);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    // The manager being loaded outlives the parse.
    Level* m_gameMgr;
};
