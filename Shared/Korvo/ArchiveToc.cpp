#include "Korvo/ArchiveToc.h"

#include "Korvo/BinaryReaders.h"
#include "Korvo/Exception.h"
#include "Korvo/SeededDigest.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace engine {

namespace {

std::string toLower(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void readBytes(InputStream* stream, unsigned char* buffer, int count)
{
    int got = 0;
    while (got < count) {
        const int n = stream->read(buffer + got, count - got);
        if (n <= 0)
            throw Exception("Unexpected end of stream");
        got += n;
    }
}

} // namespace

ArchiveToc::ArchiveToc()
    : m_tocDigest()
{
}

ArchiveToc::~ArchiveToc() = default;

void ArchiveToc::readTocHeader(InputStream* stream)
{
    uint16_t major = 0;
    uint16_t minor = 0;
    readU16LE(stream, major);
    readU16LE(stream, minor);
    if (major != archive::kTocMajorVersion || minor != archive::kTocMinorVersion)
        throw Exception("ArchiveToc::readTocHeader - bad version number\n");
    readBytes(stream, m_tocDigest, archive::kDigestSize);
}

void ArchiveToc::read(InputStream* stream)
{
    readTocHeader(stream);

    SeededDigest digest;
    digest.init(archive::kDigestSeed);

    uint32_t count = 0;
    readU32LE(stream, count);
    digest.addU32(count);
    if (count == 0)
        throw Exception("No entries in TOC");

    std::vector<unsigned char> name;
    // Every entry takes at least 26 bytes of the stream, so a huge count ends
    // at the first short read.
    for (uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<Entry>();
        readU32LE(stream, entry->offset);
        digest.addU32(entry->offset);
        readU32LE(stream, entry->size);
        digest.addU32(entry->size);
        readBytes(stream, entry->digest, archive::kDigestSize);
        digest.update(entry->digest, archive::kDigestSize);

        uint16_t length = 0;
        readU16LE(stream, length);
        digest.addU16(length);
        if (length > archive::kMaxNameLength)
            throw Exception("Archive TOC - name too long\n");
        name.resize(length);
        if (length > 0)
            readBytes(stream, name.data(), length);
        digest.update(name.data(), length);

        // An empty name has no buffer for memchr to look at.
        const unsigned char* end
            = length > 0 ? static_cast<const unsigned char*>(std::memchr(name.data(), 0, length)) : nullptr;
        const size_t nameLength = end ? static_cast<size_t>(end - name.data()) : length;
        entry->name.assign(reinterpret_cast<const char*>(name.data()), nameLength);
        const std::string key = entry->name;
        addEntry(key, std::move(entry));
    }

    unsigned char result[archive::kDigestSize];
    digest.final(result);
    if (std::memcmp(result, m_tocDigest, archive::kDigestSize) != 0)
        throw Exception("Archive TOC - validation failed\n");
}

void ArchiveToc::addEntry(const std::string& name, std::unique_ptr<Entry> entry)
{
    m_entries.emplace(toLower(name), std::move(entry));
}

const ArchiveToc::Entry* ArchiveToc::find(const std::string& name) const
{
    const auto it = m_entries.find(toLower(name));
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool ArchiveToc::contains(const std::string& name) const
{
    return find(name) != nullptr;
}

} // namespace engine
