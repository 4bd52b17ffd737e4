#pragma once

#include "Korvo/RefPtr.h"
#include "model/GameGrid.h"
#include "model/IChaseTargets.h"

#include <vector>

namespace testsupport {

// The running game as the pursuing movers see it: a grid, a hero whose cell
// and visibility a test sets, and the tail's link positions.
class TestChaseTargets : public IChaseTargets {
public:
    explicit TestChaseTargets(GameGrid* grid);

    GameGrid* getChaseGrid() override { return grid.get(); }
    bool hasHero() const override { return heroPresent; }
    engine::Vector2<int> getHeroCell() const override { return heroCell; }
    bool isHeroVisible() const override { return heroVisible; }
    void getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const override;

    // Puts a tail link on the centre of the cell.
    void addLinkAt(const engine::Vector2<int>& cell);

    RefPtr<GameGrid> grid;
    bool heroPresent = true;
    engine::Vector2<int> heroCell { 0, 0 };
    bool heroVisible = true;
    std::vector<engine::Vector2<float>> tail;
    mutable int tailQueries = 0;
};

} // namespace testsupport
