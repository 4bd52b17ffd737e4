#include "objects/monsters/GenericZoog.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/WaveModifier.h"
#include "io/MonsterManifestEntry.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "model/IChaseTargets.h"
#include "model/MoveHelperMedChase.h"
#include "model/MoveHelperSimpleChase.h"
#include "model/MoveHelperSlider.h"
#include "model/MoveHelperWander.h"
#include "objects/board/MonsterSpawner.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <cassert>

namespace {

const int kSortLayer = 15;
const int kSpawnFxLayer = 4;

} // namespace

// --- data -------------------------------------------------------------------

GenericZoog::ZoogStateData::ZoogStateData()
    : m_spawner(nullptr)
    , m_spawned(false)
    , m_startPaused(false)
    , m_gameMgr(nullptr)
    , m_paused(false)
    , m_spawnCell(0, 0)
    , m_facing(DIR_NONE)
    , m_iceImageName("iceCube")
    , m_freezeTime(kFreezeMin, kFreezeMax)
{
}

GenericZoog::ZoogStateData::~ZoogStateData() = default;

// --- the monster ------------------------------------------------------------

GenericZoog::GenericZoog(Level* owner)
    : GameObj(owner)
    , m_data(new ZoogStateData())
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

GenericZoog::~GenericZoog()
{
    detachGameDisplay();
    m_data->m_gameMgr = nullptr;
    m_data->m_definition = nullptr;
    m_data->m_spawner = nullptr;
    m_data = nullptr;
    m_spawnFx = nullptr;
}

void GenericZoog::update(engine::UpdateContext* context)
{
    m_data->m_stateMgr.update(context);
}

void GenericZoog::attachEditorDisplay(GameScreen*)
{
    assert(false);
}

void GenericZoog::detachEditorDisplay()
{
}

void GenericZoog::beginDisplay(GameScreen* screen)
{
    detachGameDisplay();
    m_spawnFx = makeEffect("monsterSpawnFx");
    if (m_spawnFx && screen)
        screen->addToLayer(kSpawnFxLayer, m_spawnFx.get());
    m_data->m_body = new engine::Container();
}

void GenericZoog::finishDisplay(GameScreen* screen)
{
    if (screen)
        screen->addToLayer(kSortLayer, m_data->m_body.get());
    m_data->m_body->setVisible(false);
    showFacing(DIR_NONE);
    GameObj::attachGameDisplay(screen);
}

void GenericZoog::attachGameDisplay(GameScreen* screen)
{
    beginDisplay(screen);
    addFrontEyesAndTrail("genericZoogBlobTrail");
    m_data->m_blobs = new engine::Container();
    m_data->m_body->addChild(m_data->m_blobs.get());
    addBlobs("genericZoogBlob");
    addEyes();
    finishDisplay(screen);
}

void GenericZoog::addFrontEyesAndTrail(const char* trailName)
{
    ZoogStateData& data = *m_data;
    data.m_frontEyes = makeImage("genericZoogEyesSouth");
    data.m_frontEyes->setPosition(0.0f, -13.0f);
    data.m_body->addChild(data.m_frontEyes.get());
    data.m_trail = makeEffect(trailName);
    if (data.m_trail) {
        data.m_body->addChild(data.m_trail.get());
        data.m_trail->start();
    }
}

void GenericZoog::addBlobs(const std::string& prefix)
{
    struct Blob {
        float x, y, periodX, periodY, amplitudeX, amplitudeY, time;
    };
    static const Blob kBlobs[3] = {
        { 0.0f, -3.0f, 1.1f, 1.0f, 1.5f, 2.0f, 0.0f },
        { -6.0f, 5.0f, 1.0f, 1.1f, 1.7f, 2.0f, 0.6f },
        { 6.0f, 5.0f, 1.0f, 1.3f, 1.8f, 2.0f, 0.9f },
    };
    // Shrunk and waving: filtered, or their edges shimmer.
    m_data->m_blobs->setSmoothing(1);
    for (int i = 0; i < 3; ++i) {
        const Blob& blob = kBlobs[i];
        RefPtr<engine::Image> image = makeImage(prefix + std::to_string(i));
        image->setPosition(blob.x, blob.y);
        image->setScale(0.6f);
        image->addModifier(RefPtr<WaveModifier>(
            new WaveModifier(blob.periodX, blob.periodY, blob.amplitudeX, blob.amplitudeY, blob.time)));
        m_data->m_blobs->addChild(image.get());
    }
}

