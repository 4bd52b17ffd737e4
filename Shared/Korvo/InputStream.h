#pragma once

#include "Korvo/Object.h"

namespace engine {

// A source of bytes: archive entries, plain files and HTTP replies all look
// alike to their readers through this.
class InputStream : public Object {
public:
    // Copies up to count bytes into buffer; the number copied, 0 at the end.
    virtual int read(void* buffer, int count) = 0;
    // Ends the stream; whether that succeeded. An archive entry verifies
    // itself here.
    virtual bool close() = 0;
};

} // namespace engine
