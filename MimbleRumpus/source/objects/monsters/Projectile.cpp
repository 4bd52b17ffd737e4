#include "objects/monsters/Projectile.h"

Projectile::Projectile(GameMgrBase* owner)
    : GameObj(owner)
{
}

Projectile::~Projectile() = default;
