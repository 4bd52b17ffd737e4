#pragma once

#include "KorvoShared/SubDocHandler.h"

namespace engine {
class Params;
}

class GameMgrBase;

// Reads an "objectList" element: a child named by a kind's level element is
// read by that kind's reader (objects/GameObjKind.h), which creates the
// object and hands it to the manager. Children of other names create nothing.
class ObjectListDocHandler : public SubDocHandler {
public:
    ObjectListDocHandler(const std::string& tagName, MasterDocHandler* master, GameMgrBase* gameMgr);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    // The manager being loaded outlives the parse.
    GameMgrBase* m_gameMgr;
};
