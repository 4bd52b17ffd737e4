#pragma once

#include "Korvo/ArchiveLoader.h"
#include "Korvo/Object.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/Reader.h"
#include "Korvo/RefPtr.h"

#include <vector>

namespace engine {

// Answers resource names ("res/screenLayouts/mainMenu.xml") from the mounted
// archives in mounting order, or from plain files when that switch is on.
// Every stream or reader handed out is new with a count of 0.
class ResourceManager : public Object {
public:
    ResourceManager();
    ~ResourceManager() override;

    void setUsePlainFiles(bool on);
    // False (and nothing mounted) when the archive cannot be opened or fails
    // its checks.
    bool addArchive(const char* path);

    // Null, after a message on the error output, when no archive holds the
    // name.
    RandomAccessInputStream* openStream(const char* name);
    Reader* openReader(const char* name);
    // Throws the engine's Exception when the file cannot be opened.
    RandomAccessInputStream* openStreamFromDisk(const char* path);
    Reader* openReaderFromDisk(const char* path);
    bool exists(const char* name);
    bool existsOnDisk(const char* path);

private:
    std::vector<RefPtr<ArchiveLoader>> m_archives;
    bool m_usePlainFiles;
};

} // namespace engine
