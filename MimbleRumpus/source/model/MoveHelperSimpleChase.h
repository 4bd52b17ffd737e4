#pragma once

#include "model/MoveHelperWander.h"

#include <vector>

class IChaseTargets;

// A wanderer that looks along the corridors on every arrival: a hero in
// sight is chased (never by turning back), else a tail link in sight, else
// it mostly keeps straight on, else it wanders.
class MoveHelperSimpleChase : public MoveHelperWander {
public:
    explicit MoveHelperSimpleChase(IChaseTargets* targets);

    // "sightDist", "chaseHeroChance", "wanderTurnChance", "chaseChainChance",
    // then the wanderer's keys.
    void loadParams(const engine::Params& params) override;
    void chooseNextMove() override;

    // Looks for the hero from the current cell; its distance is recorded
    // whether or not it is seen.
    virtual void lookForHero();
    virtual void forgetHero();
    // Looks down the tail for the first link in sight, in tail order.
    virtual void lookForChain();
    virtual void forgetChain();

    bool isHeroSeen() const { return m_heroSeen; }
    int getHeroDir() const { return m_heroDir; }
    const engine::Vector2<int>& getHeroCell() const { return m_heroCell; }
    int getHeroDistance() const { return m_heroDistance; }
    bool isLinkSeen() const { return m_linkSeen; }
    int getLinkDir() const { return m_linkDir; }
    int getLinkDistance() const { return m_linkDistance; }
    int getSightDistance() const { return m_sightDist; }
    float getChaseHeroChance() const { return m_chaseHeroChance; }
    float getChaseChainChance() const { return m_chaseChainChance; }
    float getTurnChance() const { return m_turnChance; }

protected:
    // The keys of this kind alone.
    void loadChaseParams(const engine::Params& params);
    // Steps 2 to 4 of a choice: towards the hero, else towards a tail link.
    // True when a step began.
    bool tryChase();
    // Straight on when the way ahead is open and a draw says so.
    bool tryKeepStraight();
    static float draw();

    bool m_heroSeen;
    int m_heroDir;
    engine::Vector2<int> m_heroCell;
    int m_heroDistance;
    bool m_linkSeen;
    int m_linkDir;
    int m_linkDistance;
    int m_sightDist;
    float m_chaseHeroChance;
    float m_chaseChainChance;
    float m_turnChance;
    // The game's answers; not held (the game outlives its monsters' movers).
    IChaseTargets* m_targets;
    // Reused for every look down the tail.
    std::vector<engine::Vector2<float>> m_linkPositions;
};
