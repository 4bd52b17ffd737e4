#include "objects/monsters/BombShooterZoog.h"

#include "Korvo/Container.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"
#include "io/MonsterManifestEntry.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/ZoogBomb.h"
#include "view/GameScreen.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

namespace {

const int kBodyLayer = 7;
const int kEffectLayer = 8;

// The hatch has come to rest; without frames there is nothing to wait for.
bool hatchStopped(const AnimImage* hatch)
{
    return !hatch || hatch->getFrameCount() == 0 || !hatch->isPlaying();
}

void showClosedHatch(AnimImage* hatch)
{
    if (!hatch)
        return;
    hatch->setFrame(0);
    hatch->select(0, 0.0f, true);
}

} // namespace

int BombShooterZoog::aimRadius(float accuracy)
{
    const float spread = accuracy < 1.0f ? 1.0f - accuracy : 0.0f;
    // Truncated in single precision: (1 - 0.8) * 10 is just below 2.
    const float radius = spread * 10.0f;
    return static_cast<int>(radius);
}

float BombShooterZoog::flightTime(float accuracy)
{
    return accuracy > 1.0f ? 1.5f : 2.5f;
}

BombShooterZoog::BombShooterZoog(Level* owner)
    : SimpleZoog(owner)
    , m_delayRange(1.0f, 1.0f)
    , m_accuracy(0.0f)
{
    m_data->m_iceImageName = "bombShooterIceOver";
}

BombShooterZoog::~BombShooterZoog()
{
    removeFromScreen(m_launchFx.get());
    m_fireState = nullptr;
    m_launchFx = nullptr;
    m_hatch = nullptr;
}

void BombShooterZoog::setDefinition(MonsterManifestEntry* entry, Level* mgr)
{
    GenericZoog::setDefinition(entry, mgr);
    if (!entry)
        return;
    const engine::Params& params = entry->getClassParams();
    const engine::Vector2<float> delay = params.getVector2f("delayRange", engine::Vector2<float>(1.0f, 1.0f));
    m_delayRange = engine::Range<float>(delay.x, delay.y);
    m_accuracy = params.getFloat("accuracy", 0.0f);
}

bool BombShooterZoog::isDeadly()
{
    return false;
}

void BombShooterZoog::zap()
{
}

void BombShooterZoog::bomb()
{
}

void BombShooterZoog::freeze()
{
    ZoogState* state = getState();
    if (!state)
        return;
    if (state == m_data->m_playState)
        changeState(m_data->m_frozenState.get());
    else if (state == m_fireState)
        m_fireState->freeze();
}

void BombShooterZoog::setPosition(const engine::Vector2<float>& position)
{
    GenericZoog::setPosition(position);
    if (m_launchFx)
        m_launchFx->setPosition(position.x, position.y - 6.0f);
}

void BombShooterZoog::createStates()
{
    ZoogStateData& data = *m_data;
    data.m_playState = new PlayState(this, &data);
    data.m_spawnState = new SpawnState(this, &data);
    data.m_frozenState = new FrozenState(this, &data);
    m_fireState = new FireBombState(this, &data);
    // It never flees and is never knocked out.
    data.m_zappedState = nullptr;
    data.m_fleeState = nullptr;
    data.m_bombedState = nullptr;
}

void BombShooterZoog::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    ZoogStateData& data = *m_data;
    data.m_body = new engine::Container();
    data.m_trail = nullptr;
    data.m_blobs = new engine::Container();
    data.m_body->addChild(data.m_blobs.get());
    data.m_spriteHolder = new engine::Container();
    data.m_body->addChild(data.m_spriteHolder.get());
    m_hatch = new AnimImage();
    m_hatch->setPosition(0.0f, -6.0f);
    data.m_spriteHolder->addChild(m_hatch.get());
    m_hatch->load("res/monsters/bombShooter/bombShooter", ".jpg", 0);
    m_hatch->setPivot(1);
    data.m_eyes = nullptr;
    if (screen)
        screen->addToLayer(kBodyLayer, data.m_body.get());
    m_launchFx = makeEffect("zoogBombShoot");
    if (m_launchFx && screen)
        screen->addToLayer(kEffectLayer, m_launchFx.get());
    data.m_body->setVisible(false);
    GameObj::attachGameDisplay(screen);
}

