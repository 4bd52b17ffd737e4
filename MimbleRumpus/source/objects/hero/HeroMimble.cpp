#include "objects/hero/HeroMimble.h"

#include "Korvo/Container.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/StringUtil.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "model/HeroTable.h"
#include "model/IGameApp.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroSpeedBurst.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

const float kTwoPi = 6.2831853f;

const std::string& chosenHero()
{
    static const std::string s_none;
    IGameApp* app = IGameApp::getInstance();
    return app ? app->getHeroName() : s_none;
}

engine::Vector2<float> lerp(const engine::Vector2<float>& from, const engine::Vector2<float>& to, float t)
{
    return engine::Vector2<float>(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

bool isHeading(int dir)
{
    return dir >= DIR_NORTH && dir <= DIR_WEST;
}

} // namespace

GameObj* HeroMimble::create(Level* owner)
{
    return new HeroMimble(owner);
}

HeroMimble::HeroMimble(Level* owner)
    : MimbleBase(owner)
    , m_progress(0.0f)
    , m_targetCell(-1, -1)
    , m_direction(DIR_NONE)
    , m_from(0.0f, 0.0f)
    , m_to(0.0f, 0.0f)
    , m_colourFlags { false, false, false, false }
    , m_secsPerCell(kBaseSecsPerCell)
    , m_speedMult(1.0f)
    , m_boost(false)
    , m_zapScore(kFirstZapScore)
    , m_spawnDone(false)
    , m_dieDone(false)
    , m_manager(owner)
    , m_stateMgr(new AbstractStateMgr<HeroMimbleState>())
{
    m_spawnState = new SpawnState(this);
    m_playState = new PlayState(this);
    m_collisionObj = new CollisionCircle(kCollisionRadius);
    m_ability = new HeroSpeedBurst(this);
}

HeroMimble::~HeroMimble()
{
    detachGameDisplay();
    dropDisplayPart(m_shrinkFx);
}

void HeroMimble::update(engine::UpdateContext* context)
{
    m_stateMgr->update(context);
}

void HeroMimble::attachEditorDisplay(GameScreen*)
{
    assert(false);
}

void HeroMimble::detachEditorDisplay()
{
}

void HeroMimble::attachGameDisplay(GameScreen* gameScreen)
{
    if (m_root)
        detachGameDisplay();
    m_root = new engine::Container();
    const std::string& hero = chosenHero();

    if (heroRules(hero).boosted) {
        // Behind the picture: the root's first child.
        m_vazFxSelector = new Selector();
        static const char* const kVazFx[4] = { "docNorthFx", "docWestFx", "docSouthFx", "docWestFx" };
        Theme* theme = creatureTheme();
        for (const char* name : kVazFx) {
            ParticleSystem* fx = theme ? theme->createParticleEffect(name) : nullptr;
            // An empty placeholder keeps the children in direction order.
            if (!fx) {
                m_vazFxSelector->addChild(new engine::Container());
                continue;
            }
            fx->start();
            m_vazFxSelector->addChild(fx);
        }
        m_root->addChild(m_vazFxSelector.get());
    }

    if (!m_shrinkFx) {
        Theme* theme = levelTheme();
        m_shrinkFx = theme ? theme->createParticleEffect("shrinkHeroFx") : nullptr;
        if (m_shrinkFx && gameScreen)
            gameScreen->addToLayer(15, m_shrinkFx.get());
    }

    m_dirSelector = new Selector();
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        AnimImage* walk = new AnimImage();
        std::string prefix;
        engine::stringPrintf(prefix, "res/themes/mimbles/%s%s", hero.c_str(), directionName(dir).c_str());
        walk->load(prefix.c_str(), ".jpg", 0);
        walk->setPivot(1);
        m_dirSelector->addChild(walk);
    }
    m_dirSelector->select(DIR_SOUTH, 0.0f, true);
    m_dirSelector->setSmoothing(1);
    m_root->addChild(m_dirSelector.get());

    m_root->setName("foregroundCharacter");
    if (gameScreen)
        gameScreen->addToLayer(15, m_root.get());

    // Over the sort layer, so that the zoog that caught the hero does not
    // hide it.
    std::string pose;
    engine::stringPrintf(pose, "res/themes/mimbles/%sDying.png", hero.c_str());
    engine::Surface* poseSurface = nullptr;
    if (engine::Engine* engine = engine::Engine::getInstance()) {
        // Without its picture the hero still dies, unseen but heard.
        try {
            poseSurface = engine->getImage(pose.c_str());
        } catch (const engine::Exception& e) {
            engine->errorPrintf("%s\n", e.what());
        }
    }
    if (poseSurface)
        poseSurface->setPivotMode(engine::Surface::PIVOT_CENTER);
    m_deathPose = new engine::Image(poseSurface);
    m_deathPose->setSmoothing(1);
    m_deathPose->setVisible(false);
    if (gameScreen)
        gameScreen->addToLayer(kDeathLayer, m_deathPose.get());
    GameObj::attachGameDisplay(gameScreen);
}

