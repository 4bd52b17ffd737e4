#pragma once

#include <string>

class Level;

// The level file the editor saves: the level's settings, its maze, its
// objects in list order and its decorations, in the form the game's level
// reader reads back as the same level.
namespace levelwriter {

// Writes beside the file and renames over it, so a save that fails half way
// leaves the earlier file as it was. A file that cannot be written is
// reported with its path and answers false; why, when asked for, gets the
// reason.
bool writeLevel(Level& level, const std::string& path, std::string* why = nullptr);

// The user's own folder for levels made in the editor:
// $XDG_DATA_HOME/Wobbadoo/levels, or ~/.local/share/Wobbadoo/levels when
// unset; empty when neither that nor $HOME is set (only absolute paths count,
// never one relative to the working directory).
std::string userLevelFolder();

// Makes the folder and its parents; a failure is reported and answers false.
bool makeFolder(const std::string& folder, std::string* why = nullptr);

} // namespace levelwriter
