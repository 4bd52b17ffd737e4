// rzqpack: packs a folder into a resource archive, or lists and verifies one.
//
//   rzqpack OUT.rzq DIR       pack every file under DIR, named by its path
//                             relative to DIR with forward slashes
//   rzqpack OUT.rzq @LIST     pack what LIST names: one entry a line,
//                             "NAME<tab>PATH"; a PATH that is a folder adds
//                             every file under it as NAME/relative path
//                             (NAME may be empty: the files' own paths)
//   rzqpack --list ARCHIVE    list the entries and verify every digest
//
// The build packs the game's data from a list, so the hand-written files and
// the generated ones are read where they lie, with no staging copy.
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
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage()
{
    std::fprintf(
        stderr, "usage: rzqpack OUT.rzq DIR\n       rzqpack OUT.rzq @LIST\n       rzqpack --list ARCHIVE\n");
    return 2;
}

using FileList = std::vector<std::pair<std::string, fs::path>>;

// Adds every regular file under dir, named prefix + its path relative to dir.
bool collectFolder(const std::string& prefix, const fs::path& dir, const fs::path& outPath, FileList& files)
{
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::fprintf(stderr, "rzqpack: %s is not a folder\n", dir.c_str());
        return false;
    }
    fs::recursive_directory_iterator it(dir, error), end;
    if (error) {
        std::fprintf(stderr, "rzqpack: cannot read %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    for (; it != end; it.increment(error)) {
        if (error) {
            std::fprintf(stderr, "rzqpack: cannot read %s: %s\n", dir.c_str(), error.message().c_str());
            return false;
        }
        if (!it->is_regular_file())
            continue;
        std::error_code same;
        if (fs::equivalent(it->path(), outPath, same))
            continue; // an earlier archive inside the packed folder
        files.emplace_back(prefix + it->path().lexically_relative(dir).generic_string(), it->path());
    }
    return true;
}

bool collectList(const std::string& listPath, const fs::path& outPath, FileList& files)
{
    std::ifstream in(listPath);
    if (!in) {
        std::fprintf(stderr, "rzqpack: cannot read %s\n", listPath.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty())
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 == line.size()) {
            std::fprintf(stderr, "rzqpack: %s:%d: expected NAME<tab>PATH\n", listPath.c_str(), number);
            return false;
        }
        const std::string name = line.substr(0, tab);
        const fs::path path = line.substr(tab + 1);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            if (!collectFolder(name.empty() || name.back() == '/' ? name : name + "/", path, outPath, files))
                return false;
        } else if (fs::is_regular_file(path, error)) {
            files.emplace_back(name, path);
        } else {
            std::fprintf(stderr, "rzqpack: %s:%d: no file %s\n", listPath.c_str(), number, path.c_str());
            return false;
        }
    }
    return true;
}

int pack(const std::string& out, const std::string& source)
{
    std::error_code error;
    const fs::path outPath = fs::absolute(out, error);

    // Collect first and sort, so the archive does not depend on the order in
    // which the file system lists the folder.
    FileList files;
    if (source[0] == '@' ? !collectList(source.substr(1), outPath, files)
                         : !collectFolder("", source, outPath, files))
        return 1;
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "rzqpack: no files in %s\n", source.c_str());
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
        std::fprintf(
            stderr, "rzqpack: %s: %d of %d entries failed verification\n", archive.c_str(), bad, count);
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
