#pragma once

#include "Korvo/ArchiveFormat.h"
#include "Korvo/InputStream.h"
#include "Korvo/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {

// The table of contents of a resource archive: entry names (matched without
// regard to case) with their position, size and digest.
class ArchiveToc : public Object {
public:
    struct Entry {
        std::string name; // as stored in the archive
        unsigned char digest[archive::kDigestSize] = {};
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    using EntryMap = std::map<std::string, std::unique_ptr<Entry>>;

    ArchiveToc();
    ~ArchiveToc() override;

    // Reads the version and the stored TOC digest; throws on a version other
    // than 1.0.
    void readTocHeader(InputStream* stream);
    // Reads the whole table from the stream positioned at its start and
    // checks it against its digest. Throws on any failure.
    void read(InputStream* stream);

    // Keeps the earlier entry when the lower-cased name is already present.
    void addEntry(const std::string& name, std::unique_ptr<Entry> entry);
    const Entry* find(const std::string& name) const;
    bool contains(const std::string& name) const;

    // Keyed by the lower-cased name.
    const EntryMap& getEntries() const { return m_entries; }

private:
    EntryMap m_entries;
    unsigned char m_tocDigest[archive::kDigestSize];
};

} // namespace engine
