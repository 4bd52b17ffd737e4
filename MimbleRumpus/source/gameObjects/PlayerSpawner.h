#pragma once

#include "KorvoShared/SubDocHandler.h"
#include "game/GameObj.h"

namespace engine {
class Params;
}

// The hero's start cell. Its cell carries the player-spawner flag, which the
// sliding monsters keep out of.
class PlayerSpawner : public GameObj {
public:
    explicit PlayerSpawner(GameMgrBase* owner);
    ~PlayerSpawner() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "playerSpawner" element of a level.
    class PlayerSpawnerDocHandler : public SubDocHandler {
    public:
        PlayerSpawnerDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };
};
