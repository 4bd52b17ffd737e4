#pragma once

#include "game/GameObj.h"

class HeroMimble;

// The base of every pickup: a level object the hero collects by touching it.
class Powerup : public GameObj {
public:
    explicit Powerup(GameMgrBase* owner);
    ~Powerup() override;

    // The hero touched it in this play frame.
    virtual void onPickup(HeroMimble* hero);
};
