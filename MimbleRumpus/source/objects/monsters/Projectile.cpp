#include "objects/monsters/Projectile.h"

Projectile::Projectile(Level* owner)
    : GameObj(owner)
{
}

Projectile::~Projectile() = default;
