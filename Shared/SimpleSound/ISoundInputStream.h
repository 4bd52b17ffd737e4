#pragma once

namespace simplesound {

// A readable, seekable byte stream that a sound is decoded from. It counts
// its own references; the last release deletes it.
class ISoundInputStream {
public:
    virtual int read(void* buffer, int bytes) = 0; // bytes read, 0 at the end
    virtual int seek(int offset, int whence) = 0; // 0, or -1 on failure; whence 0 start, 1 current, 2 end
    virtual int tell() = 0;
    virtual int close() = 0; // 0, or -1 on failure
    virtual int addRef() = 0;
    virtual int release() = 0;

protected:
    ~ISoundInputStream() = default;
};

} // namespace simplesound