void BombShooterZoog::detachGameDisplay()
{
    if (m_data->m_body) {
        removeFromScreen(m_launchFx.get());
        removeFromScreen(m_data->m_body.get());
    }
    m_launchFx = nullptr;
    m_hatch = nullptr;
    GenericZoog::detachGameDisplay();
}

// Waiting.

BombShooterZoog::PlayState::PlayState(BombShooterZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_shooter(zoog)
    , m_timeLeft(0.0f)
{
}

void BombShooterZoog::PlayState::enter()
{
    showClosedHatch(m_shooter->getHatch());
    m_timeLeft = m_shooter->getDelayRange().random();
}

void BombShooterZoog::PlayState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused)
        return;
    m_timeLeft -= context ? context->dt : 0.0f;
    if (m_timeLeft < 0.0f)
        m_shooter->changeState(m_shooter->getFireState());
}

// Throwing.

BombShooterZoog::FireBombState::FireBombState(BombShooterZoog* zoog, ZoogStateData* data)
    : ZoogState(zoog, data)
    , m_shooter(zoog)
    , m_timer(0.0f)
    , m_phase(OPENING)
    , m_freezePending(false)
{
}

void BombShooterZoog::FireBombState::enter()
{
    if (AnimImage* hatch = m_shooter->getHatch()) {
        showClosedHatch(hatch);
        hatch->setLoop(false);
        hatch->setFrameRate(kHatchFrameRate);
        hatch->play();
    }
    m_shooter->playSound("bombShooterOpen", 1.0f, 1.0f);
    m_phase = OPENING;
    m_freezePending = false;
}

void BombShooterZoog::FireBombState::update(engine::UpdateContext* context)
{
    if (m_data->m_paused)
        return;
    const float dt = context ? context->dt : 0.0f;
    AnimImage* hatch = m_shooter->getHatch();
    switch (m_phase) {
    case OPENING:
        if (hatchStopped(hatch)) {
            m_timer = kOpenTime;
            m_phase = OPEN;
        }
        break;
    case OPEN:
        m_timer -= dt;
        if (m_timer < 0.0f) {
            fireBomb();
            m_phase = THROWN;
            m_timer = kOpenTime;
        }
        break;
    case THROWN:
        m_timer -= dt;
        if (m_timer < 0.0f) {
            if (hatch) {
                hatch->setFrameRate(-kHatchFrameRate);
                hatch->play();
            }
            m_phase = CLOSING;
            if (m_freezePending)
                freeze();
        }
        break;
    default:
        if (hatchStopped(hatch))
            m_shooter->changeState(m_data->m_playState.get());
        break;
    }
}

void BombShooterZoog::FireBombState::freeze()
{
    if (m_phase == THROWN) {
        m_freezePending = true;
        return;
    }
    if (AnimImage* hatch = m_shooter->getHatch()) {
        showClosedHatch(hatch);
        hatch->stop();
    }
    m_shooter->changeState(m_data->m_frozenState.get());
}

void BombShooterZoog::FireBombState::fireBomb()
{
    Level* mgr = m_data->m_gameMgr;
    IRunningLevel* level = m_shooter->getZoogMgr();
    GameGrid* grid = mgr ? mgr->getGrid() : nullptr;
    HeroMimble* hero = level ? level->getHero() : nullptr;
    // Nobody to aim at: the hatch opens and closes on nothing.
    if (!grid || !hero)
        return;
    RefPtr<ZoogBomb> bomb = new ZoogBomb(mgr);
    mgr->addObject(bomb.get());
    const float accuracy = m_shooter->getAccuracy();
    const int radius = aimRadius(accuracy);
    const engine::Vector2<int> target = grid->findFreeCellNear(hero->getCellLoc(), radius, radius);
    bomb->setGameMgr(mgr);
    bomb->launch(m_shooter->getCellLoc(), target, flightTime(accuracy));
    if (ParticleSystem* fx = m_shooter->getLaunchFx())
        fx->start();
}
