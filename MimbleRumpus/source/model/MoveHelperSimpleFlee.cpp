#include "model/MoveHelperSimpleFlee.h"

#include "Korvo/Params.h"

MoveHelperSimpleFlee::MoveHelperSimpleFlee(IChaseTargets* targets)
    : MoveHelperSimpleChase(targets)
{
}

void MoveHelperSimpleFlee::loadParams(const engine::Params& params)
{
    loadChaseParams(params);
    MoveHelperWander::loadParams(params);
}

void MoveHelperSimpleFlee::computeFleeWeights()
{
    int weights[4];
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        if (!isPassable(m_cell, dir) || m_grid->hasCellFlag(neighbour(m_cell, dir), CELL_FLAG_WARP_HOLE))
            weights[dir] = 0;
        else
            weights[dir] = dir == m_heroDir ? 10 : 90;
    }
    setWeights(weights);
}

void MoveHelperSimpleFlee::chooseNextMove()
{
    if (handlePause())
        return;
    forgetHero();
    lookForHero();
    if (m_heroSeen) {
        computeFleeWeights();
        // The same draw as 1..total taking the first running sum that
        // reaches it. A flight never pauses.
        const int dir = pickDirection();
        if (dir == DIR_NONE)
            m_direction = DIR_NONE;
        else
            setDirection(dir);
        return;
    }
    // Straight on needs only the edge here: an open one, or a one-way edge
    // along the heading.
    const int ahead = m_grid->getEdgeType(m_cell, neighbour(m_cell, m_direction));
    if (ahead == EDGE_OPEN || (ahead == EDGE_ONE_WAY && m_direction != DIR_NONE)) {
        if (draw() > m_turnChance) {
            setDirection(m_direction);
            return;
        }
    }
    MoveHelperWander::computeWeights();
    takeWeightedStep();
}
