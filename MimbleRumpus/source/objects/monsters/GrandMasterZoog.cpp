#include "objects/monsters/GrandMasterZoog.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/WaveModifier.h"
#include "model/GameDefs.h"
#include "model/MoveHelper.h"
#include "view/GameScreen.h"
#include "view/MixGains.h"

#include <algorithm>
#include <string>

namespace {

const int kEffectLayer = 8;

// The parts' sway: periods, amplitudes and start time of a WaveModifier.
struct Wave {
    float periodX, periodY, amplitudeX, amplitudeY, time;
};
const Wave kArmWaveA = { 1.1f, 1.0f, 1.5f, 2.0f, 0.0f };
const Wave kArmWaveB = { 1.1f, 1.0f, 1.5f, 2.0f, 0.5f };
const Wave kHeadWave = { 1.1f, 1.0f, 0.0f, 2.0f, 1.0f };

enum Part { NO_PART, BODY, LEFT_ARM, RIGHT_ARM, HEAD };

struct SpritePart {
    int facing;
    const char* file;
    float x, y;
    const Wave* wave;
    Part part;
};

// Each facing's pictures in drawing order. The south facing holds the parts
// that the death animation moves.
const SpritePart kSprite[] = {
    { DIR_NORTH, "res/monsters/gmZoog/gmzArmLNorth.jpg", -12.0f, -10.0f, &kArmWaveA, NO_PART },
    { DIR_NORTH, "res/monsters/gmZoog/gmzArmRNorth.jpg", 12.0f, -10.0f, &kArmWaveB, NO_PART },
    { DIR_NORTH, "res/monsters/gmZoog/gmzHeadNorth.jpg", 0.0f, -23.0f, &kHeadWave, NO_PART },
    { DIR_NORTH, "res/monsters/gmZoog/gmzBodNorth.jpg", 0.0f, -6.0f, nullptr, NO_PART },
    { DIR_EAST, "res/monsters/gmZoog/gmzBodEast.jpg", 0.0f, -6.0f, nullptr, NO_PART },
    { DIR_EAST, "res/monsters/gmZoog/gmzArmLEast.jpg", -8.0f, -8.0f, &kArmWaveA, NO_PART },
    { DIR_EAST, "res/monsters/gmZoog/gmzArmLEast.jpg", 16.0f, -12.0f, &kArmWaveB, NO_PART },
    { DIR_EAST, "res/monsters/gmZoog/gmzHeadEast.jpg", 10.0f, -20.0f, &kHeadWave, NO_PART },
    { DIR_SOUTH, "res/monsters/gmZoog/gmzBodSouth.jpg", 0.0f, -6.0f, nullptr, BODY },
    { DIR_SOUTH, "res/monsters/gmZoog/gmzArmLSouth.jpg", 12.0f, -2.0f, &kArmWaveA, LEFT_ARM },
    { DIR_SOUTH, "res/monsters/gmZoog/gmzArmRSouth.jpg", -12.0f, -2.0f, &kArmWaveB, RIGHT_ARM },
    { DIR_SOUTH, "res/monsters/gmZoog/gmzHeadNorth.jpg", 0.0f, -17.0f, &kHeadWave, HEAD },
    { DIR_WEST, "res/monsters/gmZoog/gmzBodWest.jpg", 0.0f, -6.0f, nullptr, NO_PART },
    { DIR_WEST, "res/monsters/gmZoog/gmzArmLWest.jpg", 8.0f, -8.0f, &kArmWaveA, NO_PART },
    { DIR_WEST, "res/monsters/gmZoog/gmzArmRWest.jpg", -16.0f, -12.0f, &kArmWaveB, NO_PART },
    { DIR_WEST, "res/monsters/gmZoog/gmzHeadWest.jpg", -10.0f, -20.0f, &kHeadWave, NO_PART },
};

// A part's picture from the engine's image cache, pivot at its centre. A
// picture that does not load is reported and the part shows nothing.
engine::Image* partImage(const char* file)
{
    engine::Surface* surface = nullptr;
    if (engine::Engine* engine = engine::Engine::getInstance()) {
        try {
            surface = engine->getImage(file);
        } catch (const engine::Exception& e) {
            engine->errorPrintf("%s\n", e.what());
        }
    }
    if (surface)
        surface->setPivotMode(engine::Surface::PIVOT_CENTER);
    return new engine::Image(surface);
}

} // namespace

GrandMasterZoog::GrandMasterZoog(Level* owner)
    : SimpleZoog(owner)
    , m_hitCount(0)
    , m_speedFactor(1.0f)
    , m_dying(false)
    , m_defeated(false)
{
    m_data->m_freezeTime = engine::Range<float>(kFreezeTime, kFreezeTime);
}

