#include "model/GridPathFinder.h"

#include "model/GameDefs.h"
#include "model/GameGrid.h"

#include <cstdlib>

GridPathFinder::GridPathFinder()
    : m_goal(0, 0)
    , m_goalIndex(0)
    , m_grid(nullptr)
    , m_numCols(0)
    , m_numRows(0)
    , m_stamp(0)
    , m_mark(0)
    , m_edgesRevision(0)
    , m_edgesRead(false)
{
}

void GridPathFinder::setGrid(GameGrid* grid)
{
    m_grid = grid;
    m_edgesRead = false;
    fitTable();
    resetNodes();
}

void GridPathFinder::fitTable()
{
    const int cols = m_grid ? m_grid->getNumCols() : 0;
    const int rows = m_grid ? m_grid->getNumRows() : 0;
    if (cols == m_numCols && rows == m_numRows) {
        if (m_grid && (!m_edgesRead || m_grid->getRevision() != m_edgesRevision))
            readEdges();
        return;
    }
    m_open.clear();
    m_closed.clear();
    m_goalIndex = 0;
    m_nodes.clear();
    m_nodes.shrink_to_fit();
    m_numCols = cols;
    m_numRows = rows;
    if (cols > 0 && rows > 0)
        m_nodes.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    resetNodes();
    readEdges();
}

void GridPathFinder::resetNodes()
{
    for (Node& n : m_nodes)
        n = Node { kNoNode, 0, 0, 0 };
    m_stamp = 0;
    m_mark = 0;
}

void GridPathFinder::readEdges()
{
    if (!m_grid)
        return;
    m_edgesRead = true;
    m_edgesRevision = m_grid->getRevision();
    // The edges as the grid stores them: below and right of a cell, one-way
    // types along south and east (2) or north and west (3). The same
    // answers as canMove, read once per edge and grid change rather than on
    // every step of every search.
    const GameGrid& grid = *m_grid;
    m_ways.assign(m_nodes.size(), 0);
    size_t i = 0;
    for (int x = 0; x < m_numCols; ++x) {
        for (int y = 0; y < m_numRows; ++y) {
            const engine::Vector2<int> c(x, y);
            unsigned ways = 0;
            if (y > 0) {
                const int type = grid.getHEdge(engine::Vector2<int>(x, y - 1))->getType();
                ways |= (type == EDGE_OPEN || type == EDGE_ONE_WAY_BACK) ? 1u << DIR_NORTH : 0u;
            }
            if (x + 1 < m_numCols) {
                const int type = grid.getVEdge(c)->getType();
                ways |= (type == EDGE_OPEN || type == EDGE_ONE_WAY) ? 1u << DIR_EAST : 0u;
            }
            if (y + 1 < m_numRows) {
                const int type = grid.getHEdge(c)->getType();
                ways |= (type == EDGE_OPEN || type == EDGE_ONE_WAY) ? 1u << DIR_SOUTH : 0u;
            }
            if (x > 0) {
                const int type = grid.getVEdge(engine::Vector2<int>(x - 1, y))->getType();
                ways |= (type == EDGE_OPEN || type == EDGE_ONE_WAY_BACK) ? 1u << DIR_WEST : 0u;
            }
            if (grid.hasCellFlag(c, CELL_FLAG_WARP_HOLE))
                ways |= kWarpHole;
            m_ways[i++] = static_cast<uint8_t>(ways);
        }
    }
}

uint32_t GridPathFinder::slide(uint32_t from, int dir, int& steps) const
{
    const engine::Vector2<int>& step = g_dirVectors[dir];
    // The table is column-major: a step moves by whole columns and rows.
    const ptrdiff_t stride = static_cast<ptrdiff_t>(step.x) * m_numRows + step.y;
    const unsigned ahead = 1u << dir;
    const unsigned sides = (1u << ((dir + 1) % 4)) | (1u << ((dir + 3) % 4));
    // Only the cached edges of the cells passed are read, each once.
    const uint8_t* ways = m_ways.data();
    const size_t goal = m_goalIndex;
    size_t cur = from;
    unsigned here = ways[cur];
    int count = 0;
    for (;;) {
        // A way is only ever set towards a cell inside the grid, so a slide
        // never leaves the table.
        if (!(here & ahead))
            break;
        const size_t next = cur + static_cast<size_t>(stride);
        const unsigned there = ways[next];
        if (there & kWarpHole)
            break;
        cur = next;
        here = there;
        ++count;
        // A way off to either side makes a junction or a corner. (Counting
        // the cell's exits instead would miss the turn in a cell entered
        // over a one-way edge, whose way back does not count.)
        if (cur == goal || (here & sides))
            break;
    }
    steps = count;
    return static_cast<uint32_t>(cur);
}