void HeroMimble::detachGameDisplay()
{
    if (!m_root)
        return;
    dropDisplayPart(m_root);
    m_colorMatchImage = nullptr;
    m_dirSelector = nullptr;
    if (m_vazFxSelector) {
        m_vazFxSelector->removeAllChildren();
        m_vazFxSelector = nullptr;
    }
    dropDisplayPart(m_spawnFx);
    dropDisplayPart(m_deathPose);
    GameObj::detachGameDisplay();
}

void HeroMimble::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    if (GameGrid* grid = m_manager ? m_manager->getGrid() : nullptr)
        setPixelPosition(grid->getCellCenter(cell));
}

void HeroMimble::debugDraw(engine::DrawContext* context)
{
    drawTrail(context, engine::Color(1.0f, 1.0f, 1.0f));
    GameObj::debugDraw(context);
}

void HeroMimble::dumpTrail() const
{
    engine::Engine* eng = engine::Engine::getInstance();
    if (!eng)
        return;
    eng->debugPrintf("Hero Move List\n");
    for (const engine::Vector2<float>& point : m_trail)
        eng->debugPrintf("\t moveList: %s\n", point.toString().c_str());
}

void HeroMimble::move(engine::UpdateContext* context)
{
    move(context, true, true);
}

MimbleColor HeroMimble::getColor() const
{
    return MC_NONE;
}

bool HeroMimble::requestFree(float, int, int)
{
    assert(false);
    return false;
}

// --- operations for the game manager --------------------------------------

void HeroMimble::spawn(Level* gameMgr, const engine::Vector2<int>& cell)
{
    if (gameMgr)
        m_manager = gameMgr;
    m_spawnState->setSpawnCell(cell);
    GameGrid* grid = m_manager ? m_manager->getGrid() : nullptr;
    m_from = m_to = grid ? grid->getCellCenter(cell) : engine::Vector2<float>(0.0f, 0.0f);
    if (!m_spawnFx) {
        Theme* theme = levelTheme();
        m_spawnFx = theme ? theme->createParticleEffect("playerSpawnFx") : nullptr;
        if (m_spawnFx) {
            m_spawnFx->setPosition(m_from);
            if (GameScreen* gameScreen = screen())
                gameScreen->addToLayer(5, m_spawnFx.get());
        }
    }
    GameObj::setCellLoc(cell);
    m_targetCell = cell;
    m_progress = 0.0f;
    changeState(m_spawnState.get());
    m_ability->reset();
    m_boost = heroRules(chosenHero()).boosted;
}

bool HeroMimble::isSpawnDone() const
{
    return m_spawnDone;
}

void HeroMimble::makeInvincible()
{
    changeState(new InvincibleState(this));
}

