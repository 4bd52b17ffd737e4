#include "objects/GameObjKind.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/board/WarpHole.h"

// The board's fixtures, each read by its own readElement.
void addBoardKinds(std::vector<const GameObjKind*>& kinds)
{
    // class name, create, category; element, reader, made by name; the
    // editor's picture for it, its place in the power-up palette and its
    // title there
    static const GameObjKind s_kinds[] = {
        { { "PlayerSpawner", &PlayerSpawner::create, CAT_PLAYER_SPAWNER }, "playerSpawner",
            &PlayerSpawner::readElement, false },
        { { "CageSpawner", &CageSpawner::create, CAT_CAGE_SPAWNER }, "cageSpawner", &CageSpawner::readElement,
            false },
        { { "MimbleHome", &MimbleHome::create, CAT_HOME }, "mimbleHome", &MimbleHome::readElement, false },
        { { "MonsterSpawner", &MonsterSpawner::create, CAT_MONSTER_SPAWNER }, "monsterSpawner",
            &MonsterSpawner::readElement, false },
        { { "WarpHole", &WarpHole::create, CAT_WARP_HOLE }, "warpHole", &WarpHole::readElement, true, {}, {},
            "WarpHoleEditor", 2, "Warp Hole" },
    };
    for (const GameObjKind& kind : s_kinds)
        kinds.push_back(&kind);
}
