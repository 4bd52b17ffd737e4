#pragma once

#include "Korvo/ArchiveLoader.h"
#include "Korvo/ArchiveToc.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SeededDigest.h"

#include <cstdint>
#include <string>

namespace engine {

// One entry of an archive. Read straight through from its start, it is
// verified against its digest on close (the unread rest is read first); once
// sought in, it is never verified.
class ArchiveInputStream : public RandomAccessInputStream {
public:
    ArchiveInputStream(ArchiveLoader* loader, const ArchiveToc::Entry& entry);
    // Closes the stream when still open. A digest mismatch found here is
    // reported through the engine's error output: a destructor never throws.
    ~ArchiveInputStream() override;

    ArchiveInputStream(const ArchiveInputStream&) = delete;
    ArchiveInputStream& operator=(const ArchiveInputStream&) = delete;

    int read(void* buffer, int count) override;
    // Throws Exception("Invalid Archive") when a straight read's digest does
    // not match; the stream is closed either way.
    bool close() override;
    bool seek(int offset, int whence) override;
    int tell() override;

private:
    uint32_t m_start;
    uint32_t m_end;
    uint32_t m_position;
    RefPtr<ArchiveLoader> m_loader;
    SeededDigest m_digest;
    unsigned char m_expectedDigest[archive::kDigestSize];
    bool m_verifying;
    std::string m_name;
};

} // namespace engine
