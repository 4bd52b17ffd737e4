#include "objects/monsters/ShooterZoog.h"

#include "Korvo/Container.h"
#include "Korvo/Exception.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "objects/monsters/BubbleProjectile.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

ShooterZoog::ShooterZoog(Level* owner)
    : GenericZoog(owner)
    , m_facing(DIR_NONE)
{
}

ShooterZoog::~ShooterZoog()
{
    m_sprites = nullptr;
    m_shoot = nullptr;
    m_lookAround = nullptr;
}

void ShooterZoog::update(engine::UpdateContext* context)
{
    GenericZoog::update(context);
}

void ShooterZoog::attachGameDisplay(GameScreen* screen)
{
    static const char* const kNames[4]
        = { "shooterZoogNorth", "shooterZoogEast", "shooterZoogSouth", "shooterZoogWest" };
    m_sprites = beginSpriteDisplay(screen, kNames);
    finishDisplay(screen);
    showFacing(DIR_SOUTH);
}

bool ShooterZoog::isActing()
{
    ZoogState* state = getState();
    ZoogStateData& data = *m_data;
    return state
        && (state == data.m_playState || state == data.m_fleeState || state == m_lookAround
            || state == m_shoot);
}

void ShooterZoog::bomb()
{
    if (isActing())
        changeState(m_data->m_bombedState.get());
}

void ShooterZoog::freeze()
{
    if (isActing())
        changeState(m_data->m_frozenState.get());
}

void ShooterZoog::showFacing(int dir)
{
    if (m_sprites)
        m_sprites->select(dir >= DIR_NORTH && dir <= DIR_WEST ? dir : -1, 0.0f, true);
}

void ShooterZoog::setFacing(int dir)
{
    m_facing = dir;
    showFacing(dir);
}

void ShooterZoog::createStates()
{
    ZoogStateData* data = m_data.get();
    data->m_playState = new PlayState(this, data);
    m_lookAround = new LookAround(this, data);
    m_shoot = new Shoot(this, data);
    GenericZoog::createStates();
}

void ShooterZoog::shootBubble()
{
    Level* mgr = m_data->m_gameMgr ? m_data->m_gameMgr : m_owner;
    if (!mgr)
        return;
    RefPtr<BubbleProjectile> bubble = new BubbleProjectile(mgr);
    mgr->addObject(bubble.get());
    bubble->setGameMgr(mgr);
    bubble->launch(getCellLoc(), m_facing);
    playSound("zoogBubbleShoot", 1.0f, 1.0f);
}

// --- walking ----------------------------------------------------------------

ShooterZoog::PlayState::PlayState(ShooterZoog* shooter, ZoogStateData* data)
    : ZoogState(shooter, data)
    , m_shooter(shooter)
{
}

void ShooterZoog::PlayState::enter()
{
    m_mover = nullptr;
    const MonsterManifestEntry* definition = m_data->m_definition.get();
    RefPtr<MoveHelper> mover;
    if (definition && definition->getMoveParamsCount() > 0)
        mover = m_zoog->createMoveHelper(definition->getMoveParams(0));
    if (!mover)
        throw engine::Exception("Undefined movement type in monster definition encountered");
    IRunningLevel* level = m_zoog->getZoogMgr();
    mover->setSpeed(level ? level->getSpeedFactor() : 1.0f);
    if (m_shooter->getFacing() == DIR_NONE)
        m_shooter->setFacing(DIR_SOUTH);
    const float progress = mover->getProgress();
    if (progress == 0.0f) {
        mover->setCell(m_zoog->getCellLoc());
    } else if (progress == 1.0f) {
        const engine::Vector2<int> target = mover->getTargetCell();
        m_zoog->GameObj::setCellLoc(target);
        mover->setCell(target);
    }
    m_mover = mover;
}

void ShooterZoog::PlayState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused || !m_mover)
        return;
    if (context)
        m_mover->update(context);
    m_zoog->GameObj::setCellLoc(m_mover->getCell());
    m_zoog->setPosition(m_mover->getPos());
    if (m_mover->isDone()) {
        m_shooter->changeState(m_shooter->m_lookAround.get());
        return;
    }
    // Between two slides the mover may stand a frame without a heading;
    // the shooter keeps showing the way it last faced.
    const int dir = m_mover->getDir();
    if (dir >= DIR_NORTH && dir <= DIR_WEST)
        m_shooter->setFacing(dir);
}

