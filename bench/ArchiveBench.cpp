// Reading through the archive's streams against stdio on loose files with
// the same bytes. A 1 MiB entry read through is verified, so it is set
// against fread plus SeededDigest; read after a seek it is not, and is set
// against fread alone. Small entries of 1 to 4 KiB, opened, read and closed
// one after another as the engine loads layouts, fonts and sounds, are set
// against fopen, fread and fclose of as many loose files.
#include "Compare.h"

#include "ArchiveWriter.h"
#include "ToolEngine.h"

#include "Korvo/ArchiveFormat.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SeededDigest.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kSize = 1 << 20;
constexpr size_t kPiece = 64 * 1024;
constexpr int kSmallFiles = 64;
constexpr size_t kSmallPiece = 4096;

std::vector<unsigned char> makeBytes(size_t n, unsigned seed)
{
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i + seed) * 2654435761u >> 13);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Files {
    std::filesystem::path dir;
    std::string archive;
    std::string plain;
    std::vector<std::string> smallNames; // in the archive
    std::vector<std::string> smallPaths; // loose
    size_t smallBytes = 0;

    Files()
    {
        dir = std::filesystem::temp_directory_path() / ("archivebench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        archive = (dir / "bench.rzq").string();
        plain = (dir / "big.bin").string();
        rzqpack::ArchiveWriter writer(archive);
        const std::vector<unsigned char> big = makeBytes(kSize, 0);
        writer.addEntry("big.bin", big.data(), big.size());
        writeFile(plain, big);
        for (int i = 0; i < kSmallFiles; ++i) {
            const size_t size = 1024 + static_cast<size_t>(i) * 3072 / (kSmallFiles - 1);
            const std::vector<unsigned char> bytes = makeBytes(size, static_cast<unsigned>(i));
            smallNames.push_back("res/small/" + std::to_string(i) + ".xml");
            smallPaths.push_back((dir / (std::to_string(i) + ".xml")).string());
            writer.addEntry(smallNames.back(), bytes.data(), bytes.size());
            writeFile(smallPaths.back(), bytes);
            smallBytes += size;
        }
        writer.commit();
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& files()
{
    static rzqpack::ToolEngine engine;
    static Files f;
    return f;
}

engine::ArchiveLoader& loader()
{
    static RefPtr<engine::ArchiveLoader> l = [] {
        RefPtr<engine::ArchiveLoader> a = new engine::ArchiveLoader;
        a->openArchive(files().archive);
        return a;
    }();
    return *l;
}

// Reads an archive entry to its end in pieces of the given size.
size_t readEntry(const std::string& name, bool verify, size_t piece)
{
    static std::vector<unsigned char> buffer(kPiece);
    RefPtr<engine::ArchiveInputStream> stream = loader().getInputStream(name);
    if (!stream)
        std::abort();
    if (!verify)
        stream->seek(0, 0);
    size_t total = 0;
    for (int n; (n = stream->read(buffer.data(), static_cast<int>(piece))) > 0;)
        total += static_cast<size_t>(n);
    if (!stream->close())
        std::abort();
    return total;
}

size_t readFile(const std::string& path, SeededDigest* digest, size_t piece)
{
    static std::vector<unsigned char> buffer(kPiece);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        std::abort();
    size_t total = 0;
    for (size_t n; (n = std::fread(buffer.data(), 1, piece, f)) > 0;) {
        if (digest)
            digest->update(buffer.data(), n);
        total += n;
    }
    std::fclose(f);
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Options options;
    if (!bench::parseOptions(argc, argv, options))
        return 2;
    files();
    std::vector<bench::Comparison> cs;

    bench::Comparison verified;
    verified.name = "1 MiB entry, verified";
    verified.theirsName = "fread+digest";
    verified.items = kSize;
    verified.unit = "B";
    verified.ours = [] { bench::keep(readEntry("big.bin", true, kPiece)); };
    verified.theirs = [] {
        SeededDigest digest;
        digest.init(engine::archive::kDigestSeed);
        unsigned char result[16];
        bench::keep(readFile(files().plain, &digest, kPiece));
        digest.final(result);
        bench::keep(result);
    };
    cs.push_back(verified);

    bench::Comparison unverified;
    unverified.name = "1 MiB entry, after a seek (unverified)";
    unverified.theirsName = "fread";
    unverified.items = kSize;
    unverified.unit = "B";
    unverified.ours = [] { bench::keep(readEntry("big.bin", false, kPiece)); };
    unverified.theirs = [] { bench::keep(readFile(files().plain, nullptr, kPiece)); };
    cs.push_back(unverified);

    bench::Comparison small;
    small.name = "64 entries of 1-4 KiB, verified";
    small.theirsName = "fopen+fread";
    small.items = static_cast<double>(files().smallBytes);
    small.unit = "B";
    small.ours = [] {
        for (const std::string& name : files().smallNames)
            bench::keep(readEntry(name, true, kSmallPiece));
    };
    small.theirs = [] {
        for (const std::string& path : files().smallPaths)
            bench::keep(readFile(path, nullptr, kSmallPiece));
    };
    cs.push_back(small);

    bench::run(cs, options);
    return 0;
}
