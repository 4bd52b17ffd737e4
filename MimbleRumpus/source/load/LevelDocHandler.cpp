#include "load/LevelDocHandler.h"

#include "Korvo/Params.h"
#include "KorvoShared/MasterDocHandler.h"
#include "load/DecoListDocHandler.h"
#include "load/MazeDocHandler.h"
#include "load/ObjectListDocHandler.h"
#include "world/Level.h"

LevelDocHandler::LevelDocHandler(const std::string& tagName, MasterDocHandler* master, Level* gameMgr)
    : SubDocHandler(tagName, master)
    , m_gameMgr(gameMgr)
{
}

void LevelDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "level") {
        m_gameMgr->setName(attributes.getString("name", "Untitled"));
        m_gameMgr->setType(attributes.getString("type", "normal"));
        m_gameMgr->setTime(attributes.getInt("time", 999));
        m_gameMgr->setEditorTheme(attributes.getString("editorTheme", ""));
        m_gameMgr->setMusicOverload(attributes.getString("musicOverload", ""));
    } else if (tag == "maze") {
        m_master->pushHandler(RefPtr<SubDocHandler>(
            new MazeDocHandler(tag, m_master, attributes, m_gameMgr->getGrid(), m_gameMgr->getLevelFile())));
    } else if (tag == "objectList") {
        m_master->pushHandler(RefPtr<SubDocHandler>(new ObjectListDocHandler(tag, m_master, m_gameMgr)));
    } else if (tag == "decoList") {
        m_master->pushHandler(RefPtr<SubDocHandler>(new DecoListDocHandler(tag, m_master, m_gameMgr)));
    }
}