GrandMasterZoog::~GrandMasterZoog()
{
    m_head = nullptr;
    m_leftArm = nullptr;
    m_rightArm = nullptr;
    m_bodyPart = nullptr;
    m_directionSelector = nullptr;
}

void GrandMasterZoog::attachGameDisplay(GameScreen* screen)
{
    beginDisplay(screen);
    ZoogStateData& data = *m_data;
    data.m_trail = makeEffect("gmzTrailFx");
    if (data.m_trail) {
        data.m_body->addChild(data.m_trail.get());
        data.m_trail->start();
    }
    data.m_blobs = new engine::Container();
    data.m_body->addChild(data.m_blobs.get());
    m_directionSelector = new Selector();
    // His parts wave and shrink as he dies: filtered, they stay smooth.
    m_directionSelector->setSmoothing(1);
    data.m_body->addChild(m_directionSelector.get());
    RefPtr<engine::Container> facings[4];
    for (RefPtr<engine::Container>& facing : facings)
        facing = new engine::Container();
    for (const SpritePart& entry : kSprite) {
        RefPtr<engine::Image> image = partImage(entry.file);
        image->setPosition(entry.x, entry.y);
        if (const Wave* wave = entry.wave)
            image->addModifier(RefPtr<WaveModifier>(new WaveModifier(
                wave->periodX, wave->periodY, wave->amplitudeX, wave->amplitudeY, wave->time)));
        facings[entry.facing]->addChild(image.get());
        switch (entry.part) {
        case BODY:
            m_bodyPart = image;
            break;
        case LEFT_ARM:
            m_leftArm = image;
            break;
        case RIGHT_ARM:
            m_rightArm = image;
            break;
        case HEAD:
            m_head = image;
            break;
        case NO_PART:
            break;
        }
    }
    for (const RefPtr<engine::Container>& facing : facings)
        m_directionSelector->addChild(facing.get());
    // Parts, not blobs with eyes.
    data.m_eyes = nullptr;
    finishDisplay(screen);
}

void GrandMasterZoog::spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused)
{
    SimpleZoog::spawn(mgr, spawner, startPaused);
    playSound("gmzLaugh", 1.0f, 1.0f);
}

void GrandMasterZoog::showFacing(int dir)
{
    SimpleZoog::showFacing(dir);
    if (m_directionSelector)
        m_directionSelector->select(dir >= DIR_NORTH && dir <= DIR_WEST ? dir : DIR_SOUTH, 0.0f, true);
}

MoveHelper* GrandMasterZoog::createMoveHelper(const MonsterMoveParams& params)
{
    MoveHelper* mover = SimpleZoog::createMoveHelper(params);
    if (mover)
        mover->setRate(mover->getRate() / m_speedFactor);
    return mover;
}

void GrandMasterZoog::createStates()
{
    if (!m_data->m_bombedState)
        m_data->m_bombedState = new BombedState(this, m_data.get());
    SimpleZoog::createStates();
}

bool GrandMasterZoog::isDying()
{
    return m_dying;
}

bool GrandMasterZoog::isDefeated()
{
    return m_defeated;
}

void GrandMasterZoog::onHitTaken()
{
    m_speedFactor = std::min(kSpeedUp * m_speedFactor, kMaxSpeedFactor);
    ++m_hitCount;
    if (m_hitCount >= kHitsToDie) {
        m_dying = true;
        changeState(RefPtr<ZoogState>(new TragicDeathState(this, m_data.get())).get());
    } else {
        changeState(m_data->m_playState.get());
    }
}

// Hit.

GrandMasterZoog::BombedState::BombedState(GrandMasterZoog* boss, ZoogStateData* data)
    : ZoogState(boss, data)
    , m_boss(boss)
    , m_blinksLeft(0)
    , m_blinkTimer(0.0f)
    , m_red(false)
{
}

void GrandMasterZoog::BombedState::enter()
{
    m_blinksLeft = m_boss->getHitCount() + 3;
    m_blinkTimer = kBlinkTime;
    m_red = false;
    m_boss->playSound("gmzOw" + std::to_string(engine::randomInt(1, 2)), 1.0f, 1.0f);
}

