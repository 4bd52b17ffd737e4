#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

class ParticleSystem;

// Freezes every monster of the level, with a burst of icy mist where it lay.
// Used up at once.
class FreezePickup : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit FreezePickup(Level* owner);
    ~FreezePickup() override;

    GAME_OBJ_KIND(FreezePickup)
    // An effect that never started leaves with the display: it would
    // otherwise stay on its layer, never shown, for good. A started one
    // finishes and removes itself.
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    void onPickup(HeroMimble* hero) override;

    ParticleSystem* getFreezeEffect() const { return m_freezeFx.get(); }

private:
    // The editor's: image "freezePickupBase" on the sort layer. Play's: the
    // freeze effect, not started, on layer 8; three drifting puffs under the
    // base image on the sort layer.
    void buildDisplay(GameScreen* screen, bool game) override;
    void dropIdleEffect();

    RefPtr<ParticleSystem> m_freezeFx;
};
