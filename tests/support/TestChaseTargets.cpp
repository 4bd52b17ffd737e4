#include "TestChaseTargets.h"

namespace testsupport {

TestChaseTargets::TestChaseTargets(GameGrid* grid_)
    : grid(grid_)
{
}

void TestChaseTargets::getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const
{
    ++tailQueries;
    positions = tail;
}

void TestChaseTargets::addLinkAt(const engine::Vector2<int>& cell)
{
    tail.push_back(grid->getCellCenter(cell));
}

} // namespace testsupport
