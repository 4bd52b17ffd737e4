#include "support/ArchiveFixture.h"

#include "ArchiveWriter.h"
#include "Korvo/ArchiveFormat.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/ArchiveToc.h"
#include "Korvo/Exception.h"
#include "Korvo/SeededDigest.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace testsupport {

std::string buildArchive(const ArchiveEntries& entries)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("fixture-" + std::to_string(getpid()) + ".rzq");
    {
        rzqpack::ArchiveWriter writer(path.string());
        for (const auto& entry : entries)
            writer.addEntry(entry.first, entry.second.data(), entry.second.size());
        writer.commit();
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path);
    return bytes;
}

ArchiveEntries readArchive(const std::string& path)
{
    ArchiveEntries entries;
    // The archive reader opens its file through the engine.
    std::unique_ptr<TestEngine> own;
    if (!engine::Engine::getInstance())
        own = std::make_unique<TestEngine>();
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    try {
        loader->openArchive(path);
        for (const auto& item : loader->getToc()->getEntries()) {
            const std::string& name = item.second->name;
            RefPtr<engine::ArchiveInputStream> in = loader->getInputStream(name);
            std::string bytes;
            char chunk[65536];
            for (int got; (got = in->read(chunk, sizeof chunk)) > 0;)
                bytes.append(chunk, static_cast<size_t>(got));
            in->close();
            entries.emplace_back(name, bytes);
        }
    } catch (const engine::Exception&) {
        return ArchiveEntries();
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

uint32_t getU32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return v;
}

void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

void putU16(std::string& bytes, size_t at, uint16_t value)
{
    bytes.at(at) = static_cast<char>(value);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}

uint32_t tocOffset(const std::string& archive)
{
    return getU32(archive, 8);
}

size_t firstEntryOffset(const std::string& archive)
{
    return tocOffset(archive) + engine::archive::kTocHeaderSize;
}

void redigestToc(std::string& archive)
{
    const size_t body = tocOffset(archive) + 20;
    SeededDigest digest;
    digest.init(engine::archive::kDigestSeed);
    digest.update(archive.data() + body, archive.size() - body);
    unsigned char result[16];
    digest.final(result);
    archive.replace(tocOffset(archive) + 4, 16, reinterpret_cast<const char*>(result), 16);
}

} // namespace testsupport
