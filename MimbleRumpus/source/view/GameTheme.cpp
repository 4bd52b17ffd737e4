#include "view/GameTheme.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Surface.h"

GameTheme::GameTheme()
    : m_altFlags {}
{
}

GameTheme::~GameTheme()
{
    clearOwn();
}

void GameTheme::load(const std::string& path)
{
    Theme::load(path);
    loadFloorTiles(path);
}

void GameTheme::loadFloorTiles(const std::string& path)
{
    engine::Engine* engine = engine::Engine::getInstance();
    for (int i = 0;; ++i) {
        const std::string normal = m_basePath + "/floorTile" + std::to_string(i) + ".jpg";
        const std::string alternate = m_basePath + "/floorTile" + std::to_string(i) + "a.jpg";
        const bool isNormal = engine->exists(normal.c_str());
        if (!isNormal && !engine->exists(alternate.c_str()))
            break;
        if (i == MAX_FLOOR_TILES) {
            engine->errorPrintf("Theme %s: folder %s has more than %d floor tiles; the rest are ignored\n",
                path.c_str(), m_basePath.c_str(), MAX_FLOOR_TILES);
            break;
        }
        const std::string& file = isNormal ? normal : alternate;
        engine::Surface* tile = nullptr;
        try {
            tile = engine->getImage(file.c_str());
        } catch (const engine::Exception&) {
            tile = nullptr;
        }
        if (!tile) {
            // Tiles are numbered without gaps: one that cannot be read ends
            // the list like a missing one.
            engine->errorPrintf("Theme %s: floor tile %s cannot be loaded\n", path.c_str(), file.c_str());
            break;
        }
        tile->setPivotMode(1);
        m_floorTiles.push_back(tile);
        m_altFlags[i] = !isNormal;
    }
    engine->clearImageCache();
    if (m_floorTiles.empty()) {
        engine->errorPrintf(
            "Theme %s: folder \"%s\" has no floor tile 0 (floorTile0.jpg or floorTile0a.jpg)\n", path.c_str(),
            m_basePath.c_str());
        clear();
        throw engine::Exception("Error parsing theme\n");
    }
}

engine::Surface* GameTheme::getFloorTile(int index) const
{
    if (m_floorTiles.empty())
        return nullptr;
    if (index < 0 || index >= getFloorTileCount())
        index = 0;
    return m_floorTiles[index].get();
}

bool GameTheme::isAltFloorTile(int index) const
{
    return index >= 0 && index < getFloorTileCount() && m_altFlags[index];
}

bool GameTheme::hasAltFloorTiles() const
{
    for (int i = 0; i < getFloorTileCount(); ++i)
        if (m_altFlags[i])
            return true;
    return false;
}

std::string GameTheme::getDecoName(int index) const
{
    if (index < 0 || index >= getDecoCount())
        return std::string();
    return m_decoNames[index];
}

void GameTheme::clear()
{
    Theme::clear();
    clearOwn();
}

void GameTheme::clearOwn()
{
    for (bool& flag : m_altFlags)
        flag = false;
    m_floorTiles.clear();
    m_decoNames.clear();
}

void GameTheme::addImage(const std::string& name, const std::string& path, bool centered)
{
    Theme::addImage(name, path, centered);
    if (name.find("deco") != std::string::npos || name.find("Deco") != std::string::npos)
        m_decoNames.push_back(name);
}
