#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"
#include "objects/pickups/Powerup.h"

// Starts the manager's fall-in phase, in which the tail closes up behind the
// hero. Used up when the phase starts.
class FallIn : public Powerup {
public:
    static constexpr float kCollisionRadius = 14.0f;

    explicit FallIn(GameMgrBase* owner);
    ~FallIn() override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    // Image "fallIn" on the sort layer.
    void attachEditorDisplay(GameScreen* screen) override;
    // The same, faded near foreground characters.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // Stays on the board while the manager refuses the phase (another state
    // change took the frame): the next frame's touch tries again.
    void onPickup(HeroMimble* hero) override;

    engine::Container* getDisplay() const { return m_display.get(); }

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    // Reads a "fallIn" element of a level.
    class FallInDocHandler : public SubDocHandler {
    public:
        FallInDocHandler(const std::string& tagName, MasterDocHandler* master,
            const engine::Params& attributes, GameMgrBase* gameMgr);
    };

private:
    void buildDisplay(GameScreen* screen, bool game);

    RefPtr<engine::Container> m_display;
};
