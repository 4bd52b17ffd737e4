#pragma once

#include "Korvo/Vector2.h"

#include <functional>

class IRunningLevel;
class LevelObjects;
class ZoogBomb;

// A bomb going off in the running level.
namespace BombBlast {

// Pixels from the blast's centre to the edge of its reach.
constexpr float kReach = 75.0f;

// The screen shakes; a vulnerable hero within reach dies (killHero, which
// cuts its tail first), the followers within it are thrown out of the tail,
// the monsters within it are bombed; then the hero recounts the colours of
// what is left of its tail.
void blast(IRunningLevel& level, const LevelObjects& lists, const std::function<void()>& killHero,
    const engine::Vector2<float>& centre, ZoogBomb* bomb);

} // namespace BombBlast
