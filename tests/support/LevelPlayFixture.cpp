#include "support/LevelPlayFixture.h"

#include "io/MonsterManifest.h"
#include "level/GameMgr.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace testsupport {

LevelPlayFixture::LevelPlayFixture(const std::string& name, const ArchiveEntries& levels)
{
    if (levels.empty())
        return;
    m_levelArchive = (std::filesystem::temp_directory_path()
        / ("wobbadoo-" + name + "-" + std::to_string(getpid()) + ".rzq"))
                         .string();
    std::ofstream(m_levelArchive, std::ios::binary) << buildArchive(levels);
}

LevelPlayFixture::~LevelPlayFixture()
{
    endGame();
    if (!m_levelArchive.empty())
        std::remove(m_levelArchive.c_str());
}

bool LevelPlayFixture::loadGameData(bool withMonsters)
{
    baseTheme = new GameTheme;
    baseTheme->load("res/Themes/baseTheme.xml");
    creatureTheme = new Theme;
    creatureTheme->load("res/Themes/mimbleTheme.xml");
    if (!withMonsters)
        return true;
    monsters = new MonsterManifest;
    return monsters->load("res/monsters/monsterManifest.xml");
}

void LevelPlayFixture::startGame(GameMgr* mgr, float speed)
{
    m_mgr = mgr;
    mgr->setMimbleTheme(creatureTheme.get());
    if (monsters)
        mgr->setMonsterManifest(monsters.get());
    mgr->setSpeedFactor(speed);
    mgr->getBanners().loadLevelStartScreens();
    mgr->getBanners().createHud("res/screenLayouts/normalGameHUD.xml");
}

void LevelPlayFixture::endGame()
{
    if (m_mgr) {
        m_mgr->getBanners().destroyHud();
        m_mgr->getBanners().clearLevelStartScreens();
        m_mgr->clearLevel();
        m_mgr = nullptr;
    }
    monsters = nullptr;
    creatureTheme = nullptr;
    baseTheme = nullptr;
}

} // namespace testsupport
