#include "support/ScriptedPlayer.h"

#include "level/BonusStates.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "model/CollisionObj.h"
#include "model/GameDefs.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/WarpHole.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/Projectile.h"
#include "objects/monsters/TunnelZoog.h"
#include "objects/monsters/ZoogBomb.h"
#include "objects/pickups/TrappedPlayerPickup.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/FollowMimbleStates.h"
#include "objects/tail/OneUpMimble.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <typeinfo>

namespace testsupport {

namespace {

using Cell = engine::Vector2<int>;

// An edge as the planner lets the hero cross it, stored the grid's way.
int planningType(int type)
{
    switch (type) {
    case EDGE_OPEN:
    case EDGE_ONE_WAY:
    case EDGE_ONE_WAY_BACK:
        return type;
    case EDGE_SECRET_HIDDEN:
    case EDGE_SECRET_REVEALED:
        return EDGE_OPEN;
    default:
        return EDGE_WALL;
    }
}

std::string cellText(const Cell& cell)
{
    return "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
}

size_t cellIndex(const GameGrid* grid, const Cell& cell)
{
    return static_cast<size_t>(cell.y) * static_cast<size_t>(grid->getNumCols())
        + static_cast<size_t>(cell.x);
}

} // namespace

// --- RoutePlanner -----------------------------------------------------------

void RoutePlanner::prepare(GameGrid* grid, const std::vector<Hole>& holes,
    const std::vector<engine::Vector2<int>>& avoid, const engine::Vector2<int>& start)
{
    const int cols = grid->getNumCols();
    const int rows = grid->getNumRows();
    if (!m_plan || m_plan->getNumCols() != cols || m_plan->getNumRows() != rows)
        m_plan = new GameGrid;
    m_plan->init(cols, rows, grid->getCellSize(), grid->getGridOffset());
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            const Cell c(x, y);
            m_plan->getHEdge(c)->setType(planningType(grid->getHEdge(c)->getType()));
            m_plan->getVEdge(c)->setType(planningType(grid->getVEdge(c)->getType()));
            m_plan->clearCellFlag(c, CELL_FLAG_WARP_HOLE);
            if (grid->hasCellFlag(c, CELL_FLAG_WARP_HOLE))
                m_plan->setCellFlag(c, CELL_FLAG_WARP_HOLE);
        }
    }
    // Walling in a cell keeps every route out of it; the start stays open so
    // that the hero can always leave where it is.
    std::vector<bool> avoided(static_cast<size_t>(cols) * static_cast<size_t>(rows), false);
    for (const Cell& c : avoid) {
        if (!m_plan->isInside(c) || c == start)
            continue;
        avoided[cellIndex(m_plan.get(), c)] = true;
        m_plan->getHEdge(c)->setType(EDGE_WALL);
        m_plan->getVEdge(c)->setType(EDGE_WALL);
        if (c.y > 0)
            m_plan->getHEdge(Cell(c.x, c.y - 1))->setType(EDGE_WALL);
        if (c.x > 0)
            m_plan->getVEdge(Cell(c.x - 1, c.y))->setType(EDGE_WALL);
    }
    m_finder.setGrid(m_plan.get());

    m_holes.clear();
    for (const Hole& hole : holes)
        if (m_plan->isInside(hole.cell) && m_plan->isInside(hole.exit)
            && !avoided[cellIndex(m_plan.get(), hole.exit)])
            m_holes.push_back(hole);

    // Cheapest ways from the start to each hole's exit (Dijkstra over the
    // exits, the legs between them walked by the path finder).
    m_nodes.assign(1, start);
    for (const Hole& hole : m_holes)
        m_nodes.push_back(hole.exit);
    m_cost.assign(m_nodes.size(), INT_MAX);
    m_firstDir.assign(m_nodes.size(), DIR_NONE);
    std::vector<bool> settled(m_nodes.size(), false);
    m_cost[0] = 0;
    for (;;) {
        size_t n = m_nodes.size();
        for (size_t i = 0; i < m_nodes.size(); ++i)
            if (!settled[i] && m_cost[i] != INT_MAX && (n == m_nodes.size() || m_cost[i] < m_cost[n]))
                n = i;
        if (n == m_nodes.size())
            break;
        settled[n] = true;
        for (size_t i = 0; i < m_holes.size(); ++i) {
            if (settled[i + 1] || m_holes[i].cell == m_nodes[n])
                continue;
            const Step step = leg(m_nodes[n], m_holes[i].cell);
            if (step.cost == kNoRoute || (n == 0 && step.dir == DIR_NONE))
                continue;
            const int cost = m_cost[n] + step.cost + kWarpCost;
            if (cost < m_cost[i + 1]) {
                m_cost[i + 1] = cost;
                m_firstDir[i + 1] = n == 0 ? step.dir : m_firstDir[n];
            }
        }
    }
}

