#include "io/ObjectListDocHandler.h"

#include "Korvo/Params.h"
#include "KorvoShared/MasterDocHandler.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MimbleHome.h"
#include "objects/board/MonsterSpawner.h"
#include "objects/board/PlayerSpawner.h"
#include "objects/board/WarpHole.h"
#include "objects/pickups/AutoSort.h"
#include "objects/pickups/ChainCounter.h"
#include "objects/pickups/ColorChanger.h"
#include "objects/pickups/FallIn.h"
#include "objects/pickups/FreezePickup.h"
#include "objects/pickups/MimblePop.h"
#include "objects/pickups/ZoogZapper.h"

#include <cstring>

namespace {

using ReaderFactory
    = SubDocHandler* (*)(const std::string&, MasterDocHandler*, const engine::Params&, GameMgrBase*);

template <class Reader>
SubDocHandler* makeReader(
    const std::string& tag, MasterDocHandler* master, const engine::Params& attributes, GameMgrBase* gameMgr)
{
    return new Reader(tag, master, attributes, gameMgr);
}

// The level-object elements and their readers.
const struct {
    const char* element;
    ReaderFactory make;
} s_readers[] = {
    { "playerSpawner", &makeReader<PlayerSpawner::PlayerSpawnerDocHandler> },
    { "cageSpawner", &makeReader<CageSpawner::CageSpawnerDocHandler> },
    { "mimbleHome", &makeReader<MimbleHome::MimbleHomeDocHandler> },
    { "monsterSpawner", &makeReader<MonsterSpawner::MonsterSpawnerDocHandler> },
    { "warpHole", &makeReader<WarpHole::WarpHoleDocHandler> },
    { "chainCounter", &makeReader<ChainCounter::ChainCounterDocHandler> },
    { "mimblePop", &makeReader<MimblePop::MimblePopDocHandler> },
    { "zoogZapper", &makeReader<ZoogZapper::ZoogZapperDocHandler> },
    { "colorChanger", &makeReader<ColorChanger::ColorChangerDocHandler> },
    { "freezePickup", &makeReader<FreezePickup::FreezePickupDocHandler> },
    { "fallIn", &makeReader<FallIn::FallInDocHandler> },
    { "autoSort", &makeReader<AutoSort::AutoSortDocHandler> },
};

} // namespace

ObjectListDocHandler::ObjectListDocHandler(
    const std::string& tagName, MasterDocHandler* master, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
    , m_gameMgr(gameMgr)
{
}

void ObjectListDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    for (const auto& reader : s_readers) {
        if (tag == reader.element) {
            // Pushed so that anything inside the object's element stays with it.
            m_master->pushHandler(RefPtr<SubDocHandler>(reader.make(tag, m_master, attributes, m_gameMgr)));
            return;
        }
    }
}