void GridPathFinder::siftUp(size_t position)
{
    const Node* nodes = m_nodes.data();
    uint32_t* open = m_open.data();
    const uint32_t index = open[position];
    const int f = nodes[index].f;
    while (position > 0) {
        const size_t parent = (position - 1) / 2;
        // An equal parent stays above.
        if (nodes[open[parent]].f <= f)
            break;
        open[position] = open[parent];
        position = parent;
    }
    open[position] = index;
}

void GridPathFinder::pushOpen(uint32_t index)
{
    m_nodes[index].mark |= kOpen;
    m_open.push_back(index);
    siftUp(m_open.size() - 1);
}

uint32_t GridPathFinder::popOpen()
{
    const Node* nodes = m_nodes.data();
    const uint32_t root = m_open.front();
    // The last element is set aside first, so that it never competes with
    // the children while the hole moves down; the heap is one shorter.
    const uint32_t last = m_open.back();
    m_open.pop_back();
    const size_t size = m_open.size();
    if (size > 0) {
        uint32_t* open = m_open.data();
        // The hole left at the root sinks to a leaf, the smaller child moving
        // up into it each time (the right one on a tie) ...
        size_t hole = 0;
        for (;;) {
            const size_t left = 2 * hole + 1;
            const size_t right = left + 1;
            if (left >= size)
                break;
            size_t child = left;
            if (right < size && nodes[open[right]].f <= nodes[open[left]].f)
                child = right;
            open[hole] = open[child];
            hole = child;
        }
        // ... and the former last element fills it, moving up from there.
        open[hole] = last;
        siftUp(hole);
    }
    m_nodes[root].mark &= ~kOpen;
    return root;
}

Path* GridPathFinder::buildPath(uint32_t goalIndex) const
{
    Path* path = new Path;
    // Every parent has a smaller g than its child, so the chain ends at the
    // start; the bound only makes that plain.
    const size_t limit = m_nodes.size();
    size_t length = 0;
    for (uint32_t i = goalIndex; i != kNoNode && length < limit; i = m_nodes[i].parent)
        ++length;
    path->reserve(length);
    for (uint32_t i = goalIndex; i != kNoNode && path->size() < limit; i = m_nodes[i].parent)
        path->push_back(cellOf(i));
    return path;
}

std::vector<engine::Vector2<int>> GridPathFinder::getClosed() const
{
    std::vector<engine::Vector2<int>> cells;
    cells.reserve(m_closed.size());
    for (uint32_t i : m_closed)
        cells.push_back(cellOf(i));
    return cells;
}

Path* GridPathFinder::findPath(const engine::Vector2<int>& start, const engine::Vector2<int>& goal)
{
    if (!m_grid)
        return nullptr;
    fitTable();
    if (!m_grid->isInside(start) || !m_grid->isInside(goal))
        return nullptr;
    // Every node is stale once the stamp moves on; when it comes round to
    // the limit the marks are cleared so that no old one can match.
    if (++m_stamp == kStampLimit) {
        resetNodes();
        m_stamp = 1;
    }
    m_mark = m_stamp << 2;
    m_open.clear();
    m_closed.clear();
    m_goal = goal;
    m_goalIndex = indexOf(goal);

    const uint32_t startIndex = indexOf(start);
    Node& first = node(startIndex);
    first.parent = kNoNode;
    first.g = 0;
    first.f = std::abs(goal.x - start.x) + std::abs(goal.y - start.y);
    pushOpen(startIndex);

    const uint32_t rows = static_cast<uint32_t>(m_numRows);
    while (!m_open.empty()) {
        const uint32_t ni = popOpen();
        Node& n = m_nodes[ni];
        m_closed.push_back(ni);
        n.mark |= kClosed;
        if (ni == m_goalIndex)
            return buildPath(ni);

        const int nx = static_cast<int>(ni / rows);
        const int ny = static_cast<int>(ni % rows);
        for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
            int steps = 0;
            const uint32_t mi = slide(ni, dir, steps);
            if (mi == ni || mi == n.parent)
                continue;
            Node& m = node(mi);
            const int g = n.g + steps;
            if (m.mark & kOpen) {
                // A cheaper way to an open node: it keeps its place in the
                // heap rather than being moved up, and may be popped later
                // than its cost would have it.
                if (g < m.g) {
                    m.f = g + (m.f - m.g);
                    m.g = g;
                    m.parent = ni;
                }
            } else if (!(m.mark & kClosed) || g < m.g) {
                // A new node, or a closed one reached by a shorter way.
                const int mx = nx + steps * g_dirVectors[dir].x;
                const int my = ny + steps * g_dirVectors[dir].y;
                m.parent = ni;
                m.g = g;
                m.f = g + std::abs(m_goal.x - mx) + std::abs(m_goal.y - my);
                pushOpen(mi);
            }
        }
    }
    return nullptr;
}
