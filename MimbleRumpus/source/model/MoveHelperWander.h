#pragma once

#include "model/MoveHelper.h"

// A weighted random walk: on every arrival the passable ways are weighed
// (straight on heavily, back hardly at all) and one is drawn. With a delay
// per cell the walker stands that long on each cell it reached by such a
// draw, and the step after the pause is drawn without a heading.
class MoveHelperWander : public MoveHelper {
public:
    explicit MoveHelperWander(GameGrid* grid);

    // "delayPerCell" (seconds, default 0), then the base keys.
    void loadParams(const engine::Params& params) override;
    bool update(const engine::UpdateContext* context) override;
    void chooseNextMove() override;
    // The four weights and their total for the current cell and direction.
    virtual void computeWeights();

    // None when the total is 0 or less; otherwise a draw over the weights,
    // North to West.
    int pickDirection() const;

    int getWeight(int dir) const { return m_weights[dir]; }
    int getTotalWeight() const { return m_totalWeight; }
    float getDelayPerCell() const { return m_delayPerCell; }
    bool isPausing() const { return m_pausing; }

protected:
    // The common start of every wandering kind's choice: while pausing the
    // mover stands with no heading and the pause is armed. True when that
    // is all this arrival does.
    bool handlePause();
    // Starts the drawn step (if any) and arms the pause of the next arrival.
    void takeWeightedStep();
    // 0 for a neighbour that cannot be entered (edge shut, or the cell keeps
    // monsters out); otherwise straight, back or the other weight.
    int weighWay(int dir, int straight, int back, int other) const;
    void setWeights(const int (&weights)[4]);

    float m_delayPerCell;
    float m_pauseTimer;
    bool m_pausing;
    int m_weights[4];
    int m_totalWeight;
};

// The draw shared by the weighted choices: None when no weight is positive,
// else r in 0..total-1 and the first direction, North to West, whose running
// sum of weights exceeds r. Never draws from an empty range.
int pickWeightedDirection(const int (&weights)[4]);
