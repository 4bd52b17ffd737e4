#include "model/MoveHelperMedChase.h"

#include "Korvo/Engine.h"

namespace {

// The step's component moves the same way as the delta to the hero (a zero
// delta has no way to move along).
bool closesIn(int step, int delta)
{
    return (step > 0 && delta > 0) || (step < 0 && delta < 0);
}

} // namespace

MoveHelperMedChase::MoveHelperMedChase(IChaseTargets* targets)
    : MoveHelperSimpleChase(targets)
{
}

void MoveHelperMedChase::computeWeights()
{
    const bool near = isHeroNear();
    const engine::Vector2<int> toHero = m_heroCell - m_cell;
    int weights[4];
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        int weight = weighWay(dir, near ? 40 : 170, 2, 100);
        if (weight > 0 && near && dir != reverse(m_direction)) {
            const engine::Vector2<int>& step = directionVector(dir);
            if (closesIn(step.x, toHero.x))
                weight += 300;
            if (closesIn(step.y, toHero.y))
                weight += 300;
        }
        weights[dir] = weight;
    }
    setWeights(weights);
}

void MoveHelperMedChase::chooseNextMove()
{
    if (handlePause())
        return;
    if (tryChase())
        return;
    // Near the hero the weights lead, not the corridor.
    if (!isHeroNear() && tryKeepStraight())
        return;
    computeWeights();
    if (m_totalWeight <= 0) {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->debugPrintf("unable to move! %s", m_cell.toString().c_str());
        return;
    }
    takeWeightedStep();
}
