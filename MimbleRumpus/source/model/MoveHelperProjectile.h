#pragma once

#include "model/MoveHelper.h"

// Flies straight on from its launch until an edge it cannot cross; the first
// edge is not looked at, so a shot fired point-blank at a wall still leaves
// its cell. Done until launched and again once stopped.
class MoveHelperProjectile : public MoveHelper {
public:
    explicit MoveHelperProjectile(GameGrid* grid);

    virtual void launch(int dir);

    bool update(const engine::UpdateContext* context) override;
    bool isDone() const override;
    void chooseNextMove() override;

private:
    bool m_done;
};
