#include "Korvo/ArchiveLoader.h"

#include "Korvo/ArchiveInputStream.h"
#include "Korvo/BinaryReaders.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"

#include <exception>

namespace engine {

ArchiveLoader::ArchiveLoader()
    : m_tocOffset(0)
    , m_filePosition(-1)
{
}

ArchiveLoader::~ArchiveLoader() = default;

void ArchiveLoader::openArchive(const std::string& path)
{
    m_toc = nullptr;
    m_file = nullptr;
    m_filePosition = -1;
    try {
        m_file = Engine::getInstance()->openFile(path);
    } catch (const Exception&) {
        throw Exception("ArchiveLoader::openArchive: unable to open file '" + path + "' \n");
    }

    try {
        uint32_t magic = 0;
        try {
            readU32LE(m_file.get(), magic);
        } catch (const Exception&) {
        }
        if (magic != archive::kMagic)
            throw Exception("ArchiveLoader::openReader: invalid magic number\n");

        uint16_t major = 0;
        uint16_t minor = 0;
        try {
            readU16LE(m_file.get(), major);
            readU16LE(m_file.get(), minor);
        } catch (const Exception&) {
            throw Exception("ArchiveLoader::openReader: invalid version number");
        }
        if (major != archive::kMajorVersion || minor != archive::kMinorVersion)
            throw Exception("ArchiveLoader::openReader: invalid version number");

        try {
            readU32LE(m_file.get(), m_tocOffset);
        } catch (const Exception&) {
            throw Exception("ArchiveLoader::readToc - unable to read TOC\n");
        }
        readToc();
    } catch (...) {
        m_toc = nullptr;
        m_file = nullptr;
        throw;
    }
}

void ArchiveLoader::readToc()
{
    if (!m_file)
        throw Exception("ArchiveLoader::readToc - file not open\n");
    try {
        m_filePosition = -1;
        if (!m_file->seek(0, 2))
            throw Exception("seek failed");
        const int fileSize = m_file->tell();
        if (fileSize < 0 || !m_file->seek(static_cast<int>(m_tocOffset), 0))
            throw Exception("seek failed");
        m_toc = new ArchiveToc;
        m_toc->read(m_file.get());
        checkEntries(static_cast<uint32_t>(fileSize));
    } catch (const std::exception&) {
        m_toc = nullptr;
        throw Exception("ArchiveLoader::readToc - unable to read TOC\n");
    }
}

// An entry that reaches past the end of the file (or wraps around 4 GiB)
// would read as silently short data; refuse the archive instead.
void ArchiveLoader::checkEntries(uint32_t fileSize)
{
    for (const auto& item : m_toc->getEntries()) {
        const ArchiveToc::Entry& entry = *item.second;
        if (uint64_t(entry.offset) + entry.size > fileSize)
            throw Exception("Archive TOC - entry outside the file\n");
    }
}

bool ArchiveLoader::contains(const std::string& name)
{
    return m_toc && m_toc->contains(name);
}

ArchiveInputStream* ArchiveLoader::getInputStream(const std::string& name)
{
    const ArchiveToc::Entry* entry = m_toc ? m_toc->find(name) : nullptr;
    if (!entry)
        throw Exception("ArchiveLoader::getInputStream - no stream found\n");
    return new ArchiveInputStream(this, *entry);
}

int ArchiveLoader::Read(void* buffer, uint32_t position, int count)
{
    if (!m_file)
        throw Exception("ArchiveLoader::Read - attempted read from closed archive\n");
    if (m_filePosition != int64_t(position)) {
        if (!m_file->seek(static_cast<int>(position), 0)) {
            m_filePosition = -1;
            return 0;
        }
    }
    const int n = m_file->read(buffer, count);
    m_filePosition = n > 0 ? int64_t(position) + n : -1;
    return n > 0 ? n : 0;
}

void ArchiveLoader::closeArchive()
{
    m_toc = nullptr;
    m_file = nullptr;
    m_filePosition = -1;
}

} // namespace engine
