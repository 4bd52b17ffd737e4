#include "io/ObjectListDocHandler.h"

#include "Korvo/Params.h"
#include "KorvoShared/MasterDocHandler.h"
#include "objects/GameObjKind.h"

ObjectListDocHandler::ObjectListDocHandler(
    const std::string& tagName, MasterDocHandler* master, GameMgrBase* gameMgr)
    : SubDocHandler(tagName, master)
    , m_gameMgr(gameMgr)
{
}

void ObjectListDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    const GameObjKind* kind = findKindByElement(tag);
    if (!kind)
        return;
    kind->read(attributes, m_gameMgr);
    // A reader of its own, which skips anything inside the object's element.
    m_master->pushHandler(RefPtr<SubDocHandler>(new SubDocHandler(tag, m_master)));
}
