#pragma once

#include "Korvo/Object.h"

namespace engine {
struct UpdateContext;
}

class HeroMimble;

// The hero's special ability, driven by the hero: reset at each spawn,
// updated every frame, triggered by the player's dash.
class HeroAbility : public engine::Object {
public:
    // The hero owns its ability; the back-link is not held.
    explicit HeroAbility(HeroMimble* hero)
        : m_hero(hero)
    {
    }

    // Back to the start state.
    virtual void reset() = 0;
    virtual bool canActivate() = 0;
    // True when it started.
    virtual bool activate() = 0;
    virtual bool isActive() = 0;
    virtual int getCharges() = 0;
    virtual void update(engine::UpdateContext* context) = 0;
    // Stops a running ability.
    virtual void cancel() = 0;

    HeroMimble* getHero() const { return m_hero; }

protected:
    HeroMimble* m_hero;
};
