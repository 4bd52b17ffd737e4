#include "GridFixture.h"

#include <stdexcept>

namespace testsupport {

namespace {

int edgeType(char c, bool horizontal)
{
    switch (c) {
    case ' ':
        return EDGE_OPEN;
    case '-':
    case '|':
        return EDGE_WALL;
    case 's':
        return EDGE_SECRET_HIDDEN;
    case 'S':
        return EDGE_SECRET_REVEALED;
    case 'x':
        return EDGE_CLOSED;
    case 'v':
    case '>':
        if ((c == 'v') == horizontal)
            return EDGE_ONE_WAY;
        break;
    case '^':
    case '<':
        if ((c == '^') == horizontal)
            return EDGE_ONE_WAY_BACK;
        break;
    default:
        break;
    }
    throw std::invalid_argument(std::string("grid fixture: bad edge character '") + c + "'");
}

} // namespace

RefPtr<GameGrid> buildGrid(
    const std::vector<std::string>& drawing, int cellSize, const engine::Vector2<int>& offset)
{
    if (drawing.size() < 3 || drawing.size() % 2 == 0 || drawing[0].size() < 3 || drawing[0].size() % 2 == 0)
        throw std::invalid_argument("grid fixture: needs 2n+1 lines of 2m+1 characters");
    for (const std::string& line : drawing)
        if (line.size() != drawing[0].size())
            throw std::invalid_argument("grid fixture: lines of different lengths");
    const int rows = static_cast<int>(drawing.size() / 2);
    const int cols = static_cast<int>(drawing[0].size() / 2);

    RefPtr<GameGrid> grid(new GameGrid());
    if (!grid->init(cols, rows, cellSize, offset))
        throw std::invalid_argument("grid fixture: size refused");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const engine::Vector2<int> cell(c, r);
            const char ch = drawing[2 * r + 1][2 * c + 1];
            if (ch >= '0' && ch <= '9')
                grid->setFloorTile(cell, ch - '0');
            else if (ch == 'W')
                grid->setCellFlag(cell, CELL_FLAG_WARP_HOLE);
            else if (ch == 'P')
                grid->setCellFlag(cell, CELL_FLAG_PLAYER_SPAWNER);
            else if (ch == 'H')
                grid->setCellFlag(cell, CELL_FLAG_HOME);
            else if (ch != '.')
                throw std::invalid_argument(std::string("grid fixture: bad cell character '") + ch + "'");
            grid->getVEdge(cell)->setType(edgeType(drawing[2 * r + 1][2 * c + 2], false));
            grid->getHEdge(cell)->setType(edgeType(drawing[2 * r + 2][2 * c + 1], true));
        }
    }
    return grid;
}

std::vector<std::string> openBoard(int cols, int rows)
{
    std::string border = "+";
    std::string inner = "+";
    std::string cells = "|";
    for (int c = 0; c < cols; ++c) {
        border += "-+";
        inner += " +";
        cells += c + 1 < cols ? ". " : ".|";
    }
    std::vector<std::string> drawing { border };
    for (int r = 0; r < rows; ++r) {
        drawing.push_back(cells);
        drawing.push_back(r + 1 < rows ? inner : border);
    }
    return drawing;
}

} // namespace testsupport
