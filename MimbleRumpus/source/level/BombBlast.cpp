#include "level/BombBlast.h"

#include "level/LevelObjects.h"
#include "model/CollisionObj.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/tail/FollowMimble.h"
#include "world/IRunningLevel.h"

#include <cmath>
#include <vector>

namespace BombBlast {

void blast(IRunningLevel& level, const LevelObjects& lists, const std::function<void()>& killHero,
    const engine::Vector2<float>& centre, ZoogBomb* bomb)
{
    level.shakeScreen(0.5f, 2.0f);
    auto within = [&centre](GameObj* obj) {
        CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
        if (!shape)
            return false;
        const float dx = shape->getPosition().x - centre.x;
        const float dy = shape->getPosition().y - centre.y;
        return std::sqrt(dx * dx + dy * dy) < kReach;
    };
    HeroMimble* hero = level.getHero();
    if (hero && hero->isVulnerable() && within(hero))
        killHero();
    // Over copies: a blasted follower or monster may leave the lists.
    const std::vector<RefPtr<FollowMimble>> followers = lists.getFollowers();
    for (const RefPtr<FollowMimble>& follower : followers)
        if (within(follower.get()))
            follower->bombBlasted(bomb);
    const std::vector<RefPtr<GenericZoog>> monsters = lists.getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        if (within(monster.get()))
            monster->bomb();
    level.updateHeroColours();
}

} // namespace BombBlast
