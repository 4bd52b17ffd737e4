#include "objects/monsters/Projectile.h"

Projectile::Projectile(GameMgrBase* owner)
    : GameObj(owner)
{
}

Projectile::~Projectile() = default;

void Projectile::hitHero(HeroMimble*)
{
}

void Projectile::hitMimble(FollowMimble*)
{
}
