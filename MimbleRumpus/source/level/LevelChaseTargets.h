#pragma once

#include "model/IChaseTargets.h"

class GameMgr;

// The running level as the pursuing and fleeing movers see it: the level's
// grid, its hero and the hero's tail, read from the manager.
class LevelChaseTargets : public IChaseTargets {
public:
    // The manager owns this part and outlives it.
    explicit LevelChaseTargets(GameMgr* mgr);

    GameGrid* getChaseGrid() override;
    bool hasHero() const override;
    engine::Vector2<int> getHeroCell() const override;
    bool isHeroVisible() const override;
    void getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const override;

private:
    GameMgr* m_mgr;
};
