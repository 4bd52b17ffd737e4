#include "Korvo/InputStreamReader.h"

namespace engine {

InputStreamReader::InputStreamReader(InputStream* stream) : m_stream(stream) {}

InputStreamReader::~InputStreamReader() = default;

bool InputStreamReader::close()
{
    return m_stream->close();
}

int InputStreamReader::read()
{
    unsigned char byte = 0;
    if (m_stream->read(&byte, 1) != 1)
        return -1;
    return byte;
}

int InputStreamReader::read(char* buffer, int offset, int count)
{
    return m_stream->read(buffer + offset, count);
}

} // namespace engine
