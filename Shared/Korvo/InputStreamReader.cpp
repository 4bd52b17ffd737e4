#include "Korvo/InputStreamReader.h"

#include <cstring>

namespace engine {

InputStreamReader::InputStreamReader(InputStream* stream)
    : m_stream(stream)
{
}

InputStreamReader::~InputStreamReader() = default;

bool InputStreamReader::close()
{
    m_next = m_length = 0;
    return m_stream->close();
}

int InputStreamReader::read()
{
    if (m_next == m_length) {
        const int n = m_stream->read(m_block, kBlockSize);
        m_next = 0;
        m_length = n > 0 ? (n < kBlockSize ? n : kBlockSize) : 0;
        if (m_length == 0)
            return -1;
    }
    return m_block[m_next++];
}

int InputStreamReader::read(char* buffer, int offset, int count)
{
    if (count <= 0)
        return 0;
    int done = m_length - m_next;
    if (done > 0) {
        if (done > count)
            done = count;
        std::memcpy(buffer + offset, m_block + m_next, static_cast<size_t>(done));
        m_next += done;
        if (done == count)
            return done;
    } else {
        done = 0;
    }
    const int n = m_stream->read(buffer + offset + done, count - done);
    return done + (n > 0 ? n : 0);
}

} // namespace engine
