#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/GameGrid.h"
#include "model/GridPathFinder.h"

#include <map>
#include <string>
#include <vector>

class GameMgr;
class GameObj;

namespace testsupport {

// Routes over the hero's moves: the grid's edges as the hero crosses them
// (one-way edges along their way, secret walls as openings, since the hero
// reveals a hidden one by walking into it) and the level's warp holes. The
// legs between warp holes come from the game's own path finder, run on a
// copy of the grid in which the cells to avoid are walled in.
class RoutePlanner {
public:
    static constexpr int kNoRoute = -1;
    // What a warp costs in cells walked: the sinking, the wait and the
    // emerging step take about as long as three cells.
    static constexpr int kWarpCost = 3;

    struct Hole {
        engine::Vector2<int> cell { 0, 0 };
        // The partner's cell one step along its emerge direction.
        engine::Vector2<int> exit { 0, 0 };
    };
    struct Step {
        int cost = kNoRoute;
        int dir = 4; // DIR_NONE
    };

    // The grid and the warp holes of the level; holes without a partner are
    // left out (walking into one strands the hero), but their cells stay
    // closed like every warp hole's.
    void prepare(GameGrid* grid, const std::vector<Hole>& holes,
        const std::vector<engine::Vector2<int>>& avoid, const engine::Vector2<int>& start);
    // The cost of the best route from the prepared start to the goal and its
    // first step; kNoRoute when there is none.
    Step route(const engine::Vector2<int>& goal);

private:
    Step leg(const engine::Vector2<int>& from, const engine::Vector2<int>& to);

    RefPtr<GameGrid> m_plan;
    GridPathFinder m_finder;
    std::vector<Hole> m_holes;
    // Node 0 is the start, node i + 1 the exit of hole i: the cost of
    // reaching it and the first step taken from the start on the way.
    std::vector<engine::Vector2<int>> m_nodes;
    std::vector<int> m_cost;
    std::vector<int> m_firstDir;
};

// A player for tests that drives the real game the way a person does: once
// before each frame of the game manager it looks at the board and presses or
// releases arrow keys (GameMgr::onKeyDown / onKeyUp), nothing else. It walks
// the hero to caged and loose mimbles and extra lives, then to homes of the
// colours it carries, keeping away from deadly monsters and round bombs and
// replanning as they move; with a destination set it only walks the hero to
// that cell (a bomb there included).
class ScriptedPlayer {
public:
    // North, East, South, West.
    static const int kDirectionKeys[4];
    // Cells kept between the hero and a deadly monster while there is a way
    // to do so.
    static constexpr int kSafeDistance = 2;
    // Seconds a cage or a home the hero touched is left alone: a cage
    // breaks as the hero moves on, and freed mimbles leave the tail's
    // colours once their free sequence has begun.
    static constexpr float kTouchWait = 2.0f;
    // Rounding in the hero's progress along a step: a turn back this close
    // to arriving within the frame counts as arriving.
    static constexpr float kArrivalSlack = 1e-3f;

    explicit ScriptedPlayer(GameMgr* mgr);
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    void setDestination(const engine::Vector2<int>& cell);
    void clearDestination();

    // One look at the game, before a frame of dt seconds.
    void think(float dt);
    // Lets go of every arrow key the manager holds.
    void releaseKeys();

    // What the player is after, in words ("Green cage at (3,2)").
    const std::string& getGoal() const { return m_goal; }
    // Goals in the order they were taken up, and what went wrong (no way to
    // a goal), for the report of a level that is not won.
    const std::vector<std::string>& getLog() const { return m_log; }
    // Frames spent getting away from a monster.
    int getFleeFrames() const { return m_fleeFrames; }
    int getPlans() const { return m_plans; }

private:
    struct Target {
        engine::Vector2<int> cell;
        std::string name;
    };

    void note(const std::string& line);
    // The direction to hold before a frame of dt seconds, DIR_NONE to hold
    // none.
    int decide(const engine::Vector2<int>& anchor, float dt);
    int choose(const engine::Vector2<int>& anchor);
    bool touchedLately(const GameObj* obj) const;
    std::vector<Target> targets() const;
    std::vector<RoutePlanner::Hole> holes() const;
    // Cells of the deadly monsters and projectiles, and the number of maze
    // steps from the nearest of them to every cell (capped).
    std::vector<engine::Vector2<int>> threatCells() const;
    std::vector<int> threatDistances(const std::vector<engine::Vector2<int>>& threats) const;
    std::vector<engine::Vector2<int>> cellsWithin(const std::vector<int>& distances, int radius) const;
    // Cells of the bombs the hero must not touch.
    std::vector<engine::Vector2<int>> bombCells() const;
    int flee(const engine::Vector2<int>& anchor, const std::vector<int>& distances);
    int wander(const engine::Vector2<int>& anchor);
    // Whether the hero may step from the cell in the direction.
    bool canStep(const engine::Vector2<int>& cell, int dir) const;
    void hold(int dir);

    GameMgr* m_mgr; // the test owns both; the manager outlives the player
    RoutePlanner m_planner;
    bool m_hasDestination = false;
    engine::Vector2<int> m_destination { 0, 0 };
    std::string m_goal;
    std::vector<std::string> m_log;
    // The last decision, kept until the hero heads for another cell or the
    // threats move.
    bool m_decided = false;
    engine::Vector2<int> m_lastAnchor { -1, -1 };
    engine::Vector2<int> m_lastCell { -1, -1 };
    std::vector<engine::Vector2<int>> m_lastThreats;
    int m_dir = 4;
    // The last decision put a turn back off until the next frame.
    bool m_turnPutOff = false;
    float m_sinceDecision = 0.0f;
    // Seconds without a safe way to any goal: after a while the player
    // accepts passing closer to monsters.
    float m_cornered = 0.0f;
    int m_fleeFrames = 0;
    // When the hero last touched each cage and home (the objects are only
    // compared, never reached through these keys).
    std::map<const GameObj*, float> m_touched;
    // The last decision's: a goal lies on the cell the hero is heading for;
    // the hero is getting away from a monster.
    bool m_touchingAhead = false;
    bool m_fleeing = false;
    // The cell the hero is heading for keeps the safe distance from every
    // threat.
    bool m_anchorSafe = true;
    float m_clock = 0.0f;
    int m_plans = 0;
    bool m_skipSent = false;
};

} // namespace testsupport
