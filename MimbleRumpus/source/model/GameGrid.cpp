#include "model/GameGrid.h"

#include "Korvo/Range.h"
#include "KorvoShared/XMLWriter.h"
#include "model/GameObj.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Random draws findRandomFreeCell tries before it scans every cell.
const int kRandomFreeCellDraws = 64;
const int kFreeCellNearDraws = 30;

// Pixel conversions of data-driven positions stay well inside int.
const float kCellCoordLimit = 1.0e9f;

int toCellCoord(float value)
{
    if (!(value > -kCellCoordLimit))
        value = -kCellCoordLimit; // also NaN
    if (value > kCellCoordLimit)
        value = kCellCoordLimit;
    return static_cast<int>(value);
}

int swapOneWay(int type)
{
    if (type == EDGE_ONE_WAY)
        return EDGE_ONE_WAY_BACK;
    if (type == EDGE_ONE_WAY_BACK)
        return EDGE_ONE_WAY;
    return type;
}

} // namespace

void GridCell::addObject(GameObj* obj)
{
    m_objects.emplace_back(obj);
}

void GridCell::removeObject(GameObj* obj)
{
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                        [obj](const RefPtr<GameObj>& entry) { return entry.get() == obj; }),
        m_objects.end());
}

void GridCell::clearObjects()
{
    m_objects.clear();
    m_flags = 0;
}

template <class T> void GameGrid::Table<T>::resize(int numCols, int numRows)
{
    if (numCols == cols && numRows == rows)
        return;
    items.clear();
    items.shrink_to_fit();
    cols = numCols;
    rows = numRows;
    if (cols > 0 && rows > 0)
        items.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
}

GameGrid::GameGrid()
    : m_numRows(0)
    , m_numCols(0)
    , m_cellSize(0)
    , m_gridOffset(0, 0)
{
}

GameGrid::~GameGrid() = default;

bool GameGrid::init(int numCols, int numRows, int cellSize, const engine::Vector2<int>& offset)
{
    const bool valid
        = numCols >= 0 && numCols <= kMaxSide && numRows >= 0 && numRows <= kMaxSide && cellSize >= 0;
    if (!valid) {
        numCols = 0;
        numRows = 0;
        cellSize = 0;
    }
    ++m_revision;
    m_numCols = numCols;
    m_numRows = numRows;
    m_cellSize = cellSize;
    m_gridOffset = offset;
    m_hEdges.resize(numCols, numRows);
    m_vEdges.resize(numCols, numRows);
    m_cells.resize(numCols, numRows);
    for (GridEdge& edge : m_hEdges.items)
        edge.setType(EDGE_OPEN);
    for (GridEdge& edge : m_vEdges.items)
        edge.setType(EDGE_OPEN);
    return valid;
}

void GameGrid::setCellSize(int cellSize)
{
    if (cellSize < 0 || cellSize == m_cellSize)
        return;
    ++m_revision;
    m_cellSize = cellSize;
}

engine::Vector2<float> GameGrid::getHalfBoardSize() const
{
    return engine::Vector2<float>(static_cast<float>(m_numCols) * static_cast<float>(m_cellSize) * 0.5f,
        static_cast<float>(m_numRows) * static_cast<float>(m_cellSize) * 0.5f);
}

bool GameGrid::isWithinBoardLimits() const
{
    if (m_gridOffset.x < 0 || m_gridOffset.y < 0)
        return false;
    const int64_t width = int64_t(m_numCols) * m_cellSize + 2 * int64_t(m_gridOffset.x);
    const int64_t height = int64_t(m_numRows) * m_cellSize + 2 * int64_t(m_gridOffset.y);
    return width <= kMaxBoardSide && height <= kMaxBoardSide;
}

bool GameGrid::isInside(const engine::Vector2<int>& cell) const
{
    return cell.x >= 0 && cell.x < m_numCols && cell.y >= 0 && cell.y < m_numRows;
}

engine::Vector2<float> GameGrid::getCellCenter(const engine::Vector2<int>& cell) const
{
    return getCellCenter(cell.x, cell.y);
}

