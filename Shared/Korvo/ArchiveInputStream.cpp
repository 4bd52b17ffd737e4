#include "Korvo/ArchiveInputStream.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"

#include <cstring>
#include <exception>

namespace engine {

ArchiveInputStream::ArchiveInputStream(ArchiveLoader* loader, const ArchiveToc::Entry& entry)
    : m_start(entry.offset)
    , m_end(entry.offset + entry.size)
    , m_position(entry.offset)
    , m_loader(loader)
    , m_verifying(true)
    , m_name(entry.name)
{
    std::memcpy(m_expectedDigest, entry.digest, sizeof m_expectedDigest);
    m_digest.init(archive::kDigestSeed);
}

ArchiveInputStream::~ArchiveInputStream()
{
    if (!m_loader)
        return;
    try {
        close();
    } catch (const std::exception& e) {
        std::string message = e.what();
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        if (Engine* engine = Engine::getInstance())
            engine->errorPrintf("%s: %s\n", message.c_str(), m_name.c_str());
    }
}

int ArchiveInputStream::fetch(void* buffer, int count)
{
    const int n = m_loader->Read(buffer, m_position, count);
    if (n <= 0)
        return 0;
    if (m_verifying)
        m_digest.update(buffer, static_cast<size_t>(n));
    return n;
}

int ArchiveInputStream::read(void* buffer, int count)
{
    if (!m_loader)
        throw Exception("Attempt to read from closed stream\n");
    if (count <= 0 || m_position >= m_end)
        return 0;
    const uint32_t left = m_end - m_position;
    int want = uint32_t(count) < left ? count : static_cast<int>(left);
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int done = 0;

    // First whatever the read-ahead block holds at this position.
    if (m_position >= m_blockStart && m_position < m_blockStart + m_blockLength) {
        const uint32_t offset = m_position - m_blockStart;
        const int available = static_cast<int>(m_blockLength - offset);
        const int take = want < available ? want : available;
        std::memcpy(out, m_block + offset, static_cast<size_t>(take));
        m_position += static_cast<uint32_t>(take);
        done = take;
        want -= take;
    }
    if (want == 0)
        return done;

    if (want >= kBlockSize) {
        // Large reads go straight to the caller's buffer.
        const int n = fetch(out + done, want);
        m_position += static_cast<uint32_t>(n);
        return done + n;
    }

    const uint32_t rest = m_end - m_position;
    const int block = rest < uint32_t(kBlockSize) ? static_cast<int>(rest) : kBlockSize;
    const int n = fetch(m_block, block);
    m_blockStart = m_position;
    m_blockLength = static_cast<uint32_t>(n);
    const int take = want < n ? want : n;
    std::memcpy(out + done, m_block, static_cast<size_t>(take));
    m_position += static_cast<uint32_t>(take);
    return done + take;
}

bool ArchiveInputStream::close()
{
    if (!m_loader)
        return true;
    // The stream counts as closed from here on, whatever happens below, so a
    // failed close is not repeated by the destructor.
    RefPtr<ArchiveLoader> loader = m_loader;
    bool valid = true;
    if (m_verifying) {
        try {
            unsigned char piece[4096];
            while (m_position < m_end) {
                if (read(piece, sizeof piece) == 0)
                    break;
            }
        } catch (...) {
            m_loader = nullptr;
            throw;
        }
        unsigned char result[archive::kDigestSize];
        m_digest.final(result);
        valid = std::memcmp(result, m_expectedDigest, sizeof result) == 0;
    }
    m_loader = nullptr;
    if (!valid)
        throw Exception("Invalid Archive");
    return true;
}

bool ArchiveInputStream::seek(int offset, int whence)
{
    int64_t base;
    switch (whence) {
    case 0:
        base = m_start;
        break;
    case 1:
        base = m_position;
        break;
    case 2:
        base = m_end;
        break;
    default:
        return false;
    }
    // Computed wide: a position below the entry or beyond 4 GiB is refused
    // instead of wrapping around. Beyond the entry's end is allowed (reads
    // then answer 0).
    const int64_t position = base + offset;
    if (position < int64_t(m_start) || position > int64_t(UINT32_MAX))
        return false;
    m_position = static_cast<uint32_t>(position);
    m_verifying = false;
    return true;
}

int ArchiveInputStream::tell()
{
    return static_cast<int>(m_position - m_start);
}

} // namespace engine
