#include "support/CountingSoundStream.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

CountingSoundStream::CountingSoundStream(std::vector<unsigned char> bytes, SoundStreamCounts* counts)
    : m_bytes(std::move(bytes))
    , m_counts(counts)
{
}

CountingSoundStream::~CountingSoundStream()
{
    m_counts->deleted = true;
}

int CountingSoundStream::read(void* buffer, int bytes)
{
    ++m_counts->reads;
    if (bytes <= 0)
        return 0;
    const long left = static_cast<long>(m_bytes.size()) - m_pos;
    const long n = std::max(0L, std::min<long>(bytes, left));
    if (n > 0)
        std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return static_cast<int>(n);
}

int CountingSoundStream::seek(int offset, int whence)
{
    ++m_counts->seeks;
    long base = 0;
    if (whence == 1)
        base = m_pos;
    else if (whence == 2)
        base = static_cast<long>(m_bytes.size());
    else if (whence != 0)
        return -1;
    const long target = base + offset;
    if (target < 0 || target > static_cast<long>(m_bytes.size()))
        return -1;
    m_pos = target;
    return 0;
}

int CountingSoundStream::tell()
{
    return static_cast<int>(m_pos);
}

int CountingSoundStream::close()
{
    ++m_counts->closes;
    return 0;
}

int CountingSoundStream::addRef()
{
    ++m_counts->addRefs;
    return ++m_refCount;
}

int CountingSoundStream::release()
{
    ++m_counts->releases;
    const int left = --m_refCount;
    if (left <= 0)
        delete this;
    return left;
}

} // namespace testsupport
