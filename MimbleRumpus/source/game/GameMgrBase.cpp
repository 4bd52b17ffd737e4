#include "game/GameMgrBase.h"

#include "game/GameGrid.h"
#include "game/GameObj.h"

GameMgrBase::GameMgrBase()
    : m_type("normal")
    , m_time(0)
    , m_maxLetterCount(1)
    , m_letterDelayRange(25.0f, 45.0f)
{
}

GameMgrBase::~GameMgrBase()
{
    m_grid = nullptr;
    m_playerSpawner = nullptr;
    m_objects.clear();
}

GameGrid* GameMgrBase::getGrid()
{
    return m_grid.get();
}

void GameMgrBase::addObject(GameObj* obj)
{
    m_objects.emplace_back(obj);
}

void GameMgrBase::removeObject(GameObj* obj)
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

void GameMgrBase::clearLevel()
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

void GameMgrBase::setName(const std::string& name)
{
    m_name = name;
}

const std::string& GameMgrBase::getName() const
{
    return m_name;
}

void GameMgrBase::setType(const std::string& type)
{
    m_type = type;
}

const std::string& GameMgrBase::getType() const
{
    return m_type;
}

void GameMgrBase::setEditorTheme(const std::string& theme)
{
    m_editorTheme = theme;
}

const std::string& GameMgrBase::getEditorTheme() const
{
    return m_editorTheme;
}

void GameMgrBase::setTime(int seconds)
{
    m_time = seconds;
}

int GameMgrBase::getTime() const
{
    return m_time;
}

void GameMgrBase::setLetterDelayRange(float minSeconds, float maxSeconds)
{
    m_letterDelayRange = engine::Range<float>(minSeconds, maxSeconds);
}

void GameMgrBase::setMaxLetterCount(int count)
{
    m_maxLetterCount = count;
}

void GameMgrBase::setMusicOverload(const std::string& music)
{
    m_musicOverload = music;
}

const std::string& GameMgrBase::getMusicOverload() const
{
    return m_musicOverload;
}

void GameMgrBase::update(engine::UpdateContext*)
{
}

void GameMgrBase::setPlayerSpawner(GameObj* spawner)
{
    if (m_playerSpawner && m_playerSpawner.get() != spawner)
        removeObject(m_playerSpawner.get());
    m_playerSpawner = spawner;
}
