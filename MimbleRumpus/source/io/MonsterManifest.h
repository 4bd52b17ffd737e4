#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"
#include "io/MonsterManifestEntry.h"

#include <string>
#include <vector>

// The catalogue of monster types, read from one XML file. Every type that
// load keeps can be spawned: its aiClass names a monster class the object
// registry creates, and it has at least one movement set.
class MonsterManifest : public engine::Object {
public:
    MonsterManifest();
    ~MonsterManifest() override;

    // Drops every entry, then reads the file. A type that cannot be spawned
    // is reported and dropped; a file that does not parse is reported and
    // answers false, keeping the types read before the fault.
    bool load(const std::string& path);

    // The first entry of the name (case matters), or null.
    MonsterManifestEntry* findEntry(const std::string& name) const;
    int getEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Throws std::out_of_range past the end.
    MonsterManifestEntry* getEntry(int index) const;

    // Appends the entry, holding it.
    void addEntry(MonsterManifestEntry* entry);

    // Why the entry cannot be spawned, or empty when it can.
    static std::string checkEntry(const MonsterManifestEntry& entry);

    // Reads the "monsterManifest" element: one entry per "monsterType".
    class MonsterManifestDocHandler : public SubDocHandler {
    public:
        MonsterManifestDocHandler(
            const std::string& tagName, MasterDocHandler* master, MonsterManifest* manifest);

        void startElement(const std::string& tag, engine::Params& attributes) override;

    private:
        // The manifest outlives the parse that this reader serves.
        MonsterManifest* m_manifest;
    };

private:
    std::vector<RefPtr<MonsterManifestEntry>> m_entries;
};
