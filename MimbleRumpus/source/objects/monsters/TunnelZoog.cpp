#include "objects/monsters/TunnelZoog.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Exception.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <cmath>

namespace {

const int kSortLayer = 15;
const int kSpawnFxLayer = 4;
const char* const kDrillPrefixes[4] = {
    "res/monsters/tunnelZoog/drillerN",
    "res/monsters/tunnelZoog/drillerE",
    "res/monsters/tunnelZoog/drillerS",
    "res/monsters/tunnelZoog/drillerW",
};
const float kDrillFrameRate = 20.0f;
const float kSpinRate = 20.0f;

} // namespace

// --- the drill pictures -----------------------------------------------------

TunnelZoogVisGroup::TunnelZoogVisGroup()
    : m_clip(false)
{
}

TunnelZoogVisGroup::~TunnelZoogVisGroup()
{
    m_drills = nullptr;
}

void TunnelZoogVisGroup::init()
{
    m_clip = false;
    m_drills = new Selector();
    addChild(m_drills.get());
    for (const char* prefix : kDrillPrefixes) {
        RefPtr<AnimImage> drill = new AnimImage();
        drill->load(prefix, ".jpg", 0);
        drill->setPivot(1);
        m_drills->addChild(drill.get());
    }
    m_drills->select(DIR_SOUTH, 0.0f, true);
}

void TunnelZoogVisGroup::draw(engine::DrawContext* dc)
{
    if (!m_clip) {
        engine::Container::draw(dc);
        return;
    }
    dc->pushState();
    // Never wider than what the target allows already.
    engine::Rect<int> clip;
    clip.intersect(dc->getClipRect(), m_clipRect);
    dc->setClipRect(clip);
    engine::Container::draw(dc);
    dc->popState();
}

void TunnelZoogVisGroup::setClipRect(const engine::Rect<int>& rect)
{
    m_clipRect = rect;
    m_clip = true;
}

void TunnelZoogVisGroup::setBodyOffset(const engine::Vector2<float>& offset)
{
    if (m_drills)
        m_drills->setPosition(offset);
}

void TunnelZoogVisGroup::showDirection(int dir)
{
    if (!m_drills)
        return;
    if (auto* shown = dynamic_cast<AnimImage*>(m_drills->getSelectedChild()))
        shown->stop();
    const bool known = dir >= DIR_NORTH && dir <= DIR_WEST;
    m_drills->select(known ? dir : -1, 0.0f, true);
    if (auto* drill = dynamic_cast<AnimImage*>(m_drills->getSelectedChild())) {
        drill->setLoop(true);
        drill->setFrameRate(kDrillFrameRate);
        drill->play();
    }
}

// --- the monster ------------------------------------------------------------

TunnelZoog::TunnelZoog(Level* owner)
    : SimpleZoog(owner)
    , m_exposed(false)
{
}

TunnelZoog::~TunnelZoog()
{
    m_emergeFx = nullptr;
    m_drillFx = nullptr;
    m_visGroup = nullptr;
}

void TunnelZoog::attachGameDisplay(GameScreen* screen)
{
    GenericZoog::detachGameDisplay();
    ZoogStateData& data = *m_data;
    m_spawnFx = makeEffect("monsterSpawnFx");
    if (m_spawnFx && screen)
        screen->addToLayer(kSpawnFxLayer, m_spawnFx.get());
    data.m_body = new engine::Container();
    data.m_blobs = new engine::Container();
    data.m_body->addChild(data.m_blobs.get());
    data.m_spriteHolder = new engine::Container();
    data.m_body->addChild(data.m_spriteHolder.get());
    m_visGroup = new TunnelZoogVisGroup();
    data.m_spriteHolder->addChild(m_visGroup.get());
    m_visGroup->init();
    data.m_eyes = nullptr;
    if (screen)
        screen->addToLayer(kSortLayer, data.m_body.get());
    data.m_body->setVisible(false);
    showFacing(DIR_SOUTH);
    m_drillFx = makeEffect("tunnelZoogDrillFx");
    if (m_drillFx) {
        m_drillFx->setPosition(0.0f, 15.0f);
        data.m_body->addChild(m_drillFx.get());
    }
    m_emergeFx = makeEffect("tunnelZoogEmergeFx");
    if (m_emergeFx) {
        m_emergeFx->setPosition(0.0f, 18.0f);
        data.m_body->addChild(m_emergeFx.get());
    }
    GameObj::attachGameDisplay(screen);
}

