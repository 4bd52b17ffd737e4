#pragma once

#include "Korvo/RandomAccessInputStream.h"

#include <string>

namespace testsupport {

// A random-access stream over bytes held in memory. It can hand out at most
// maxChunk bytes per read (to mimic streams that deliver partial reads) and
// counts the calls it receives.
class MemoryInputStream : public engine::RandomAccessInputStream {
public:
    explicit MemoryInputStream(std::string bytes, int maxChunk = 0, bool* destroyed = nullptr);
    ~MemoryInputStream() override;

    int read(void* buffer, int count) override;
    bool close() override; // true the first time only
    bool seek(int offset, int whence) override;
    int tell() override;

    int reads = 0;
    int seeks = 0;
    int tells = 0;

private:
    std::string m_bytes;
    long m_position = 0;
    int m_maxChunk;
    bool m_closed = false;
    bool* m_destroyed;
};

} // namespace testsupport