engine::Vector2<float> GameGrid::getCellCenter(int col, int row) const
{
    // In 64 bits: the offset comes from level data.
    const int64_t size = m_cellSize;
    const int64_t x = size * col + m_gridOffset.x + size / 2;
    const int64_t y = size * row + m_gridOffset.y + size / 2;
    return engine::Vector2<float>(static_cast<float>(x), static_cast<float>(y));
}

engine::Vector2<int> GameGrid::pixelToCell(const engine::Vector2<float>& pixel) const
{
    if (m_cellSize <= 0)
        return engine::Vector2<int>(0, 0);
    const float size = static_cast<float>(m_cellSize);
    const float x = (pixel.x - static_cast<float>(m_gridOffset.x) - 0.5f * size) / size + 0.5f;
    const float y = (pixel.y - static_cast<float>(m_gridOffset.y) - 0.5f * size) / size + 0.5f;
    return engine::Vector2<int>(toCellCoord(x), toCellCoord(y));
}

engine::Vector2<int> GameGrid::clampCell(const engine::Vector2<int>& cell) const
{
    return engine::Vector2<int>(
        std::max(0, std::min(cell.x, m_numCols - 1)), std::max(0, std::min(cell.y, m_numRows - 1)));
}

bool GameGrid::containsPoint(const engine::Vector2<float>& pixel) const
{
    const float left = static_cast<float>(m_gridOffset.x);
    const float top = static_cast<float>(m_gridOffset.y);
    const float right = static_cast<float>(
        static_cast<int64_t>(m_gridOffset.x) + static_cast<int64_t>(m_cellSize) * m_numCols);
    const float bottom = static_cast<float>(
        static_cast<int64_t>(m_gridOffset.y) + static_cast<int64_t>(m_cellSize) * m_numRows);
    return left < pixel.x && pixel.x < right && top < pixel.y && pixel.y < bottom;
}

const GridCell* GameGrid::cellAt(const engine::Vector2<int>& cell) const
{
    return isInside(cell) ? &m_cells.at(cell.x, cell.y) : nullptr;
}

GridCell* GameGrid::cellAt(const engine::Vector2<int>& cell)
{
    return isInside(cell) ? &m_cells.at(cell.x, cell.y) : nullptr;
}

void GameGrid::setCellFlag(const engine::Vector2<int>& cell, uint32_t bits)
{
    if (GridCell* c = cellAt(cell)) {
        c->setFlag(bits);
        ++m_revision;
    }
}

void GameGrid::clearCellFlag(const engine::Vector2<int>& cell, uint32_t bits)
{
    if (GridCell* c = cellAt(cell)) {
        c->clearFlag(bits);
        ++m_revision;
    }
}

bool GameGrid::hasCellFlag(const engine::Vector2<int>& cell, uint32_t bits) const
{
    const GridCell* c = cellAt(cell);
    return c && c->hasFlag(bits);
}

int GameGrid::getFloorTile(const engine::Vector2<int>& cell) const
{
    const GridCell* c = cellAt(cell);
    return c ? c->getFloorTile() : 0;
}

void GameGrid::setFloorTile(const engine::Vector2<int>& cell, int tile)
{
    if (GridCell* c = cellAt(cell))
        c->setFloorTile(tile);
}

const std::vector<RefPtr<GameObj>>* GameGrid::getCellObjects(const engine::Vector2<int>& cell) const
{
    const GridCell* c = cellAt(cell);
    return c ? &c->getObjects() : nullptr;
}

void GameGrid::addCellObject(const engine::Vector2<int>& cell, GameObj* obj)
{
    if (GridCell* c = cellAt(cell))
        c->addObject(obj);
}

void GameGrid::removeCellObject(const engine::Vector2<int>& cell, GameObj* obj)
{
    if (GridCell* c = cellAt(cell))
        c->removeObject(obj);
}

void GameGrid::clearCellObjects()
{
    ++m_revision;
    for (GridCell& cell : m_cells.items)
        cell.clearObjects();
}

