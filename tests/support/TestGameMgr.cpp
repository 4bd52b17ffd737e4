#include "TestGameMgr.h"

#include "game/GameGrid.h"

namespace testsupport {

TestGameMgr::TestGameMgr()
{
    m_grid = new GameGrid();
}

} // namespace testsupport