void ShooterZoog::PlayState::onHeroCharged(bool charged)
{
    if (charged && m_data->m_fleeState)
        m_shooter->changeState(m_data->m_fleeState.get());
}

// --- looking around -----------------------------------------------------------

ShooterZoog::LookAround::LookAround(ShooterZoog* shooter, ZoogStateData* data)
    : ZoogState(shooter, data)
    , m_shooter(shooter)
    , m_turnsLeft(0)
    , m_turnTimer(0.0f)
    , m_shotless(false)
{
}

void ShooterZoog::LookAround::weights(
    GameGrid* grid, const engine::Vector2<int>& cell, int facing, int out[4])
{
    const int behind = facing >= DIR_NORTH && facing <= DIR_WEST ? (facing + 2) % 4 : DIR_NONE;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        const int type = grid ? grid->getEdgeType(cell, cell + directionVector(dir)) : EDGE_WALL;
        const bool open = type == EDGE_OPEN || type == EDGE_ONE_WAY;
        out[dir] = !open ? 0 : (dir == facing || dir == behind) ? kStraightWeight : kSideWeight;
    }
}

void ShooterZoog::LookAround::enter()
{
    const int facing = m_shooter->getFacing();
    GameGrid* grid = m_zoog->getOwner() ? m_zoog->getOwner()->getGrid() : nullptr;
    int weight[4];
    weights(grid, m_zoog->getCellLoc(), facing, weight);
    const int sum = weight[0] + weight[1] + weight[2] + weight[3];
    int chosen = facing;
    m_shotless = sum <= 0;
    if (!m_shotless) {
        const int r = engine::randomInt(0, sum - 1);
        int running = 0;
        for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
            running += weight[dir];
            if (running > r) {
                chosen = dir;
                break;
            }
        }
    }
    // Shut in on every side, it looks all round and finds no way to shoot.
    m_turnsLeft = chosen - facing;
    if (m_turnsLeft < 1)
        m_turnsLeft += 4;
    m_turnTimer = kTurnTime;
}

void ShooterZoog::LookAround::update(engine::UpdateContext* context)
{
    m_turnTimer -= context ? context->dt : 0.0f;
    if (m_turnTimer >= 0.0f)
        return;
    m_shooter->setFacing((m_shooter->getFacing() + 1) % 4);
    if (--m_turnsLeft > 0) {
        m_turnTimer = kTurnTime;
        return;
    }
    if (m_shotless)
        m_shooter->changeState(m_data->m_playState.get());
    else
        m_shooter->changeState(m_shooter->m_shoot.get());
}

void ShooterZoog::LookAround::onHeroCharged(bool charged)
{
    if (charged && m_data->m_fleeState)
        m_shooter->changeState(m_data->m_fleeState.get());
}

// --- shooting -----------------------------------------------------------------

ShooterZoog::Shoot::Shoot(ShooterZoog* shooter, ZoogStateData* data)
    : ZoogState(shooter, data)
    , m_shooter(shooter)
    , m_windUp(0.0f)
    , m_fired(false)
    , m_heroCharged(false)
{
}

void ShooterZoog::Shoot::enter()
{
    m_windUp = kWindUp;
    m_squash.clear();
    m_squash.reset();
    m_squash.addKey(0.0f, 1.0f);
    m_squash.addKey(0.45f, 0.7f);
    m_squash.addKey(0.48f, 1.8f);
    m_squash.addKey(0.65f, 1.0f);
    m_fired = false;
    m_heroCharged = false;
}

void ShooterZoog::Shoot::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    if (m_windUp > 0.0f) {
        m_windUp -= dt;
        return;
    }
    m_squash.advance(dt);
    const float v = m_squash.getValue();
    if (engine::Container* body = m_data->m_body.get()) {
        const int facing = m_shooter->getFacing();
        if (facing == DIR_NORTH || facing == DIR_SOUTH)
            body->setScale(1.0f, v);
        else if (facing == DIR_EAST || facing == DIR_WEST)
            body->setScale(v, 1.0f);
    }
    if (!m_fired) {
        if (m_squash.getTime() <= kReleaseTime)
            return;
        m_shooter->shootBubble();
        m_fired = true;
    }
    if (!m_squash.isDone())
        return;
    if (m_heroCharged && m_data->m_fleeState)
        m_shooter->changeState(m_data->m_fleeState.get());
    else
        m_shooter->changeState(m_data->m_playState.get());
}
