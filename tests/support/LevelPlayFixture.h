#pragma once

#include "Korvo/RefPtr.h"
#include "support/ArchiveFixture.h"

#include <string>

class GameMgr;
class GameTheme;
class MonsterManifest;
class Theme;

namespace testsupport {

// A level played on the real game manager, set up as the application sets
// it up for a game: the game's own base theme, creature theme and monster
// manifest, the level start screens and the normal HUD. A test's own levels
// lie in a temporary archive for the test's engine to add beside the game's
// archive. The engine must be installed first and outlive the fixture.
class LevelPlayFixture {
public:
    // name tells the temporary archive apart; with no entries, there is none.
    explicit LevelPlayFixture(const std::string& name = std::string(), const ArchiveEntries& levels = {});
    // Ends a game still running and removes the archive.
    ~LevelPlayFixture();
    LevelPlayFixture(const LevelPlayFixture&) = delete;
    LevelPlayFixture& operator=(const LevelPlayFixture&) = delete;

    const std::string& getLevelArchive() const { return m_levelArchive; }

    // Reads the game's base and creature themes and, with monsters, its
    // monster manifest from the archives the engine serves; false when the
    // manifest does not load.
    bool loadGameData(bool withMonsters = true);
    // What the application does once per game: the manager gets the creature
    // theme, the monster manifest when one was read, the speed, the level
    // start screens and the normal HUD. Its level's theme is the test's to
    // set. The fixture holds the manager until endGame.
    void startGame(GameMgr* mgr, float speed = 1.0f);
    // What it does when it leaves the game: the HUD, the start screens and
    // the level go (the level's objects and the manager hold each other),
    // and the fixture lets go of the manager and of the game's data, whose
    // sounds go back to the engine's sound system while it is there.
    void endGame();

    RefPtr<GameTheme> baseTheme;
    RefPtr<Theme> creatureTheme;
    // Null unless read.
    RefPtr<MonsterManifest> monsters;

private:
    std::string m_levelArchive;
    RefPtr<GameMgr> m_mgr;
};

} // namespace testsupport
