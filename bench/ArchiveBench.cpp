// Reading a 1 MiB entry through the archive's stream against fread of the
// same bytes from a plain file. The verified read also digests every byte,
// so it is compared with fread plus SeededDigest as well; the unverified read
// (after a seek) shows the cost of the stream layers alone.
#include "ArchiveWriter.h"
#include "ToolEngine.h"

#include "Korvo/ArchiveFormat.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SeededDigest.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kSize = 1 << 20;
constexpr size_t kPiece = 64 * 1024;

struct Files {
    std::string archive;
    std::string plain;

    Files()
    {
        const auto dir = std::filesystem::temp_directory_path();
        archive = (dir / ("bench-" + std::to_string(getpid()) + ".rzq")).string();
        plain = (dir / ("bench-" + std::to_string(getpid()) + ".bin")).string();
        std::vector<unsigned char> bytes(kSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
        rzqpack::ArchiveWriter writer(archive);
        writer.addEntry("big.bin", bytes.data(), bytes.size());
        writer.commit();
        std::FILE* f = std::fopen(plain.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~Files()
    {
        std::remove(archive.c_str());
        std::remove(plain.c_str());
    }
};

Files& files()
{
    static Files f;
    return f;
}

rzqpack::ToolEngine& toolEngine()
{
    static rzqpack::ToolEngine e;
    return e;
}

void BM_Fread(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kPiece);
    std::FILE* f = std::fopen(files().plain.c_str(), "rb");
    for (auto _ : state) {
        std::fseek(f, 0, SEEK_SET);
        size_t total = 0;
        for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    std::fclose(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_Fread);

void BM_FreadAndDigest(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kPiece);
    std::FILE* f = std::fopen(files().plain.c_str(), "rb");
    unsigned char result[16];
    for (auto _ : state) {
        std::fseek(f, 0, SEEK_SET);
        SeededDigest digest;
        digest.init(engine::archive::kDigestSeed);
        for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
            digest.update(buffer.data(), n);
        digest.final(result);
        benchmark::DoNotOptimize(result);
    }
    std::fclose(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_FreadAndDigest);

void readEntry(benchmark::State& state, bool verify)
{
    toolEngine();
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    loader->openArchive(files().archive);
    std::vector<unsigned char> buffer(kPiece);
    for (auto _ : state) {
        RefPtr<engine::ArchiveInputStream> stream = loader->getInputStream("big.bin");
        if (!verify)
            stream->seek(0, 0);
        size_t total = 0;
        for (int n; (n = stream->read(buffer.data(), int(buffer.size()))) > 0;)
            total += size_t(n);
        stream->close();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_ArchiveEntryVerified(benchmark::State& state)
{
    readEntry(state, true);
}
BENCHMARK(BM_ArchiveEntryVerified);

void BM_ArchiveEntryUnverified(benchmark::State& state)
{
    readEntry(state, false);
}
BENCHMARK(BM_ArchiveEntryUnverified);

} // namespace

BENCHMARK_MAIN();
