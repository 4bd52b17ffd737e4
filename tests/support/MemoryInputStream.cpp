#include "support/MemoryInputStream.h"

#include <cstring>

namespace testsupport {

MemoryInputStream::MemoryInputStream(std::string bytes, int maxChunk, bool* destroyed)
    : m_bytes(std::move(bytes))
    , m_maxChunk(maxChunk)
    , m_destroyed(destroyed)
{
}

MemoryInputStream::~MemoryInputStream()
{
    if (m_destroyed)
        *m_destroyed = true;
}

int MemoryInputStream::read(void* buffer, int count)
{
    ++reads;
    if (count <= 0 || m_position >= static_cast<long>(m_bytes.size()))
        return 0;
    long n = static_cast<long>(m_bytes.size()) - m_position;
    if (n > count)
        n = count;
    if (m_maxChunk > 0 && n > m_maxChunk)
        n = m_maxChunk;
    std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return static_cast<int>(n);
}

bool MemoryInputStream::close()
{
    const bool wasOpen = !m_closed;
    m_closed = true;
    return wasOpen;
}

bool MemoryInputStream::seek(int offset, int whence)
{
    ++seeks;
    long base;
    switch (whence) {
    case 0:
        base = 0;
        break;
    case 1:
        base = m_position;
        break;
    case 2:
        base = static_cast<long>(m_bytes.size());
        break;
    default:
        return false;
    }
    if (base + offset < 0)
        return false;
    m_position = base + offset;
    return true;
}

int MemoryInputStream::tell()
{
    ++tells;
    return static_cast<int>(m_position);
}

} // namespace testsupport
