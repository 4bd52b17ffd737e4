// The grid path finder against Boost Graph's astar_search over the same
// grids, start and goal: open boards and braided mazes of 16, 32 and 64 cells
// a side, corner to corner. Both sides reuse their tables; Boost sees the
// grid as a plain 4-neighbour graph with unit weights and stops at the goal
// through its visitor, as its documentation shows.
//
// For figures on a shared machine, run it with --benchmark_repetitions=15,
// --benchmark_enable_random_interleaving=true and
// --benchmark_report_aggregates_only=true: the min and median rows are the
// ones to quote.

#include "Korvo/RefPtr.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "model/GridPathFinder.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

using V = engine::Vector2<int>;

enum GridKind { kOpen = 0, kMaze = 1 };

// A maze carved by a depth-first walk, with one wall in ten knocked out
// afterwards so that it has loops, as the game's levels do.
RefPtr<GameGrid> makeGrid(GridKind kind, int side)
{
    RefPtr<GameGrid> grid(new GameGrid());
    grid->init(side, side, 40, V(6, 6));
    if (kind == kOpen)
        return grid;
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            grid->getHEdge(V(x, y))->setType(EDGE_WALL);
            grid->getVEdge(V(x, y))->setType(EDGE_WALL);
        }
    }
    std::mt19937 rng(static_cast<unsigned>(side) * 7919u);
    std::vector<char> seen(static_cast<size_t>(side * side), 0);
    std::vector<V> stack { V(0, 0) };
    seen[0] = 1;
    while (!stack.empty()) {
        const V cur = stack.back();
        int dirs[4] = { 0, 1, 2, 3 };
        std::shuffle(dirs, dirs + 4, rng);
        bool moved = false;
        for (int dir : dirs) {
            const V next = cur + g_dirVectors[dir];
            if (!grid->isInside(next) || seen[static_cast<size_t>(next.x * side + next.y)])
                continue;
            grid->setEdgeType(cur, next, EDGE_OPEN);
            seen[static_cast<size_t>(next.x * side + next.y)] = 1;
            stack.push_back(next);
            moved = true;
            break;
        }
        if (!moved)
            stack.pop_back();
    }
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            if (rng() % 10 == 0 && x + 1 < side)
                grid->setEdgeType(V(x, y), V(x + 1, y), EDGE_OPEN);
            if (rng() % 10 == 0 && y + 1 < side)
                grid->setEdgeType(V(x, y), V(x, y + 1), EDGE_OPEN);
        }
    }
    return grid;
}

int walked(const Path& path)
{
    int cells = 0;
    for (size_t i = 1; i < path.size(); ++i)
        cells += std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y);
    return cells;
}

void BM_GridPathFinder(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(1));
    RefPtr<GameGrid> grid = makeGrid(static_cast<GridKind>(state.range(0)), side);
    GridPathFinder finder;
    finder.setGrid(grid);
    const V start(0, 0);
    const V goal(side - 1, side - 1);
    int cells = -1;
    for (auto _ : state) {
        RefPtr<Path> path(finder.findPath(start, goal));
        if (!path)
            state.SkipWithError("no path");
        else
            cells = static_cast<int>(path->size());
        benchmark::DoNotOptimize(path.get());
    }
    RefPtr<Path> path(finder.findPath(start, goal));
    state.counters["walked"] = path ? walked(*path) : -1;
    state.counters["turns"] = cells;
}

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
    boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Vertex of (x, y) is x * side + y, as in the finder's table.
Graph toGraph(const GameGrid& grid)
{
    const int side = grid.getNumCols();
    Graph g(static_cast<size_t>(side * side));
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            const V from(x, y);
            for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
                const V to = from + g_dirVectors[dir];
                if (grid.canMove(from, to) && !grid.hasCellFlag(to, CELL_FLAG_WARP_HOLE))
                    boost::add_edge(
                        static_cast<Vertex>(x * side + y), static_cast<Vertex>(to.x * side + to.y), 1, g);
            }
        }
    }
    return g;
}

class Manhattan : public boost::astar_heuristic<Graph, int> {
public:
    Manhattan(int side, const V& goal)
        : m_side(side)
        , m_goal(goal)
    {
    }
    int operator()(Vertex v) const
    {
        const int x = static_cast<int>(v) / m_side;
        const int y = static_cast<int>(v) % m_side;
        return std::abs(x - m_goal.x) + std::abs(y - m_goal.y);
    }

private:
    int m_side;
    V m_goal;
};

struct FoundGoal { };

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal)
        : m_goal(goal)
    {
    }
    void examine_vertex(Vertex u, const Graph&)
    {
        if (u == m_goal)
            throw FoundGoal();
    }

private:
    Vertex m_goal;
};

void BM_BoostAstar(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(1));
    RefPtr<GameGrid> grid = makeGrid(static_cast<GridKind>(state.range(0)), side);
    const Graph g = toGraph(*grid);
    const size_t n = boost::num_vertices(g);
    std::vector<Vertex> pred(n);
    std::vector<int> dist(n);
    std::vector<int> cost(n);
    std::vector<boost::default_color_type> color(n);
    const auto index = boost::get(boost::vertex_index, g);
    const Vertex start = 0;
    const Vertex goal = static_cast<Vertex>((side - 1) * side + side - 1);
    const Manhattan heuristic(side, V(side - 1, side - 1));
    bool found = false;
    for (auto _ : state) {
        found = false;
        try {
            boost::astar_search(g, start, heuristic,
                boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                    .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                    .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                    .color_map(boost::make_iterator_property_map(color.begin(), index))
                    .visitor(GoalVisitor(goal)));
        } catch (const FoundGoal&) {
            found = true;
        }
        benchmark::DoNotOptimize(pred.data());
    }
    if (!found)
        state.SkipWithError("no path");
    state.counters["walked"] = dist[goal];
}

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int kind : { kOpen, kMaze })
        for (int side : { 16, 32, 64 })
            b->Args({ kind, side });
    b->ArgNames({ "maze", "side" })->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);
}

BENCHMARK(BM_GridPathFinder)->Apply(sizes);
BENCHMARK(BM_BoostAstar)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
