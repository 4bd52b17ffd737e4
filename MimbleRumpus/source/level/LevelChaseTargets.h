#pragma once

#include "model/IChaseTargets.h"

class IRunningLevel;
class Level;

// The running level as the pursuing and fleeing movers see it: the level's
// grid, its hero and the hero's tail.
class LevelChaseTargets : public IChaseTargets {
public:
    // Both are the manager that owns this part and outlives it; the grid and
    // the hero are read at each call, as a new level replaces them.
    LevelChaseTargets(Level& level, const IRunningLevel& running);

    GameGrid* getChaseGrid() override;
    bool hasHero() const override;
    engine::Vector2<int> getHeroCell() const override;
    bool isHeroVisible() const override;
    void getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const override;

private:
    Level& m_level;
    const IRunningLevel& m_running;
};