void GenericZoog::addEyes()
{
    createEyes();
    createScaredEyes();
    m_data->m_eyes->addModifier(RefPtr<WaveModifier>(new WaveModifier(0.0f, 1.0f, 0.0f, 1.5f, 0.0f)));
}

Selector* GenericZoog::beginSpriteDisplay(GameScreen* screen, const char* const names[4])
{
    beginDisplay(screen);
    ZoogStateData& data = *m_data;
    data.m_blobs = new engine::Container();
    data.m_body->addChild(data.m_blobs.get());
    RefPtr<Selector> sprites = new Selector();
    data.m_spriteHolder = new engine::Container();
    data.m_spriteHolder->addChild(sprites.get());
    data.m_body->addChild(data.m_spriteHolder.get());
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir)
        sprites->addChild(RefPtr<engine::Image>(makeImage(names[dir])).get());
    sprites->select(DIR_SOUTH, 0.0f, true);
    data.m_eyes = nullptr;
    data.m_scaredEyes = nullptr;
    data.m_frontEyes = nullptr;
    data.m_trail = nullptr;
    // The caller keeps it; the holder keeps it on the body meanwhile.
    return sprites.get();
}

void GenericZoog::createEyes()
{
    m_data->m_eyes = new Selector();
    for (const char* name :
        { "genericZoogEyesEast", "genericZoogEyesSouth", "genericZoogEyesWest", "genericZoogEyesSouth" })
        m_data->m_eyes->addChild(RefPtr<engine::Image>(makeImage(name)).get());
    m_data->m_body->addChild(m_data->m_eyes.get());
}

void GenericZoog::createScaredEyes()
{
    m_data->m_scaredEyes = new Selector();
    for (const char* name :
        { "genericZoogScaredEyesNorth", "genericZoogScaredEyesEast", "genericZoogScaredEyesSouth",
            "genericZoogScaredEyesWest", "genericZoogScaredEyesFwd", "genericZoogScaredEyesBlink" })
        m_data->m_scaredEyes->addChild(RefPtr<engine::Image>(makeImage(name)).get());
    m_data->m_scaredEyes->setVisible(false);
    m_data->m_body->addChild(m_data->m_scaredEyes.get());
}

void GenericZoog::detachGameDisplay()
{
    ZoogStateData& data = *m_data;
    if (data.m_body) {
        removeFromScreen(data.m_body.get());
        data.m_body = nullptr;
    }
    data.m_eyes = nullptr;
    data.m_scaredEyes = nullptr;
    data.m_frontEyes = nullptr;
    data.m_blobs = nullptr;
    data.m_trail = nullptr;
    data.m_spriteHolder = nullptr;
    if (m_spawnFx) {
        m_spawnFx->stop();
        removeFromScreen(m_spawnFx.get());
        m_spawnFx = nullptr;
    }
    GameObj::detachGameDisplay();
}

void GenericZoog::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    if (GameGrid* grid = m_owner ? m_owner->getGrid() : nullptr)
        setPosition(grid->getCellCenter(cell));
}

void GenericZoog::setDefinition(MonsterManifestEntry* entry, Level* mgr)
{
    m_data->m_definition = entry;
    m_data->m_gameMgr = mgr;
}

