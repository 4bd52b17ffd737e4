#include "io/LevelManifest.h"

#include "KorvoShared/XMLWriter.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"

namespace {

const char* const kTags[] = { "theme", "level", "story", "helpScreen", "bonus" };
const int kKindCount = 5;

} // namespace

LevelManifest::LevelManifest() = default;

LevelManifest::~LevelManifest() = default;

bool LevelManifest::load(const std::string& path)
{
    m_entries.clear();
    m_path = path;
    engine::Engine* engine = engine::Engine::getInstance();
    try {
        engine->parseXml(path, this);
    } catch (const engine::Exception& e) {
        engine->errorPrintf("Level manifest %s: %s\n", path.c_str(), e.what());
        m_entries.clear();
        return false;
    }
    return true;
}

void LevelManifest::startElement(const std::string& tag, engine::Params& attributes)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (tag != kTags[kind])
            continue;
        LevelManifestEntry entry;
        entry.kind = kind;
        entry.path = attributes.getString("path", std::string());
        entry.strParam = attributes.getString("strParam", std::string());
        if (kind == LevelManifestEntry::LEVEL)
            entry.mapPos = attributes.getFloatPair("mapPos", entry.mapPos);
        m_entries.push_back(entry);
        return;
    }
}

bool LevelManifest::save()
{
    if (m_savePath.empty()) {
        engine::Engine::getInstance()->errorPrintf(
            "Level manifest %s: no development path to save to\n", m_path.c_str());
        return false;
    }
    return saveTo(m_savePath);
}

bool LevelManifest::saveTo(const std::string& path) const
{
    try {
        XMLWriter writer(path);
        writer.openTag("levelManifest");
        for (const LevelManifestEntry& entry : m_entries) {
            if (entry.kind < 0 || entry.kind >= kKindCount)
                continue;
            writer.openTag(kTags[entry.kind]);
            writer.writeStringAttr("path", entry.path);
            if (!entry.strParam.empty())
                writer.writeStringAttr("strParam", entry.strParam);
            if (entry.kind == LevelManifestEntry::LEVEL)
                writer.writeFloatPairAttr("mapPos", entry.mapPos);
            writer.closeTag();
        }
        writer.closeTag();
        if (writer.close())
            return true;
    } catch (const engine::Exception& e) {
        engine::Engine::getInstance()->errorPrintf(
            "Level manifest %s cannot be saved: %s\n", path.c_str(), e.what());
        return false;
    }
    engine::Engine::getInstance()->errorPrintf("Level manifest %s cannot be saved\n", path.c_str());
    return false;
}

const LevelManifestEntry* LevelManifest::entryAt(int index) const
{
    if (index < 0 || index >= getEntryCount())
        return nullptr;
    return &m_entries[index];
}

int LevelManifest::getEntryKind(int index) const
{
    const LevelManifestEntry* entry = entryAt(index);
    return entry ? entry->kind : LevelManifestEntry::THEME;
}

std::string LevelManifest::getEntryPath(int index) const
{
    const LevelManifestEntry* entry = entryAt(index);
    return entry ? entry->path : std::string();
}

std::string LevelManifest::getEntryStrParam(int index) const
{
    const LevelManifestEntry* entry = entryAt(index);
    return entry ? entry->strParam : std::string();
}

engine::Vector2<float> LevelManifest::getEntryMapPos(int index) const
{
    const LevelManifestEntry* entry = entryAt(index);
    return entry ? entry->mapPos : LevelManifestEntry().mapPos;
}

bool LevelManifest::hasPlayableEntry() const
{
    for (const LevelManifestEntry& entry : m_entries)
        if (entry.kind == LevelManifestEntry::LEVEL || entry.kind == LevelManifestEntry::BONUS)
            return true;
    return false;
}

int LevelManifest::findLevelEntry(int level) const
{
    int counted = 0;
    for (int i = 0; i < getEntryCount(); ++i) {
        if (m_entries[i].kind == LevelManifestEntry::LEVEL && ++counted == level)
            return i;
    }
    return -1;
}

engine::Vector2<float> LevelManifest::getLevelMapPos(int level) const
{
    const int index = findLevelEntry(level);
    return index < 0 ? engine::Vector2<float>(0.0f, 0.0f) : m_entries[index].mapPos;
}

void LevelManifest::setLevelMapPos(int level, const engine::Vector2<float>& position)
{
    const int index = findLevelEntry(level);
    if (index >= 0)
        m_entries[index].mapPos = position;
}

int LevelManifest::getThemeIndexForLevel(int level) const
{
    const int index = findLevelEntry(level);
    for (int i = index - 1; i >= 0; --i)
        if (m_entries[i].kind == LevelManifestEntry::THEME)
            return i;
    return -1;
}

engine::Vector2<int> LevelManifest::getThemeLevelRange(int level) const
{
    int first = 0;
    int last = -1;
    int counted = 0;
    bool reached = false;
    for (const LevelManifestEntry& entry : m_entries) {
        if (entry.kind == LevelManifestEntry::THEME) {
            if (reached) {
                last = counted;
                break;
            }
            first = counted + 1;
        } else if (entry.kind == LevelManifestEntry::LEVEL) {
            ++counted;
            last = counted;
        }
        if (counted == level) {
            reached = true;
            last = level;
        }
    }
    return engine::Vector2<int>(first, last);
}
