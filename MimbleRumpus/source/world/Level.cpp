#include "world/Level.h"

#include "io/MonsterManifest.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "view/Deco.h"
#include "view/GameTheme.h"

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
