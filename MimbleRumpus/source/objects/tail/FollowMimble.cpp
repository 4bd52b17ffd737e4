#include "objects/tail/FollowMimble.h"

#include "Korvo/Container.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/WaveModifier.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "objects/board/CageSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "view/GameScreen.h"
#include "view/Theme.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include <cassert>
#include <cmath>
#include <string>

FollowMimble::FollowMimble(Level* owner)
    : MimbleBase(owner)
    , m_cagedIndex(-1)
    , m_freeIndex(-1)
    , m_spawned(false)
    , m_caged(true)
    , m_freed(false)
    , m_swapping(false)
    , m_color(MC_NONE)
    , m_facing(DIR_NONE)
    , m_scale(1.0f)
    , m_spawnDelay(0.0f)
{
    m_collisionObj = new CollisionCircle(kCagedRadius * m_scale);
    m_pathFinder.setGrid(owner ? owner->getGrid() : nullptr);
}

FollowMimble::~FollowMimble()
{
    detachGameDisplay();
}

GameObj* FollowMimble::create(Level* owner)
{
    return new FollowMimble(owner);
}

Level* FollowMimble::getPlayingMgr() const
{
    if (m_gameMgr && m_gameMgr->getRunningLevel())
        return m_gameMgr;
    return m_owner && m_owner->getRunningLevel() ? m_owner : nullptr;
}

IRunningLevel* FollowMimble::getFollowMgr() const
{
    Level* mgr = getPlayingMgr();
    return mgr ? mgr->getRunningLevel() : nullptr;
}

GameGrid* FollowMimble::getGrid() const
{
    Level* mgr = getPlayingMgr();
    return mgr ? mgr->getGrid() : nullptr;
}

Theme* FollowMimble::getCreatureTheme() const
{
    Level* mgr = getPlayingMgr();
    return mgr ? mgr->getMimbleTheme() : nullptr;
}

