#pragma once

#include "KorvoShared/SubDocHandler.h"
#include "game/GameDefs.h"
#include "game/GameObj.h"

#include <vector>

namespace engine {
class Params;
}

// One end of a teleport. Holes with the same id are partners: a traveller
// touching a hole comes out of its partner towards the partner's emergeDir.
// Its cell carries the warp-hole flag, which the automatic movers keep out of.
class WarpHole : public GameObj {
public:
    static constexpr float kCollisionRadius = 4.0f;

    explicit WarpHole(GameMgrBase* owner);
    ~WarpHole() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Moves the flag from the old cell to the new one (the old cell loses it
    // even when another hole stands there) and the circle to the centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // "id" and "emergeDir".
    engine::Params* getParams() override;
    // "id" and "emergeDir", each keeping its current value when absent;
    // emergeDir is brought into North..West whatever its sign.
    void setParams(const engine::Params& params) override;
    // Finds the partner among the manager's objects.
    void setGameMgr(GameMgrBase* gameMgr) override;
    virtual int getId() const;
    virtual Direction getEmergeDir() const;
    // The first other hole of the same id in the level's reading order; null
    // when the level has none, and then the hole is inert: nothing may use it
    // as an entry.
    virtual WarpHole* getPartner() const;

    // The first hole other than hole with hole's id among objects, or null.
    static WarpHole* findPartner(const WarpHole* hole, const std::vector<RefPtr<GameObj>>& objects);

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "warpHole" element of a level.
    class WarpHoleDocHandler : public SubDocHandler {
    public:
        WarpHoleDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    int m_id;
    bool m_placed;
    Direction m_emergeDir;
    // Not held: both holes live in the same level for its whole life.
    WarpHole* m_partner;
};
