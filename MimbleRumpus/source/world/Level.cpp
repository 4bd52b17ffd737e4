#include "world/Level.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/StringUtil.h"
#include "KorvoShared/MasterDocHandler.h"
#include "io/LevelDocHandler.h"
#include "io/MonsterManifest.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/WarpHole.h"
#include "view/Deco.h"
#include "view/GameTheme.h"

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
    if (info.st_size > Level::kMaxDiskLevelBytes)
        return "the file is larger than a level can be (1 MiB)";
    return std::string();
}

} // namespace

Level::Level()
    : m_type("normal")
    , m_time(0)
    , m_maxLetterCount(1)
    , m_letterDelayRange(25.0f, 45.0f)
{
}

Level::~Level()
{
    m_theme = nullptr;
    m_grid = nullptr;
    m_mimbleTheme = nullptr;
    m_monsterManifest = nullptr;
    m_playerSpawner = nullptr;
    m_decos.clear();
    m_objects.clear();
}

void Level::setTheme(GameTheme* theme)
{
    m_theme = theme;
}

GameTheme* Level::getTheme() const
{
    return m_theme.get();
}

void Level::setMimbleTheme(Theme* theme)
{
    m_mimbleTheme = theme;
}

Theme* Level::getMimbleTheme() const
{
    return m_mimbleTheme.get();
}

void Level::setMonsterManifest(MonsterManifest* manifest)
{
    m_monsterManifest = manifest;
}

MonsterManifest* Level::getMonsterManifest() const
{
    return m_monsterManifest.get();
}

GameGrid* Level::getGrid()
{
    return m_grid.get();
}

IRunningLevel* Level::getRunningLevel()
{
    return nullptr;
}

void Level::addObject(GameObj* obj)
{
    m_objects.emplace_back(obj);
}

