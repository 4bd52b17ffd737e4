#pragma once

#include "Korvo/InputStream.h"
#include "Korvo/Reader.h"
#include "Korvo/RefPtr.h"

namespace engine {

// Characters from a byte stream. The XML parser takes one character per
// call, so the reader fetches the stream in blocks; it may therefore have
// read further ahead in the stream than the characters handed out.
class InputStreamReader : public Reader {
public:
    explicit InputStreamReader(InputStream* stream);
    ~InputStreamReader() override;

    bool close() override;
    int read() override;
    int read(char* buffer, int offset, int count) override;

private:
    static const int kBlockSize = 1024;

    RefPtr<InputStream> m_stream;
    int m_next = 0;
    int m_length = 0;
    unsigned char m_block[kBlockSize];
};

} // namespace engine
