#include "gameObjects/Powerup.h"

Powerup::Powerup(GameMgrBase* owner)
    : GameObj(owner)
{
}

Powerup::~Powerup() = default;

void Powerup::onPickup(HeroMimble*) {}