RoutePlanner::Step RoutePlanner::route(const engine::Vector2<int>& goal)
{
    Step best;
    if (!m_plan || !m_plan->isInside(goal))
        return best;
    for (size_t n = 0; n < m_nodes.size(); ++n) {
        if (m_cost[n] == INT_MAX || (best.cost != kNoRoute && m_cost[n] >= best.cost))
            continue;
        const Step step = leg(m_nodes[n], goal);
        if (step.cost == kNoRoute)
            continue;
        const int cost = m_cost[n] + step.cost;
        if (best.cost == kNoRoute || cost < best.cost) {
            best.cost = cost;
            best.dir = n == 0 ? step.dir : m_firstDir[n];
        }
    }
    return best;
}

RoutePlanner::Step RoutePlanner::leg(const engine::Vector2<int>& from, const engine::Vector2<int>& to)
{
    Step step;
    if (from == to) {
        step.cost = 0;
        return step;
    }
    // The finder stops short of warp holes; a hole that is the goal of the
    // leg is opened for this search only, so that the leg ends in it.
    const bool hole = m_plan->hasCellFlag(to, CELL_FLAG_WARP_HOLE);
    if (hole)
        m_plan->clearCellFlag(to, CELL_FLAG_WARP_HOLE);
    RefPtr<Path> path = m_finder.findPath(from, to);
    if (hole)
        m_plan->setCellFlag(to, CELL_FLAG_WARP_HOLE);
    if (!path || path->size() < 2)
        return step;
    // Turning points, goal first and start last.
    int cost = 0;
    for (size_t i = 1; i < path->size(); ++i)
        cost += std::abs((*path)[i].x - (*path)[i - 1].x) + std::abs((*path)[i].y - (*path)[i - 1].y);
    step.cost = cost;
    step.dir = directionFromTo(path->back(), (*path)[path->size() - 2]);
    return step;
}

// --- ScriptedPlayer ---------------------------------------------------------

const int ScriptedPlayer::kDirectionKeys[4] = { 38, 39, 40, 37 };

ScriptedPlayer::ScriptedPlayer(GameMgr* mgr)
    : m_mgr(mgr)
{
}

void ScriptedPlayer::setDestination(const engine::Vector2<int>& cell)
{
    m_hasDestination = true;
    m_destination = cell;
    m_decided = false;
}

void ScriptedPlayer::clearDestination()
{
    m_hasDestination = false;
    m_decided = false;
}

void ScriptedPlayer::note(const std::string& line)
{
    // Repeats of the last line add nothing to a report.
    if (m_log.empty() || m_log.back() != line)
        m_log.push_back(line);
    if (m_log.size() > 200)
        m_log.erase(m_log.begin(), m_log.begin() + 100);
}

void ScriptedPlayer::releaseKeys()
{
    hold(DIR_NONE);
}

void ScriptedPlayer::hold(int dir)
{
    for (int d = 0; d < 4; ++d)
        if (d != dir && m_mgr->getSteering().isDirectionHeld(d))
            m_mgr->onKeyUp(kDirectionKeys[d]);
    if (dir >= 0 && dir < 4 && !m_mgr->getSteering().isDirectionHeld(dir))
        m_mgr->onKeyDown(kDirectionKeys[dir]);
}

