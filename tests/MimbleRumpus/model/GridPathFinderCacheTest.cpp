// The path finder reads the grid's edges into a cache once per change of the
// grid. Its answers must be those of the finder that read the grid through
// GameGrid's calls during every search, which is kept here as the reference:
// the same paths (turning points and tie-breaks included) and the same
// search order, on random boards that change between searches.
#include "model/GameDefs.h"
#include "model/GameGrid.h"
#include "model/GridPathFinder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using V = engine::Vector2<int>;

// The finder as it was before the edge cache: every search resets its nodes
// and asks the grid for each edge and warp hole it needs.
class ReferenceFinder {
public:
    struct Node {
        Node* parent = nullptr;
        int f = 0;
        int g = 0;
        int h = 0;
        bool inOpen = false;
        bool inClosed = false;
        V cell { 0, 0 };
    };

    explicit ReferenceFinder(GameGrid* grid)
        : m_grid(grid)
    {
    }

    // The cells of the path, goal first; false when there is none.
    bool findPath(const V& start, const V& goal, std::vector<V>& path)
    {
        path.clear();
        m_closed.clear();
        if (!m_grid->isInside(start) || !m_grid->isInside(goal))
            return false;
        m_cols = m_grid->getNumCols();
        m_rows = m_grid->getNumRows();
        m_nodes.assign(static_cast<size_t>(m_cols * m_rows), Node());
        for (int x = 0; x < m_cols; ++x)
            for (int y = 0; y < m_rows; ++y)
                node(V(x, y)).cell = V(x, y);
        m_open.clear();
        m_goal = goal;
        Node& first = node(start);
        first.h = distance(start);
        first.f = first.h;
        push(&first);
        while (!m_open.empty()) {
            Node* n = pop();
            m_closed.push_back(n->cell);
            n->inClosed = true;
            if (n->cell == goal) {
                for (Node* p = n; p; p = p->parent)
                    path.push_back(p->cell);
                return true;
            }
            for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
                Node* m = &node(slide(n->cell, dir));
                if (m == n || m == n->parent)
                    continue;
                const int g = n->g + std::abs(m->cell.x - n->cell.x) + std::abs(m->cell.y - n->cell.y);
                if (m->inOpen) {
                    if (g < m->g) {
                        m->g = g;
                        m->parent = n;
                        m->f = g + m->h;
                    }
                } else if (!m->inClosed || g < m->g) {
                    m->parent = n;
                    m->g = g;
                    m->h = distance(m->cell);
                    m->f = g + m->h;
                    push(m);
                }
            }
        }
        return false;
    }

    const std::vector<V>& getClosed() const { return m_closed; }

private:
    Node& node(const V& c) { return m_nodes[static_cast<size_t>(c.x * m_rows + c.y)]; }
    int distance(const V& c) const { return std::abs(m_goal.x - c.x) + std::abs(m_goal.y - c.y); }

    // Open or one-way along, read from the grid's stored edges.
    bool way(const V& c, int dir) const
    {
        const V next = c + g_dirVectors[dir];
        if (!m_grid->isInside(next))
            return false;
        int type = 0;
        if (dir == DIR_NORTH)
            type = m_grid->getHEdge(next)->getType();
        else if (dir == DIR_SOUTH)
            type = m_grid->getHEdge(c)->getType();
        else if (dir == DIR_EAST)
            type = m_grid->getVEdge(c)->getType();
        else
            type = m_grid->getVEdge(next)->getType();
        const bool back = dir == DIR_NORTH || dir == DIR_WEST;
        return type == EDGE_OPEN || type == (back ? EDGE_ONE_WAY_BACK : EDGE_ONE_WAY);
    }

    V slide(const V& from, int dir) const
    {
        V cur = from;
        for (;;) {
            if (!way(cur, dir))
                return cur;
            const V next = cur + g_dirVectors[dir];
            if (m_grid->hasCellFlag(next, CELL_FLAG_WARP_HOLE))
                return cur;
            cur = next;
            if (cur == m_goal || way(cur, (dir + 1) % 4) || way(cur, (dir + 3) % 4))
                return cur;
        }
    }

    void siftUp(size_t i)
    {
        Node* n = m_open[i];
        while (i > 0) {
            const size_t parent = (i - 1) / 2;
            if (m_open[parent]->f <= n->f)
                break;
            m_open[i] = m_open[parent];
            i = parent;
        }
        m_open[i] = n;
    }
    void push(Node* n)
    {
        n->inOpen = true;
        m_open.push_back(n);
        siftUp(m_open.size() - 1);
    }
    // The former last node is set aside before the hole sinks, then fills
    // the hole where it came to rest.
    Node* pop()
    {
        Node* root = m_open.front();
        Node* last = m_open.back();
        m_open.pop_back();
        if (m_open.empty()) {
            root->inOpen = false;
            return root;
        }
        size_t hole = 0;
        while (2 * hole + 1 < m_open.size()) {
            const size_t left = 2 * hole + 1;
            size_t child = left;
            if (left + 1 < m_open.size() && m_open[left + 1]->f <= m_open[left]->f)
                child = left + 1;
            m_open[hole] = m_open[child];
            hole = child;
        }
        m_open[hole] = last;
        siftUp(hole);
        root->inOpen = false;
        return root;
    }

    GameGrid* m_grid; // the test's
    std::vector<Node> m_nodes;
    std::vector<Node*> m_open;
    std::vector<V> m_closed;
    V m_goal { 0, 0 };
    int m_cols = 0;
    int m_rows = 0;
};

