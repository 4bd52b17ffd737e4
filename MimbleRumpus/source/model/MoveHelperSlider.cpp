#include "model/MoveHelperSlider.h"

#include "Korvo/Params.h"
#include "Korvo/Random.h"

#include <algorithm>

MoveHelperSlider::MoveHelperSlider(GameGrid* grid)
    : MoveHelper(grid)
    , m_weights { 0, 0, 0, 0 }
    , m_totalWeight(0)
    , m_cellsSlid(0)
    , m_slideLength(0)
    , m_done(false)
    , m_slideDist(3, 5)
{
}

void MoveHelperSlider::loadParams(const engine::Params& params)
{
    const engine::Vector2<int> dist = params.getVector2i("slideDist", engine::Vector2<int>(3, 5));
    m_slideDist = engine::Range<int>(std::min(dist.x, dist.y), std::max(dist.x, dist.y));
    MoveHelper::loadParams(params);
}

void MoveHelperSlider::startWeighted()
{
    computeWeights();
    setDirection(pickDirection());
}

void MoveHelperSlider::setCell(const engine::Vector2<int>& cell)
{
    MoveHelper::setCell(cell);
    m_slideLength = m_slideDist.random();
    m_overshoot = 0.0f;
    m_cellsEntered = 0;
    startWeighted();
}

void MoveHelperSlider::setPosition(const engine::Vector2<float>& pixel, int dir)
{
    // Without a heading the base snaps through setCell above, so the length
    // and the start are drawn twice; the second draws stand.
    MoveHelper::setPosition(pixel, dir);
    m_cellsEntered = 0;
    m_slideLength = m_slideDist.random();
    if (!isHeading(dir))
        startWeighted();
}

bool MoveHelperSlider::update(const engine::UpdateContext* context)
{
    if (m_done)
        return false;
    const bool entered = MoveHelper::update(context);
    if (m_cellsEntered >= m_slideLength) {
        m_cellsEntered = 0;
        m_done = true;
    }
    return entered;
}

bool MoveHelperSlider::isDone() const
{
    return m_done;
}

void MoveHelperSlider::chooseNextMove()
{
    ++m_cellsSlid;
    const engine::Vector2<int> ahead = neighbour(m_cell, m_direction);
    if (m_cellsSlid >= m_slideLength || m_grid->hasCellFlag(ahead, CELL_FLAG_WARP_HOLE)
        || !isPassable(m_cell, m_direction)) {
        m_direction = DIR_NONE;
        m_done = true;
        return;
    }
    setDirection(m_direction);
}

void MoveHelperSlider::startSlide(const engine::Vector2<int>& cell, int dir, int cells)
{
    MoveHelper::setCell(cell);
    m_slideLength = cells;
    m_overshoot = 0.0f;
    m_cellsEntered = 0;
    m_cellsSlid = 0;
    m_done = false;
    setDirection(dir);
}

void MoveHelperSlider::computeWeights()
{
    m_totalWeight = 0;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        int weight = 0;
        if (isPassable(m_cell, dir)
            && !m_grid->hasCellFlag(neighbour(m_cell, dir), CELL_FLAG_WARP_HOLE | CELL_FLAG_PLAYER_SPAWNER))
            weight = dir == reverse(m_direction) ? 20 : 100;
        m_weights[dir] = weight;
        m_totalWeight += weight;
    }
}

int MoveHelperSlider::pickDirection() const
{
    if (m_totalWeight <= 0)
        return DIR_NONE;
    const int r = engine::randomInt(0, m_totalWeight);
    int sum = 0;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        sum += m_weights[dir];
        if (sum > r)
            return dir;
    }
    return DIR_NONE;
}
