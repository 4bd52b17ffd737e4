// rzqpack: packs a folder into a resource archive, or lists and verifies one.
//
//   rzqpack OUT.rzq DIR       pack every file under DIR, named by its path
//                             relative to DIR with forward slashes
//   rzqpack --list ARCHIVE    list the entries and verify every digest
#include "ArchiveWriter.h"
#include "ToolEngine.h"

#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: rzqpack OUT.rzq DIR\n       rzqpack --list ARCHIVE\n");
    return 2;
}

int pack(const std::string& out, const std::string& dir)
{
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::fprintf(stderr, "rzqpack: %s is not a folder\n", dir.c_str());
        return 1;
    }
    const fs::path outPath = fs::absolute(out, error);

    // Collect first and sort, so the archive does not depend on the order in
    // which the file system lists the folder.
    std::vector<std::pair<std::string, fs::path>> files;
    fs::recursive_directory_iterator it(dir, error), end;
    if (error) {
        std::fprintf(stderr, "rzqpack: cannot read %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    for (; it != end; it.increment(error)) {
        if (error) {
            std::fprintf(stderr, "rzqpack: cannot read %s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
        if (!it->is_regular_file())
            continue;
        std::error_code same;
        if (fs::equivalent(it->path(), outPath, same))
            continue; // an earlier archive inside the packed folder
        files.emplace_back(it->path().lexically_relative(dir).generic_string(), it->path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "rzqpack: no files under %s\n", dir.c_str());
        return 1;
    }

    try {
        rzqpack::ArchiveWriter writer(out);
        for (const auto& file : files)
            writer.addFile(file.first, file.second.string());
        writer.commit();
    } catch (const engine::Exception& e) {
        std::fprintf(stderr, "rzqpack: %s\n", e.what());
        return 1;
    }
    std::printf("rzqpack: %zu entries written to %s\n", files.size(), out.c_str());
    return 0;
}

// Reads every entry straight through with the engine's own reader, which
// verifies its digest on close.
int list(const std::string& archive)
{
    rzqpack::ToolEngine engine;
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    try {
        loader->openArchive(archive);
    } catch (const engine::Exception& e) {
        std::fprintf(stderr, "rzqpack: %s: %s", archive.c_str(), e.what());
        if (std::strchr(e.what(), '\n') == nullptr)
            std::fputc('\n', stderr);
        return 1;
    }

    int bad = 0;
    int count = 0;
    for (const auto& item : loader->getToc()->getEntries()) {
        const engine::ArchiveToc::Entry& entry = *item.second;
        const char* verdict = "ok";
        try {
            RefPtr<engine::ArchiveInputStream> stream = loader->getInputStream(entry.name);
            stream->close();
        } catch (const engine::Exception& e) {
            verdict = "INVALID";
            ++bad;
        }
        std::printf("%10u  %-7s  %s\n", entry.size, verdict, entry.name.c_str());
        ++count;
    }
    if (bad > 0) {
        std::fprintf(stderr, "rzqpack: %s: %d of %d entries failed verification\n", archive.c_str(), bad, count);
        return 1;
    }
    std::printf("%d entries, all verified\n", count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--list") == 0)
        return list(argv[2]);
    if (argc == 3 && argv[1][0] != '-')
        return pack(argv[1], argv[2]);
    return usage();
}
