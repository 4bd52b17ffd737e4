#include "load/LevelDocHandler.h"

#include "Korvo/Params.h"
#include "KorvoShared/MasterDocHandler.h"
#include "load/DecoListDocHandler.h"
#include "load/MazeDocHandler.h"
#include "load/ObjectListDocHandler.h"
#include "world/Level.h"

LevelDocHandler::LevelDocHandler(const std::string& tagName, MasterDocHandler* master, Level* level)
    : SubDocHandler(tagName, master)
    , m_level(level)
{
}

void LevelDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "level") {
        m_level->setName(attributes.getString("name", "Untitled"));
        m_level->setType(attributes.getString("type", "normal"));
        m_level->setTime(attributes.getInt("time", 999));
        m_level->setEditorTheme(attributes.getString("editorTheme", ""));
        m_level->setMusicOverload(attributes.getString("musicOverload", ""));
    } else if (tag == "maze") {
        m_master->pushHandler(RefPtr<SubDocHandler>(
            new MazeDocHandler(tag, m_master, attributes, m_level->getGrid(), m_level->getLevelFile())));
    } else if (tag == "objectList") {
        m_master->pushHandler(RefPtr<SubDocHandler>(new ObjectListDocHandler(tag, m_master, m_level)));
    } else if (tag == "decoList") {
        m_master->pushHandler(RefPtr<SubDocHandler>(new DecoListDocHandler(tag, m_master, m_level)));
    }
}
