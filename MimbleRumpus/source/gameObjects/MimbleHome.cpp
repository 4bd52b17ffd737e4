#include "gameObjects/MimbleHome.h"

#include "Korvo/Params.h"
#include "KorvoShared/XMLWriter.h"
#include "game/CollisionSquare.h"
#include "game/GameGrid.h"
#include "game/GameMgrBase.h"
#include "gameObjects/LevelColorCheck.h"

const GameObjClassInfo MimbleHome::s_classInfo = { "MimbleHome", &MimbleHome::create, CAT_HOME };

MimbleHome::MimbleHome(GameMgrBase* owner)
    : GameObj(owner)
    , m_color(MC_NONE)
    , m_active(false)
    , m_minCount(0)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

MimbleHome::~MimbleHome() = default;

GameObj* MimbleHome::create(GameMgrBase* owner)
{
    return new MimbleHome(owner);
}

const std::string& MimbleHome::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& MimbleHome::getClassInfo() const
{
    return s_classInfo;
}

void MimbleHome::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    GameGrid* grid = m_owner->getGrid();
    if (!grid)
        return;
    m_collisionObj->setPosition(grid->getCellCenter(cell));
    grid->setCellFlag(cell, CELL_FLAG_HOME);
}

void MimbleHome::writeXml(XMLWriter* writer)
{
    writer->openTag("mimbleHome");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->writeStringAttr("color", mimbleColorName(m_color));
    writer->writeIntAttr("minCount", m_minCount);
    writer->closeTag();
}

engine::Params* MimbleHome::getParams()
{
    engine::Params* params = new engine::Params();
    params->setInt("minCount", m_minCount);
    return params;
}

void MimbleHome::setParams(const engine::Params& params)
{
    m_minCount = params.getInt("minCount", m_minCount);
}

void MimbleHome::setColor(MimbleColor color)
{
    m_color = color;
}

void MimbleHome::setActive(bool active)
{
    m_active = active;
}

bool MimbleHome::isActive() const
{
    return m_active;
}

int MimbleHome::getMinCount() const
{
    return m_minCount;
}

void MimbleHome::setMinCount(int count)
{
    m_minCount = count;
}

MimbleHome::MimbleHomeDocHandler::MimbleHomeDocHandler(const std::string& tagName, MasterDocHandler* master,
    const engine::Params& attributes, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
{
    const std::string colorName = attributes.getString("color", "none");
    RefPtr<MimbleHome> home = new MimbleHome(gameMgr);
    home->setColor(mimbleColorFromName(colorName));
    home->setMinCount(attributes.getInt("minCount", 0));
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
    reportLevelColor(attributes, "home", cell, gameMgr, true);
    gameMgr->addObject(home);
    home->setCellLoc(cell);
}
