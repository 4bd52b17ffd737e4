#pragma once

#include "model/GameObj.h"

class FollowMimble;
class HeroMimble;

// A shot of a monster, as the play frame meets it: it hits the hero or the
// loose followers it touches. The game manager files every object of the
// projectile category, tests it against the hero first and then against each
// uncaged follower, and removes it once it reports itself finished.
class Projectile : public GameObj {
public:
    explicit Projectile(Level* owner);
    ~Projectile() override;

    virtual void hitHero(HeroMimble* hero) = 0;
    virtual void hitMimble(FollowMimble* mimble) = 0;
};
