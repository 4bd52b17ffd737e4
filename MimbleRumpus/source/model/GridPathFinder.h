#pragma once

#include "Korvo/Object.h"
#include "Korvo/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GameGrid;

// A found path: its turning points, goal first and start last. Every cell but
// the start ends a straight slide (a junction, a corner, a dead end or the
// goal); the cells walked between them are not listed.
class Path : public engine::Object, public std::vector<engine::Vector2<int>> { };

struct GridPathNode {
    GridPathNode* parent = nullptr;
    int f = 0; // g + h
    int g = 0; // cells walked from the start
    int h = 0; // Manhattan distance to the goal
    bool inOpen = false;
    bool inClosed = false;
    engine::Vector2<int> cell { 0, 0 };

    // The fields above belong to the search numbered stamp; a node of an
    // older one is reset when a search first reaches it.
    uint32_t stamp = 0;
};

// A* over the cells of a grid whose successors are the ends of straight
// slides along corridors, so the open list stays small and a path is a short
// list of turning points. The node table is sized from the grid and reused by
// every search; it caches the grid's edges and warp holes, read again only
// when the grid's revision moves on.
class GridPathFinder {
public:
    GridPathFinder();

    GridPathFinder(const GridPathFinder&) = delete;
    GridPathFinder& operator=(const GridPathFinder&) = delete;

    // The grid is not held: its owner outlives the finder.
    void setGrid(GameGrid* grid);
    // A new path (count 0: the caller takes a reference or deletes it), or
    // null when the goal cannot be reached or either cell lies outside the
    // grid.
    Path* findPath(const engine::Vector2<int>& start, const engine::Vector2<int>& goal);

    GameGrid* getGrid() const { return m_grid; }
    int getNumCols() const { return m_numCols; }
    int getNumRows() const { return m_numRows; }
    // Nodes closed by the last search, in closing order (a node reopened by a
    // shorter way is listed again).
    const std::vector<GridPathNode*>& getClosed() const { return m_closed; }

private:
    // The node of a cell inside the grid, reset for this search on first use.
    GridPathNode& node(const engine::Vector2<int>& cell)
    {
        GridPathNode& n = m_nodes[static_cast<size_t>(cell.x) * static_cast<size_t>(m_numRows)
            + static_cast<size_t>(cell.y)];
        if (n.stamp != m_stamp)
            renew(n);
        return n;
    }
    void renew(GridPathNode& n);
    // Allocates and resets the table when the grid's size differs from it,
    // and reads the edges again when the grid changed since they were read.
    void fitTable();
    void resetNodes();
    void readEdges();
    // Where a slide from the node's cell in the direction comes to rest.
    GridPathNode* slide(GridPathNode* from, int dir);
    size_t indexOf(const GridPathNode* n) const { return static_cast<size_t>(n - m_nodes.data()); }
    int distanceToGoal(const engine::Vector2<int>& cell) const;
    void pushOpen(GridPathNode* n);
    GridPathNode* popOpen();
    void siftUp(size_t index);
    Path* buildPath(GridPathNode* goalNode) const;

    // Binary heap by f, least first. A node whose cost drops keeps its place
    // (see findPath).
    std::vector<GridPathNode*> m_open;
    std::vector<GridPathNode*> m_closed;
    engine::Vector2<int> m_goal;
    GridPathNode* m_goalNode;
    GameGrid* m_grid;
    // Column-major: the node of (column, row) is at column * rows + row.
    std::vector<GridPathNode> m_nodes;
    // The edge cache, in the nodes' order and read from the grid once per
    // change of the grid: bit d is set when the edge towards direction d is
    // open or one-way along it, kWarpHole when the cell keeps movers out.
    // One byte a cell keeps the slides' walk along corridors in the cache.
    static constexpr uint8_t kWarpHole = 0x10;
    std::vector<uint8_t> m_ways;
    int m_numCols;
    int m_numRows;
    // Numbers the searches; a node whose stamp differs is stale.
    uint32_t m_stamp;
    // The grid's revision when the edges were read.
    uint32_t m_edgesRevision;
    bool m_edgesRead;
};
