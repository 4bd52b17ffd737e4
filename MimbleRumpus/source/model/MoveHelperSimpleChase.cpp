#include "model/MoveHelperSimpleChase.h"

#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "model/IChaseTargets.h"

#include <cassert>
#include <cstdlib>

MoveHelperSimpleChase::MoveHelperSimpleChase(IChaseTargets* targets)
    : MoveHelperWander(targets->getChaseGrid())
    , m_heroSeen(false)
    , m_heroDir(DIR_NONE)
    , m_heroCell(0, 0)
    , m_heroDistance(0)
    , m_linkSeen(false)
    , m_linkDir(DIR_NONE)
    , m_linkDistance(0)
    , m_sightDist(100)
    , m_chaseHeroChance(0.95f)
    , m_chaseChainChance(0.5f)
    , m_turnChance(0.5f)
    , m_targets(targets)
{
}

void MoveHelperSimpleChase::loadChaseParams(const engine::Params& params)
{
    m_sightDist = params.getInt("sightDist", 100);
    m_chaseHeroChance = params.getFloat("chaseHeroChance", 0.95f);
    m_turnChance = params.getFloat("wanderTurnChance", 0.5f);
}

void MoveHelperSimpleChase::loadParams(const engine::Params& params)
{
    loadChaseParams(params);
    m_chaseChainChance = params.getFloat("chaseChainChance", 0.5f);
    MoveHelperWander::loadParams(params);
}

float MoveHelperSimpleChase::draw()
{
    return engine::randomFloat(0.0f, 1.0f);
}

void MoveHelperSimpleChase::lookForHero()
{
    const bool hero = m_targets->hasHero();
    assert(hero && "hero != NULL");
    if (!hero) {
        forgetHero();
        return;
    }
    m_heroCell = m_targets->getHeroCell();
    m_heroSeen = m_targets->isHeroVisible() && m_grid->hasStraightPath(m_cell, m_heroCell);
    m_heroDistance = std::abs(m_heroCell.x - m_cell.x) + std::abs(m_heroCell.y - m_cell.y);
    if (m_heroSeen && m_heroDistance < m_sightDist) {
        m_heroDir = directionFromTo(m_cell, m_heroCell);
    } else {
        m_heroSeen = false;
        m_heroDir = DIR_NONE;
    }
}

void MoveHelperSimpleChase::forgetHero()
{
    m_heroDir = DIR_NONE;
    m_heroSeen = false;
}

void MoveHelperSimpleChase::lookForChain()
{
    m_targets->getTailLinkPositions(m_linkPositions);
    for (const engine::Vector2<float>& position : m_linkPositions) {
        const engine::Vector2<int> linkCell = m_grid->pixelToCell(position);
        if (!m_grid->hasStraightPath(m_cell, linkCell))
            continue;
        m_linkDistance = std::abs(linkCell.x - m_cell.x) + std::abs(linkCell.y - m_cell.y);
        if (m_linkDistance <= m_sightDist) {
            m_linkDir = directionFromTo(m_cell, linkCell);
            m_linkSeen = true;
            return;
        }
    }
    m_linkDir = DIR_NONE;
    m_linkSeen = false;
}

void MoveHelperSimpleChase::forgetChain()
{
}

bool MoveHelperSimpleChase::tryChase()
{
    forgetHero();
    lookForHero();
    // A hero or a link straight behind is never turned back for.
    if (m_heroSeen && (m_direction == DIR_NONE || m_heroDir != reverse(m_direction))) {
        if (m_chaseHeroChance > draw()) {
            setDirection(m_heroDir);
            return true;
        }
    }
    if (m_chaseChainChance > 0.0f) {
        lookForChain();
        if (m_linkSeen && (m_direction == DIR_NONE || m_linkDir != reverse(m_direction))) {
            if (m_chaseChainChance >= draw()) {
                setDirection(m_linkDir);
                return true;
            }
        }
    }
    return false;
}

bool MoveHelperSimpleChase::tryKeepStraight()
{
    if (m_direction == DIR_NONE || m_grid->hasCellFlag(neighbour(m_cell, m_direction), CELL_FLAG_WARP_HOLE)
        || !isPassable(m_cell, m_direction))
        return false;
    if (draw() > m_turnChance) {
        setDirection(m_direction);
        return true;
    }
    return false;
}

void MoveHelperSimpleChase::chooseNextMove()
{
    if (handlePause())
        return;
    if (tryChase() || tryKeepStraight())
        return;
    computeWeights();
    takeWeightedStep();
}
