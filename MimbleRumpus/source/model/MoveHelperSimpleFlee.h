#pragma once

#include "model/MoveHelperSimpleChase.h"

// Runs from a hero in sight: every open way but the one towards the hero is
// likely. Without the hero in sight it wanders like the pursuers.
class MoveHelperSimpleFlee : public MoveHelperSimpleChase {
public:
    explicit MoveHelperSimpleFlee(IChaseTargets* targets);

    // "sightDist", "chaseHeroChance" (kept, unused), "wanderTurnChance",
    // then the wanderer's keys; the tail is never looked for.
    void loadParams(const engine::Params& params) override;
    void chooseNextMove() override;

    // The weights of a flight from the hero last seen.
    void computeFleeWeights();
};
