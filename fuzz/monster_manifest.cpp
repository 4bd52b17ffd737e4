// A monster manifest from a hostile source: read, every kept type looked up by
// name and its movement sets drawn, then a level whose spawners name types of
// the manifest read against it.
#include "FuzzEngine.h"
#include "Korvo/RefPtr.h"
#include "io/MonsterManifest.h"
#include "load/LevelLoader.h"
#include "support/TestGameMgr.h"
#include "support/TestMonsters.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    testsupport::registerTestMonsters();
    engine.putFile(
        "res/monsters/monsterManifest.xml", std::string(reinterpret_cast<const char*>(data), size));
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    manifest->load("res/monsters/monsterManifest.xml");

    std::string spawners;
    for (int i = 0; i < manifest->getEntryCount(); ++i) {
        MonsterManifestEntry* entry = manifest->getEntry(i);
        // Every kept type can be spawned.
        if (MonsterManifest::checkEntry(*entry) != "" || entry->getMoveParamsCount() < 1)
            std::abort();
        MonsterManifestEntry* found = manifest->findEntry(entry->getName());
        if (!found || found->getName() != entry->getName())
            std::abort();
        for (int k = 0; k < 4; ++k) {
            const MonsterMoveParams& picked = entry->pickMoveParams();
            bool listed = false;
            for (int m = 0; m < entry->getMoveParamsCount(); ++m)
                listed = listed || &entry->getMoveParams(m) == &picked;
            if (!listed)
                std::abort();
        }
        entry->getMoveChangeFreq().random();
        entry->getFleeParams().getParams().getString("kind", "");
        if (i < 8)
            spawners += "<monsterSpawner cellLoc='" + std::to_string(i % 3) + ",1' type='" + std::to_string(i)
                + "'/>";
    }

    // Types named by index are unknown unless the manifest used such names;
    // "Blob" is known only when the input defined it.
    engine.putFile("levels/l.xml",
        "<level><maze gridSize='3,3'/><objectList><playerSpawner/>"
        "<monsterSpawner cellLoc='1,1' type='Blob'/>"
            + spawners + "</objectList></level>");
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    mgr->setMonsterManifest(manifest);
    LevelLoader::load(mgr, "levels/l.xml");
    return 0;
}
