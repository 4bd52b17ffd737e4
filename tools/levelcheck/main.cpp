// Checks the game's data as the game reads it: levels that do not load or
// cannot be won as laid out, and names that no theme or archive entry
// provides. Exits with 1 when it finds a fault, so the build stops there.
#include "CheckEngine.h"
#include "LevelChecker.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s ARCHIVE.rzq\n", argc > 0 ? argv[0] : "levelcheck");
        return 2;
    }
    const std::string archive = argv[1];
    levelcheck::CheckEngine engine;
    levelcheck::LevelChecker checker(engine);
    const std::vector<std::string> entries = checker.archiveEntries(archive);
    if (!entries.empty()) {
        if (engine.addArchive(archive.c_str()))
            checker.checkAll(entries);
        else
            std::fprintf(stderr, "%s: %s", archive.c_str(), engine.takeErrors().c_str());
    }

    for (const std::string& note : checker.getNotes())
        std::printf("note: %s\n", note.c_str());
    for (const levelcheck::Fault& fault : checker.getFaults()) {
        if (fault.where.empty())
            std::printf("%s: error: %s\n", fault.file.c_str(), fault.message.c_str());
        else
            std::printf(
                "%s: %s: error: %s\n", fault.file.c_str(), fault.where.c_str(), fault.message.c_str());
    }
    const size_t faults = checker.getFaults().size();
    std::printf("%s: %d levels checked, %zu fault%s\n", archive.c_str(), checker.getLevelCount(), faults,
        faults == 1 ? "" : "s");
    return faults == 0 && !entries.empty() ? 0 : 1;
}
