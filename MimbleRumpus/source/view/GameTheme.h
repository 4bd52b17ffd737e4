#pragma once

#include "view/Theme.h"

#include <string>
#include <vector>

// The theme of a level set: a theme plus the numbered floor tiles of its
// folder ("floorTile<n>.jpg", or "floorTile<n>a.jpg" for an alternate tile)
// and the names of its decoration images.
class GameTheme : public Theme {
public:
    // The alternate flags are a fixed table: later tiles are not loaded.
    static constexpr int MAX_FLOOR_TILES = 32;

    GameTheme();
    ~GameTheme() override;

    // Theme::load, then the floor tiles 0, 1, 2, ... up to the first gap.
    // A folder without tile 0 is reported with the folder and thrown as
    // engine::Exception; the theme is then empty.
    void load(const std::string& path);

    int getFloorTileCount() const { return static_cast<int>(m_floorTiles.size()); }
    // An index outside the tiles gives tile 0; null only without tiles.
    engine::Surface* getFloorTile(int index) const;
    bool isAltFloorTile(int index) const;
    bool hasAltFloorTiles() const;

    int getDecoCount() const { return static_cast<int>(m_decoNames.size()); }
    // Empty for an index outside the list.
    std::string getDecoName(int index) const;

    void clear() override;
    // Names holding "deco" or "Deco" are listed as decorations, whether or
    // not the image loads.
    void addImage(const std::string& name, const std::string& path, bool centered) override;

private:
    void clearOwn();
    void loadFloorTiles(const std::string& path);

    std::vector<RefPtr<engine::Surface>> m_floorTiles;
    std::vector<std::string> m_decoNames;
    bool m_altFlags[MAX_FLOOR_TILES];
};
