#include "load/MazeDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "model/GameGrid.h"

MazeDocHandler::MazeDocHandler(const std::string& tagName, MasterDocHandler* master,
    const engine::Params& attributes, GameGrid* grid, const std::string& fileName)
    : SubDocHandler(tagName, master)
    , m_grid(grid)
    , m_fileName(fileName)
{
    if (!m_grid)
        return;
    const engine::Vector2<int> size = attributes.getIntPair("gridSize", engine::Vector2<int>(0, 0));
    const int cellSize = attributes.getInt("cellSize", 0);
    const engine::Vector2<int> offset = attributes.getIntPair("gridOffset", engine::Vector2<int>(6, 6));
    if (!m_grid->init(size.x, size.y, cellSize, offset)) {
        engine::Engine::getInstance()->errorPrintf(
            "ERROR: level %s: maze of %d x %d cells of %d pixels refused; the maze is empty\n",
            m_fileName.c_str(), size.x, size.y, cellSize);
    }
}

void MazeDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (!m_grid)
        return;
    if (tag == "floor")
        readFloor(attributes);
    else if (tag == "edge")
        readEdge(attributes);
}

void MazeDocHandler::readFloor(const engine::Params& attributes)
{
    const engine::Vector2<int> cell = attributes.getIntPair("cell", engine::Vector2<int>(0, 0));
    if (!m_grid->isInside(cell)) {
        engine::Engine::getInstance()->errorPrintf(
            "ERROR: level %s: floor at (%d,%d) lies outside the maze; skipped\n", m_fileName.c_str(), cell.x,
            cell.y);
        return;
    }
    m_grid->setFloorTile(cell, attributes.getInt("tile", 0));
}

void MazeDocHandler::readEdge(const engine::Params& attributes)
{
    const char dir = attributes.getChar("dir", 'h');
    const engine::Vector2<int> index = attributes.getIntPair("edgeIndex", engine::Vector2<int>(0, 0));
    const int type = attributes.getInt("edgeType", EDGE_WALL);
    GridEdge* edge = nullptr;
    if (dir == 'h')
        edge = m_grid->getHEdge(index);
    else if (dir == 'v')
        edge = m_grid->getVEdge(index);
    else
        return;
    engine::Engine* eng = engine::Engine::getInstance();
    if (!edge) {
        eng->errorPrintf("ERROR: level %s: edge '%c' at (%d,%d) lies outside the maze; skipped\n",
            m_fileName.c_str(), dir, index.x, index.y);
        return;
    }
    if (type < EDGE_WALL || type > EDGE_CLOSED) {
        eng->errorPrintf("ERROR: level %s: edge '%c' at (%d,%d) has unknown type %d; skipped\n",
            m_fileName.c_str(), dir, index.x, index.y, type);
        return;
    }
    edge->setType(type);
}
