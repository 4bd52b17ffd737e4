#include "Korvo/Engine.h"

#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/Reader.h"
#include "Korvo/ResourceManager.h"

namespace engine {

Engine* Engine::s_instance = nullptr;

Engine* Engine::getInstance()
{
    return s_instance;
}

void Engine::setInstance(Engine* engine)
{
    s_instance = engine;
}

Engine::Engine() : m_resourceManager(new ResourceManager) {}

Engine::~Engine()
{
    m_resourceManager = nullptr;
}

bool Engine::addArchive(const char* path)
{
    return m_resourceManager->addArchive(path);
}

bool Engine::exists(const char* name)
{
    return m_resourceManager->exists(name);
}

bool Engine::existsOnDisk(const char* path)
{
    return m_resourceManager->existsOnDisk(path);
}

void Engine::setUsePlainFiles(bool on)
{
    m_resourceManager->setUsePlainFiles(on);
}

RandomAccessInputStream* Engine::openStream(const char* name)
{
    return m_resourceManager->openStream(name);
}

Reader* Engine::openReader(const char* name)
{
    return m_resourceManager->openReader(name);
}

RandomAccessInputStream* Engine::openStreamFromDisk(const char* path)
{
    return m_resourceManager->openStreamFromDisk(path);
}

Reader* Engine::openReaderFromDisk(const char* path)
{
    return m_resourceManager->openReaderFromDisk(path);
}

} // namespace engine
