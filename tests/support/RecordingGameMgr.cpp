#include "RecordingGameMgr.h"

#include "model/GameGrid.h"

#include <algorithm>

namespace testsupport {

RecordingGameMgr::RecordingGameMgr(GameScreen* screen)
    : GameMgr(screen)
{
}

void RecordingGameMgr::setGrid(GameGrid* grid)
{
    m_grid = grid;
}

void RecordingGameMgr::chargeHero()
{
    calls.push_back("chargeHero");
    GameMgr::chargeHero();
}

void RecordingGameMgr::onHeroChargeEnded()
{
    calls.push_back("onHeroChargeEnded");
    GameMgr::onHeroChargeEnded();
}

void RecordingGameMgr::onHeroTrapped()
{
    calls.push_back("onHeroTrapped");
    GameMgr::onHeroTrapped();
}

void RecordingGameMgr::rebuildBoard()
{
    calls.push_back("rebuildBoard");
    GameMgr::rebuildBoard();
}

void RecordingGameMgr::onSecretRevealed(const engine::Vector2<float>& position)
{
    calls.push_back("onSecretRevealed");
    secretPositions.push_back(position);
    GameMgr::onSecretRevealed(position);
}

int RecordingGameMgr::count(const std::string& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

} // namespace testsupport
