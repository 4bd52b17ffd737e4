// A level file from a hostile source, read into a level holder with a small
// monster manifest. A level that loads is written back by the level writers
// and read again, twice: the second and third texts must be the same, and a
// written level must load.
#include "FuzzEngine.h"
#include "KorvoShared/XMLWriter.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "game/Deco.h"
#include "game/GameGrid.h"
#include "game/GameObj.h"
#include "game/MonsterManifest.h"
#include "gameObjects/WarpHole.h"
#include "support/TestGameMgr.h"
#include "support/TestMonsters.h"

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

// The maze, objects and decorations of the manager as a level document.
std::string writeLevel(GameMgrBase* mgr)
{
    if (g_dir.empty()) {
        char tmpl[] = "/tmp/fuzz-level-XXXXXX";
        if (!mkdtemp(tmpl))
            std::abort();
        g_dir = tmpl;
        std::atexit(removeDir);
    }
    const std::string path = g_dir + "/level.xml";
    {
        XMLWriter writer(path);
        writer.openTag("level");
        mgr->getGrid()->writeXml(&writer);
        writer.openTag("objectList");
        for (const RefPtr<GameObj>& obj : mgr->getObjects())
            obj->writeXml(&writer);
        writer.closeTag();
        writer.openTag("decoList");
        for (const RefPtr<Deco>& deco : mgr->getDecos())
            deco->writeXml(&writer);
        writer.closeTag();
        writer.closeTag();
        if (!writer.close())
            std::abort();
    }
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

    engine.putFile("levels/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    RefPtr<GameMgrBase> mgr = new testsupport::TestGameMgr();
    mgr->setMonsterManifest(manifest);
    if (!mgr->loadLevel("levels/fuzz.xml"))
        return 0;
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

    const std::string first = writeLevel(mgr);
    RefPtr<GameMgrBase> again = new testsupport::TestGameMgr();
    again->setMonsterManifest(manifest);
    engine.putFile("levels/again.xml", first);
    if (!again->loadLevel("levels/again.xml"))
        fail(engine, "the written level was refused");
    const std::string second = writeLevel(again);
    engine.putFile("levels/again.xml", second);
    if (!again->loadLevel("levels/again.xml"))
        fail(engine, "the level written twice was refused");
    if (writeLevel(again) != second)
        fail(engine, "writing the level again changed it");
    // The holder is used again for another level.
    mgr->loadLevel("levels/again.xml");
    return 0;
}
