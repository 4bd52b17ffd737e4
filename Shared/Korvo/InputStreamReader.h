#pragma once

#include "Korvo/InputStream.h"
#include "Korvo/Reader.h"
#include "Korvo/RefPtr.h"

namespace engine {

// Characters straight from a byte stream, without buffering: each character
// is one read of one byte.
class InputStreamReader : public Reader {
public:
    explicit InputStreamReader(InputStream* stream);
    ~InputStreamReader() override;

    bool close() override;
    int read() override;
    int read(char* buffer, int offset, int count) override;

private:
    RefPtr<InputStream> m_stream;
};

} // namespace engine
