#pragma once

#include "SimpleSound/ISoundInputStream.h"

#include <vector>

namespace testsupport {

// What happened to a CountingSoundStream; kept outside the stream so a test
// can still read it after the last release deleted the stream.
struct SoundStreamCounts {
    int addRefs = 0;
    int releases = 0;
    int closes = 0;
    int reads = 0;
    int seeks = 0;
    bool deleted = false;
};

// A seekable in-memory sound stream that counts every call. It starts with
// a count of 0; the release that brings it to 0 or below deletes it.
class CountingSoundStream : public simplesound::ISoundInputStream {
public:
    CountingSoundStream(std::vector<unsigned char> bytes, SoundStreamCounts* counts);
    virtual ~CountingSoundStream();

    int read(void* buffer, int bytes) override;
    int seek(int offset, int whence) override;
    int tell() override;
    int close() override;
    int addRef() override;
    int release() override;

    int refCount() const { return m_refCount; }

private:
    std::vector<unsigned char> m_bytes;
    SoundStreamCounts* m_counts;
    long m_pos = 0;
    int m_refCount = 0;
};

} // namespace testsupport
