#pragma once

#include "Korvo/Object.h"

namespace engine {

// A source of characters (bytes 0 to 255), as the XML parser reads them.
class Reader : public Object {
public:
    virtual bool close() = 0;
    // The next character 0 to 255, or -1 at the end.
    virtual int read() = 0;
    // Reads up to count characters into buffer[offset...]; the number read.
    virtual int read(char* buffer, int offset, int count) = 0;
};

} // namespace engine