engine::Vector2<float> FollowMimble::getPosition() const
{
    return m_collisionObj ? m_collisionObj->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

// --- the state frame ----------------------------------------------------------

FollowMimble::State* FollowMimble::getState() const
{
    return m_state.get();
}

FollowMimble::State* FollowMimble::getSpawnState() const
{
    return m_spawnState.get();
}

FollowMimble::State* FollowMimble::getCageState() const
{
    return m_cageState.get();
}

bool FollowMimble::setState(State* state)
{
    // Both are held until the change is over: a state may change state again
    // from its enter, and the old one may be running the change.
    RefPtr<State> next(state);
    RefPtr<State> previous = m_state;
    if (previous)
        previous->exit();
    m_state = next;
    if (next)
        next->enter();
    return true;
}

void FollowMimble::updateState(engine::UpdateContext* context)
{
    RefPtr<State> state = m_state;
    if (state)
        state->update(context);
}

void FollowMimble::buildStates()
{
    m_spawnState = new FollowMimbleStates::SpawnState(this);
    m_cageState = new FollowMimbleStates::CageState(this);
}

void FollowMimble::update(engine::UpdateContext* context)
{
    updateState(context);
}

void FollowMimble::move(engine::UpdateContext* context)
{
    RefPtr<State> state = m_state;
    if (state)
        state->move(context);
}

MimbleColor FollowMimble::getColor() const
{
    return m_color;
}

bool FollowMimble::requestFree(float delay, int indexInRun, int runLength)
{
    RefPtr<State> state = m_state;
    return state && state->requestFree(delay, indexInRun, runLength);
}

bool FollowMimble::isSpawned()
{
    return m_spawned;
}

bool FollowMimble::isCaged()
{
    return m_caged;
}

bool FollowMimble::isFreed()
{
    return m_freed;
}

bool FollowMimble::isSwapping()
{
    return m_swapping;
}

bool FollowMimble::isBreakingFree()
{
    RefPtr<State> state = m_state;
    return state && state->isBreakingFree();
}

bool FollowMimble::canBreakFree()
{
    RefPtr<State> state = m_state;
    return state && state->canBreakFree();
}

void FollowMimble::warp(WarpHole* entry, WarpHole* exit)
{
    RefPtr<State> state = m_state;
    if (state)
        state->warp(entry, exit);
}

void FollowMimble::recage()
{
    RefPtr<State> state = m_state;
    if (state)
        state->recage();
}

void FollowMimble::touchedByHero(HeroMimble* hero)
{
    RefPtr<State> state = m_state;
    if (state)
        state->touchedByHero(hero);
}

void FollowMimble::touchedByOther(HeroMimble* hero)
{
    RefPtr<State> state = m_state;
    if (state)
        state->touchedByOther(hero);
}

void FollowMimble::bombBlasted(ZoogBomb* bomb)
{
    RefPtr<State> state = m_state;
    if (state)
        state->bombBlasted(bomb);
}

bool FollowMimble::retroFree(int combo)
{
    RefPtr<State> state = m_state;
    return state && state->retroFree(combo);
}

// --- placement ------------------------------------------------------------------

void FollowMimble::setSpawner(CageSpawner* spawner)
{
    m_spawner = spawner;
    if (spawner)
        m_color = spawner->getColor();
    buildStates();
}

void FollowMimble::spawnAt(Level* mgr, float scale, float spawnDelay)
{
    if (mgr)
        setGameMgr(mgr);
    m_scale = scale;
    m_spawnDelay = spawnDelay;
    GameGrid* grid = getGrid();
    if (m_spawner && grid) {
        const engine::Vector2<int> cell = m_spawner->getCellLoc();
        moveGridCell(cell);
        const engine::Vector2<float> centre = grid->getCellCenter(cell);
        setPosition(centre);
        m_trail.clear();
        m_trail.push_back(centre);
    }
    if (m_displayContainer && m_gameScreen)
        m_gameScreen->resortChild(m_displayContainer.get());
    setState(m_spawnState.get());
}

void FollowMimble::setPosition(const engine::Vector2<float>& position)
{
    if (m_collisionObj)
        m_collisionObj->setPosition(position);
    if (m_displayContainer)
        m_displayContainer->setPosition(position);
    if (m_bubblePop)
        m_bubblePop->setPosition(position);
    if (!m_trail.empty())
        m_trail.front() = position;
    if (m_displayContainer && m_gameScreen)
        m_gameScreen->resortChild(m_displayContainer.get());
}

void FollowMimble::setCellLoc(const engine::Vector2<int>& cell)
{
    moveGridCell(cell);
    GameObj::setCellLoc(cell);
    if (GameGrid* grid = getGrid())
        setPosition(grid->getCellCenter(cell));
}

void FollowMimble::moveGridCell(const engine::Vector2<int>& cell)
{
    if (cell == m_cellLoc)
        return;
    GameGrid* grid = getGrid();
    // The cell lists hold their objects: keep this one while it moves.
    RefPtr<FollowMimble> self(this);
    if (grid)
        grid->removeCellObject(m_cellLoc, this);
    m_cellLoc = cell;
    if (grid)
        grid->addCellObject(cell, this);
}

void FollowMimble::setColor(MimbleColor color)
{
    m_color = color;
    attachGameDisplay(m_gameScreen.get());
    showLook(m_freeIndex);
    setFacing(m_facing);
    setPosition(getPosition());
    // The hero's tail colours light the homes.
    if (IRunningLevel* mgr = getFollowMgr())
        mgr->updateHeroColours();
}

void FollowMimble::setFacing(int facing)
{
    m_facing = facing;
    if (m_facingSelector)
        m_facingSelector->select(facing >= DIR_NORTH && facing <= DIR_NONE ? facing : DIR_NONE, 0.0f, false);
}

void FollowMimble::showLook(int index)
{
    if (m_lookSelector)
        m_lookSelector->select(index, 0.0f, false);
}

void FollowMimble::setCollisionRadius(float radius)
{
    const engine::Vector2<float> position = getPosition();
    m_collisionObj = new CollisionCircle(radius);
    m_collisionObj->setPosition(position);
}

void FollowMimble::setBodyScale(float scale)
{
    if (m_displayContainer)
        m_displayContainer->setScale(scale, scale);
}

void FollowMimble::setBodyAlpha(float alpha)
{
    if (m_displayContainer)
        m_displayContainer->setAlpha(alpha);
}

// --- displays -------------------------------------------------------------------

void FollowMimble::attachGameDisplay(GameScreen* screen)
{
    if (m_displayContainer)
        detachGameDisplay();
    m_displayContainer = new engine::Container();
    m_lookSelector = new Selector();
    m_displayContainer->addChild(m_lookSelector.get());
    createCagedDisplay(screen);
    createFreeDisplay(screen);
    createBubblePop(screen);
    m_displayContainer->setName("backgroundCharacter");
    if (screen)
        screen->addToLayer(15, m_displayContainer.get());
    m_lookSelector->select(m_cagedIndex, 0.0f, false);
    m_cagedDisplay->setSmoothing(1);
    // A slow bob of two pixels while caged.
    RefPtr<WaveModifier> bob = new WaveModifier(0.5f, engine::randomFloat(3.0f, 6.0f), 0.0f, 2.0f, 0.0f);
    m_cagedDisplay->addModifier(bob.get());
    GameObj::attachGameDisplay(screen);
}

namespace {

engine::Image* themeImage(Theme* theme, const std::string& name)
{
    return new engine::Image(theme ? theme->getImage(name) : nullptr);
}

} // namespace

void FollowMimble::createCagedDisplay(GameScreen*)
{
    Theme* theme = getCreatureTheme();
    const std::string& colour = mimbleColorName(m_color);
    m_cagedDisplay = new engine::Container();
    m_lookSelector->addChild(m_cagedDisplay.get());
    m_cagedIndex = m_lookSelector->getCount() - 1;
    m_blinkSelector = new Selector();
    m_blinkSelector->addChild(themeImage(theme, "trapped" + colour + "0"));
    m_blinkSelector->addChild(themeImage(theme, "trapped" + colour + "1"));
    m_blinkSelector->select(0, 0.0f, false);
    m_cagedDisplay->addChild(m_blinkSelector.get());
    m_cageBubble = new engine::Container();
    m_cageBubble->addChild(themeImage(theme, "bubbleCage"));
    m_cagedDisplay->addChild(m_cageBubble.get());
}

void FollowMimble::createFreeDisplay(GameScreen*)
{
    Theme* theme = getCreatureTheme();
    const std::string& colour = mimbleColorName(m_color);
    m_freeDisplay = new engine::Container();
    m_lookSelector->addChild(m_freeDisplay.get());
    m_freeIndex = m_lookSelector->getCount() - 1;
    m_facingSelector = new Selector();
    // Standing (None) shows the south picture.
    for (const char* facing : { "N", "E", "S", "W", "S" })
        m_facingSelector->addChild(themeImage(theme, "follow" + colour + facing));
    m_facingSelector->select(DIR_SOUTH, 0.0f, false);
    m_freeDisplay->addChild(m_facingSelector.get());
}

void FollowMimble::createBubblePop(GameScreen* screen)
{
    m_bubblePop = new AnimImage();
    m_bubblePop->load("res/Themes/Mimbles/BubblePop", ".jpg", 0);
    m_bubblePop->setFrameRate(10.0f);
    m_bubblePop->setVisible(false);
    m_bubblePop->setPivot(1);
    m_bubblePop->setLoop(false);
    m_bubblePop->setPosition(getPosition());
    if (screen)
        screen->addToLayer(8, m_bubblePop.get());
}

void FollowMimble::detachGameDisplay()
{
    if (m_displayContainer)
        m_displayContainer->clearModifiers();
    dropDisplayPart(m_displayContainer);
    dropDisplayPart(m_bubblePop);
    m_lookSelector = nullptr;
    m_cagedDisplay = nullptr;
    m_blinkSelector = nullptr;
    m_cageBubble = nullptr;
    m_freeDisplay = nullptr;
    m_facingSelector = nullptr;
    GameObj::detachGameDisplay();
}

void FollowMimble::debugDraw(engine::DrawContext* context)
{
    drawTrail(context, mimbleColorTint(m_color));
    GameObj::debugDraw(context);
}

// --- sounds and the cage ----------------------------------------------------------

void FollowMimble::playBreakFreeSounds()
{
    Theme* theme = getCreatureTheme();
    if (!theme)
        return;
    const int number = engine::randomInt(1, 2);
    const float pitch = engine::randomFloat(0.9f, 1.1f);
    theme->playSound("mimbleBreakFree" + std::to_string(number), 1.0f, pitch);
    theme->playSound("bubblePop", 1.0f, 1.0f);
}

bool FollowMimble::returnToCage()
{
    if (Theme* theme = getCreatureTheme()) {
        const int number = engine::randomInt(1, 3);
        const float pitch = engine::randomFloat(0.8f, 1.2f);
        theme->playSound("mimbleCaged" + std::to_string(number), 1.0f, pitch);
    }
    if (GameGrid* grid = getGrid())
        moveGridCell(grid->pixelToCell(getPosition()));
    showLook(m_cagedIndex);
    setState(m_cageState.get());
    return true;
}

// --- the tail -------------------------------------------------------------------

int FollowMimble::followParent(
    engine::UpdateContext* context, MimbleBase* parent, float speed, bool stopAtWaypoint)
{
    assert(parent);
    if (!parent)
        return 0;
    IRunningLevel* mgr = getFollowMgr();
    const float spacing = !parent->getParent() || !mgr ? kHeadSpacing : mgr->getTailSpacing();
    engine::Vector2<float> position = getPosition();
    speed *= mgr ? mgr->getSpeedFactor() : 1.0f;
    float timeLeft = context ? context->dt : 0.0f;

    engine::Vector2<float> end = parent->getTrailEnd();
    const float distance = static_cast<float>(static_cast<double>(parent->getTrailLength())
        + std::fabs(static_cast<double>(position.x) - end.x)
        + std::fabs(static_cast<double>(position.y) - end.y));
    if (spacing >= distance)
        return 0;
    float budget = std::min(speed * timeLeft, distance - spacing);
    // Far behind, the time of a pass hardly counts: the budget alone limits
    // the walk.
    if (distance > 2.0f * spacing)
        speed *= 100.0f;

    int reached = 0;
    Trail& parentTrail = parent->getTrail();
    while (budget > 0.0f && timeLeft > 0.0f) {
        end = parent->getTrailEnd();
        position = getPosition();
        const engine::Vector2<float> d = end - position;
        const float segment = std::fabs(d.x + d.y);
        bool consumed = false;
        float step;
        if (budget >= segment && speed * timeLeft > segment) {
            if (parentTrail.size() > 1) {
                // The corner passes from the parent's trail to this one's.
                if (m_trail.empty())
                    m_trail.push_front(end);
                else
                    m_trail.front() = end;
                m_trail.push_front(end);
                parentTrail.pop_back();
                consumed = true;
            }
            ++reached;
            step = segment;
            if (stopAtWaypoint)
                timeLeft = 0.0f;
            else
                timeLeft -= segment / speed;
        } else {
            step = std::min(speed * timeLeft, budget);
            timeLeft = 0.0f;
        }
        bool moved = false;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (step > 0.0f && length > 0.0f) {
            setPosition(
                engine::Vector2<float>(position.x + d.x / length * step, position.y + d.y / length * step));
            moved = true;
        }
        budget -= step;
        // A zero-length segment off the last point (dx = -dy) is "reached"
        // without being consumed: the walk would spin on it for ever.
        if (!moved && !consumed)
            break;
    }

    if (!m_child)
        trimTrail(mgr ? mgr->getTailSpacing() : kHeadSpacing);

    const engine::Vector2<float> toEnd = parent->getTrailEnd() - getPosition();
    int facing = DIR_NONE;
    if (toEnd.x > 0.0f)
        facing = DIR_EAST;
    else if (toEnd.x < 0.0f)
        facing = DIR_WEST;
    else if (toEnd.y > 0.0f)
        facing = DIR_SOUTH;
    else if (toEnd.y < 0.0f)
        facing = DIR_NORTH;
    setFacing(facing);
    return reached;
}

bool FollowMimble::freeFromChain(float delay, int indexInRun, int runLength)
{
    RefPtr<FollowMimble> self(this);
    setState(new FollowMimbleStates::FreeState(this, delay, indexInRun, runLength));
    RefPtr<MimbleBase> parent = m_parent;
    assert(parent);
    if (!parent)
        return true;
    // The parent's trail runs on through this mimble's position and the
    // corners it had not yet handed on, for the link behind to walk.
    m_trail.push_front(getPosition());
    Trail& parentTrail = parent->getTrail();
    parentTrail.splice(parentTrail.end(), m_trail);
    for (auto it = parentTrail.begin(); parentTrail.size() > 1 && std::next(it) != parentTrail.end();) {
        if (*std::next(it) == *it)
            parentTrail.erase(std::next(it));
        else
            ++it;
    }
    RefPtr<MimbleBase> child = m_child;
    if (child)
        child->setParent(parent.get());
    parent->setChild(child.get());
    setParent(nullptr);
    setChild(nullptr);
    return true;
}

// --- loose mimbles ----------------------------------------------------------------

namespace {

// Where a chaser heads for: the cell of the oldest trail point of the last
// link of the hero's tail, or that link's own cell without a trail.
bool tailEndGoal(const FollowMimble* mimble, engine::Vector2<int>& goal)
{
    IRunningLevel* level = mimble->getFollowMgr();
    HeroMimble* hero = level ? level->getHero() : nullptr;
    GameGrid* grid = level ? mimble->getGrid() : nullptr;
    if (!hero || !grid)
        return false;
    MimbleBase* last = hero->getLast();
    goal = last->getTrail().empty() ? last->getCellLoc() : grid->pixelToCell(last->getTrailEnd());
    return true;
}

} // namespace

bool FollowMimble::canReachTailEnd()
{
    engine::Vector2<int> goal(0, 0);
    if (!tailEndGoal(this, goal))
        return false;
    RefPtr<Path> path = m_pathFinder.findPath(m_cellLoc, goal);
    // The path lists its start too: standing on the goal is no way to it.
    return path && path->size() > 1;
}

void FollowMimble::swapWithRandomNeighbour()
{
    if (m_swapping)
        return;
    GameGrid* grid = getGrid();
    if (!grid)
        return;
    std::vector<FollowMimble*> candidates;
    for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
        const engine::Vector2<int> cell = m_cellLoc + directionVector(dir);
        if (!grid->isInside(cell) || grid->getEdgeType(m_cellLoc, cell) != EDGE_OPEN)
            continue;
        const std::vector<RefPtr<GameObj>>* objects = grid->getCellObjects(cell);
        FollowMimble* chosen = nullptr;
        for (const RefPtr<GameObj>& obj : *objects) {
            // Plain mimbles only: bombs and one-ups stay where they are.
            if (obj->getClassName() != FollowMimble::getClassName())
                continue;
            auto* mimble = dynamic_cast<FollowMimble*>(obj.get());
            if (mimble && !mimble->isSwapping())
                chosen = mimble;
        }
        if (chosen)
            candidates.push_back(chosen);
    }
    if (candidates.empty())
        return;
    RefPtr<FollowMimble> other
        = candidates[static_cast<size_t>(engine::randomInt(1, static_cast<int>(candidates.size())) - 1)];
    const engine::Vector2<int> mine = m_cellLoc;
    swapTo(other->getCellLoc());
    other->swapTo(mine);
}

void FollowMimble::swapTo(const engine::Vector2<int>& cell)
{
    m_swapping = true;
    setState(new FollowMimbleStates::SwapState(this, cell));
}