int randomEdge(std::mt19937& rng)
{
    // Mostly open and wall, as levels have them, and every other kind.
    const unsigned roll = rng() % 20;
    if (roll < 11)
        return EDGE_OPEN;
    if (roll < 16)
        return EDGE_WALL;
    return static_cast<int>(EDGE_ONE_WAY + rng() % 5);
}

void randomize(GameGrid& grid, std::mt19937& rng)
{
    for (int x = 0; x < grid.getNumCols(); ++x) {
        for (int y = 0; y < grid.getNumRows(); ++y) {
            grid.getHEdge(V(x, y))->setType(randomEdge(rng));
            grid.getVEdge(V(x, y))->setType(randomEdge(rng));
            if (rng() % 16 == 0)
                grid.setCellFlag(V(x, y), CELL_FLAG_WARP_HOLE);
        }
    }
}

V randomCell(const GameGrid& grid, std::mt19937& rng)
{
    return V(static_cast<int>(rng() % static_cast<unsigned>(grid.getNumCols())),
        static_cast<int>(rng() % static_cast<unsigned>(grid.getNumRows())));
}

// One way the board changes between searches, as the game and the editor
// change it.
void change(GameGrid& grid, std::mt19937& rng)
{
    const V a = randomCell(grid, rng);
    const V b = a + g_dirVectors[rng() % 4];
    switch (rng() % 5) {
    case 0:
        grid.setEdgeType(a, b, randomEdge(rng));
        break;
    case 1:
        if (GridEdge* edge = (rng() % 2 ? grid.getHEdge(a) : grid.getVEdge(a)))
            edge->setType(randomEdge(rng));
        break;
    case 2:
        grid.setCellFlag(a, CELL_FLAG_WARP_HOLE);
        break;
    case 3:
        grid.clearCellFlag(a, CELL_FLAG_WARP_HOLE);
        break;
    default:
        // Other flags change nothing the finder reads.
        grid.setCellFlag(a, CELL_FLAG_HOME);
        break;
    }
}

TEST(GridPathFinderCache, SamePathsAndSearchOrderAsReadingTheGridOnEveryStep)
{
    std::mt19937 rng(20261217u);
    int found = 0;
    int unreachable = 0;
    for (int board = 0; board < 150; ++board) {
        RefPtr<GameGrid> grid = new GameGrid();
        grid->init(1 + static_cast<int>(rng() % 24), 1 + static_cast<int>(rng() % 20), 40, V(0, 0));
        randomize(*grid, rng);
        GridPathFinder finder;
        finder.setGrid(grid);
        ReferenceFinder reference(grid.get());
        for (int search = 0; search < 40; ++search) {
            if (rng() % 3 == 0)
                change(*grid, rng);
            const V start = randomCell(*grid, rng);
            const V goal = randomCell(*grid, rng);
            std::vector<V> expected;
            const bool reachable = reference.findPath(start, goal, expected);
            RefPtr<Path> path(finder.findPath(start, goal));
            const std::string where = "board " + std::to_string(board) + ", search " + std::to_string(search);
            ASSERT_EQ(path != nullptr, reachable) << where;
            found += reachable;
            unreachable += !reachable;
            if (path) {
                EXPECT_EQ(std::vector<V>(path->begin(), path->end()), expected) << where;
            }
            const std::vector<V> closed = finder.getClosed();
            ASSERT_EQ(closed, reference.getClosed()) << where;
        }
    }
    // Both outcomes were met often.
    EXPECT_GT(found, 1000);
    EXPECT_GT(unreachable, 1000);
}

TEST(GridPathFinderCache, EveryKindOfGridChangeIsSeenByTheNextSearch)
{
    // A corridor along the top row; each change below closes or opens it.
    RefPtr<GameGrid> grid = new GameGrid();
    grid->init(5, 2, 40, V(0, 0));
    for (int x = 0; x < 5; ++x)
        grid->getHEdge(V(x, 0))->setType(EDGE_WALL);
    GridPathFinder finder;
    finder.setGrid(grid);
    auto reachable = [&] { return RefPtr<Path>(finder.findPath(V(0, 0), V(4, 0))) != nullptr; };
    ASSERT_TRUE(reachable());

    grid->setEdgeType(V(2, 0), V(3, 0), EDGE_WALL);
    EXPECT_FALSE(reachable()) << "setEdgeType";
    grid->getVEdge(V(2, 0))->setType(EDGE_OPEN);
    EXPECT_TRUE(reachable()) << "an edge written through getVEdge";
    grid->setCellFlag(V(2, 0), CELL_FLAG_WARP_HOLE);
    EXPECT_FALSE(reachable()) << "a warp hole";
    grid->clearCellObjects();
    EXPECT_TRUE(reachable()) << "flags cleared with the objects";
    grid->setEdgeType(V(3, 0), V(2, 0), EDGE_ONE_WAY_BACK);
    EXPECT_FALSE(reachable()) << "one-way against the way";
    grid->init(5, 2, 40, V(0, 0));
    EXPECT_TRUE(reachable()) << "init opens every edge";
    // A const look at an edge changes nothing and keeps the cache.
    const uint32_t revision = grid->getRevision();
    const GameGrid& constGrid = *grid;
    EXPECT_EQ(constGrid.getVEdge(V(1, 0))->getType(), EDGE_OPEN);
    EXPECT_EQ(grid->getRevision(), revision);
}

} // namespace
