#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <cstdint>
#include <vector>

class GameObj;
class XMLWriter;

// Cell flags.
enum : uint32_t {
    CELL_FLAG_WARP_HOLE = 1, // blocks line of sight; monsters keep out
    CELL_FLAG_PLAYER_SPAWNER = 2, // the sliding mover keeps out
    CELL_FLAG_HOME = 4, // not walkable
};

// Edge types as stored and as read from one cell towards a neighbour.
enum : int {
    EDGE_WALL = 0,
    EDGE_OPEN = 1,
    EDGE_ONE_WAY = 2, // stored: southwards / eastwards only
    EDGE_ONE_WAY_BACK = 3, // stored: northwards / westwards only
    EDGE_SECRET_HIDDEN = 4,
    EDGE_SECRET_REVEALED = 5,
    EDGE_CLOSED = 6,
};

class GridEdge {
public:
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }

private:
    int m_type = EDGE_OPEN;
};

class GridCell {
public:
    void setFlag(uint32_t bits) { m_flags |= bits; }
    void clearFlag(uint32_t bits) { m_flags &= ~bits; }
    bool hasFlag(uint32_t bits) const { return (m_flags & bits) != 0; }
    int getFloorTile() const { return m_floorTile; }
    void setFloorTile(int tile) { m_floorTile = tile; }

    const std::vector<RefPtr<GameObj>>& getObjects() const { return m_objects; }
    void addObject(GameObj* obj);
    // Every entry equal to obj.
    void removeObject(GameObj* obj);
    // Also zeroes the flags; the floor tile stays.
    void clearObjects();

private:
    uint32_t m_flags = 0;
    int m_floorTile = 0;
    std::vector<RefPtr<GameObj>> m_objects;
};

// The maze of one level: columns x rows square cells, with an edge below and
// one right of every cell. Cells are (column, row), y growing downwards.
// Every operation checks its cell against the grid: outside it, queries
// answer false, 0 or none and changes are ignored.
class GameGrid : public engine::Object {
public:
    // Largest number of columns or rows init accepts.
    static constexpr int kMaxSide = 256;
    // Largest side, in pixels, of the board picture: the cells with the
    // offset as a margin on every side. The game shows a 640 x 480 part of it.
    static constexpr int kMaxBoardSide = 4096;

    GameGrid();
    ~GameGrid() override;

    // Sizes the grid and opens every edge. Cells keep their contents when the
    // size stays the same. Counts outside 0..kMaxSide or a negative cell size
    // leave an empty grid and answer false.
    bool init(int numCols, int numRows, int cellSize, const engine::Vector2<int>& offset);

    // Moves on whenever the size, an edge or a cell flag may have changed,
    // so that readers can keep what they derived from them until it does.
    uint32_t getRevision() const { return m_revision; }

    int getNumRows() const { return m_numRows; }
    int getNumCols() const { return m_numCols; }
    int getCellSize() const { return m_cellSize; }
    // Draws the same cells, edges and flags at another size (a negative size
    // is ignored).
    void setCellSize(int cellSize);
    const engine::Vector2<int>& getGridOffset() const { return m_gridOffset; }
    engine::Vector2<float> getHalfBoardSize() const;
    // Whether the board lies where it can be drawn: an offset of at least 0
    // and the cells with the offset on both sides within kMaxBoardSide each
    // way. Cells of no pixels are a board drawn as nothing.
    bool isWithinBoardLimits() const;

    bool isInside(const engine::Vector2<int>& cell) const;
    engine::Vector2<float> getCellCenter(const engine::Vector2<int>& cell) const;
    engine::Vector2<float> getCellCenter(int col, int row) const;
    engine::Vector2<int> pixelToCell(const engine::Vector2<float>& pixel) const;
    engine::Vector2<int> clampCell(const engine::Vector2<int>& cell) const;
    // Strictly inside the board's pixel rectangle.
    bool containsPoint(const engine::Vector2<float>& pixel) const;

