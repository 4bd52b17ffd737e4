// The resource archive as read from a hostile file: header, table, and every
// entry read straight through (verified on close) and read after seeking.
#include "FuzzEngine.h"
#include "Korvo/ArchiveFormat.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SeededDigest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kPath = "fuzz.rzq";

void readEntry(engine::ArchiveLoader* loader, const std::string& name)
{
    // Straight through in reads of mixed sizes, then closed: the digest path.
    try {
        RefPtr<engine::ArchiveInputStream> stream = loader->getInputStream(name);
        static const int kSizes[] = { 1, 3, 700, 4096, 5000 };
        unsigned char buffer[5000];
        for (int i = 0; stream->read(buffer, kSizes[i % 5]) > 0; ++i) { }
        stream->close();
    } catch (const engine::Exception&) {
    }
    // Sought in: reads from the middle, before the end and past it.
    try {
        RefPtr<engine::ArchiveInputStream> stream = loader->getInputStream(name);
        unsigned char buffer[64];
        stream->read(buffer, 5);
        const int size = stream->seek(0, 2) ? stream->tell() : 0;
        if (stream->seek(size / 2, 0))
            stream->read(buffer, sizeof buffer);
        if (stream->seek(-3, 1))
            stream->read(buffer, sizeof buffer);
        if (stream->seek(-10, 2))
            stream->read(buffer, sizeof buffer);
        if (stream->seek(100, 2))
            stream->read(buffer, sizeof buffer);
        stream->seek(-1, 0);
        stream->close();
    } catch (const engine::Exception&) {
    }
}

void load(fuzz::FuzzEngine& engine, const std::string& bytes)
{
    engine.putFile(kPath, bytes);
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    try {
        loader->openArchive(kPath);
    } catch (const engine::Exception&) {
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : loader->getToc()->getEntries())
        names.push_back(entry.second->name);
    for (const std::string& name : names)
        readEntry(loader, name);
    // An entry stream outlives the archive's closing.
    if (!names.empty()) {
        RefPtr<engine::ArchiveInputStream> stream = loader->getInputStream(names.front());
        loader->closeArchive();
        unsigned char byte;
        try {
            stream->read(&byte, 1);
            stream->close();
        } catch (const engine::Exception&) {
        }
    }
}

// The table's digest covers it to the end of the file, as the packer writes
// it. Mutated tables almost never match their digest; storing a fresh one
// lets them reach the entry checks and the entry streams.
std::string withFreshTocDigest(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < engine::archive::kHeaderSize)
        return bytes;
    const uint32_t toc
        = uint32_t(data[8]) | uint32_t(data[9]) << 8 | uint32_t(data[10]) << 16 | uint32_t(data[11]) << 24;
    if (uint64_t(toc) + engine::archive::kTocHeaderSize > size)
        return bytes;
    const size_t body = size_t(toc) + 4 + engine::archive::kDigestSize;
    SeededDigest digest;
    digest.init(engine::archive::kDigestSeed);
    digest.update(data + body, size - body);
    unsigned char result[engine::archive::kDigestSize];
    digest.final(result);
    bytes.replace(size_t(toc) + 4, sizeof result, reinterpret_cast<const char*>(result), sizeof result);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    load(engine, std::string(reinterpret_cast<const char*>(data), size));
    load(engine, withFreshTocDigest(data, size));
    return 0;
}
