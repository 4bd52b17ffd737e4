#include "io/StringTable.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"

const char* const StringTable::MISSING_TEXT = "!!!MISSING STRING RESOURCE!!!";

void StringTable::StringTableDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "string")
        m_table->setString(
            attributes.getString("name", std::string()), attributes.getString("string", std::string()));
}

StringTable::StringTable() = default;

StringTable::~StringTable() = default;

void StringTable::load(const std::string& path)
{
    clear();
    RefPtr<StringTableDocHandler> handler = new StringTableDocHandler(this);
    engine::Engine* engine = engine::Engine::getInstance();
    try {
        engine->parseXml(path, handler.get());
    } catch (const engine::Exception& e) {
        engine->errorPrintf("String table %s: %s\n", path.c_str(), e.what());
        clear();
        throw engine::Exception("Error parsing string table\n");
    }
}

void StringTable::clear()
{
    m_strings.clear();
    m_parent = nullptr;
}

void StringTable::setParent(StringTable* parent)
{
    m_parent = parent;
}

void StringTable::setString(const std::string& key, const std::string& text)
{
    m_strings.emplace(key, text);
}

std::string StringTable::getString(const std::string& key) const
{
    for (const StringTable* table = this; table; table = table->m_parent.get()) {
        const auto it = table->m_strings.find(key);
        if (it != table->m_strings.end())
            return it->second;
    }
    return MISSING_TEXT;
}
