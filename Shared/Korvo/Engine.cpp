#include "Korvo/Engine.h"

#include "Korvo/Component.h"
#include "Korvo/Exception.h"
#include "Korvo/QDParser.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/Reader.h"
#include "Korvo/ResourceManager.h"
#include "Korvo/SoundInputStreamAdapter.h"
#include "SimpleSound/SimpleSound.h"

namespace engine {

namespace {

// Takes the reader handed out by the resource manager (count 0), so it is
// released on every way out.
void parseReader(Reader* opened, DocHandler* handler, const std::string& name)
{
    RefPtr<Reader> reader = opened;
    if (!reader)
        throw Exception("Unable to open XML file: " + name);
    QDParser::parse(handler, reader);
    // Closed explicitly: closing an archive entry verifies its digest, and a
    // mismatch must reach the caller rather than a destructor.
    reader->close();
}

// Drops the entries that only the cache holds, in key order.
template <class Map> void purge(Map& cache)
{
    for (auto it = cache.begin(); it != cache.end();) {
        if (!it->second || it->second->getRefCount() == 1)
            it = cache.erase(it);
        else
            ++it;
    }
}

} // namespace

Engine* Engine::s_instance = nullptr;
simplesound::SimpleSound* Engine::s_soundSystem = nullptr;

Engine* Engine::getInstance()
{
    return s_instance;
}

void Engine::setInstance(Engine* engine)
{
    s_instance = engine;
}

simplesound::SimpleSound* Engine::getSoundSystem()
{
    return s_soundSystem;
}

Engine::Engine()
    : m_resourceManager(new ResourceManager)
{
}

Engine::~Engine()
{
    m_resourceManager = nullptr;
    m_components.clear();
    releaseCaches();
}

void Engine::releaseCaches()
{
    // Fonts first: they hold their glyph images.
    m_fontCache.clear();
    m_imageCache.clear();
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

void Engine::parseXml(const std::string& name, DocHandler* handler)
{
    parseReader(openReader(name.c_str()), handler, name);
}

void Engine::parseXmlFromDisk(const std::string& path, DocHandler* handler)
{
    parseReader(openReaderFromDisk(path.c_str()), handler, path);
}

Surface* Engine::cachedImage(const char* name, Surface* (Engine::*load)(const char*))
{
    Surface* surface = findImage(name);
    if (!surface) {
        surface = (this->*load)(name);
        // A loader that answers null leaves nothing in the cache, so a later
        // registerImage under the name still works.
        if (surface)
            m_imageCache.emplace(name, surface);
    }
    return surface;
}

Font* Engine::cachedFont(const char* name, Font* (Engine::*create)(const char*))
{
    const auto it = m_fontCache.find(name);
    if (it != m_fontCache.end() && it->second)
        return it->second.get();
    Font* font = (this->*create)(name);
    if (font)
        m_fontCache.emplace(name, font);
    return font;
}

Surface* Engine::getImage(const char* name)
{
    return cachedImage(name, &Engine::loadImage);
}

Surface* Engine::getImageFromDisk(const char* path)
{
    return cachedImage(path, &Engine::loadImageFromDisk);
}

Font* Engine::getFont(const char* name)
{
    return cachedFont(name, &Engine::createFont);
}

Font* Engine::getFontFromDisk(const char* path)
{
    return cachedFont(path, &Engine::createFontFromFile);
}

bool Engine::loadSound(const std::string& name, const std::string& file)
{
    return loadSoundFile(name, file, &simplesound::SimpleSound::loadSound);
}

bool Engine::loadStream(const std::string& name, const std::string& file)
{
    return loadSoundFile(name, file, &simplesound::SimpleSound::loadStream);
}

bool Engine::loadSoundFile(const std::string& name, const std::string& file,
    bool (simplesound::SimpleSound::*load)(const char*, simplesound::ISoundInputStream*))
{
    simplesound::SimpleSound* sound = getSoundSystem();
    if (!sound)
        return false;
    if (sound->isLoaded(name.c_str()))
        return true;
    RandomAccessInputStream* stream = openStream(file.c_str());
    if (!stream)
        return false;
    RefPtr<SoundInputStreamAdapter> adapter = new SoundInputStreamAdapter(stream);
    if ((sound->*load)(name.c_str(), adapter.get()))
        return true;
    // Said once a file: a sound set asks again each time it is loaded.
    if (m_refusedSounds.insert(file).second) {
        const std::string why = sound->getLoadError();
        errorPrintf(
            "Sound %s refused: %s\n", file.c_str(), why.empty() ? "it cannot be decoded" : why.c_str());
    }
    return false;
}

simplesound::SoundHandle* Engine::createSound(const std::string& name, bool flag, int group)
{
    simplesound::SimpleSound* sound = getSoundSystem();
    return sound ? sound->createSound(name.c_str(), flag, group) : nullptr;
}

bool Engine::registerImage(Surface* surface, const char* name)
{
    if (!surface)
        return false;
    return m_imageCache.emplace(name, surface).second;
}

Surface* Engine::findImage(const char* name)
{
    const auto it = m_imageCache.find(name);
    return it != m_imageCache.end() ? it->second.get() : nullptr;
}

void Engine::dumpImages()
{
    debugPrintf("name\twidth\theight\t#components\tbytes\n");
    for (const auto& entry : m_imageCache) {
        Surface* surface = entry.second.get();
        const int width = surface->getWidth();
        const int height = surface->getHeight();
        const int components = surface->getAlphaMode() != Surface::ALPHA_NONE ? 4 : 3;
        const long long bytes = static_cast<long long>(width) * height * components;
        debugPrintf("%s\t%d\t%d\t%d\t%lld\n", entry.first.c_str(), width, height, components, bytes);
    }
}

void Engine::setSoundSystem(simplesound::SimpleSound* sound)
{
    s_soundSystem = sound;
}

void Engine::registerComponent(Component* component)
{
    // A multimap keeps equal names in insertion order.
    m_components.emplace(component->getName(), component);
}

void Engine::unregisterComponent(Component* component)
{
    const auto range = m_components.equal_range(component->getName());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == component) {
            m_components.erase(it);
            return;
        }
    }
}

Component* Engine::findComponent(const std::string& name) const
{
    // find() may answer any of several equal keys; lower_bound the first.
    const auto it = m_components.lower_bound(name);
    return it != m_components.end() && it->first == name ? it->second : nullptr;
}

void Engine::dumpRegistry()
{
    debugPrintf("registrySize: %d\n", static_cast<int>(m_components.size()));
    for (const auto& entry : m_components)
        debugPrintf("%s\n", entry.first.c_str());
}

void Engine::clearImageCache()
{
    purge(m_imageCache);
}

void Engine::clearFontCache()
{
    purge(m_fontCache);
}

void Engine::warpMouse(const Vector2<int>&)
{
}

void Engine::showCursor(bool)
{
}

void Engine::grabInput(bool)
{
}

} // namespace engine