void TunnelZoog::resetDisplay()
{
    GenericZoog::resetDisplay();
    // A zap in the middle of the sinking leaves the drill off its rest.
    if (m_visGroup) {
        m_visGroup->clearClip();
        m_visGroup->setBodyOffset(engine::Vector2<float>(0.0f, 0.0f));
    }
}

void TunnelZoog::zap()
{
    ZoogState* state = getState();
    ZoogStateData& data = *m_data;
    if (!state || state == data.m_zappedState)
        return;
    const bool reachable
        = state == data.m_playState || state == data.m_fleeState || state == data.m_frozenState;
    if (!reachable && !m_exposed)
        return;
    if (m_visGroup)
        m_visGroup->clearClip();
    changeState(data.m_zappedState.get());
}

void TunnelZoog::showFacing(int dir)
{
    if (m_visGroup)
        m_visGroup->showDirection(dir);
}

void TunnelZoog::createStates()
{
    m_data->m_playState = new PlayState(this, m_data.get());
    GenericZoog::createStates();
}

void TunnelZoog::clipAroundShape()
{
    if (!m_visGroup)
        return;
    const engine::Vector2<float> at = getShapeCenter();
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    m_visGroup->setClipRect(engine::Rect<int>(x - 30, y - 30, x + 30, y + 18));
}

void TunnelZoog::spin(float& counter, float dt)
{
    counter += kSpinRate * dt;
    while (counter >= 4.0f)
        counter -= 4.0f;
    showFacing(static_cast<int>(counter));
}

// --- walking ----------------------------------------------------------------

TunnelZoog::PlayState::PlayState(TunnelZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_tunneller(zoog)
{
}

void TunnelZoog::PlayState::enter()
{
    m_mover = nullptr;
    const MonsterManifestEntry* definition = m_data->m_definition.get();
    RefPtr<MoveHelper> mover = definition && definition->getMoveParamsCount() > 0
        ? m_zoog->createMoveHelper(definition->getMoveParams(0))
        : nullptr;
    if (!mover)
        throw engine::Exception("Undefined movement type in monster definition encountered");
    IRunningLevel* level = m_zoog->getZoogMgr();
    mover->setSpeed(level ? level->getSpeedFactor() : 1.0f);
    m_mover = mover;
    m_tunneller->setExposed(true);
}

void TunnelZoog::PlayState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused)
        return;
    m_mover->update(context);
    m_zoog->setCellLoc(m_mover->getCell());
    m_zoog->setPosition(m_mover->getPos());
    m_data->m_facing = m_mover->getDir();
    if (m_mover->isDone())
        m_tunneller->enterState(new DrillState(m_tunneller, m_data));
    else
        m_zoog->showFacing(m_mover->getDir());
}

// --- drilling ---------------------------------------------------------------

