#include "level/TailRules.h"

#include "Korvo/Random.h"
#include "level/LevelObjects.h"
#include "model/CollisionObj.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <string>

namespace {

engine::Vector2<float> shapePosition(MimbleBase* link)
{
    const CollisionObj* shape = link->getCollisionObj();
    return shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

} // namespace

TailRules::TailRules(
    Level& level, IRunningLevel& running, const LevelObjects& lists, GameStats& stats, IRunScores& scores)
    : m_level(level)
    , m_running(running)
    , m_lists(lists)
    , m_stats(stats)
    , m_scores(scores)
    , m_laughTimer(0.0f)
{
}

bool TailRules::monsterTouchKillsHero(GenericZoog* monster) const
{
    HeroMimble* hero = m_running.getHero();
    if (!hero || !monster)
        return false;
    if (hero->isCharged()) {
        monster->zap();
        return false;
    }
    return hero->isVulnerable() && monster->isDeadly();
}

void TailRules::onFollowerTouched(FollowMimble* follower) const
{
    HeroMimble* hero = m_running.getHero();
    if (follower && hero)
        follower->touchedByHero(hero);
}

void TailRules::closeRunsAtHome(MimbleHome* home, size_t minLength, const std::function<void(Run&)>& freeRun)
{
    HeroMimble* hero = m_running.getHero();
    if (!home || !hero)
        return;
    const MimbleColor color = home->getColor();
    Run run;
    auto close = [&]() {
        if (run.size() >= minLength) {
            m_stats.recordRun(color, static_cast<int>(run.size()));
            freeRun(run);
        }
        run.clear();
    };
    // Held: freeing a run drops the links' references to each other.
    RefPtr<MimbleBase> link = hero->getChild();
    while (link) {
        RefPtr<MimbleBase> next = link->getChild();
        if (link->getColor() == color)
            run.push_back(link.get());
        else
            close();
        link = next;
    }
    close();
}

void TailRules::freeRun(Run& run)
{
    // Held: leaving the chain drops the links' references to each other.
    const std::vector<RefPtr<MimbleBase>> members(run.begin(), run.end());
    run.clear();
    const int n = static_cast<int>(members.size());
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        MimbleBase* member = members[static_cast<size_t>(i)].get();
        member->requestFree(0.0f, i, n);
        m_scores.showPointsSplat(n * 100, shapePosition(member), member->getColor());
    }
    MimbleBase* middle = members[static_cast<size_t>(n / 2)].get();
    if (n > 1)
        m_scores.showComboSplat(n, shapePosition(middle), middle->getColor());
}

bool TailRules::isOnWarpHole(FollowMimble* follower) const
{
    for (const RefPtr<WarpHole>& hole : m_lists.getWarpHoles())
        if (follower->collidesWith(hole.get()))
            return true;
    return false;
}

void TailRules::onFollowerHitByMonster(FollowMimble* follower)
{
    if (isOnWarpHole(follower))
        return;
    HeroMimble* hero = m_running.getHero();
    if (hero && hero->isCharged() && follower->getParent())
        return;
    if (m_laughTimer > 4.5f && engine::randomInt(0, 100) < 40) {
        const std::string laugh = "zoogLaugh" + std::to_string(engine::randomInt(1, 5));
        if (GameTheme* theme = m_level.getTheme())
            theme->playSound(laugh, 1.0f, 1.0f);
        m_laughTimer = 0.0f;
    }
    m_running.recageFollower(follower);
}

void TailRules::recage(MimbleBase* link)
{
    if (!link)
        return;
    RefPtr<MimbleBase> hold(link);
    // The links behind are left loose; the hero picks them up again.
    RefPtr<MimbleBase> behind = link->getChild();
    while (behind) {
        RefPtr<MimbleBase> next = behind->getChild();
        behind->setParent(nullptr);
        behind->setChild(nullptr);
        behind = next;
    }
    if (MimbleBase* parent = link->getParent())
        parent->setChild(nullptr);
    link->setChild(nullptr);
    link->setParent(nullptr);
    if (auto* follower = dynamic_cast<FollowMimble*>(link))
        follower->recage();
    // The homes light by the colours still in the tail.
    m_running.updateHeroColours();
}

void TailRules::updateHeroColours()
{
    if (HeroMimble* hero = m_running.getHero())
        hero->recomputeTailColours();
}

void TailRules::cutTail(HeroMimble& hero)
{
    RefPtr<MimbleBase> link = hero.getChild();
    while (link) {
        RefPtr<MimbleBase> next = link->getChild();
        link->setParent(nullptr);
        link->setChild(nullptr);
        link = next;
    }
    hero.setChild(nullptr);
}