bool HeroMimble::hasColour(MimbleColor color) const
{
    return color >= MC_GREEN && color <= MC_YELLOW && m_colourFlags[color];
}

void HeroMimble::recomputeTailColours()
{
    std::fill(std::begin(m_colourFlags), std::end(m_colourFlags), false);
    for (MimbleBase* link = getChild(); link; link = link->getChild()) {
        const MimbleColor color = link->getColor();
        if (color >= MC_GREEN && color <= MC_YELLOW)
            m_colourFlags[color] = true;
    }
}

bool HeroMimble::isVulnerable()
{
    HeroMimbleState* state = getState();
    return state && state->isVulnerable();
}

bool HeroMimble::isVisible()
{
    HeroMimbleState* state = getState();
    return state && state->isVisible();
}

int HeroMimble::getDir() const
{
    return m_direction;
}

bool HeroMimble::isActive()
{
    HeroMimbleState* state = getState();
    return state && state->isActive();
}

void HeroMimble::warp(WarpHole* entry, WarpHole* exit)
{
    if (HeroMimbleState* state = getState())
        state->warp(entry, exit);
}

void HeroMimble::die()
{
    m_dieDone = false;
    changeState(new DieState(this));
}

bool HeroMimble::isDieDone() const
{
    return m_dieDone;
}

void HeroMimble::trap()
{
    if (HeroMimbleState* state = getState())
        state->trap();
}

void HeroMimble::charge(float seconds)
{
    if (HeroMimbleState* state = getState())
        state->charge(seconds);
}

bool HeroMimble::isCharged()
{
    HeroMimbleState* state = getState();
    return state && state->isCharged();
}

void HeroMimble::startShrinkFx()
{
    if (m_shrinkFx)
        m_shrinkFx->start();
}

void HeroMimble::stopShrinkFx()
{
    if (m_shrinkFx)
        m_shrinkFx->stop();
}

void HeroMimble::levelFinished()
{
    if (HeroMimbleState* state = getState())
        state->levelFinished();
}

int HeroMimble::getAbilityCharges()
{
    return m_ability ? m_ability->getCharges() : 0;
}

void HeroMimble::useAbility()
{
    if (HeroMimbleState* state = getState())
        state->dash();
}

int HeroMimble::getZapScore() const
{
    return m_zapScore;
}

void HeroMimble::doubleZapScore()
{
    m_zapScore = std::min(kMaxZapScore, m_zapScore * 2);
}

void HeroMimble::queuePathPoint(GameObj* obj)
{
    CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
    if (shape)
        m_pendingPoints.push_front(shape->getPosition());
}

void HeroMimble::addFollower(MimbleBase* follower)
{
    if (!follower)
        return;
    appendToTail(follower);
    const MimbleColor color = follower->getColor();
    if (color >= MC_GREEN && color <= MC_YELLOW)
        m_colourFlags[color] = true;
}

void HeroMimble::setSpeedMult(float mult)
{
    m_speedMult = mult;
}

// --- movement -------------------------------------------------------------

const std::vector<int>& HeroMimble::heldDirections() const
{
    static const std::vector<int> s_none;
    IRunningLevel* running = level();
    return running ? running->getDirectionQueue() : s_none;
}

