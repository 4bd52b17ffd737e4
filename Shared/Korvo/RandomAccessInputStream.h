#pragma once

#include "Korvo/InputStream.h"

namespace engine {

class RandomAccessInputStream : public InputStream {
public:
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    // Answers whether the position was set.
    virtual bool seek(int offset, int whence) = 0;
    // The position counted from the start.
    virtual int tell() = 0;
};

} // namespace engine
