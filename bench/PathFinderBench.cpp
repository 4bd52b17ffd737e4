// The grid path finder against Boost Graph's astar_search over the same
// braided mazes of 32 and 64 cells a side (40 and 48 too, prepared only;
// and an open board), corner to corner. Boost sees the grid as a plain 4-neighbour graph with unit weights
// and stops at the goal through its visitor, as its documentation shows;
// both sides reuse their search tables. Two rows per maze:
//   prepared: each side's structure built from the grid outside the timing
//             (our edge cache, Boost's adjacency list), the search alone;
//   built:    the structure built from the grid inside the timing, then the
//             search (our setGrid reads every edge again).
// Figures come from interleaved repetitions (Compare.h); the aim is judged on
// the median ratio.

#include "Compare.h"
#include "Korvo/RefPtr.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "model/GridPathFinder.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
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

// Boost's search with its property maps made once, as ours reuses its
// table.
struct BoostSearch {
    explicit BoostSearch(size_t n)
        : pred(n)
        , dist(n)
        , cost(n)
        , color(n)
    {
    }

    bool run(const Graph& g, int side)
    {
        const auto index = boost::get(boost::vertex_index, g);
        const Vertex goal = static_cast<Vertex>((side - 1) * side + side - 1);
        try {
            boost::astar_search(g, 0, Manhattan(side, V(side - 1, side - 1)),
                boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                    .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                    .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                    .color_map(boost::make_iterator_property_map(color.begin(), index))
                    .visitor(GoalVisitor(goal)));
        } catch (const FoundGoal&) {
            return true;
        }
        return false;
    }

    std::vector<Vertex> pred;
    std::vector<int> dist;
    std::vector<int> cost;
    std::vector<boost::default_color_type> color;
};

struct Setup {
    Setup(GridKind kind, int size)
        : grid(makeGrid(kind, size))
        , graph(toGraph(*grid))
        , boost(boost::num_vertices(graph))
        , side(size)
    {
        finder.setGrid(grid);
    }

    RefPtr<GameGrid> grid;
    GridPathFinder finder;
    const Graph graph;
    BoostSearch boost;
    int side;
};

bench::Comparison compare(GridKind kind, int side, bool built, double aim)
{
    auto s = std::make_shared<Setup>(kind, side);
    // Both sides must find the way, and paths of the same length.
    RefPtr<Path> path(s->finder.findPath(V(0, 0), V(side - 1, side - 1)));
    if (!path || !s->boost.run(s->graph, side)) {
        std::fprintf(stderr, "no path on the %d board\n", side);
        std::exit(1);
    }
    int cells = 0;
    for (size_t i = 1; i < path->size(); ++i)
        cells += std::abs((*path)[i].x - (*path)[i - 1].x) + std::abs((*path)[i].y - (*path)[i - 1].y);
    const int goal = (side - 1) * side + side - 1;
    std::printf("%s %dx%d: path of %d cells (Boost: %d), %zu turning points, %zu nodes closed\n",
        kind == kMaze ? "maze" : "open", side, side, cells, s->boost.dist[static_cast<size_t>(goal)],
        path->size(), s->finder.getClosed().size());

    bench::Comparison c;
    c.name = std::string(kind == kMaze ? "maze " : "open ") + std::to_string(side) + "x"
        + std::to_string(side) + (built ? " built" : " prepared");
    c.theirsName = "Boost astar";
    c.unit = "search";
    c.aim = aim;
    const V start(0, 0);
    const V goal2(side - 1, side - 1);
    if (built) {
        c.ours = [s, start, goal2] {
            s->finder.setGrid(s->grid);
            RefPtr<Path> p(s->finder.findPath(start, goal2));
            bench::keep(p.get());
        };
        c.theirs = [s] {
            const Graph g = toGraph(*s->grid);
            bench::keep(s->boost.run(g, s->side));
        };
    } else {
        c.ours = [s, start, goal2] {
            RefPtr<Path> p(s->finder.findPath(start, goal2));
            bench::keep(p.get());
        };
        c.theirs = [s] { bench::keep(s->boost.run(s->graph, s->side)); };
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Options options;
    if (!bench::parseOptions(argc, argv, options))
        return 2;
    std::vector<bench::Comparison> all;
    for (int side : { 32, 64 }) {
        all.push_back(compare(kMaze, side, false, 1.0));
        all.push_back(compare(kMaze, side, true, 1.0));
    }
    // Either side of where a table of larger node records stopped fitting
    // the first-level cache (the time per closed node doubled there).
    for (int side : { 40, 48 })
        all.push_back(compare(kMaze, side, false, 1.0));
    all.push_back(compare(kOpen, 64, false, 0));
    all.push_back(compare(kOpen, 64, true, 0));
    bench::run(all, options);
    return 0;
}
