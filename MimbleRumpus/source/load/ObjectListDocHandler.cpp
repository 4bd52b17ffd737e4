#include "load/ObjectListDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "KorvoShared/MasterDocHandler.h"
#include "objects/GameObjKind.h"
#include "world/Level.h"

ObjectListDocHandler::ObjectListDocHandler(const std::string& tagName, MasterDocHandler* master, Level* level)
    : SubDocHandler(tagName, master)
    , m_level(level)
{
}

bool ObjectListDocHandler::hasRoomFor(int category, const engine::Params& attributes)
{
    // The level keeps one player spawner, whatever the file holds.
    if (category == CAT_PLAYER_SPAWNER)
        return true;
    const char* what = "objects";
    int limit = kMaxObjects;
    int count = 0;
    const std::vector<RefPtr<GameObj>>& objects = m_level->getObjects();
    if (objects.size() < static_cast<size_t>(kMaxObjects)
        && (category == CAT_CAGE_SPAWNER || category == CAT_MONSTER_SPAWNER)) {
        what = category == CAT_CAGE_SPAWNER ? "cages" : "monster spawners";
        limit = category == CAT_CAGE_SPAWNER ? kMaxCages : kMaxMonsterSpawners;
        for (const RefPtr<GameObj>& obj : objects)
            if (obj->getClassInfo().category == category)
                ++count;
    } else {
        category = -1;
        for (const RefPtr<GameObj>& obj : objects)
            if (obj->getClassInfo().category != CAT_PLAYER_SPAWNER)
                ++count;
    }
    if (count < limit)
        return true;
    if (m_reported.insert(category).second) {
        const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
        engine::Engine::getInstance()->errorPrintf(
            "ERROR: level %s: more than %d %s; the one at (%d,%d) and those after it are skipped\n",
            m_level->getLevelFile().c_str(), limit, what, cell.x, cell.y);
    }
    return false;
}

void ObjectListDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    const GameObjKind* kind = findKindByElement(tag);
    if (!kind)
        return;
    if (hasRoomFor(kind->category, attributes))
        kind->read(attributes, m_level);
    // A reader of its own, which skips anything inside the object's element.
    m_master->pushHandler(RefPtr<SubDocHandler>(new SubDocHandler(tag, m_master)));
}