void HeroMimble::move(engine::UpdateContext* context, bool allowReverse, bool keepGoing)
{
    IRunningLevel* running = level();
    const float speedFactor = running ? running->getSpeedFactor() : 1.0f;
    m_secsPerCell = kBaseSecsPerCell / (speedFactor * m_speedMult * (m_boost ? kBoostFactor : 1.0f));
    const std::vector<int>& held = heldDirections();
    const float dt = context ? context->dt : 0.0f;

    // Turning back needs no wall check: the hero came along that edge.
    if (!held.empty() && allowReverse && isHeading(held.back())
        && directionVector(held.back()) == m_cellLoc - m_targetCell) {
        const engine::Vector2<float> turnAt = getPixelPosition();
        const engine::Vector2<int> start = m_cellLoc;
        GameObj::setCellLoc(m_targetCell);
        m_targetCell = start;
        std::swap(m_from, m_to);
        m_progress = 1.0f - m_progress;
        m_direction = (m_direction + 2) % 4;
        if (!m_pendingPoints.empty()) {
            // Detours to the touched cages hang off the centre the hero was
            // heading for, where the tail will turn too.
            const engine::Vector2<float> anchor = m_from;
            m_trail.push_front(anchor);
            for (auto it = m_pendingPoints.rbegin(); it != m_pendingPoints.rend(); ++it) {
                m_trail.push_front(*it);
                m_trail.push_front(anchor);
            }
            m_trail.push_front(anchor);
            m_pendingPoints.clear();
        }
        m_trail.push_front(turnAt);
    }

    m_progress += dt / m_secsPerCell;
    float leftover = 0.0f;
    if (m_progress > 1.0f) {
        leftover = std::min(1.0f, m_progress - 1.0f);
        m_progress = 1.0f;
    }

    const engine::Vector2<float> previous = getPixelPosition();
    engine::Vector2<float> position = lerp(m_from, m_to, m_progress);
    if (!m_trail.empty())
        m_trail.front() = position;

    if (m_progress < 1.0f) {
        setPixelPosition(position);
        if (!m_child)
            trimTrail(kLoneTrailLength);
        return;
    }

    // Arrived: the detours to touched cages go in, oldest first, each
    // followed by the way back to this cell.
    for (auto it = m_pendingPoints.rbegin(); it != m_pendingPoints.rend(); ++it) {
        m_trail.push_front(*it);
        m_trail.push_front(position);
    }
    m_pendingPoints.clear();
    if (previous != position)
        m_trail.push_front(position);
    GameObj::setCellLoc(m_targetCell);
    GameGrid* grid = m_manager ? m_manager->getGrid() : nullptr;
    if (grid)
        m_from = m_to = grid->getCellCenter(m_cellLoc);
    m_direction = DIR_NONE;
    if (keepGoing) {
        chooseNextMove();
        if (m_progress < 1.0f) {
            m_progress = leftover;
            position = lerp(m_from, m_to, m_progress);
        }
    }
    setPixelPosition(position);
    if (!m_child)
        trimTrail(kLoneTrailLength);
}

void HeroMimble::chooseNextMove()
{
    const std::vector<int>& held = heldDirections();
    GameGrid* grid = m_manager ? m_manager->getGrid() : nullptr;
    if (held.empty() || !grid)
        return;
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        const int dir = *it;
        if (!isHeading(dir))
            continue;
        const engine::Vector2<int> next = m_cellLoc + directionVector(dir);
        int edge = grid->getEdgeType(m_cellLoc, next);
        if (edge == EDGE_SECRET_HIDDEN) {
            grid->setEdgeType(m_cellLoc, next, EDGE_SECRET_REVEALED);
            if (IRunningLevel* running = level()) {
                running->rebuildBoard();
                running->onSecretRevealed(getPixelPosition());
            }
            edge = grid->getEdgeType(m_cellLoc, next);
        }
        if (edge == EDGE_OPEN || edge == EDGE_ONE_WAY || edge == EDGE_SECRET_REVEALED) {
            m_targetCell = next;
            m_from = grid->getCellCenter(m_cellLoc);
            m_to = grid->getCellCenter(next);
            m_progress = 0.0f;
            m_direction = dir;
            return;
        }
    }
    m_direction = DIR_NONE;
}

