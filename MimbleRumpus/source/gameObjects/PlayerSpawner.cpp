#include "gameObjects/PlayerSpawner.h"

#include "Korvo/Params.h"
#include "KorvoShared/XMLWriter.h"
#include "game/GameGrid.h"
#include "game/GameMgrBase.h"

const GameObjClassInfo PlayerSpawner::s_classInfo = { "PlayerSpawner", &PlayerSpawner::create, CAT_PLAYER_SPAWNER };

PlayerSpawner::PlayerSpawner(GameMgrBase* owner)
    : GameObj(owner)
{
}

PlayerSpawner::~PlayerSpawner() = default;

GameObj* PlayerSpawner::create(GameMgrBase* owner)
{
    return new PlayerSpawner(owner);
}

const std::string& PlayerSpawner::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& PlayerSpawner::getClassInfo() const
{
    return s_classInfo;
}

void PlayerSpawner::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    if (GameGrid* grid = m_owner->getGrid())
        grid->setCellFlag(cell, CELL_FLAG_PLAYER_SPAWNER);
}

void PlayerSpawner::writeXml(XMLWriter* writer)
{
    writer->openTag("playerSpawner");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

PlayerSpawner::PlayerSpawnerDocHandler::PlayerSpawnerDocHandler(const std::string& tagName,
    MasterDocHandler* master, const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    RefPtr<PlayerSpawner> spawner = new PlayerSpawner(gameMgr);
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
    gameMgr->addObject(spawner);
    spawner->setCellLoc(cell);
}