TunnelZoog::DrillState::DrillState(TunnelZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_tunneller(zoog)
    , m_phase(STOP)
    , m_timer(0.0f)
    , m_spin(-1.0f)
{
}

void TunnelZoog::DrillState::enter()
{
    m_phase = STOP;
    m_timer = kStopTime;
    m_zoog->showFacing(DIR_SOUTH);
}

bool TunnelZoog::DrillState::isDeadly()
{
    if (m_phase == STOP)
        return true;
    return m_phase == SINK && m_sink.getTime() < kSinkDeadlyUntil;
}

void TunnelZoog::DrillState::startSinking()
{
    m_phase = SINK;
    m_spin = -1.0f;
    m_timer = 1.0f;
    // Half a second of drilling on the spot, then down by 40 pixels.
    m_sink.clear();
    m_sink.addKey(0.0f, engine::Vector2<float>(0.0f, 0.0f));
    m_sink.addKey(0.5f, engine::Vector2<float>(0.0f, 0.0f));
    m_sink.addKey(0.95f, engine::Vector2<float>(0.0f, 40.0f));
    m_sink.reset();
    m_tunneller->clipAroundShape();
    m_zoog->playSound("drillerIn", 1.0f, 1.0f);
    if (ParticleSystem* fx = m_tunneller->getDrillFx())
        fx->start();
}

bool TunnelZoog::DrillState::sinkStep(float dt)
{
    m_tunneller->spin(m_spin, dt);
    m_sink.advance(dt);
    if (m_sink.getTime() > kSinkExposedUntil)
        m_tunneller->setExposed(false);
    if (TunnelZoogVisGroup* group = m_tunneller->getVisGroup())
        group->setBodyOffset(m_sink.getValue());
    return !m_sink.isDone();
}

void TunnelZoog::DrillState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused)
        return;
    const float dt = context ? context->dt : 0.0f;
    switch (m_phase) {
    case STOP:
        m_timer -= dt;
        if (m_timer < 0.0f)
            startSinking();
        break;
    case SINK:
        if (!sinkStep(dt)) {
            m_timer = engine::randomFloat(kUnderGroundMin, kUnderGroundMax);
            m_phase = UNDER_GROUND;
        }
        break;
    default:
        m_timer -= dt;
        if (m_timer < 0.0f)
            m_tunneller->enterState(new EmergeState(m_tunneller, m_data));
        break;
    }
}

// --- emerging ---------------------------------------------------------------

TunnelZoog::EmergeState::EmergeState(TunnelZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_tunneller(zoog)
    , m_spin(-1.0f)
    , m_outSoundPlayed(false)
{
}

void TunnelZoog::EmergeState::enter()
{
    m_tunneller->setExposed(false);
    engine::Container* body = m_data->m_body.get();
    if (body)
        body->setVisible(true);
    Level* owner = m_zoog->getOwner();
    if (GameGrid* grid = owner ? owner->getGrid() : nullptr) {
        const engine::Vector2<int> cell
            = grid->findFreeCellNear(m_zoog->getCellLoc(), kEmergeReach, kEmergeReach);
        m_zoog->GameObj::setCellLoc(cell);
        m_zoog->setPosition(grid->getCellCenter(cell));
    }
    if (body) {
        body->updateBounds();
        if (GameScreen* screen = m_zoog->getGameScreen())
            screen->resortChild(body);
    }
    m_tunneller->clipAroundShape();
    if (ParticleSystem* fx = m_tunneller->getEmergeFx())
        fx->start();
    // Hidden below the ground line, up past its rest, and settling.
    m_rise.clear();
    m_rise.addKey(0.0f, engine::Vector2<float>(0.0f, 40.0f));
    m_rise.addKey(1.05f, engine::Vector2<float>(0.0f, 40.0f));
    m_rise.addKey(1.35f, engine::Vector2<float>(0.0f, -10.0f));
    m_rise.addKey(1.5f, engine::Vector2<float>(0.0f, -10.0f));
    m_rise.addKey(1.65f, engine::Vector2<float>(0.0f, 0.0f));
    m_rise.addKey(2.6f, engine::Vector2<float>(0.0f, 0.0f));
    m_rise.reset();
    m_outSoundPlayed = false;
    m_spin = -1.0f;
}

void TunnelZoog::EmergeState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused)
        return;
    const float dt = context ? context->dt : 0.0f;
    const float t = m_rise.getTime();
    if (t > kEmergeExposedFrom)
        m_tunneller->setExposed(true);
    if (!m_outSoundPlayed && t > 0.6f) {
        m_zoog->playSound("drillerOut", 1.0f, 1.0f);
        m_outSoundPlayed = true;
    }
    m_tunneller->spin(m_spin, dt);
    m_rise.advance(dt);
    TunnelZoogVisGroup* group = m_tunneller->getVisGroup();
    if (group)
        group->setBodyOffset(m_rise.getValue());
    if (m_rise.isDone()) {
        if (group)
            group->clearClip();
        m_tunneller->enterState(m_data->m_playState.get());
    }
}
