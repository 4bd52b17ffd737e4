#include "model/MoveHelperWander.h"

#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"

int pickWeightedDirection(const int (&weights)[4])
{
    int total = 0;
    for (int weight : weights)
        total += weight > 0 ? weight : 0;
    if (total <= 0)
        return DIR_NONE;
    const int r = engine::randomInt(0, total - 1);
    int sum = 0;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        sum += weights[dir] > 0 ? weights[dir] : 0;
        if (sum > r)
            return dir;
    }
    return DIR_NONE;
}

MoveHelperWander::MoveHelperWander(GameGrid* grid)
    : MoveHelper(grid)
    , m_delayPerCell(0.0f)
    , m_pauseTimer(0.0f)
    , m_pausing(false)
    , m_weights { 0, 0, 0, 0 }
    , m_totalWeight(0)
{
}

void MoveHelperWander::loadParams(const engine::Params& params)
{
    m_delayPerCell = params.getFloat("delayPerCell", 0.0f);
    MoveHelper::loadParams(params);
}

bool MoveHelperWander::update(const engine::UpdateContext* context)
{
    if (m_pausing && m_pauseTimer >= 0.0f) {
        m_pauseTimer -= context->dt;
        if (m_pauseTimer >= 0.0f)
            return false;
        // The pause is over: the next step is chosen now and the same frame
        // already moves along it.
        m_pausing = false;
        chooseNextMove();
    }
    return MoveHelper::update(context);
}

bool MoveHelperWander::handlePause()
{
    if (!m_pausing)
        return false;
    m_direction = DIR_NONE;
    if (m_pauseTimer < 0.0f)
        m_pauseTimer = m_delayPerCell;
    return true;
}

void MoveHelperWander::chooseNextMove()
{
    if (handlePause())
        return;
    computeWeights();
    takeWeightedStep();
}

void MoveHelperWander::takeWeightedStep()
{
    const int dir = pickDirection();
    // No way out: the mover keeps standing with its last heading.
    if (dir == DIR_NONE)
        return;
    setDirection(dir);
    if (m_delayPerCell > 0.0f)
        m_pausing = true;
}

int MoveHelperWander::weighWay(int dir, int straight, int back, int other) const
{
    if (!isPassable(m_cell, dir) || m_grid->hasCellFlag(neighbour(m_cell, dir), CELL_FLAG_WARP_HOLE))
        return 0;
    if (dir == m_direction)
        return straight;
    if (dir == reverse(m_direction))
        return back;
    return other;
}

void MoveHelperWander::setWeights(const int (&weights)[4])
{
    m_totalWeight = 0;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        m_weights[dir] = weights[dir];
        m_totalWeight += weights[dir];
    }
}

void MoveHelperWander::computeWeights()
{
    int weights[4];
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir)
        weights[dir] = weighWay(dir, 200, 2, 130);
    setWeights(weights);
}

int MoveHelperWander::pickDirection() const
{
    if (m_totalWeight <= 0)
        return DIR_NONE;
    return pickWeightedDirection(m_weights);
}