void Level::removeObject(GameObj* obj)
{
    // Hold the object while its entries go: the list may hold its last reference.
    RefPtr<GameObj> keep(obj);
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (it->get() == obj) {
            obj->detachEditorDisplay();
            obj->detachGameDisplay();
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
    if (m_playerSpawner.get() == obj)
        m_playerSpawner = nullptr;
}

void Level::clearLevel()
{
    m_playerSpawner = nullptr;
    while (!m_objects.empty()) {
        RefPtr<GameObj> obj = m_objects.front();
        obj->detachEditorDisplay();
        obj->detachGameDisplay();
        m_objects.erase(m_objects.begin());
    }
    if (m_grid)
        m_grid->clearCellObjects();
}

void Level::clearDecos()
{
    // Bounded by the list's size: a derived removeDeco that keeps the entry
    // must not spin here forever.
    for (size_t left = m_decos.size(); left > 0 && !m_decos.empty(); --left) {
        RefPtr<Deco> first = m_decos.front();
        removeDeco(first);
    }
}

bool Level::loadLevel(const std::string& fileName)
{
    clearLevel();
    clearDecos();
    // Emptied rather than only cleared of floor tiles: a level without a
    // maze must not play on the walls of the one before.
    if (m_grid)
        m_grid->init(0, 0, m_grid->getCellSize(), m_grid->getGridOffset());
    m_levelFile = fileName;

    engine::Engine* eng = engine::Engine::getInstance();
    // Archive names are relative; an absolute name is a file on disk, such
    // as a level saved from the editor.
    const bool onDisk = !fileName.empty() && fileName[0] == '/';
    std::string problem = onDisk ? diskLevelProblem(fileName) : std::string();
    if (problem.empty()) {
        RefPtr<MasterDocHandler> master = new MasterDocHandler();
        try {
            master->pushHandler(RefPtr<SubDocHandler>(new LevelDocHandler("level", master, this)));
            if (onDisk)
                eng->parseXmlFromDisk(fileName, master);
            else
                eng->parseXml(fileName, master);
        } catch (const engine::Exception& e) {
            problem = e.what();
        }
    }
    if (problem.empty())
        problem = checkLoadedLevel();
    m_loadProblem = problem;
    if (problem.empty())
        return true;

    eng->errorPrintf("ERROR: level %s: %s; level refused\n", fileName.c_str(), problem.c_str());
    // Nothing of a refused level stays behind.
    clearLevel();
    clearDecos();
    if (m_grid)
        m_grid->init(0, 0, m_grid->getCellSize(), m_grid->getGridOffset());
    return false;
}

std::string Level::checkLoadedLevel()
{
    if (!m_grid || m_grid->getNumCols() == 0 || m_grid->getNumRows() == 0)
        return "no maze";
    engine::Engine* eng = engine::Engine::getInstance();
    const char* file = m_levelFile.c_str();
    // Everything on the board is placed from the offset: one far off the
    // picture would put the pieces where no code expects them.
    if (!m_grid->isWithinBoardLimits()) {
        const engine::Vector2<int>& offset = m_grid->getGridOffset();
        std::string problem;
        engine::stringPrintf(problem,
            "the board of %d x %d cells of %d pixels at offset (%d,%d) does not fit in %d x %d pixels",
            m_grid->getNumCols(), m_grid->getNumRows(), m_grid->getCellSize(), offset.x, offset.y,
            GameGrid::kMaxBoardSide, GameGrid::kMaxBoardSide);
        return problem;
    }

    // No table of the grid can be indexed by an object off the board.
    std::vector<RefPtr<GameObj>> outside;
    for (const RefPtr<GameObj>& obj : m_objects) {
        if (!m_grid->isInside(obj->getCellLoc()))
            outside.push_back(obj);
    }
    for (const RefPtr<GameObj>& obj : outside) {
        eng->errorPrintf("ERROR: level %s: %s at (%d,%d) lies outside the maze; skipped\n", file,
            obj->getClassName().c_str(), obj->getCellLoc().x, obj->getCellLoc().y);
        removeObject(obj);
    }

    bool hasPlayerSpawner = false;
    for (const RefPtr<GameObj>& obj : m_objects) {
        if (obj->getClassInfo().category == CAT_PLAYER_SPAWNER)
            hasPlayerSpawner = true;
        auto* hole = dynamic_cast<WarpHole*>(obj.get());
        if (hole && !WarpHole::findPartner(hole, m_objects)) {
            eng->errorPrintf(
                "ERROR: level %s: warp hole at (%d,%d) with id %d has no partner; it stays inert\n", file,
                hole->getCellLoc().x, hole->getCellLoc().y, hole->getId());
        }
    }
    if (!hasPlayerSpawner)
        return "no player spawner";
    return std::string();
}

void Level::setName(const std::string& name)
{
    m_name = name;
}

const std::string& Level::getName() const
{
    return m_name;
}

void Level::setType(const std::string& type)
{
    m_type = type;
}

const std::string& Level::getType() const
{
    return m_type;
}

void Level::setEditorTheme(const std::string& theme)
{
    m_editorTheme = theme;
}

const std::string& Level::getEditorTheme() const
{
    return m_editorTheme;
}

void Level::setTime(int seconds)
{
    m_time = seconds;
}

int Level::getTime() const
{
    return m_time;
}

void Level::setLetterDelayRange(float minSeconds, float maxSeconds)
{
    m_letterDelayRange = engine::Range<float>(minSeconds, maxSeconds);
}

void Level::setMaxLetterCount(int count)
{
    m_maxLetterCount = count;
}

void Level::setMusicOverload(const std::string& music)
{
    m_musicOverload = music;
}

const std::string& Level::getMusicOverload() const
{
    return m_musicOverload;
}

void Level::update(engine::UpdateContext*)
{
}

void Level::setPlayerSpawner(GameObj* spawner)
{
    if (m_playerSpawner && m_playerSpawner.get() != spawner)
        removeObject(m_playerSpawner.get());
    m_playerSpawner = spawner;
}
