#pragma once

#include "KorvoShared/SubDocHandler.h"
#include "game/GameDefs.h"
#include "game/GameObj.h"

namespace engine {
class Params;
}

// A coloured home cell: the hero frees the followers of its colour here. It
// blocks its cell for walkers and has a small square that the game manager
// tests against the hero. Its minimum count is read by the colour-match mode
// only.
class MimbleHome : public GameObj {
public:
    // Side of the collision square in pixels.
    static constexpr float kCollisionSide = 15.0f;

    explicit MimbleHome(GameMgrBase* owner);
    ~MimbleHome() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Also moves the square to the cell's centre and makes the cell not
    // walkable (the old cell keeps its flag).
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // "minCount".
    engine::Params* getParams() override;
    // "minCount", the current count when absent.
    void setParams(const engine::Params& params) override;
    virtual void setColor(MimbleColor color);
    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual int getMinCount() const;
    virtual void setMinCount(int count);

    MimbleColor getColor() const { return m_color; }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "mimbleHome" element of a level.
    class MimbleHomeDocHandler : public SubDocHandler {
    public:
        MimbleHomeDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    MimbleColor m_color;
    bool m_active;
    int m_minCount;
};
