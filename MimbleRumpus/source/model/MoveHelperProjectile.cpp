#include "model/MoveHelperProjectile.h"

MoveHelperProjectile::MoveHelperProjectile(GameGrid* grid)
    : MoveHelper(grid)
    , m_done(true)
{
}

void MoveHelperProjectile::launch(int dir)
{
    m_done = false;
    setDirection(dir);
}

bool MoveHelperProjectile::update(const engine::UpdateContext* context)
{
    if (m_done)
        return false;
    return MoveHelper::update(context);
}

bool MoveHelperProjectile::isDone() const
{
    return m_done;
}

void MoveHelperProjectile::chooseNextMove()
{
    // Cell flags do not stop a shot.
    if (isPassable(m_cell, m_direction)) {
        setDirection(m_direction);
        return;
    }
    m_direction = DIR_NONE;
    m_done = true;
}
