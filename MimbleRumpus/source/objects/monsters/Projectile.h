#pragma once

#include "model/GameObj.h"

class FollowMimble;
class HeroMimble;

// A shot of a monster, as the play frame meets it: it hits the hero or the
// loose followers it touches.
class Projectile : public GameObj {
public:
    explicit Projectile(GameMgrBase* owner);
    ~Projectile() override;

    virtual void hitHero(HeroMimble* hero);
    virtual void hitMimble(FollowMimble* mimble);
};