    void setCellFlag(const engine::Vector2<int>& cell, uint32_t bits);
    void clearCellFlag(const engine::Vector2<int>& cell, uint32_t bits);
    bool hasCellFlag(const engine::Vector2<int>& cell, uint32_t bits) const;
    int getFloorTile(const engine::Vector2<int>& cell) const;
    void setFloorTile(const engine::Vector2<int>& cell, int tile);
    // Null outside the grid.
    const std::vector<RefPtr<GameObj>>* getCellObjects(const engine::Vector2<int>& cell) const;
    void addCellObject(const engine::Vector2<int>& cell, GameObj* obj);
    void removeCellObject(const engine::Vector2<int>& cell, GameObj* obj);
    // Every cell loses its objects and flags; floor tiles stay.
    void clearCellObjects();

    // The edge below / right of the cell for direct reading and writing; null
    // outside the grid. Handing out a writable edge counts as a change (see
    // getRevision): write through it at once, not after a later search.
    GridEdge* getHEdge(const engine::Vector2<int>& cell);
    GridEdge* getVEdge(const engine::Vector2<int>& cell);
    const GridEdge* getHEdge(const engine::Vector2<int>& cell) const;
    const GridEdge* getVEdge(const engine::Vector2<int>& cell) const;
    // The edge crossed going from one cell to a 4-neighbour, read in that
    // direction (one-way types swap when crossed north or west); 0 (wall)
    // for any other pair or a cell outside.
    int getEdgeType(const engine::Vector2<int>& from, const engine::Vector2<int>& to) const;
    // Stores the type as given, without any swap; nothing for other pairs.
    void setEdgeType(const engine::Vector2<int>& from, const engine::Vector2<int>& to, int type);
    bool canMove(const engine::Vector2<int>& from, const engine::Vector2<int>& to) const;
    // Every side a wall or a hidden secret wall; the border counts as wall.
    bool isEnclosed(const engine::Vector2<int>& cell) const;
    // Line of sight along a row or column.
    bool hasStraightPath(const engine::Vector2<int>& from, const engine::Vector2<int>& to) const;

    bool isWalkable(const engine::Vector2<int>& cell) const;
    // A walkable, empty cell within the radii of the centre, drawn at random;
    // the centre itself when 30 draws find none.
    engine::Vector2<int> findFreeCellNear(const engine::Vector2<int>& center, int radiusX, int radiusY) const;
    // A walkable cell with no objects: a bounded number of random draws, then
    // a scan of every cell. False, leaving cell alone, when there is none.
    bool findRandomFreeCell(engine::Vector2<int>& cell) const;

    // The "maze" element of a level: size, floors other than 0 and edges
    // other than open.
    void writeXml(XMLWriter* writer) const;

private:
    template <class T> struct Table {
        int cols = 0;
        int rows = 0;
        std::vector<T> items;

        void resize(int numCols, int numRows);
        T& at(int col, int row) { return items[static_cast<size_t>(col) * static_cast<size_t>(rows) + row]; }
        const T& at(int col, int row) const
        {
            return items[static_cast<size_t>(col) * static_cast<size_t>(rows) + row];
        }
    };

    bool isFreeCell(const engine::Vector2<int>& cell) const;
    const GridCell* cellAt(const engine::Vector2<int>& cell) const;
    GridCell* cellAt(const engine::Vector2<int>& cell);
    // Whether a look from `from` may cross the edge read as type going
    // from the lower-indexed cell to the higher one.
    static bool seesThrough(int type, bool fromLower);

    uint32_t m_revision = 0;
    int m_numRows;
    int m_numCols;
    int m_cellSize;
    engine::Vector2<int> m_gridOffset;
    Table<GridEdge> m_hEdges;
    Table<GridEdge> m_vEdges;
    Table<GridCell> m_cells;
};
