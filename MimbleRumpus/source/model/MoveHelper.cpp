#include "model/MoveHelper.h"

#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>
#include <cmath>

MoveHelper::MoveHelper(GameGrid* grid)
    : m_progress(1.0f)
    , m_direction(DIR_NONE)
    , m_from(0.0f, 0.0f)
    , m_to(0.0f, 0.0f)
    , m_targetCell(0, 0)
    , m_cellsEntered(0)
    , m_stopAfter(0)
    , m_cell(0, 0)
    , m_position(0.0f, 0.0f)
    , m_rate(0.0f)
    , m_speed(1.0f)
    , m_overshoot(0.0f)
    , m_grid(grid)
{
    // The base's own setCell: a kind's override must not run before the kind
    // is built.
    MoveHelper::setCell(engine::Vector2<int>(0, 0));
}

MoveHelper::~MoveHelper() = default;

void MoveHelper::setRate(float secondsPerCell)
{
    m_rate = secondsPerCell;
}

float MoveHelper::getRate() const
{
    return m_rate;
}

void MoveHelper::setSpeed(float speed)
{
    m_speed = speed;
}

float MoveHelper::getSpeed() const
{
    return m_speed;
}

void MoveHelper::setCell(const engine::Vector2<int>& cell)
{
    m_direction = DIR_NONE;
    m_from = m_grid->getCellCenter(cell);
    m_to = m_from;
    m_position = m_from;
    m_cell = cell;
    m_targetCell = cell;
    m_progress = 1.0f;
}

void MoveHelper::setPosition(const engine::Vector2<float>& pixel, int dir)
{
    m_direction = dir;
    m_position = pixel;
    const engine::Vector2<int> cell = m_grid->pixelToCell(pixel);
    if (!isHeading(dir)) {
        setCell(cell);
        return;
    }
    const engine::Vector2<int> ahead = neighbour(cell, dir);
    const engine::Vector2<int> behind = neighbour(cell, reverse(dir));
    const engine::Vector2<float> aheadCentre = m_grid->getCellCenter(ahead);
    const engine::Vector2<float> behindCentre = m_grid->getCellCenter(behind);
    const float distAhead = std::fabs(pixel.x - aheadCentre.x) + std::fabs(pixel.y - aheadCentre.y);
    const float distBehind = std::fabs(pixel.x - behindCentre.x) + std::fabs(pixel.y - behindCentre.y);
    if (distBehind > distAhead && m_grid->isInside(ahead)) {
        m_cell = cell;
        m_targetCell = ahead;
    } else {
        m_cell = behind;
        m_targetCell = cell;
    }
    m_from = m_grid->getCellCenter(m_cell);
    m_to = m_grid->getCellCenter(m_targetCell);
    const float stepLength = (m_to - m_from).length();
    // A grid of cell size 0 has no steps to be part of.
    m_progress = stepLength > 0.0f ? (pixel - m_from).length() / stepLength : 1.0f;
}

void MoveHelper::setDir(int dir)
{
    m_direction = dir;
}

void MoveHelper::loadParams(const engine::Params& params)
{
    setRate(params.getFloat("rate", 0.001f));
}

bool MoveHelper::update(const engine::UpdateContext* context)
{
    if (m_rate > 0.0f)
        m_progress += context->dt * m_speed / m_rate;
    float leftover = 0.0f;
    if (m_progress > 1.0f) {
        leftover = std::min(1.0f, m_progress - 1.0f);
        m_progress = 1.0f;
    }
    engine::Vector2<float> pos = computePos();
    if (m_progress != 1.0f) {
        m_position = pos;
        return false;
    }

    m_cell = m_targetCell;
    m_from = m_grid->getCellCenter(m_cell);
    m_to = m_from;
    m_cellReached.emit(m_cell);
    bool entered = false;
    if (m_direction != DIR_NONE) {
        ++m_cellsEntered;
        entered = true;
    }
    if (m_stopAfter != 0 && m_cellsEntered >= m_stopAfter) {
        m_overshoot = leftover;
        m_position = pos;
        return entered;
    }

    chooseNextMove();
    if (m_progress < 1.0f) {
        m_progress = leftover;
        pos = computePos();
    }
    m_overshoot = 0.0f;
    m_position = pos;
    return entered;
}

bool MoveHelper::isDone() const
{
    return false;
}

int MoveHelper::getDir() const
{
    return m_direction;
}

const engine::Vector2<float>& MoveHelper::getPos() const
{
    return m_position;
}

const engine::Vector2<int>& MoveHelper::getCell() const
{
    return m_cell;
}

void MoveHelper::setStopAfter(int cells)
{
    m_stopAfter = cells;
    resetCellsEntered();
}

int MoveHelper::getStopAfter() const
{
    return m_stopAfter;
}

int MoveHelper::getCellsEntered() const
{
    return m_cellsEntered;
}

void MoveHelper::resetCellsEntered()
{
    m_cellsEntered = 0;
}

float MoveHelper::getOvershoot() const
{
    return m_overshoot;
}

float MoveHelper::getProgress() const
{
    return m_progress;
}

const engine::Vector2<int>& MoveHelper::getTargetCell() const
{
    return m_targetCell;
}

engine::Vector2<float> MoveHelper::computePos() const
{
    return engine::Vector2<float>(
        m_from.x + (m_to.x - m_from.x) * m_progress, m_from.y + (m_to.y - m_from.y) * m_progress);
}

void MoveHelper::setDirection(int dir)
{
    m_direction = dir;
    m_targetCell = neighbour(m_cell, dir);
    m_from = m_grid->getCellCenter(m_cell);
    m_to = m_grid->getCellCenter(m_targetCell);
    m_progress = 0.0f;
}

void MoveHelper::chooseWeightedMove()
{
    int weights[4] = { 0, 0, 0, 0 };
    int total = 0;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        if (!isPassable(m_cell, dir))
            continue;
        weights[dir] = dir == m_direction ? 50 : dir == reverse(m_direction) ? 1 : 20;
        total += weights[dir];
    }
    if (total <= 0)
        return;
    const int r = engine::randomInt(0, total);
    int sum = 0;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        sum += weights[dir];
        if (sum > r) {
            setDirection(dir);
            return;
        }
    }
}

bool MoveHelper::isPassable(const engine::Vector2<int>& cell, int dir) const
{
    const int type = m_grid->getEdgeType(cell, neighbour(cell, dir));
    return type == EDGE_OPEN || type == EDGE_ONE_WAY;
}

engine::Vector2<int> MoveHelper::neighbour(const engine::Vector2<int>& cell, int dir)
{
    return cell + directionVector(dir);
}