GridEdge* GameGrid::getHEdge(const engine::Vector2<int>& cell)
{
    ++m_revision;
    return isInside(cell) ? &m_hEdges.at(cell.x, cell.y) : nullptr;
}

GridEdge* GameGrid::getVEdge(const engine::Vector2<int>& cell)
{
    ++m_revision;
    return isInside(cell) ? &m_vEdges.at(cell.x, cell.y) : nullptr;
}

const GridEdge* GameGrid::getHEdge(const engine::Vector2<int>& cell) const
{
    return isInside(cell) ? &m_hEdges.at(cell.x, cell.y) : nullptr;
}

const GridEdge* GameGrid::getVEdge(const engine::Vector2<int>& cell) const
{
    return isInside(cell) ? &m_vEdges.at(cell.x, cell.y) : nullptr;
}

int GameGrid::getEdgeType(const engine::Vector2<int>& from, const engine::Vector2<int>& to) const
{
    if (!isInside(from) || !isInside(to))
        return EDGE_WALL;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs(dx) + std::abs(dy) != 1)
        return EDGE_WALL;
    if (dy == 1)
        return m_hEdges.at(from.x, from.y).getType();
    if (dy == -1)
        return swapOneWay(m_hEdges.at(to.x, to.y).getType());
    if (dx == 1)
        return m_vEdges.at(from.x, from.y).getType();
    return swapOneWay(m_vEdges.at(to.x, to.y).getType());
}

void GameGrid::setEdgeType(const engine::Vector2<int>& from, const engine::Vector2<int>& to, int type)
{
    if (!isInside(from) || !isInside(to))
        return;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs(dx) + std::abs(dy) != 1)
        return;
    ++m_revision;
    if (dy == 1)
        m_hEdges.at(from.x, from.y).setType(type);
    else if (dy == -1)
        m_hEdges.at(to.x, to.y).setType(type);
    else if (dx == 1)
        m_vEdges.at(from.x, from.y).setType(type);
    else
        m_vEdges.at(to.x, to.y).setType(type);
}

bool GameGrid::canMove(const engine::Vector2<int>& from, const engine::Vector2<int>& to) const
{
    const int type = getEdgeType(from, to);
    return type == EDGE_OPEN || type == EDGE_ONE_WAY;
}

bool GameGrid::isEnclosed(const engine::Vector2<int>& cell) const
{
    static const engine::Vector2<int> kSides[4] = { engine::Vector2<int>(1, 0), engine::Vector2<int>(-1, 0),
        engine::Vector2<int>(0, -1), engine::Vector2<int>(0, 1) };
    for (const engine::Vector2<int>& side : kSides) {
        const int type = getEdgeType(cell, cell + side);
        if (type != EDGE_WALL && type != EDGE_SECRET_HIDDEN)
            return false;
    }
    return true;
}

bool GameGrid::seesThrough(int type, bool fromLower)
{
    // Only open edges and one-way edges in their own direction; anything else
    // (walls, secret and closed edges, unknown types) blocks the view.
    return type == EDGE_OPEN || (type == EDGE_ONE_WAY && fromLower)
        || (type == EDGE_ONE_WAY_BACK && !fromLower);
}

bool GameGrid::hasStraightPath(const engine::Vector2<int>& from, const engine::Vector2<int>& to) const
{
    if (from == to)
        return true;
    if (from.x == to.x) {
        const int x = from.x;
        const bool fromUpper = from.y < to.y;
        for (int y = std::min(from.y, to.y); y < std::max(from.y, to.y); ++y) {
            const engine::Vector2<int> a(x, y);
            const engine::Vector2<int> b(x, y + 1);
            if (hasCellFlag(a, CELL_FLAG_WARP_HOLE) || hasCellFlag(b, CELL_FLAG_WARP_HOLE))
                return false;
            if (!seesThrough(getEdgeType(a, b), fromUpper))
                return false;
        }
        return true;
    }
    if (from.y == to.y) {
        const int y = from.y;
        const bool fromLeft = from.x < to.x;
        for (int x = std::min(from.x, to.x); x < std::max(from.x, to.x); ++x) {
            const engine::Vector2<int> a(x, y);
            const engine::Vector2<int> b(x + 1, y);
            if (hasCellFlag(a, CELL_FLAG_WARP_HOLE) || hasCellFlag(b, CELL_FLAG_WARP_HOLE))
                return false;
            if (!seesThrough(getEdgeType(a, b), fromLeft))
                return false;
        }
        return true;
    }
    return false;
}