void ScriptedPlayer::think(float dt)
{
    GameMgr::GameState* state = m_mgr->getStateMgr().getCurrentState();
    if (dynamic_cast<LevelStates::SetupBoardState*>(state)
        || dynamic_cast<LevelStates::SpawnBonusCages*>(state)) {
        // Space brings the caged mimbles in at once, as an impatient player
        // does.
        if (!m_skipSent) {
            m_mgr->onKeyDown(32);
            m_mgr->onKeyUp(32);
            m_skipSent = true;
        }
        return;
    }
    HeroMimble* hero = m_mgr->getHero();
    if (!dynamic_cast<LevelStates::PlayState*>(state) || !hero || !hero->isActive()) {
        m_decided = false;
        releaseKeys();
        return;
    }
    m_clock += dt;
    // Touches as the game makes them, by the shapes meeting: a hero turned
    // back short of a cell never touched what lies on it, though its step
    // then starts from there.
    for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers())
        if (follower->isCaged() && hero->collidesWith(follower.get()))
            m_touched[follower.get()] = m_clock;
    for (const RefPtr<MimbleHome>& home : m_mgr->getLists().getHomes())
        if (hero->collidesWith(home.get()))
            m_touched[home.get()] = m_clock;
    const Cell anchor = hero->getTargetCell();
    const std::vector<Cell> threats = threatCells();
    m_sinceDecision += dt;
    // Replan on every new cell, whenever a monster moves, and now and then
    // for goals that move by themselves.
    if (!m_decided || anchor != m_lastAnchor || hero->getCellLoc() != m_lastCell || threats != m_lastThreats
        || m_sinceDecision > 0.5f) {
        m_lastAnchor = anchor;
        m_lastCell = hero->getCellLoc();
        m_lastThreats = threats;
        m_sinceDecision = 0.0f;
        m_dir = decide(anchor, dt);
        // A turn put off for this frame is decided again on the next.
        m_decided = !m_turnPutOff;
    }
    if (m_fleeing) {
        m_cornered += dt;
        ++m_fleeFrames;
    }
    hold(m_dir);
}

std::vector<RoutePlanner::Hole> ScriptedPlayer::holes() const
{
    std::vector<RoutePlanner::Hole> result;
    for (const RefPtr<WarpHole>& hole : m_mgr->getLists().getWarpHoles()) {
        WarpHole* partner = hole->getPartner();
        if (!partner)
            continue;
        RoutePlanner::Hole h;
        h.cell = hole->getCellLoc();
        h.exit = partner->getCellLoc() + directionVector(partner->getEmergeDir());
        result.push_back(h);
    }
    return result;
}

