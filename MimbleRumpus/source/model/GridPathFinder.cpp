#include "model/GridPathFinder.h"

#include "model/GameDefs.h"
#include "model/GameGrid.h"

#include <cstdlib>

GridPathFinder::GridPathFinder()
    : m_goal(0, 0)
    , m_goalNode(nullptr)
    , m_grid(nullptr)
    , m_numCols(0)
    , m_numRows(0)
    , m_stamp(0)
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
    m_goalNode = nullptr;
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
    size_t i = 0;
    for (int x = 0; x < m_numCols; ++x) {
        for (int y = 0; y < m_numRows; ++y) {
            GridPathNode& n = m_nodes[i++];
            n.parent = nullptr;
            n.f = 0;
            n.g = 0;
            n.h = 0;
            n.inOpen = false;
            n.inClosed = false;
            n.cell = engine::Vector2<int>(x, y);
            n.stamp = 0;
        }
    }
    m_stamp = 0;
}

void GridPathFinder::renew(GridPathNode& n)
{
    n.parent = nullptr;
    n.f = 0;
    n.g = 0;
    n.h = 0;
    n.inOpen = false;
    n.inClosed = false;
    n.stamp = m_stamp;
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

GridPathNode* GridPathFinder::slide(GridPathNode* from, int dir)
{
    const engine::Vector2<int>& step = g_dirVectors[dir];
    // The table is column-major: a step moves by whole columns and rows.
    const ptrdiff_t stride = static_cast<ptrdiff_t>(step.x) * m_numRows + step.y;
    const unsigned ahead = 1u << dir;
    const unsigned sides = (1u << ((dir + 1) % 4)) | (1u << ((dir + 3) % 4));
    // Only the cached edges of the cells passed are read; the search fields
    // of the one the slide ends on are made current.
    const uint8_t* ways = m_ways.data();
    const size_t goal = indexOf(m_goalNode);
    size_t cur = indexOf(from);
    for (;;) {
        // A way is only ever set towards a cell inside the grid, so a slide
        // never leaves the table.
        if (!(ways[cur] & ahead))
            break;
        const size_t next = cur + static_cast<size_t>(stride);
        if (ways[next] & kWarpHole)
            break;
        cur = next;
        // A way off to either side makes a junction or a corner. (Counting
        // the cell's exits instead would miss the turn in a cell entered
        // over a one-way edge, whose way back does not count.)
        if (cur == goal || (ways[cur] & sides))
            break;
    }
    GridPathNode& n = m_nodes[cur];
    if (n.stamp != m_stamp)
        renew(n);
    return &n;
}

int GridPathFinder::distanceToGoal(const engine::Vector2<int>& cell) const
{
    return std::abs(m_goal.x - cell.x) + std::abs(m_goal.y - cell.y);
}

void GridPathFinder::siftUp(size_t index)
{
    GridPathNode* n = m_open[index];
    while (index > 0) {
        const size_t parent = (index - 1) / 2;
        // An equal parent stays above.
        if (m_open[parent]->f <= n->f)
            break;
        m_open[index] = m_open[parent];
        index = parent;
    }
    m_open[index] = n;
}

void GridPathFinder::pushOpen(GridPathNode* n)
{
    n->inOpen = true;
    m_open.push_back(n);
    siftUp(m_open.size() - 1);
}

GridPathNode* GridPathFinder::popOpen()
{
    GridPathNode* root = m_open.front();
    // The last element is set aside first, so that it never competes with
    // the children while the hole moves down; the heap is one shorter.
    GridPathNode* last = m_open.back();
    m_open.pop_back();
    const size_t size = m_open.size();
    if (size > 0) {
        // The hole left at the root sinks to a leaf, the smaller child moving
        // up into it each time (the right one on a tie) ...
        size_t hole = 0;
        for (;;) {
            const size_t left = 2 * hole + 1;
            const size_t right = left + 1;
            if (left >= size)
                break;
            size_t child = left;
            if (right < size && m_open[right]->f <= m_open[left]->f)
                child = right;
            m_open[hole] = m_open[child];
            hole = child;
        }
        // ... and the former last element fills it, moving up from there.
        m_open[hole] = last;
        siftUp(hole);
    }
    root->inOpen = false;
    return root;
}

Path* GridPathFinder::buildPath(GridPathNode* goalNode) const
{
    Path* path = new Path;
    // Every parent has a smaller g than its child, so the chain ends at the
    // start; the bound only makes that plain.
    const size_t limit = m_nodes.size();
    size_t length = 0;
    for (GridPathNode* n = goalNode; n && length < limit; n = n->parent)
        ++length;
    path->reserve(length);
    for (GridPathNode* n = goalNode; n && path->size() < limit; n = n->parent)
        path->push_back(n->cell);
    return path;
}

Path* GridPathFinder::findPath(const engine::Vector2<int>& start, const engine::Vector2<int>& goal)
{
    if (!m_grid)
        return nullptr;
    fitTable();
    if (!m_grid->isInside(start) || !m_grid->isInside(goal))
        return nullptr;
    // Every node is stale once the stamp moves on; when it comes round to 0
    // again the stamps are cleared so that no old one can match.
    if (++m_stamp == 0) {
        resetNodes();
        m_stamp = 1;
    }
    m_open.clear();
    m_closed.clear();
    m_goal = goal;
    m_goalNode = &node(goal);

    GridPathNode& first = node(start);
    first.g = 0;
    first.h = distanceToGoal(start);
    first.f = first.h;
    pushOpen(&first);

    while (!m_open.empty()) {
        GridPathNode* n = popOpen();
        m_closed.push_back(n);
        n->inClosed = true;
        if (n == m_goalNode)
            return buildPath(n);

        for (int dir = DIR_NORTH; dir <= DIR_WEST; ++dir) {
            GridPathNode* m = slide(n, dir);
            if (m == n || m == n->parent)
                continue;
            const engine::Vector2<int>& c = m->cell;
            const int g = n->g + std::abs(c.x - n->cell.x) + std::abs(c.y - n->cell.y);
            if (m->inOpen) {
                // A cheaper way to an open node: it keeps its place in the
                // heap rather than being moved up, and may be popped later
                // than its cost would have it.
                if (g < m->g) {
                    m->g = g;
                    m->parent = n;
                    m->f = g + m->h;
                }
            } else if (m->inClosed) {
                if (g < m->g) {
                    m->parent = n;
                    m->g = g;
                    m->h = distanceToGoal(c);
                    m->f = g + m->h;
                    pushOpen(m);
                }
            } else {
                m->parent = n;
                m->g = g;
                m->h = distanceToGoal(c);
                m->f = g + m->h;
                pushOpen(m);
            }
        }
    }
    return nullptr;
}
