#pragma once

#include "KorvoShared/SubDocHandler.h"

#include <string>

namespace engine {
class Params;
}

class GameGrid;

// Reads a "maze" element: sizes the grid from its attributes at once, then
// sets the floor tiles and edges of its "floor" and "edge" children. A child
// outside the declared grid, or an edge of no known type, is reported with
// the file name and skipped.
class MazeDocHandler : public SubDocHandler {
public:
    // Without a grid (a level that made none) the maze is skipped.
    MazeDocHandler(const std::string& tagName, MasterDocHandler* master, const engine::Params& attributes,
        GameGrid* grid, const std::string& fileName);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    void readFloor(const engine::Params& attributes);
    void readEdge(const engine::Params& attributes);

    // The grid of the level being loaded, which outlives the parse.
    GameGrid* m_grid;
    std::string m_fileName;
};
