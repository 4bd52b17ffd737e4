#pragma once

#include "Korvo/Vector2.h"

#include <vector>

class GameGrid;

// What the pursuing and fleeing movers ask of the running game: the level's
// grid, where the hero stands and whether it shows, and where the links of
// its tail are. The game manager answers; the movers hold it as a plain
// pointer, since the manager outlives the monsters that own them.
class IChaseTargets {
public:
    virtual ~IChaseTargets() = default;

    virtual GameGrid* getChaseGrid() = 0;
    // False before the level's hero is made.
    virtual bool hasHero() const = 0;
    virtual engine::Vector2<int> getHeroCell() const = 0;
    virtual bool isHeroVisible() const = 0;
    // The pixel centres of the tail links' collision shapes, in tail order
    // from the link right behind the hero to the last; replaces the contents.
    virtual void getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const = 0;
};