std::vector<engine::Vector2<int>> ScriptedPlayer::threatCells() const
{
    std::vector<Cell> cells;
    GameGrid* grid = m_mgr->getGrid();
    HeroMimble* hero = m_mgr->getHero();
    if (!grid || (hero && hero->isCharged()))
        return cells;
    auto add = [&](GameObj* obj) {
        const Cell at = obj->getCellLoc();
        if (grid->isInside(at))
            cells.push_back(at);
        // A monster between two cells stands in both.
        if (CollisionObj* shape = obj->getCollisionObj()) {
            const Cell seen = grid->pixelToCell(shape->getPosition());
            if (grid->isInside(seen) && seen != at)
                cells.push_back(seen);
        }
    };
    for (const RefPtr<GenericZoog>& zoog : m_mgr->getLists().getMonsters()) {
        // A tunnel zoog coming up is harmless for a while, but not for long.
        auto* tunneller = dynamic_cast<TunnelZoog*>(zoog.get());
        if (zoog->isDeadly() || (tunneller && dynamic_cast<TunnelZoog::EmergeState*>(tunneller->getState())))
            add(zoog.get());
    }
    for (const RefPtr<Projectile>& shot : m_mgr->getLists().getProjectiles()) {
        if (shot->isFinished())
            continue;
        if (auto* bomb = dynamic_cast<ZoogBomb*>(shot.get())) {
            // A bomb in the air threatens the cells whose centres lie within
            // the blast's reach of where it lands; the berth kept from
            // threats keeps the hero from passing through them.
            auto* flight = dynamic_cast<ZoogBomb::Spawning*>(bomb->getState());
            if (!flight)
                continue;
            const engine::Vector2<float> landing = flight->getToPosition();
            for (int y = 0; y < grid->getNumRows(); ++y)
                for (int x = 0; x < grid->getNumCols(); ++x)
                    if ((grid->getCellCenter(x, y) - landing).length() < BombBlast::kReach)
                        cells.push_back(Cell(x, y));
            continue;
        }
        add(shot.get());
        // A shot flies straight on from where it was fired until a closed
        // edge: the cells ahead of it are in its way.
        CollisionObj* shape = shot->getCollisionObj();
        if (!shape)
            continue;
        const Cell at = grid->pixelToCell(shape->getPosition());
        const engine::Vector2<float> offset = shape->getPosition() - grid->getCellCenter(shot->getCellLoc());
        const int dir = directionFromTo(Cell(0, 0),
            Cell(std::abs(offset.x) > std::abs(offset.y) ? (offset.x > 0 ? 1 : -1) : 0,
                std::abs(offset.x) > std::abs(offset.y) ? 0
                                                        : (offset.y > 0        ? 1
                                                                : offset.y < 0 ? -1
                                                                               : 0)));
        if (dir == DIR_NONE || !grid->isInside(at))
            continue;
        for (Cell c = at; grid->isInside(c + directionVector(dir));) {
            const int type = grid->getEdgeType(c, c + directionVector(dir));
            if (type != EDGE_OPEN && type != EDGE_ONE_WAY)
                break;
            c = c + directionVector(dir);
            cells.push_back(c);
        }
    }
    return cells;
}

std::vector<int> ScriptedPlayer::threatDistances(const std::vector<engine::Vector2<int>>& threats) const
{
    // Maze steps from the nearest threat, either way over any passable edge
    // (monsters may not keep to one-way edges); far cells count as far.
    const int kFar = 99;
    GameGrid* grid = m_mgr->getGrid();
    std::vector<int> dist(
        static_cast<size_t>(grid->getNumCols()) * static_cast<size_t>(grid->getNumRows()), kFar);
    std::deque<Cell> queue;
    for (const Cell& c : threats) {
        dist[cellIndex(grid, c)] = 0;
        queue.push_back(c);
    }
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        const int d = dist[cellIndex(grid, c)];
        if (d >= 8)
            continue;
        for (int dir = 0; dir < 4; ++dir) {
            const Cell n = c + directionVector(dir);
            if (!grid->isInside(n) || dist[cellIndex(grid, n)] <= d + 1)
                continue;
            const int type = grid->getEdgeType(c, n);
            if (type == EDGE_WALL || type == EDGE_CLOSED || type == EDGE_SECRET_HIDDEN)
                continue;
            dist[cellIndex(grid, n)] = d + 1;
            queue.push_back(n);
        }
    }
    return dist;
}

std::vector<engine::Vector2<int>> ScriptedPlayer::cellsWithin(
    const std::vector<int>& distances, int radius) const
{
    std::vector<Cell> cells;
    GameGrid* grid = m_mgr->getGrid();
    for (int y = 0; y < grid->getNumRows(); ++y)
        for (int x = 0; x < grid->getNumCols(); ++x)
            if (distances[cellIndex(grid, Cell(x, y))] <= radius)
                cells.push_back(Cell(x, y));
    return cells;
}