engine::Vector2<float> HeroMimble::getPixelPosition() const
{
    return m_collisionObj ? m_collisionObj->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

void HeroMimble::setPixelPosition(const engine::Vector2<float>& position)
{
    if (!m_collisionObj || position == m_collisionObj->getPosition())
        return;
    m_collisionObj->setPosition(position);
    if (m_root)
        m_root->setPosition(position);
    if (!m_trail.empty())
        m_trail.front() = position;
    if (m_root && m_gameScreen)
        m_gameScreen->resortChild(m_root.get());
    if (m_shrinkFx)
        m_shrinkFx->setPosition(position.x, position.y - 1.0f);
}

void HeroMimble::showDeath()
{
    const engine::Vector2<float> at = getPixelPosition();
    if (Theme* theme = creatureTheme()) {
        if (theme->getParticleEffect("heroDieFx")) {
            RefPtr<ParticleSystem> burst = theme->createParticleEffect("heroDieFx");
            if (burst && m_gameScreen) {
                burst->setPosition(at);
                burst->setAutoRemove(true);
                m_gameScreen->addToLayer(kDeathLayer - 1, burst.get());
                burst->start();
            }
        }
    }
    if (m_root)
        m_root->setVisible(false);
    if (m_deathPose) {
        m_deathPose->setPosition(at);
        m_deathPose->setVisible(true);
    }
    scaleDeath(1.0f);
}

void HeroMimble::scaleDeath(float scale)
{
    if (m_root)
        m_root->setScale(scale, scale);
    if (m_deathPose)
        m_deathPose->setScale(scale, scale);
}

void HeroMimble::hideDeath()
{
    if (m_deathPose)
        m_deathPose->setVisible(false);
}

void HeroMimble::updateAnimation()
{
    if (!m_dirSelector)
        return;
    if (isHeading(m_direction)) {
        m_dirSelector->select(m_direction, 0.0f, true);
        if (m_vazFxSelector)
            m_vazFxSelector->select(m_direction, 0.0f, true);
    }
    AnimImage* walk = dynamic_cast<AnimImage*>(m_dirSelector->getSelectedChild());
    if (!walk)
        return;
    walk->play();
    if (isHeading(m_direction))
        walk->setFrameRate(kWalkFrameRate);
    else
        walk->setFrameRate(std::max(0.0f, walk->getFrameRate() - 1.0f));
}

void HeroMimble::wobble(float& idleTimer, float dt)
{
    idleTimer = std::max(0.0f, idleTimer - dt);
    if (m_boost || !m_root)
        return;
    float x;
    float amplitude;
    if (isHeading(m_direction)) {
        x = m_progress;
        amplitude = 0.1f;
    } else {
        if (idleTimer <= 0.0f)
            idleTimer = 1.0f;
        x = idleTimer;
        amplitude = 0.075f;
    }
    const float s = amplitude * std::sin(kTwoPi * x);
    m_root->setScale(1.0f - s, 1.0f + s);
}

// --- helpers ----------------------------------------------------------------

void HeroMimble::changeState(HeroMimbleState* state)
{
    m_stateMgr->changeState(state);
}

void HeroMimble::setCollisionRadius(float radius)
{
    const engine::Vector2<float> position = getPixelPosition();
    m_collisionObj = new CollisionCircle(radius);
    m_collisionObj->setPosition(position);
}

IRunningLevel* HeroMimble::level() const
{
    return m_manager ? m_manager->getRunningLevel() : nullptr;
}

Theme* HeroMimble::levelTheme() const
{
    return m_manager ? m_manager->getTheme() : nullptr;
}

Theme* HeroMimble::creatureTheme() const
{
    return m_manager ? m_manager->getMimbleTheme() : nullptr;
}

void HeroMimble::playCreatureSound(const char* name) const
{
    if (Theme* theme = creatureTheme())
        theme->playSound(name, 1.0f, 1.0f);
}

void HeroMimble::playLevelSound(const char* name) const
{
    if (Theme* theme = levelTheme())
        theme->playSound(name, 1.0f, 1.0f);
}

GameScreen* HeroMimble::screen() const
{
    if (m_gameScreen)
        return m_gameScreen.get();
    IRunningLevel* running = level();
    return running ? running->getScreen() : nullptr;
}
