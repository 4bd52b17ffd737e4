#pragma once

#include "KorvoShared/SubDocHandler.h"

namespace engine {
class Params;
}

class GameMgrBase;

// Reads an "objectList" element: each child of a level-object name gets that
// object's own reader, which creates the object and hands it to the manager.
// Children of other names create nothing.
class ObjectListDocHandler : public SubDocHandler {
public:
    ObjectListDocHandler(const std::string& tagName, MasterDocHandler* master, GameMgrBase* gameMgr);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    // The manager being loaded outlives the parse.
    GameMgrBase* m_gameMgr;
};
