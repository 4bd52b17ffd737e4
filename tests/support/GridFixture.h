#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/GameGrid.h"

#include <string>
#include <vector>

namespace testsupport {

// Builds a GameGrid from a drawing of 2 x rows + 1 lines of 2 x cols + 1
// characters: cells on odd lines and odd columns, the edge right of a cell
// beside it, the edge below it under it, '+' at the corners. The top line
// and the left column stand for the border (no edges) and are not read.
//
//   +-+-+-+        cells:  '.' plain, '0'-'9' floor tile,
//   |.|. .|                'W' warp hole (flag 1), 'P' player spawner
//   + +v+ +                (flag 2), 'H' home (flag 4)
//   |. > W|        edges:  ' ' open, '-' or '|' wall, 's' hidden secret,
//   +-+-+-+                'S' revealed secret, 'x' closed,
//                          'v' / '>' one-way south / east (stored 2),
//                          '^' / '<' one-way north / west (stored 3)
//
// Throws std::invalid_argument for a drawing of the wrong shape or an
// unknown character.
RefPtr<GameGrid> buildGrid(const std::vector<std::string>& drawing, int cellSize = 40,
    const engine::Vector2<int>& offset = engine::Vector2<int>(6, 6));

// The drawing of an open board: walls round the edge, nothing inside.
std::vector<std::string> openBoard(int cols, int rows);

} // namespace testsupport