std::vector<ScriptedPlayer::Target> ScriptedPlayer::targets() const
{
    std::vector<Target> result;
    if (m_hasDestination) {
        result.push_back(Target { m_destination, "the cell " + cellText(m_destination) });
        return result;
    }
    HeroMimble* hero = m_mgr->getHero();
    std::set<const MimbleBase*> tail;
    for (MimbleBase* link = hero->getChild(); link && !tail.count(link); link = link->getChild())
        tail.insert(link);
    for (const RefPtr<FollowMimble>& link : m_mgr->getLists().getFollowers()) {
        FollowMimble* follower = link.get();
        if (follower->getClassInfo().category != CAT_FOLLOWER || follower->isFreed() || tail.count(follower))
            continue;
        if (follower->isCaged() && touchedLately(follower))
            continue;
        result.push_back(Target { follower->getCellLoc(),
            mimbleColorName(follower->getColor()) + (follower->isCaged() ? " cage at " : " mimble at ")
                + cellText(follower->getCellLoc()) });
    }
    // An extra life is collected by touch.
    for (const RefPtr<FollowMimble>& link : m_mgr->getLists().getSpecialFollowers()) {
        auto* oneUp = dynamic_cast<OneUpMimble*>(link.get());
        if (oneUp && oneUp->isSpawned() && !oneUp->isReleased() && !oneUp->isFinished())
            result.push_back(
                Target { oneUp->getCellLoc(), "extra life at " + cellText(oneUp->getCellLoc()) });
    }
    // The bubble that holds the hero after a shot caught it gives the life
    // back to whoever collects it.
    for (const RefPtr<Powerup>& pickup : m_mgr->getLists().getPickups())
        if (auto* bubble = dynamic_cast<TrappedPlayerPickup*>(pickup.get()))
            if (dynamic_cast<TrappedPlayerPickup::Active*>(bubble->getState()))
                result.push_back(
                    Target { pickup->getCellLoc(), "trapped hero at " + cellText(pickup->getCellLoc()) });
    for (const RefPtr<MimbleHome>& link : m_mgr->getLists().getHomes()) {
        MimbleHome* home = link.get();
        if (!hero->hasColour(home->getColor()) || touchedLately(home))
            continue;
        result.push_back(Target { home->getCellLoc(),
            mimbleColorName(home->getColor()) + " home at " + cellText(home->getCellLoc()) });
    }
    return result;
}

bool ScriptedPlayer::touchedLately(const GameObj* obj) const
{
    const auto touched = m_touched.find(obj);
    return touched != m_touched.end() && m_clock - touched->second < kTouchWait;
}

int ScriptedPlayer::decide(const engine::Vector2<int>& anchor, float dt)
{
    m_turnPutOff = false;
    HeroMimble* hero = m_mgr->getHero();
    const Cell behind = hero->getCellLoc();
    // A hero on its way into a warp hole is taken through it by the game,
    // and the next plan starts at the partner: planned from the hole's own
    // cell, the way through it is not seen and the hero is turned back out.
    if (behind != anchor)
        for (const RefPtr<WarpHole>& hole : m_mgr->getLists().getWarpHoles())
            if (hole->getCellLoc() == anchor && hole->getPartner()) {
                m_goal = "through the warp hole at " + cellText(anchor);
                return DIR_NONE;
            }
    const int dir = choose(anchor);
    if (behind == anchor || dir != directionFromTo(anchor, behind))
        return dir;
    // Turning back at once would miss what lies on the cell ahead: the hero
    // first arrives, then turns. Getting away from a monster only cuts that
    // short when the cell ahead is close to it.
    if (m_touchingAhead && (!m_fleeing || m_anchorSafe)) {
        m_goal = "on to " + cellText(anchor);
        return DIR_NONE;
    }
    if (m_fleeing)
        return dir;
    // The game turns the hero back at once, but picks its next step only as
    // it arrives, from the keys held then. A hero that set out this frame
    // would be back on the cell behind within the frame it turns, and carried
    // on past it by the key that turned it, with no look at the turn to take
    // there. So the turn back waits a frame: then the hero arrives a frame
    // later, and the next look plans from the cell behind, where the game
    // decides the step after it.
    const float secsPerCell = hero->getSecsPerCell();
    if (secsPerCell <= 0.0f || hero->getProgress() <= dt / secsPerCell + kArrivalSlack) {
        m_turnPutOff = true;
        return DIR_NONE;
    }
    return dir;
}

