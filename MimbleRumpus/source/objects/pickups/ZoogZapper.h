#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"
#include "objects/pickups/Powerup.h"

// Charges the hero: for a while monsters flee it and are zapped by its touch.
// Used up at once.
class ZoogZapper : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit ZoogZapper(GameMgrBase* owner);
    ~ZoogZapper() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Image "zoogZapper" on the sort layer.
    void attachEditorDisplay(GameScreen* screen) override;
    // The same, bobbing at a pace of its own and faded near foreground
    // characters.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    void onPickup(HeroMimble* hero) override;

    engine::Container* getDisplay() const { return m_display.get(); }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "zoogZapper" element of a level.
    class ZoogZapperDocHandler : public SubDocHandler {
    public:
        ZoogZapperDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    void buildDisplay(GameScreen* screen, bool game);

    RefPtr<engine::Container> m_display;
};
