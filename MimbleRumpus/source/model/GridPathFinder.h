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
    // The cells closed by the last search, in closing order (a cell reopened
    // by a shorter way is listed again).
    std::vector<engine::Vector2<int>> getClosed() const;

private:
    // A node's search fields in 16 bytes. A search reads the table in no
    // order, so its size decides how much of it the first-level cache holds:
    // 64 KiB for 64 x 64 cells, where records with a pointer, the cell and h
    // took 160 KiB and the time per closed node doubled past 40 x 40. The
    // cell is the node's index in the table, and h = f - g.
    struct Node {
        uint32_t parent; // the node's index, kNoNode for none
        int32_t g; // cells walked from the start
        int32_t f; // g + the Manhattan distance to the goal
        // The search's stamp times 4, plus kOpen and kClosed. Fields of a
        // node whose stamp is older are stale and read as a fresh node.
        uint32_t mark;
    };
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;
    static constexpr uint32_t kOpen = 1;
    static constexpr uint32_t kClosed = 2;
    // The stamp is kept below this, so that stamp x 4 fits the mark.
    static constexpr uint32_t kStampLimit = 1u << 30;

    // The node at the index, made current for this search on first use.
    Node& node(uint32_t index)
    {
        Node& n = m_nodes[index];
        if ((n.mark & ~(kOpen | kClosed)) != m_mark)
            n.mark = m_mark;
        return n;
    }
    uint32_t indexOf(const engine::Vector2<int>& cell) const
    {
        return static_cast<uint32_t>(cell.x) * static_cast<uint32_t>(m_numRows)
            + static_cast<uint32_t>(cell.y);
    }
    engine::Vector2<int> cellOf(uint32_t index) const
    {
        const uint32_t rows = static_cast<uint32_t>(m_numRows);
        return engine::Vector2<int>(static_cast<int>(index / rows), static_cast<int>(index % rows));
    }
    // Allocates and resets the table when the grid's size differs from it,
    // and reads the edges again when the grid changed since they were read.
    void fitTable();
    void resetNodes();
    void readEdges();
    // Where a slide from the cell at the index in the direction comes to
    // rest (its index), and how many cells it passed.
    uint32_t slide(uint32_t from, int dir, int& steps) const;
    void pushOpen(uint32_t index);
    uint32_t popOpen();
    void siftUp(size_t position);
    Path* buildPath(uint32_t goalIndex) const;

    // Binary heap of node indices by f, least first. A node whose cost drops
    // keeps its place (see findPath).
    std::vector<uint32_t> m_open;
    std::vector<uint32_t> m_closed;
    engine::Vector2<int> m_goal;
    uint32_t m_goalIndex;
    GameGrid* m_grid;
    // Column-major: the node of (column, row) is at column * rows + row.
    std::vector<Node> m_nodes;
    // The edge cache, in the nodes' order and read from the grid once per
    // change of the grid: bit d is set when the edge towards direction d is
    // open or one-way along it, kWarpHole when the cell keeps movers out.
    // One byte a cell keeps the slides' walk along corridors in the cache.
    static constexpr uint8_t kWarpHole = 0x10;
    std::vector<uint8_t> m_ways;
    int m_numCols;
    int m_numRows;
    // Numbers the searches; a node whose stamp differs is stale. m_mark is
    // the stamp times 4, as the nodes keep it.
    uint32_t m_stamp;
    uint32_t m_mark;
    // The grid's revision when the edges were read.
    uint32_t m_edgesRevision;
    bool m_edgesRead;
};
