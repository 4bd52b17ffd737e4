#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"
#include "model/GameDefs.h"
#include "objects/pickups/Powerup.h"

// A floor tile in a creature colour that hands its colour to the manager on
// every play frame the hero stands on it. Never used up.
class ColorChanger : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit ColorChanger(GameMgrBase* owner);
    ~ColorChanger() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Both displays: image "colorChangerBase" on the floor layer, tinted in
    // the colour.
    void attachEditorDisplay(GameScreen* screen) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // "colorChanger" with "color", then "cellLoc".
    void writeXml(XMLWriter* writer) override;
    // "color": the colour's name.
    engine::Params* getParams() override;
    // "color", the current colour's name when absent; a word that names no
    // colour reads as MC_NONE.
    void setParams(const engine::Params& params) override;
    void onPickup(HeroMimble* hero) override;

    // Stores the colour; a display takes its tint (MC_NONE tints white).
    virtual void setColor(MimbleColor color);
    virtual MimbleColor getColor() const;
    virtual void setFinished();

    engine::Container* getDisplay() const { return m_display.get(); }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "colorChanger" element of a level.
    class ColorChangerDocHandler : public SubDocHandler {
    public:
        ColorChangerDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    void buildDisplay(GameScreen* screen);

    RefPtr<engine::Container> m_display;
    MimbleColor m_color;
};
