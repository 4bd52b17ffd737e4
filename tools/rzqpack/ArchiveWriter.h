#pragma once

#include "Korvo/ArchiveFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace rzqpack {

// Writes a resource archive: the header, the entries' data in the order they
// are added, then the table of contents. Everything goes to a temporary file
// beside the target that commit() renames into place, so a failed or
// abandoned run never leaves a broken archive. Every failure throws
// engine::Exception with a message fit for the user.
class ArchiveWriter {
public:
    explicit ArchiveWriter(const std::string& path);
    ~ArchiveWriter();

    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // name is the resource path with forward slashes. Refuses empty names,
    // names too long for the table and names that equal an earlier one
    // without regard to case.
    void addEntry(const std::string& name, const void* data, size_t size);
    void addFile(const std::string& name, const std::string& sourcePath);
    void commit();

private:
    struct Entry {
        std::string name;
        uint32_t offset;
        uint32_t size;
        unsigned char digest[engine::archive::kDigestSize];
    };

    void checkName(const std::string& name);
    void align();
    void write(const void* data, size_t size);
    void fail(const std::string& what);

    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_file;
    uint64_t m_offset;
    std::vector<Entry> m_entries;
    std::set<std::string> m_foldedNames;
    bool m_committed;
};

} // namespace rzqpack