void GrandMasterZoog::BombedState::update(engine::UpdateContext* context)
{
    m_blinkTimer -= context ? context->dt : 0.0f;
    if (m_blinkTimer >= 0.0f)
        return;
    m_blinkTimer = kBlinkTime;
    m_red = !m_red;
    engine::Container* body = m_data->m_body.get();
    if (m_red) {
        if (body) {
            body->setColorMode(1);
            body->setColor(0.8f, 0.0f, 0.0f);
        }
    } else {
        if (body)
            body->setColorMode(0);
        --m_blinksLeft;
    }
    if (m_blinksLeft <= 0)
        m_boss->onHitTaken();
}

void GrandMasterZoog::BombedState::exit()
{
    if (engine::Container* body = m_data->m_body.get())
        body->setColorMode(0);
}

// Death.

GrandMasterZoog::TragicDeathState::TragicDeathState(GrandMasterZoog* boss, ZoogStateData* data)
    : ZoogState(boss, data)
    , m_boss(boss)
    , m_waitTimer(0.0f)
    , m_started(false)
{
}

GrandMasterZoog::TragicDeathState::~TragicDeathState() = default;

void GrandMasterZoog::TragicDeathState::enter()
{
    m_waitTimer = kDeathWait;
    m_boss->showFacing(DIR_SOUTH);
    using V = engine::Vector2<float>;
    m_partScale.clear();
    m_partScale.addKey(0.0f, 1.0f);
    m_partScale.addKey(3.0f, 2.0f);
    m_partAlpha.clear();
    m_partAlpha.addKey(0.0f, 1.0f);
    m_partAlpha.addKey(1.5f, 1.0f);
    m_partAlpha.addKey(3.0f, 0.0f);
    m_headOffset.clear();
    m_headOffset.addKey(0.0f, V(0.0f, -17.0f));
    m_headOffset.addKey(3.0f, V(0.0f, -145.0f));
    m_armOffset.clear();
    m_armOffset.addKey(0.0f, V(12.0f, -2.0f));
    m_armOffset.addKey(3.0f, V(120.0f, -12.0f));
    m_bodyScale.clear();
    m_bodyScale.addKey(0.0f, 1.0f);
    m_bodyScale.addKey(3.0f, 1.2f);
    m_bodyScale.addKey(3.3f, 0.0f);
    for (TimedInterpolator<float>* curve : { &m_partScale, &m_partAlpha, &m_bodyScale })
        curve->reset();
    m_headOffset.reset();
    m_armOffset.reset();
    m_started = false;
    // Two blasts at once, an octave apart.
    m_boss->playSound("bombExplode", kBossBlastGain, 1.0f);
    m_boss->playSound("bombExplode", kBossBlastGain, 0.5f);
}

void GrandMasterZoog::TragicDeathState::resort()
{
    GameScreen* screen = m_boss->getGameScreen();
    if (screen && m_data->m_body)
        screen->resortChild(m_data->m_body.get());
}

void GrandMasterZoog::TragicDeathState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    m_waitTimer -= dt;
    if (m_waitTimer >= 0.0f) {
        resort();
        return;
    }
    if (!m_started) {
        // The effect removes itself from its layer once it has played.
        RefPtr<ParticleSystem> burst = m_boss->makeEffect("genericZoogZappedFx");
        if (burst) {
            if (GameScreen* screen = m_boss->getGameScreen())
                screen->addToLayer(kEffectLayer, burst.get());
            burst->setPosition(m_boss->getShapeCenter());
            burst->setAutoRemove(true);
            burst->start();
        }
        m_boss->playSound("gmzDeath", 1.0f, 1.0f);
        m_started = true;
    }
    for (TimedInterpolator<float>* curve : { &m_partScale, &m_partAlpha, &m_bodyScale })
        curve->advance(dt);
    m_headOffset.advance(dt);
    m_armOffset.advance(dt);
    const float scale = m_partScale.getValue();
    const float alpha = m_partAlpha.getValue();
    const engine::Vector2<float> arm = m_armOffset.getValue();
    struct Moved {
        engine::Image* image;
        engine::Vector2<float> position;
    };
    const Moved moved[] = {
        { m_boss->getHead(), m_headOffset.getValue() },
        { m_boss->getLeftArm(), arm },
        { m_boss->getRightArm(), engine::Vector2<float>(-arm.x, arm.y) },
    };
    for (const Moved& part : moved) {
        if (!part.image)
            continue;
        part.image->setPosition(part.position);
        part.image->setAlpha(alpha);
        part.image->setScale(scale);
    }
    if (engine::Image* body = m_boss->getBodyPart())
        body->setScale(m_bodyScale.getValue());
    if (m_bodyScale.isDone() && !m_boss->isDefeated()) {
        if (m_data->m_trail)
            m_data->m_trail->stop();
        m_boss->onDeathPlayed();
    }
    resort();
}
