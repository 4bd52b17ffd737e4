#pragma once

#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

// Starts the manager's fall-in phase, in which the tail closes up behind the
// hero. Used up when the phase starts.
class FallIn : public Powerup {
public:
    static constexpr float kCollisionRadius = 14.0f;

    explicit FallIn(Level* owner);
    ~FallIn() override;

    GAME_OBJ_KIND(FallIn)
    void writeXml(XMLWriter* writer) override;
    // Stays on the board while the manager refuses the phase (another state
    // change took the frame): the next frame's touch tries again.
    void onPickup(HeroMimble* hero) override;

private:
    // The editor's: image "fallIn" on the sort layer. Play's: the same,
    // faded near foreground characters.
    void buildDisplay(GameScreen* screen, bool game) override;
};
