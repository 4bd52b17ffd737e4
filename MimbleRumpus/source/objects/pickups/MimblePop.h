#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"
#include "model/GameDefs.h"
#include "objects/pickups/Powerup.h"

// A coloured floor pickup: the manager breaks open the cages of every caged
// follower of its colour, one after another. Used up when the pop starts.
class MimblePop : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit MimblePop(GameMgrBase* owner);
    ~MimblePop() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Both displays: the colour's picture on the floor layer.
    void attachEditorDisplay(GameScreen* screen) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // "mimblePop" with "color", then "cellLoc".
    void writeXml(XMLWriter* writer) override;
    engine::Params* getParams() override;
    // "color", the current colour's name when absent; a word that names no
    // colour reads as MC_NONE.
    void setParams(const engine::Params& params) override;
    // Stays on the board while the manager refuses the pop (another state
    // change took the frame): the next frame's touch tries again.
    void onPickup(HeroMimble* hero) override;

    // Stores the colour; a display shows the colour's picture alone.
    virtual void setColor(MimbleColor color);
    virtual MimbleColor getColor() const;

    engine::Container* getDisplay() const { return m_display.get(); }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "mimblePop" element of a level.
    class MimblePopDocHandler : public SubDocHandler {
    public:
        MimblePopDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    void buildDisplay(GameScreen* screen);

    RefPtr<engine::Container> m_display;
    MimbleColor m_color;
};
