#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"
#include "objects/pickups/Powerup.h"

class ParticleSystem;

// Freezes every monster of the level, with a burst of icy mist where it lay.
// Used up at once.
class FreezePickup : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit FreezePickup(GameMgrBase* owner);
    ~FreezePickup() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Image "freezePickupBase" on the sort layer.
    void attachEditorDisplay(GameScreen* screen) override;
    // The freeze effect, not started, on layer 8; three drifting puffs under
    // the base image on the sort layer.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    // An effect that never started leaves with the display: it would
    // otherwise stay on its layer, never shown, for good. A started one
    // finishes and removes itself.
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    void onPickup(HeroMimble* hero) override;

    engine::Container* getDisplay() const { return m_display.get(); }
    ParticleSystem* getFreezeEffect() const { return m_freezeFx.get(); }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "freezePickup" element of a level.
    class FreezePickupDocHandler : public SubDocHandler {
    public:
        FreezePickupDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    void dropIdleEffect();

    RefPtr<engine::Container> m_display;
    RefPtr<ParticleSystem> m_freezeFx;
};
