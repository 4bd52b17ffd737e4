#pragma once

#include "level/GameMgr.h"

#include <string>
#include <vector>

class GameGrid;

namespace testsupport {

// A game manager that records the calls the level's objects make into it,
// in order, and lets a test put in its own grid. Its answers are the real
// manager's (speed factor, tail spacing, direction queue).
class RecordingGameMgr : public GameMgr {
public:
    explicit RecordingGameMgr(GameScreen* screen = nullptr);

    // The manager holds the grid.
    void setGrid(GameGrid* grid);
    // Replaces the held directions, oldest first.
    void hold(const std::vector<int>& directions) { getSteering().getDirectionQueue() = directions; }

    void chargeHero() override;
    void onHeroChargeEnded() override;
    void onHeroTrapped() override;
    void rebuildBoard() override;
    void onSecretRevealed(const engine::Vector2<float>& position) override;

    // Number of calls of that name ("onHeroTrapped", ...).
    int count(const std::string& call) const;

    // The names of the calls in order; the revealed secrets' positions.
    std::vector<std::string> calls;
    std::vector<engine::Vector2<float>> secretPositions;
};

} // namespace testsupport
