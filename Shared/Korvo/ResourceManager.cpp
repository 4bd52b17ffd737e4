#include "Korvo/ResourceManager.h"

#include "Korvo/ArchiveInputStream.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/InputStreamReader.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

std::string withForwardSlashes(const char* name)
{
    std::string copy = name;
    std::replace(copy.begin(), copy.end(), '\\', '/');
    return copy;
}

Reader* wrap(RandomAccessInputStream* stream)
{
    return stream ? new InputStreamReader(stream) : nullptr;
}

} // namespace

ResourceManager::ResourceManager()
    : m_usePlainFiles(false)
{
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::setUsePlainFiles(bool on)
{
    m_usePlainFiles = on;
}

bool ResourceManager::addArchive(const char* path)
{
    RefPtr<ArchiveLoader> loader = new ArchiveLoader;
    try {
        loader->openArchive(path);
    } catch (const Exception&) {
        return false;
    }
    m_archives.push_back(loader);
    return true;
}

RandomAccessInputStream* ResourceManager::openStream(const char* name)
{
    if (m_usePlainFiles)
        return openStreamFromDisk(name);

    const std::string converted = withForwardSlashes(name);
    for (const RefPtr<ArchiveLoader>& archive : m_archives) {
        if (archive->contains(converted))
            return archive->getInputStream(converted);
    }
    Engine::getInstance()->errorPrintf("Unable to find file in archive: %s\n", converted.c_str());
    return nullptr;
}

Reader* ResourceManager::openReader(const char* name)
{
    return wrap(openStream(name));
}

RandomAccessInputStream* ResourceManager::openStreamFromDisk(const char* path)
{
    return Engine::getInstance()->openFile(path);
}

Reader* ResourceManager::openReaderFromDisk(const char* path)
{
    return wrap(openStreamFromDisk(path));
}

bool ResourceManager::exists(const char* name)
{
    if (m_usePlainFiles)
        return existsOnDisk(name);
    const std::string converted = withForwardSlashes(name);
    for (const RefPtr<ArchiveLoader>& archive : m_archives) {
        if (archive->contains(converted))
            return true;
    }
    return false;
}

bool ResourceManager::existsOnDisk(const char* path)
{
    return Engine::getInstance()->fileExists(path);
}

} // namespace engine
