#include "load/LevelLoader.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/StringUtil.h"
#include "KorvoShared/MasterDocHandler.h"
#include "load/LevelDocHandler.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/WarpHole.h"
#include "world/Level.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a level file on disk is not read, or empty. Opened without following
// a link and without waiting on a pipe: a link to a device or a FIFO in the
// user's level folder must neither hang the game nor be read for ever.
std::string diskLevelProblem(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            return "the file is a link, not a plain file";
        return std::string("the file cannot be opened (") + std::strerror(errno) + ")";
    }
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known || !S_ISREG(info.st_mode))
        return "it is not a plain file";
    if (info.st_size > LevelLoader::kMaxDiskLevelBytes)
        return "the file is larger than a level can be (1 MiB)";
    return std::string();
}

// An empty maze of the grid's cell size and offset, when there is a grid.
void emptyMaze(Level* level)
{
    if (GameGrid* grid = level->getGrid())
        grid->init(0, 0, grid->getCellSize(), grid->getGridOffset());
}

// After a parse: drops objects outside the maze and reports warp holes
// without a partner. Answers why the level cannot be played, or empty.
std::string checkLoadedLevel(Level* level)
{
    GameGrid* grid = level->getGrid();
    if (!grid || grid->getNumCols() == 0 || grid->getNumRows() == 0)
        return "no maze";
    engine::Engine* eng = engine::Engine::getInstance();
    const char* file = level->getLevelFile().c_str();
    // Everything on the board is placed from the offset: one far off the
    // picture would put the pieces where no code expects them.
    if (!grid->isWithinBoardLimits()) {
        const engine::Vector2<int>& offset = grid->getGridOffset();
        std::string problem;
        engine::stringPrintf(problem,
            "the board of %d x %d cells of %d pixels at offset (%d,%d) does not fit in %d x %d pixels",
            grid->getNumCols(), grid->getNumRows(), grid->getCellSize(), offset.x, offset.y,
            GameGrid::kMaxBoardSide, GameGrid::kMaxBoardSide);
        return problem;
    }

    // No table of the grid can be indexed by an object off the board.
    std::vector<RefPtr<GameObj>> outside;
    for (const RefPtr<GameObj>& obj : level->getObjects()) {
        if (!grid->isInside(obj->getCellLoc()))
            outside.push_back(obj);
    }
    for (const RefPtr<GameObj>& obj : outside) {
        eng->errorPrintf("ERROR: level %s: %s at (%d,%d) lies outside the maze; skipped\n", file,
            obj->getClassName().c_str(), obj->getCellLoc().x, obj->getCellLoc().y);
        level->removeObject(obj);
    }

    bool hasPlayerSpawner = false;
    for (const RefPtr<GameObj>& obj : level->getObjects()) {
        if (obj->getClassInfo().category == CAT_PLAYER_SPAWNER)
            hasPlayerSpawner = true;
        auto* hole = dynamic_cast<WarpHole*>(obj.get());
        if (hole && !WarpHole::findPartner(hole, level->getObjects())) {
            eng->errorPrintf(
                "ERROR: level %s: warp hole at (%d,%d) with id %d has no partner; it stays inert\n", file,
                hole->getCellLoc().x, hole->getCellLoc().y, hole->getId());
        }
    }
    if (!hasPlayerSpawner)
        return "no player spawner";
    return std::string();
}

} // namespace

namespace LevelLoader {

bool load(Level* level, const std::string& fileName, std::string* problemOut)
{
    level->clearLevel();
    level->clearDecos();
    // Emptied rather than only cleared of floor tiles: a level without a
    // maze must not play on the walls of the one before.
    emptyMaze(level);
    level->setLevelFile(fileName);

    engine::Engine* eng = engine::Engine::getInstance();
    // Archive names are relative; an absolute name is a file on disk, such
    // as a level saved from the editor.
    const bool onDisk = !fileName.empty() && fileName[0] == '/';
    std::string problem = onDisk ? diskLevelProblem(fileName) : std::string();
    if (problem.empty()) {
        RefPtr<MasterDocHandler> master = new MasterDocHandler();
        try {
            master->pushHandler(RefPtr<SubDocHandler>(new LevelDocHandler("level", master, level)));
            if (onDisk)
                eng->parseXmlFromDisk(fileName, master);
            else
                eng->parseXml(fileName, master);
        } catch (const engine::Exception& e) {
            problem = e.what();
        }
    }
    if (problem.empty())
        problem = checkLoadedLevel(level);
    if (problemOut)
        *problemOut = problem;
    if (problem.empty())
        return true;

    eng->errorPrintf("ERROR: level %s: %s; level refused\n", fileName.c_str(), problem.c_str());
    // Nothing of a refused level stays behind.
    level->clearLevel();
    level->clearDecos();
    emptyMaze(level);
    return false;
}

} // namespace LevelLoader