int ScriptedPlayer::choose(const engine::Vector2<int>& anchor)
{
    GameGrid* grid = m_mgr->getGrid();
    ++m_plans;
    m_fleeing = false;
    if (m_hasDestination && anchor == m_destination) {
        m_goal = "at " + cellText(anchor);
        return DIR_NONE;
    }
    // What lies on the cell the hero is heading for is touched on the way:
    // the goals are what comes after it.
    std::vector<Target> goals = targets();
    const size_t count = goals.size();
    goals.erase(std::remove_if(goals.begin(), goals.end(), [&](const Target& t) { return t.cell == anchor; }),
        goals.end());
    m_touchingAhead = goals.size() != count;
    const std::vector<Cell> threats = threatCells();
    const std::vector<int> distances = threatDistances(threats);
    m_anchorSafe = distances[cellIndex(grid, anchor)] >= kSafeDistance;
    const std::vector<RoutePlanner::Hole> warps = holes();
    // Wide berths first; a hero cornered for a while passes closer.
    std::vector<int> radii { kSafeDistance, 1 };
    if (threats.empty())
        radii = { 0 };
    else if (m_cornered > 3.0f)
        radii.push_back(0);
    const std::vector<Cell> bombs = bombCells();
    for (int radius : radii) {
        std::vector<Cell> avoid = cellsWithin(distances, threats.empty() ? -1 : radius);
        avoid.insert(avoid.end(), bombs.begin(), bombs.end());
        m_planner.prepare(grid, warps, avoid, anchor);
        const Target* best = nullptr;
        RoutePlanner::Step bestStep;
        for (const Target& target : goals) {
            const RoutePlanner::Step step = m_planner.route(target.cell);
            if (step.cost == RoutePlanner::kNoRoute || step.dir == DIR_NONE)
                continue;
            if (!best || step.cost < bestStep.cost) {
                best = &target;
                bestStep = step;
            }
        }
        if (best) {
            if (best->name != m_goal)
                note("to " + best->name + " from " + cellText(anchor));
            m_goal = best->name;
            m_cornered = 0.0f;
            return bestStep.dir;
        }
    }
    if (!threats.empty()) {
        const std::string goal = "away from a monster at " + cellText(threats.front());
        if (goal != m_goal)
            note(goal + " from " + cellText(anchor));
        m_goal = goal;
        m_fleeing = true;
        return flee(anchor, distances);
    }
    if (goals.empty()) {
        // Standing on the last cage or home: it counts once the hero moves on.
        m_goal = "on from " + cellText(anchor);
    } else {
        std::string names;
        for (const Target& target : goals)
            names += (names.empty() ? "" : ", ") + target.name;
        m_goal = "nowhere: no way from " + cellText(anchor) + " to " + names;
        note(m_goal);
    }
    return m_hasDestination ? DIR_NONE : wander(anchor);
}

std::vector<engine::Vector2<int>> ScriptedPlayer::bombCells() const
{
    // A bomb is walked round, unless the player was sent to its cell.
    std::vector<Cell> cells;
    for (const RefPtr<FollowMimble>& special : m_mgr->getLists().getSpecialFollowers())
        if (dynamic_cast<BombMimble*>(special.get())
            && !(m_hasDestination && special->getCellLoc() == m_destination))
            cells.push_back(special->getCellLoc());
    return cells;
}

