#include "model/MoveHelperPathFinder.h"

MoveHelperPathFinder::MoveHelperPathFinder(GameGrid* grid)
    : MoveHelper(grid)
    , m_goal(-1, -1)
{
    m_search.setGrid(grid);
}

void MoveHelperPathFinder::setGoal(const engine::Vector2<int>& goal)
{
    m_goal = goal;
    m_path = m_search.findPath(m_cell, goal);
}

engine::Vector2<float> MoveHelperPathFinder::getDest() const
{
    return m_grid->getCellCenter(m_targetCell);
}

void MoveHelperPathFinder::loadParams(const engine::Params&)
{
}

bool MoveHelperPathFinder::isDone() const
{
    return m_cell == m_goal;
}

void MoveHelperPathFinder::chooseNextMove()
{
    if (m_cell == m_goal) {
        m_direction = DIR_NONE;
        return;
    }
    m_path = m_search.findPath(m_cell, m_goal);
    if (!m_path) {
        m_direction = DIR_NONE;
        return;
    }
    while (!m_path->empty() && m_path->back() == m_cell)
        m_path->pop_back();
    if (m_path->empty()) {
        m_path = nullptr;
        m_direction = DIR_NONE;
        return;
    }
    setDirection(directionFromTo(m_cell, m_path->back()));
}