void GenericZoog::spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused)
{
    ZoogStateData& data = *m_data;
    const engine::Vector2<int> cell = spawner ? spawner->getCellLoc() : data.m_spawnCell;
    data.m_startPaused = startPaused;
    if (mgr)
        data.m_gameMgr = mgr;
    data.m_spawnCell = cell;
    data.m_facing = DIR_NONE;
    if (spawner)
        data.m_spawner = spawner;
    if (!data.m_playState)
        createStates();
    if (GameGrid* grid = m_owner ? m_owner->getGrid() : nullptr)
        setPosition(grid->getCellCenter(cell));
    resetDisplay();
    GameObj::setCellLoc(cell);
    changeState(data.m_spawnState.get());
}

bool GenericZoog::isSpawned()
{
    return m_data->m_spawned;
}

void GenericZoog::pause()
{
    m_data->m_paused = true;
}

void GenericZoog::resume()
{
    m_data->m_paused = false;
}

bool GenericZoog::isDeadly()
{
    ZoogState* state = getState();
    return state && state->isDeadly();
}

void GenericZoog::zap()
{
    ZoogState* state = getState();
    ZoogStateData& data = *m_data;
    if (state && (state == data.m_fleeState || state == data.m_playState || state == data.m_frozenState))
        changeState(data.m_zappedState.get());
}

void GenericZoog::bomb()
{
    ZoogState* state = getState();
    ZoogStateData& data = *m_data;
    if (state && (state == data.m_fleeState || state == data.m_playState))
        changeState(data.m_bombedState.get());
}

void GenericZoog::freeze()
{
    ZoogState* state = getState();
    ZoogStateData& data = *m_data;
    if (!state)
        return;
    if (state == data.m_fleeState || state == data.m_playState)
        changeState(data.m_frozenState.get());
    else if (state == data.m_frozenState)
        data.m_frozenState->refreeze();
}

void GenericZoog::onUnfreeze()
{
}

void GenericZoog::onHeroCharged(bool charged)
{
    if (ZoogState* state = getState())
        state->onHeroCharged(charged);
}

void GenericZoog::setPosition(const engine::Vector2<float>& position)
{
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
    if (engine::Container* body = m_data->m_body.get()) {
        body->setPosition(position);
        if (m_gameScreen)
            m_gameScreen->resortChild(body);
    }
}

void GenericZoog::showFacing(int dir)
{
    ZoogStateData& data = *m_data;
    if (data.m_eyes) {
        // North has no side eyes (the front eyes show); none looks ahead.
        data.m_eyes->select(dir - 1, 0.0f, true);
        if (data.m_scaredEyes)
            data.m_scaredEyes->select(dir, 0.0f, true);
    }
    if (data.m_frontEyes)
        data.m_frontEyes->setVisible(dir == DIR_NORTH);
}

bool GenericZoog::isMoveType(const std::string& type)
{
    return type == "Wander" || type == "SimpleChase" || type == "MedChase" || type == "Slide";
}

MoveHelper* GenericZoog::createMoveHelper(const MonsterMoveParams& params)
{
    IRunningLevel* level = getZoogMgr();
    IChaseTargets* mgr = level ? level->getChaseTargets() : nullptr;
    GameGrid* grid = m_owner ? m_owner->getGrid() : nullptr;
    if (!grid)
        return nullptr;
    const std::string type = params.getParams().getString("type", "");
    MoveHelper* mover = nullptr;
    if (type == "Wander")
        mover = new MoveHelperWander(grid);
    else if (type == "SimpleChase" && mgr)
        mover = new MoveHelperSimpleChase(mgr);
    else if (type == "MedChase" && mgr)
        mover = new MoveHelperMedChase(mgr);
    else if (type == "Slide")
        mover = new MoveHelperSlider(grid);
    else
        return nullptr;
    mover->loadParams(params.getParams());
    mover->setPosition(getShapeCenter(), m_data->m_facing);
    const engine::Range<int>& freq
        = m_data->m_definition ? m_data->m_definition->getMoveChangeFreq() : engine::Range<int>(0, 0);
    mover->setStopAfter(engine::randomInt(freq.min, freq.max));
    // Count 0: the caller takes the first reference.
    return mover;
}

