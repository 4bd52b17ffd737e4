#include "objects/monsters/GuardZoog.h"

#include "Korvo/Exception.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "io/MonsterManifestEntry.h"
#include "model/CollisionCircle.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "model/MoveHelperSlider.h"
#include "objects/board/MonsterSpawner.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <algorithm>

namespace {

// Longer slides than any board has cells only cost time to count.
const float kMaxCells = 1000.0f;

} // namespace

GuardZoog::GuardZoog(Level* owner)
    : GenericZoog(owner)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

GuardZoog::~GuardZoog() = default;

void GuardZoog::attachGameDisplay(GameScreen* screen)
{
    static const char* const kNames[4]
        = { "guardZoogNorth", "guardZoogEast", "guardZoogSouth", "guardZoogWest" };
    m_sprites = beginSpriteDisplay(screen, kNames);
    // A blast shows the forward scared eyes over the sprite.
    createScaredEyes();
    finishDisplay(screen);
}

void GuardZoog::detachGameDisplay()
{
    GenericZoog::detachGameDisplay();
    m_sprites = nullptr;
}

void GuardZoog::showFacing(int dir)
{
    if (m_sprites && dir >= DIR_NORTH && dir <= DIR_WEST)
        m_sprites->select(dir, 0.0f, true);
}

void GuardZoog::createStates()
{
    ZoogStateData& data = *m_data;
    if (!data.m_playState)
        data.m_playState = new PlayState(this, m_data.get());
    GenericZoog::createStates();
    data.m_fleeState = nullptr;
}

void GuardZoog::spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused)
{
    GenericZoog::spawn(mgr, spawner, startPaused);
    // The first spawn of a level leaves the start to the play state.
    if (PlayState* play = getPlayState())
        if (play->hasMover())
            play->restart();
}

GuardZoog::PlayState* GuardZoog::getPlayState() const
{
    return dynamic_cast<PlayState*>(m_data->m_playState.get());
}

// --- the patrol ---------------------------------------------------------------

GuardZoog::PlayState::PlayState(GuardZoog* guard, ZoogStateData* data)
    : ZoogState(guard, data)
    , m_guard(guard)
    , m_pausing(0)
    , m_pauseTime(0.0f)
    , m_stepIndex(-1)
    , m_backwards(0)
{
}

GuardZoog::PlayState::~PlayState() = default;

std::vector<GuardZoog::MoveStep> GuardZoog::PlayState::parsePath(
    const std::string& text, std::vector<std::string>* skipped)
{
    return guardroute::parse(text, skipped);
}

void GuardZoog::PlayState::parsePath()
{
    MonsterSpawner* spawner = m_data->m_spawner;
    m_moveSteps = parsePath(spawner ? spawner->getSpawnParams() : std::string());
}

void GuardZoog::PlayState::enter()
{
    // Back from a freeze the route goes on where it stopped; after a
    // knock-out the spawn has started it again.
    if (m_mover)
        return;
    parsePath();
    const MonsterManifestEntry* definition = m_data->m_definition.get();
    GameGrid* grid = m_zoog->getOwner() ? m_zoog->getOwner()->getGrid() : nullptr;
    if (!definition || definition->getMoveParamsCount() == 0 || !grid)
        throw engine::Exception("Undefined movement type in monster definition encountered");
    RefPtr<MoveHelperSlider> mover = new MoveHelperSlider(grid);
    mover->loadParams(definition->getMoveParams(0).getParams());
    IRunningLevel* level = m_zoog->getZoogMgr();
    mover->setSpeed(level ? level->getSpeedFactor() : 1.0f);
    m_mover = mover;
    restart();
}

void GuardZoog::PlayState::restart()
{
    m_stepIndex = -1;
    m_backwards = 0;
    nextStep();
}

void GuardZoog::PlayState::nextStep()
{
    const int n = static_cast<int>(m_moveSteps.size());
    if (n == 0) {
        m_pausing = 1;
        m_pauseTime = kIdlePause;
        return;
    }
    if (m_backwards) {
        if (--m_stepIndex < 0) {
            // That pause was just held on the way back.
            m_backwards = 0;
            m_stepIndex = m_moveSteps[0].type == MoveStep::PAUSE ? 1 : 0;
        }
    } else if (++m_stepIndex >= n) {
        if (m_zoog->getCellLoc() == m_data->m_spawnCell) {
            m_stepIndex = 0;
        } else {
            m_backwards = 1;
            m_stepIndex = m_moveSteps[n - 1].type == MoveStep::PAUSE ? n - 2 : n - 1;
        }
    }
    m_stepIndex = std::max(0, std::min(m_stepIndex, n - 1));
    const MoveStep& step = m_moveSteps[static_cast<size_t>(m_stepIndex)];
    if (step.type == MoveStep::PAUSE) {
        m_pausing = 1;
        m_pauseTime = step.value;
        return;
    }
    m_pausing = 0;
    m_pauseTime = 0.0f;
    const int dir = m_backwards ? (step.dir + 2) % 4 : step.dir;
    const int cells = static_cast<int>(std::max(-kMaxCells, std::min(step.value, kMaxCells)));
    if (m_mover)
        m_mover->startSlide(m_zoog->getCellLoc(), dir, cells);
}

void GuardZoog::PlayState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused || !m_mover)
        return;
    m_pauseTime -= context ? context->dt : 0.0f;
    if (m_pausing) {
        if (m_pauseTime < 0.0f)
            nextStep();
        return;
    }
    if (context)
        m_mover->update(context);
    m_zoog->GameObj::setCellLoc(m_mover->getCell());
    m_zoog->setPosition(m_mover->getPos());
    const int dir = m_mover->getDir();
    if (dir != DIR_NONE) {
        m_data->m_facing = dir;
        m_guard->showFacing(dir);
    }
    if (m_mover->isDone())
        nextStep();
}
