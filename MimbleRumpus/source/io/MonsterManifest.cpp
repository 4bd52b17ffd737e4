#include "io/MonsterManifest.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "KorvoShared/MasterDocHandler.h"
#include "objects/GameObjKind.h"

#include <stdexcept>

MonsterManifest::MonsterManifest() = default;

MonsterManifest::~MonsterManifest() = default;

bool MonsterManifest::load(const std::string& path)
{
    m_entries.clear();
    engine::Engine* eng = engine::Engine::getInstance();
    bool parsed = true;
    {
        RefPtr<MasterDocHandler> master = new MasterDocHandler();
        try {
            master->pushHandler(
                RefPtr<SubDocHandler>(new MonsterManifestDocHandler("monsterManifest", master, this)));
            eng->parseXml(path, master);
        } catch (const engine::Exception& e) {
            eng->errorPrintf("ERROR: monster manifest %s: %s\n", path.c_str(), e.what());
            parsed = false;
        }
    }

    // Types that could never be spawned are dropped here, so that spawners
    // naming them are skipped like those of unknown types.
    std::vector<RefPtr<MonsterManifestEntry>> kept;
    for (const RefPtr<MonsterManifestEntry>& entry : m_entries) {
        const std::string problem = checkEntry(*entry);
        if (problem.empty()) {
            kept.push_back(entry);
        } else {
            eng->errorPrintf("ERROR: monster manifest %s: monster type \"%s\" %s; type dropped\n",
                path.c_str(), entry->getName().c_str(), problem.c_str());
        }
    }
    m_entries.swap(kept);
    return parsed;
}

std::string MonsterManifest::checkEntry(const MonsterManifestEntry& entry)
{
    const GameObjClassInfo* info = nullptr;
    try {
        info = &GameObjRegistry::findClassInfo(entry.getAIClass());
    } catch (const engine::Exception&) {
        info = nullptr;
    }
    if (!info || info->category != CAT_MONSTER)
        return "has unknown aiClass \"" + entry.getAIClass() + "\"";
    if (entry.getMoveParamsCount() == 0)
        return "has no moveParams";
    // A monster makes its movers from these by their exact names; anything
    // else would stop the level when the monster first moves.
    for (int i = 0; i < entry.getMoveParamsCount(); ++i) {
        const std::string type = entry.getMoveParams(i).getParams().getString("type", "");
        if (!isMonsterMoveType(type))
            return "has moveParams of unknown type \"" + type + "\"";
    }
    return std::string();
}

MonsterManifestEntry* MonsterManifest::findEntry(const std::string& name) const
{
    for (const RefPtr<MonsterManifestEntry>& entry : m_entries) {
        if (entry->getName() == name)
            return entry.get();
    }
    return nullptr;
}

MonsterManifestEntry* MonsterManifest::getEntry(int index) const
{
    if (index < 0)
        throw std::out_of_range("MonsterManifest::getEntry");
    return m_entries.at(static_cast<size_t>(index)).get();
}

void MonsterManifest::addEntry(MonsterManifestEntry* entry)
{
    if (entry)
        m_entries.emplace_back(entry);
}

MonsterManifest::MonsterManifestDocHandler::MonsterManifestDocHandler(
    const std::string& tagName, MasterDocHandler* master, MonsterManifest* manifest)
    : SubDocHandler(tagName, master)
    , m_manifest(manifest)
{
}

void MonsterManifest::MonsterManifestDocHandler::startElement(
    const std::string& tag, engine::Params& attributes)
{
    if (tag != "monsterType")
        return;
    RefPtr<MonsterManifestEntry> entry = new MonsterManifestEntry();
    m_manifest->addEntry(entry);
    m_master->pushHandler(
        RefPtr<SubDocHandler>(new MonsterManifestEntryDocHandler(tag, m_master, entry, attributes)));
}