void GenericZoog::showDazed()
{
    ZoogStateData& data = *m_data;
    if (data.m_trail)
        data.m_trail->stop();
    if (data.m_scaredEyes) {
        data.m_scaredEyes->select(4, 0.0f, true);
        data.m_scaredEyes->setVisible(true);
    }
    if (data.m_eyes)
        data.m_eyes->setVisible(false);
    if (data.m_blobs)
        data.m_blobs->setVisible(false);
    if (data.m_frontEyes)
        data.m_frontEyes->setVisible(false);
}

void GenericZoog::onDazed()
{
    showDazed();
}

void GenericZoog::resetDisplay()
{
    ZoogStateData& data = *m_data;
    if (data.m_trail)
        data.m_trail->start();
    if (data.m_blobs)
        data.m_blobs->setVisible(true);
    if (data.m_spriteHolder) {
        data.m_spriteHolder->setPosition(0.0f, 0.0f);
        data.m_spriteHolder->setVisible(true);
    }
    if (data.m_scaredEyes) {
        data.m_scaredEyes->setScale(1.0f);
        data.m_scaredEyes->setVisible(false);
    }
    if (data.m_eyes)
        data.m_eyes->setVisible(true);
    if (data.m_body) {
        if (data.m_body->getName() != "foregroundCharacter")
            data.m_body->setName("foregroundCharacter");
        data.m_body->setVisible(true);
        data.m_body->setAlpha(0.0f);
    }
    if (GameGrid* grid = m_owner ? m_owner->getGrid() : nullptr)
        setPosition(grid->getCellCenter(data.m_spawnCell));
}

void GenericZoog::createStates()
{
    ZoogStateData& data = *m_data;
    ZoogStateData* shared = m_data.get();
    if (!data.m_playState)
        data.m_playState = new PlayState(this, shared);
    if (!data.m_spawnState)
        data.m_spawnState = new SpawnState(this, shared);
    if (!data.m_zappedState)
        data.m_zappedState = new ZappedState(this, shared);
    if (!data.m_fleeState)
        data.m_fleeState = new FleeState(this, shared);
    if (!data.m_bombedState)
        data.m_bombedState = new BombedState(this, shared);
    if (!data.m_frozenState)
        data.m_frozenState = new FrozenState(this, shared);
}

MonsterManifestEntry* GenericZoog::getDefinition() const
{
    return m_data->m_definition.get();
}

MonsterSpawner* GenericZoog::getSpawner() const
{
    return m_data->m_spawner;
}

bool GenericZoog::isPaused() const
{
    return m_data->m_paused;
}

GenericZoog::ZoogState* GenericZoog::getState()
{
    return m_data->m_stateMgr.getCurrentState();
}

IRunningLevel* GenericZoog::getZoogMgr() const
{
    return m_data->m_gameMgr ? m_data->m_gameMgr->getRunningLevel() : nullptr;
}

Theme* GenericZoog::levelTheme() const
{
    if (m_data->m_gameMgr)
        return m_data->m_gameMgr->getTheme();
    return m_owner ? m_owner->getTheme() : nullptr;
}

ParticleSystem* GenericZoog::makeEffect(const std::string& name) const
{
    Theme* theme = levelTheme();
    return theme ? theme->createParticleEffect(name) : nullptr;
}

engine::Image* GenericZoog::makeImage(const std::string& name) const
{
    Theme* theme = levelTheme();
    return new engine::Image(theme ? theme->getImage(name) : nullptr);
}

void GenericZoog::playSound(const std::string& name, float volume, float pitch) const
{
    if (Theme* theme = levelTheme())
        theme->playSound(name, volume, pitch);
}

engine::Vector2<float> GenericZoog::getShapeCenter()
{
    return m_collisionObj ? m_collisionObj->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

void GenericZoog::changeState(ZoogState* state)
{
    if (state)
        m_data->m_stateMgr.changeState(state);
}

void GenericZoog::removeFromScreen(engine::Component* component)
{
    if (component)
        component->setFlags(engine::COMPONENT_NEEDS_UPDATE);
}
