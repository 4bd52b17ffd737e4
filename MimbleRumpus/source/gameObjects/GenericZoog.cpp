#include "gameObjects/GenericZoog.h"

#include "game/MonsterManifestEntry.h"
#include "gameObjects/MonsterSpawner.h"

GenericZoog::GenericZoog(GameMgrBase* owner)
    : GameObj(owner)
    , m_paused(false)
{
}

GenericZoog::~GenericZoog() = default;

void GenericZoog::setDefinition(MonsterManifestEntry* entry, GameMgr*)
{
    m_definition = entry;
}

void GenericZoog::spawn(GameMgr*, MonsterSpawner* spawner, bool)
{
    m_spawner = spawner;
    if (spawner)
        setCellLoc(spawner->getCellLoc());
}

bool GenericZoog::isSpawned()
{
    return true;
}

void GenericZoog::pause()
{
    m_paused = true;
}

void GenericZoog::resume()
{
    m_paused = false;
}

bool GenericZoog::isDeadly()
{
    return false;
}

void GenericZoog::zap() {}

void GenericZoog::bomb() {}

void GenericZoog::freeze() {}

void GenericZoog::onHeroCharged(bool) {}
