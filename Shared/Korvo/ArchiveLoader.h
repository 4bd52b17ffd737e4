#pragma once

#include "Korvo/ArchiveToc.h"
#include "Korvo/Object.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"

#include <cstdint>
#include <string>

namespace engine {

class ArchiveInputStream;

// An opened resource archive: its verified table and the one file stream
// that every entry stream of the archive reads through.
class ArchiveLoader : public Object {
public:
    ArchiveLoader();
    ~ArchiveLoader() override;

    // Opens the file, checks the header and reads the table. Throws Exception
    // on any failure and is then left without a file.
    void openArchive(const std::string& path);
    void readToc();
    bool contains(const std::string& name);
    // A new stream (count 0) over the named entry; throws when there is none.
    ArchiveInputStream* getInputStream(const std::string& name);
    // The read that every entry stream shares: count bytes at an absolute
    // file position.
    int Read(void* buffer, uint32_t position, int count);
    void closeArchive();

    // Null before a successful openArchive.
    const ArchiveToc* getToc() const { return m_toc; }

private:
    void checkEntries(uint32_t fileSize);

    RefPtr<ArchiveToc> m_toc;
    RefPtr<RandomAccessInputStream> m_file;
    uint32_t m_tocOffset;
    // Where the file stands after our last read, or -1 when unknown. The file
    // is ours alone, so this saves asking it before every read.
    int64_t m_filePosition;
};

} // namespace engine
