#include "ArchiveWriter.h"

#include "Korvo/Exception.h"
#include "Korvo/SeededDigest.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace rzqpack {

namespace {

// The engine's streams count positions in an int, so the whole archive must
// stay below 2 GiB.
constexpr uint64_t kMaxArchiveSize = INT32_MAX;

// Large entries start on a block boundary: the C library then reads them
// straight into the caller's buffer, one system call per request. Small ones
// are packed tight, so the padding stays below 1/16 of the data.
constexpr uint64_t kAlignBlock = 4096;
constexpr uint64_t kAlignFrom = 16 * kAlignBlock;

void putU16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::string foldCase(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace

ArchiveWriter::ArchiveWriter(const std::string& path)
    : m_path(path)
    , m_tempPath(path + ".XXXXXX")
    , m_file(nullptr)
    , m_offset(0)
    , m_committed(false)
{
    const int fd = mkstemp(m_tempPath.data());
    if (fd < 0)
        throw engine::Exception(
            "cannot create a temporary file beside " + path + ": " + std::strerror(errno));
    fchmod(fd, 0644);
    m_file = fdopen(fd, "wb");
    if (!m_file) {
        const int error = errno;
        close(fd);
        unlink(m_tempPath.c_str());
        throw engine::Exception("cannot write " + m_tempPath + ": " + std::strerror(error));
    }
    // The header's TOC offset is known only at the end; commit() fills it in.
    const unsigned char placeholder[engine::archive::kHeaderSize] = {};
    write(placeholder, sizeof placeholder);
}

ArchiveWriter::~ArchiveWriter()
{
    if (m_file)
        std::fclose(m_file);
    if (!m_committed)
        unlink(m_tempPath.c_str());
}

void ArchiveWriter::fail(const std::string& what)
{
    throw engine::Exception(what + " " + m_tempPath + ": " + std::strerror(errno));
}

void ArchiveWriter::write(const void* data, size_t size)
{
    if (size == 0)
        return;
    if (m_offset + size > kMaxArchiveSize)
        throw engine::Exception("archive would exceed 2 GiB");
    if (std::fwrite(data, 1, size, m_file) != size)
        fail("cannot write");
    m_offset += size;
}

void ArchiveWriter::checkName(const std::string& name)
{
    if (m_committed)
        throw engine::Exception("archive already written");
    if (name.empty())
        throw engine::Exception("empty entry name");
    if (name.find('\0') != std::string::npos)
        throw engine::Exception("entry name contains a NUL byte");
    if (name.size() + 1 > engine::archive::kMaxNameLength)
        throw engine::Exception("entry name longer than "
            + std::to_string(engine::archive::kMaxNameLength - 1) + " bytes: " + name);
    if (!m_foldedNames.insert(foldCase(name)).second) {
        for (const Entry& entry : m_entries) {
            if (foldCase(entry.name) == foldCase(name))
                throw engine::Exception(
                    "entry names differ only in case: '" + entry.name + "' and '" + name + "'");
        }
    }
}

void ArchiveWriter::align()
{
    static const unsigned char zeros[kAlignBlock] = {};
    write(zeros, static_cast<size_t>((kAlignBlock - m_offset % kAlignBlock) % kAlignBlock));
}

void ArchiveWriter::addEntry(const std::string& name, const void* data, size_t size)
{
    checkName(name);
    if (size >= kAlignFrom)
        align();
    Entry entry { name, static_cast<uint32_t>(m_offset), 0, {} };
    write(data, size);
    entry.size = static_cast<uint32_t>(size);
    SeededDigest digest;
    digest.init(engine::archive::kDigestSeed);
    digest.update(data, size);
    digest.final(entry.digest);
    m_entries.push_back(entry);
}

void ArchiveWriter::addFile(const std::string& name, const std::string& sourcePath)
{
    checkName(name);
    std::FILE* in = std::fopen(sourcePath.c_str(), "rb");
    if (!in)
        throw engine::Exception("cannot open " + sourcePath + ": " + std::strerror(errno));
    struct stat info;
    if (fstat(fileno(in), &info) == 0 && uint64_t(info.st_size) >= kAlignFrom)
        align();
    Entry entry { name, static_cast<uint32_t>(m_offset), 0, {} };
    SeededDigest digest;
    digest.init(engine::archive::kDigestSeed);
    const uint64_t start = m_offset;
    std::vector<unsigned char> buffer(1 << 16);
    try {
        for (;;) {
            const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
            if (n > 0) {
                digest.update(buffer.data(), n);
                write(buffer.data(), n);
            }
            if (n < buffer.size()) {
                if (std::ferror(in))
                    throw engine::Exception("cannot read " + sourcePath + ": " + std::strerror(errno));
                break;
            }
        }
    } catch (...) {
        std::fclose(in);
        throw;
    }
    std::fclose(in);
    entry.size = static_cast<uint32_t>(m_offset - start);
    digest.final(entry.digest);
    m_entries.push_back(entry);
}

void ArchiveWriter::commit()
{
    if (m_committed)
        throw engine::Exception("archive already written");
    if (m_entries.empty())
        throw engine::Exception("no entries to pack");

    // Everything after the digest, exactly as the reader feeds it to its own.
    std::vector<unsigned char> body;
    putU32(body, static_cast<uint32_t>(m_entries.size()));
    for (const Entry& entry : m_entries) {
        putU32(body, entry.offset);
        putU32(body, entry.size);
        body.insert(body.end(), entry.digest, entry.digest + sizeof entry.digest);
        putU16(body, static_cast<uint16_t>(entry.name.size() + 1));
        body.insert(body.end(), entry.name.begin(), entry.name.end());
        body.push_back(0);
    }
    unsigned char tocDigest[engine::archive::kDigestSize];
    SeededDigest digest;
    digest.init(engine::archive::kDigestSeed);
    digest.update(body.data(), body.size());
    digest.final(tocDigest);

    const uint32_t tocOffset = static_cast<uint32_t>(m_offset);
    std::vector<unsigned char> toc;
    putU16(toc, engine::archive::kTocMajorVersion);
    putU16(toc, engine::archive::kTocMinorVersion);
    toc.insert(toc.end(), tocDigest, tocDigest + sizeof tocDigest);
    toc.insert(toc.end(), body.begin(), body.end());
    write(toc.data(), toc.size());

    std::vector<unsigned char> header;
    putU32(header, engine::archive::kMagic);
    putU16(header, engine::archive::kMajorVersion);
    putU16(header, engine::archive::kMinorVersion);
    putU32(header, tocOffset);
    if (std::fseek(m_file, 0, SEEK_SET) != 0
        || std::fwrite(header.data(), 1, header.size(), m_file) != header.size())
        fail("cannot write");
    if (std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0)
        fail("cannot write");
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0)
        fail("cannot write");
    if (std::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        throw engine::Exception(
            "cannot rename " + m_tempPath + " to " + m_path + ": " + std::strerror(errno));
    m_committed = true;
}

} // namespace rzqpack
