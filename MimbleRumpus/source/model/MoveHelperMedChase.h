#pragma once

#include "model/MoveHelperSimpleChase.h"

// A pursuer that also smells the hero: within a few cells, seen or not, it
// weighs the ways that close in on the hero far above the others and stops
// favouring straight runs.
class MoveHelperMedChase : public MoveHelperSimpleChase {
public:
    // Cells (Manhattan) within which the hero draws the weights.
    static constexpr int kNearDistance = 7;

    explicit MoveHelperMedChase(IChaseTargets* targets);

    void computeWeights() override;
    void chooseNextMove() override;

    bool isHeroNear() const { return m_heroDistance <= kNearDistance; }
};
