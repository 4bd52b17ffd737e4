#include "model/GameObj.h"

#include "Korvo/Component.h"
#include "model/CollisionObj.h"
#include "model/IGameApp.h"
#include "view/GameScreen.h"

namespace {

bool debugSwitch()
{
    IGameApp* app = IGameApp::getInstance();
    return app && app->isDebugBuild();
}

} // namespace

GameObj::GameObj(Level* owner)
    : m_cellLoc(-1, -1)
    , m_owner(owner)
    , m_gameMgr(nullptr)
    , m_finished(false)
{
}

GameObj::~GameObj()
{
    // Whatever the debug switch says now: the object may have joined while
    // it was on, and a drawer left in the list would dangle.
    if (m_gameScreen)
        m_gameScreen->removeDebugDraw(this);
}

void GameObj::update(engine::UpdateContext*)
{
}

void GameObj::attachEditorDisplay(GameScreen* screen)
{
    m_gameScreen = screen;
}

void GameObj::attachGameDisplay(GameScreen* screen)
{
    m_gameScreen = screen;
    if (m_gameScreen && debugSwitch())
        m_gameScreen->addDebugDraw(this);
}

void GameObj::detachEditorDisplay()
{
}

void GameObj::detachGameDisplay()
{
    if (m_gameScreen && debugSwitch())
        m_gameScreen->removeDebugDraw(this);
}

void GameObj::setCellLoc(const engine::Vector2<int>& cell)
{
    m_cellLoc = cell;
}

const engine::Vector2<int>& GameObj::getCellLoc() const
{
    return m_cellLoc;
}

void GameObj::writeXml(XMLWriter*)
{
}

CollisionObj* GameObj::getCollisionObj()
{
    return m_collisionObj.get();
}

bool GameObj::collidesWith(GameObj* other)
{
    if (!m_collisionObj || !other)
        return false;
    CollisionObj* otherShape = other->getCollisionObj();
    if (!otherShape)
        return false;
    return m_collisionObj->collides(otherShape);
}

engine::Params* GameObj::getParams()
{
    return nullptr;
}

void GameObj::setParams(const engine::Params&)
{
}

void GameObj::setGameMgr(Level* gameMgr)
{
    m_gameMgr = gameMgr;
}

void GameObj::flagForRemoval(engine::Component* component)
{
    component->setFlags(engine::COMPONENT_NEEDS_UPDATE);
}

bool GameObj::isFinished() const
{
    return m_finished;
}

void GameObj::debugDraw(engine::DrawContext* context)
{
    if (m_collisionObj)
        m_collisionObj->debugDraw(context);
}
