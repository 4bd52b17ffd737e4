#pragma once

#include <string>

class Level;

// Reads a level file into a Level: the file's readers (load/*DocHandler)
// fill the level's content, then the loaded level is checked as a whole.
namespace LevelLoader {

// The largest level file on disk that is read.
constexpr long kMaxDiskLevelBytes = 1024 * 1024;

// Clears the level, then reads the file into it. A file that does not parse,
// or a level without a maze or a player spawner, is reported with the file
// name and the reason and answers false, leaving an empty level behind; the
// reason goes to problem when given (emptied after a load that worked).
// Faults the level can live with (a floor outside the maze, a warp hole
// without a partner, ...) are reported and the load goes on. A file on disk
// (an absolute name) is read only when it is a plain file, not a link, of at
// most kMaxDiskLevelBytes.
bool load(Level* level, const std::string& fileName, std::string* problem = nullptr);

} // namespace LevelLoader