bool GameGrid::isWalkable(const engine::Vector2<int>& cell) const
{
    const GridCell* c = cellAt(cell);
    return c && c->getFloorTile() <= 5 && !isEnclosed(cell) && !c->hasFlag(CELL_FLAG_HOME);
}

bool GameGrid::isFreeCell(const engine::Vector2<int>& cell) const
{
    return isWalkable(cell) && cellAt(cell)->getObjects().empty();
}

engine::Vector2<int> GameGrid::findFreeCellNear(
    const engine::Vector2<int>& center, int radiusX, int radiusY) const
{
    const engine::Range<int> rangeY(-radiusY, radiusY);
    const engine::Range<int> rangeX(-radiusX, radiusX);
    for (int i = 0; i < kFreeCellNearDraws; ++i) {
        const int dy = rangeY.random();
        const int dx = rangeX.random();
        const engine::Vector2<int> candidate = clampCell(center + engine::Vector2<int>(dx, dy));
        if (isFreeCell(candidate))
            return candidate;
    }
    return center;
}

bool GameGrid::findRandomFreeCell(engine::Vector2<int>& cell) const
{
    if (m_numCols <= 0 || m_numRows <= 0)
        return false;
    const engine::Range<int> rows(0, m_numRows - 1);
    const engine::Range<int> cols(0, m_numCols - 1);
    for (int i = 0; i < kRandomFreeCellDraws; ++i) {
        const int row = rows.random();
        const int col = cols.random();
        const engine::Vector2<int> candidate(col, row);
        if (isFreeCell(candidate)) {
            cell = candidate;
            return true;
        }
    }
    // Few free cells left: find one for certain rather than keep drawing.
    for (int col = 0; col < m_numCols; ++col) {
        for (int row = 0; row < m_numRows; ++row) {
            const engine::Vector2<int> candidate(col, row);
            if (isFreeCell(candidate)) {
                cell = candidate;
                return true;
            }
        }
    }
    return false;
}

void GameGrid::writeXml(XMLWriter* writer) const
{
    writer->openTag("maze");
    writer->writeIntPairAttr("gridSize", engine::Vector2<int>(m_numCols, m_numRows));
    writer->writeIntPairAttr("gridOffset", m_gridOffset);
    writer->writeIntAttr("cellSize", m_cellSize);
    for (int col = 0; col < m_numCols; ++col) {
        for (int row = 0; row < m_numRows; ++row) {
            const int tile = m_cells.at(col, row).getFloorTile();
            if (tile == 0)
                continue;
            writer->openTag("floor");
            writer->writeIntPairAttr("cell", engine::Vector2<int>(col, row));
            writer->writeIntAttr("tile", tile);
            writer->closeTag();
        }
    }
    for (int col = 0; col < m_numCols; ++col) {
        for (int row = 0; row < m_numRows; ++row) {
            const struct {
                char dir;
                int type;
            } edges[2]
                = { { 'h', m_hEdges.at(col, row).getType() }, { 'v', m_vEdges.at(col, row).getType() } };
            for (const auto& edge : edges) {
                if (edge.type == EDGE_OPEN)
                    continue;
                writer->openTag("edge");
                writer->writeCharAttr("dir", edge.dir);
                writer->writeIntPairAttr("edgeIndex", engine::Vector2<int>(col, row));
                writer->writeIntAttr("edgeType", edge.type);
                writer->closeTag();
            }
        }
    }
    writer->closeTag();
}
