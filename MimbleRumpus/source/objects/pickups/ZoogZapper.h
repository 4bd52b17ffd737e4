#pragma once

#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

// Charges the hero: for a while monsters flee it and are zapped by its touch.
// Used up at once.
class ZoogZapper : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit ZoogZapper(Level* owner);
    ~ZoogZapper() override;

    GAME_OBJ_KIND(ZoogZapper)
    void writeXml(XMLWriter* writer) override;
    void onPickup(HeroMimble* hero) override;

private:
    // The editor's: image "zoogZapper" on the sort layer. Play's: the same,
    // bobbing at a pace of its own and faded near foreground characters.
    void buildDisplay(GameScreen* screen, bool game) override;
};
