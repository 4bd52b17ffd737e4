#include "gameObjects/FollowMimble.h"

#include "game/GameMgr.h"
#include "gameObjects/CageSpawner.h"

const GameObjClassInfo FollowMimble::s_classInfo = {"FollowMimble", &FollowMimble::create, CAT_FOLLOWER};

FollowMimble::FollowMimble(GameMgr* owner)
    : MimbleBase(owner)
    , m_color(MC_NONE)
{
}

FollowMimble::~FollowMimble() = default;

const std::string& FollowMimble::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& FollowMimble::getClassInfo() const
{
    return s_classInfo;
}

GameObj* FollowMimble::create(GameMgrBase* owner)
{
    return new FollowMimble(dynamic_cast<GameMgr*>(owner));
}

void FollowMimble::move(engine::UpdateContext*) {}

MimbleColor FollowMimble::getColor() const
{
    return m_color;
}

bool FollowMimble::requestFree(float, int, int)
{
    return false;
}

void FollowMimble::setSpawner(CageSpawner* spawner)
{
    m_spawner = spawner;
    if (spawner)
        m_color = spawner->getColor();
}

void FollowMimble::spawnAt(GameMgr*, float, float)
{
    if (m_spawner)
        setCellLoc(m_spawner->getCellLoc());
}

bool FollowMimble::isSpawned()
{
    return true;
}

bool FollowMimble::isCaged()
{
    return true;
}

bool FollowMimble::isFreed()
{
    return false;
}

void FollowMimble::touchedByHero(HeroMimble*) {}

void FollowMimble::setColor(MimbleColor color)
{
    m_color = color;
}

// Until the follower's states exist no cage is ever broken: nothing is
// breaking free, and no path is searched.
void FollowMimble::touchedByOther(HeroMimble*) {}

bool FollowMimble::isBreakingFree()
{
    return false;
}

bool FollowMimble::canReachTailEnd()
{
    return false;
}

void FollowMimble::warp(WarpHole*, WarpHole*) {}