bool ScriptedPlayer::canStep(const engine::Vector2<int>& cell, int dir) const
{
    GameGrid* grid = m_mgr->getGrid();
    const Cell next = cell + directionVector(dir);
    if (!grid->isInside(next) || grid->hasCellFlag(next, CELL_FLAG_WARP_HOLE))
        return false;
    const std::vector<Cell> bombs = bombCells();
    if (std::find(bombs.begin(), bombs.end(), next) != bombs.end())
        return false;
    const int type = grid->getEdgeType(cell, next);
    return type == EDGE_OPEN || type == EDGE_ONE_WAY || type == EDGE_SECRET_HIDDEN
        || type == EDGE_SECRET_REVEALED;
}

int ScriptedPlayer::flee(const engine::Vector2<int>& anchor, const std::vector<int>& distances)
{
    GameGrid* grid = m_mgr->getGrid();
    HeroMimble* hero = m_mgr->getHero();
    int bestDir = DIR_NONE;
    int bestDistance = distances[cellIndex(grid, anchor)];
    // Turning back is always possible for a hero between two cells: it came
    // that way.
    const Cell behind = hero->getCellLoc();
    for (int dir = 0; dir < 4; ++dir) {
        const Cell next = anchor + directionVector(dir);
        if (!(canStep(anchor, dir) || (next == behind && behind != anchor)))
            continue;
        const int d = distances[cellIndex(grid, next)];
        if (d > bestDistance) {
            bestDistance = d;
            bestDir = dir;
        }
    }
    if (bestDir != DIR_NONE || !inBombReach(anchor))
        return bestDir;
    // Where a bomb will land, every step may be as close to the threats
    // (all of them in its reach): the way to the nearest cell that is
    // further, passing no deadly monster.
    std::set<std::pair<int, int>> monsters;
    for (const RefPtr<GenericZoog>& zoog : m_mgr->getLists().getMonsters()) {
        if (!zoog->isDeadly())
            continue;
        monsters.insert({ zoog->getCellLoc().x, zoog->getCellLoc().y });
        if (CollisionObj* shape = zoog->getCollisionObj()) {
            const Cell seen = grid->pixelToCell(shape->getPosition());
            monsters.insert({ seen.x, seen.y });
        }
    }
    const int here = distances[cellIndex(grid, anchor)];
    std::vector<int> firstDir(distances.size(), -1);
    std::deque<Cell> queue;
    firstDir[cellIndex(grid, anchor)] = DIR_NONE;
    queue.push_back(anchor);
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        if (c != anchor && distances[cellIndex(grid, c)] > here)
            return firstDir[cellIndex(grid, c)];
        for (int dir = 0; dir < 4; ++dir) {
            const Cell next = c + directionVector(dir);
            if (!canStep(c, dir) || firstDir[cellIndex(grid, next)] != -1
                || monsters.count({ next.x, next.y }))
                continue;
            firstDir[cellIndex(grid, next)] = c == anchor ? dir : firstDir[cellIndex(grid, c)];
            queue.push_back(next);
        }
    }
    return DIR_NONE;
}

bool ScriptedPlayer::inBombReach(const engine::Vector2<int>& cell) const
{
    GameGrid* grid = m_mgr->getGrid();
    for (const RefPtr<Projectile>& shot : m_mgr->getLists().getProjectiles()) {
        auto* bomb = dynamic_cast<ZoogBomb*>(shot.get());
        auto* flight
            = bomb && !bomb->isFinished() ? dynamic_cast<ZoogBomb::Spawning*>(bomb->getState()) : nullptr;
        if (flight && (grid->getCellCenter(cell) - flight->getToPosition()).length() < BombBlast::kReach)
            return true;
    }
    return false;
}

int ScriptedPlayer::wander(const engine::Vector2<int>& anchor)
{
    HeroMimble* hero = m_mgr->getHero();
    const int heading = hero->getDir();
    if (heading >= 0 && heading < 4 && canStep(anchor, heading))
        return heading;
    // A different first choice each time keeps a wandering hero from pacing
    // between two cells.
    const int first = m_plans % 4;
    for (int i = 0; i < 4; ++i)
        if (canStep(anchor, (first + i) % 4))
            return (first + i) % 4;
    return DIR_NONE;
}

} // namespace testsupport
