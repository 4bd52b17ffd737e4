// A level file from a hostile source, read into a level holder with a small
// monster manifest. A level that loads is built into a board on the game
// screen with its objects' pictures and drawn, then written back by the
// editor's level writer and read again, twice: the second and third texts must be the
// same, and a written level must load.
#include "FuzzEngine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "editor/LevelWriter.h"
#include "io/MonsterManifest.h"
#include "load/DecoListDocHandler.h"
#include "load/LevelLoader.h"
#include "load/ObjectListDocHandler.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "objects/board/WarpHole.h"
#include "support/RecordingDrawContext.h"
#include "support/TestGameMgr.h"
#include "support/TestMonsters.h"
#include "view/Deco.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string g_dir;

void removeDir()
{
    std::remove((g_dir + "/level.xml").c_str());
    rmdir(g_dir.c_str());
}

// The manager as a level document, written by the editor's level writer.
std::string writeLevel(Level* mgr)
{
    if (g_dir.empty()) {
        char tmpl[] = "/tmp/fuzz-level-XXXXXX";
        if (!mkdtemp(tmpl))
            std::abort();
        g_dir = tmpl;
        std::atexit(removeDir);
    }
    const std::string path = g_dir + "/level.xml";
    if (!levelwriter::writeLevel(*mgr, path))
        std::abort();
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Stops with what the engine was told: a written level must read back.
[[noreturn]] void fail(const fuzz::FuzzEngine& engine, const char* why)
{
    std::fprintf(stderr, "%s\n%s\n", why, engine.errors().c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    testsupport::registerTestMonsters();
    engine.putFile("res/monsters/monsterManifest.xml", testsupport::testManifestXml());
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    manifest->load("res/monsters/monsterManifest.xml");

    // A board theme of every picture the board builder and the objects use.
    std::string themeXml = "<theme basePath='t'>";
    for (const char* name : { "vWallSegment", "hWallSegment", "wallPost", "wallPostShort", "filledTile",
             "filledTileA", "oneWayEast", "oneWayWest", "oneWaySouth", "oneWayNorth", "vWallSecretReveal",
             "hWallSecretReveal", "underBg", "playerSpawner", "warpHoleBase" }) {
        engine.putImage(std::string("t/") + name + ".png", 12, 12);
        themeXml += std::string("<image name='") + name + "' file='" + name + ".png'/>";
    }
    engine.putImage("t/floorTile0.jpg", 40, 40);
    engine.putImage("t/floorTile1a.jpg", 40, 40);
    engine.putFile("t/theme.xml", themeXml + "</theme>");
    RefPtr<GameTheme> theme = new GameTheme();
    theme->load("t/theme.xml");

    engine.putFile("levels/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    mgr->setMonsterManifest(manifest);
    mgr->setTheme(theme);
    if (!LevelLoader::load(mgr, "levels/fuzz.xml"))
        return 0;
    // What loads lies within what a board can be and holds no more than a
    // level may.
    if (!mgr->getGrid()->isWithinBoardLimits())
        std::abort();
    int cages = 0;
    int spawners = 0;
    int all = 0;
    for (const RefPtr<GameObj>& obj : mgr->getObjects()) {
        const int category = obj->getClassInfo().category;
        cages += category == CAT_CAGE_SPAWNER ? 1 : 0;
        spawners += category == CAT_MONSTER_SPAWNER ? 1 : 0;
        all += category != CAT_PLAYER_SPAWNER ? 1 : 0;
    }
    if (cages > ObjectListDocHandler::kMaxCages || spawners > ObjectListDocHandler::kMaxMonsterSpawners
        || all > ObjectListDocHandler::kMaxObjects
        || mgr->getDecos().size() > static_cast<size_t>(DecoListDocHandler::kMaxDecos))
        std::abort();
    // Play starts: holes look for their partners.
    for (const RefPtr<GameObj>& obj : mgr->getObjects())
        obj->setGameMgr(mgr);
    for (const RefPtr<GameObj>& obj : mgr->getObjects()) {
        if (auto* hole = dynamic_cast<WarpHole*>(obj.get())) {
            if (hole->getEmergeDir() < DIR_NORTH || hole->getEmergeDir() > DIR_WEST)
                std::abort();
            if (hole->getPartner() && hole->getPartner()->getId() != hole->getId())
                std::abort();
        }
    }

    // The level on the screen: its board and its objects' pictures, drawn.
    {
        RefPtr<GameScreen> screen = new GameScreen();
        screen->setGameGrid(mgr->getGrid());
        screen->setTheme(theme);
        for (const RefPtr<GameObj>& obj : mgr->getObjects())
            obj->attachGameDisplay(screen);
        screen->buildBoard(mgr->getDecos());
        screen->handleCommand("toggleDebugLayer");
        engine::UpdateContext context;
        screen->update(&context);
        RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
        screen->draw(dc);
        for (const RefPtr<GameObj>& obj : mgr->getObjects()) {
            obj->detachEditorDisplay();
            obj->detachGameDisplay();
        }
    }

    // The writer refuses a level without cells, which the editor never holds.
    if (mgr->getGrid()->getNumCols() == 0 || mgr->getGrid()->getNumRows() == 0)
        return 0;
    const std::string first = writeLevel(mgr);
    RefPtr<Level> again = new testsupport::TestGameMgr();
    again->setMonsterManifest(manifest);
    engine.putFile("levels/again.xml", first);
    if (!LevelLoader::load(again, "levels/again.xml"))
        fail(engine, "the written level was refused");
    const std::string second = writeLevel(again);
    engine.putFile("levels/again.xml", second);
    if (!LevelLoader::load(again, "levels/again.xml"))
        fail(engine, "the level written twice was refused");
    if (writeLevel(again) != second)
        fail(engine, "writing the level again changed it");
    // The holder is used again for another level.
    LevelLoader::load(mgr, "levels/again.xml");
    return 0;
}
