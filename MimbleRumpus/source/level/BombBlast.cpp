#include "level/BombBlast.h"

#include "level/GameMgr.h"
#include "model/CollisionObj.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/tail/FollowMimble.h"

#include <cmath>
#include <vector>

namespace BombBlast {

void blast(GameMgr* mgr, const engine::Vector2<float>& centre, ZoogBomb* bomb)
{
    mgr->shakeScreen(0.5f, 2.0f);
    auto within = [&centre](GameObj* obj) {
        CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
        if (!shape)
            return false;
        const float dx = shape->getPosition().x - centre.x;
        const float dy = shape->getPosition().y - centre.y;
        return std::sqrt(dx * dx + dy * dy) < kReach;
    };
    HeroMimble* hero = mgr->getHero();
    if (hero && hero->isVulnerable() && within(hero))
        mgr->killHero(false);
    // Over copies: a blasted follower or monster may leave the lists.
    const std::vector<RefPtr<FollowMimble>> followers = mgr->getLists().getFollowers();
    for (const RefPtr<FollowMimble>& follower : followers)
        if (within(follower.get()))
            follower->bombBlasted(bomb);
    const std::vector<RefPtr<GenericZoog>> monsters = mgr->getLists().getMonsters();
    for (const RefPtr<GenericZoog>& monster : monsters)
        if (within(monster.get()))
            monster->bomb();
    mgr->updateHeroColours();
}

} // namespace BombBlast
