#include "Korvo/sdldriver/EngineImpl.h"

#include "Korvo/Exception.h"
#include "Korvo/Font.h"
#include "Korvo/StringUtil.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/FileInputStream.h"
#include "Korvo/sdldriver/Rasterizer.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "Korvo/sdldriver/SDLDisplay.h"
#include "Korvo/sdldriver/SoftwareDrawContext.h"
#include "Korvo/sdldriver/ThreadImpl.h"
#include "Korvo/sdldriver/UnixInetUrlConnection.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace sdldriver {

std::string s_caption;
EngineImpl* EngineImpl::s_instance = nullptr;

namespace {

const int64_t kTimerFrequency = 1000;

void writeToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool debugOutputEnabled()
{
    return std::getenv("WOBBADOO_DEBUG") != nullptr;
}

// Deletes a new font whose loading failed: nobody else knows it yet.
template <class Load>
engine::Font* loadFont(engine::Engine* engine, Load load)
{
    auto* font = new engine::Font(engine);
    try {
        load(*font);
    } catch (...) {
        delete font;
        throw;
    }
    return font;
}

} // namespace

SDL_Surface* setVideoMode(int width, int height, int bitsPerPixel, uint32_t flags)
{
    SDL_Surface* screen = SDL_SetVideoMode(width, height, bitsPerPixel, flags);
    if (screen)
        SDL_WM_SetCaption(s_caption.c_str(), s_caption.c_str());
    return screen;
}

EngineImpl::EngineImpl(std::unique_ptr<SystemPort> port)
    : m_port(port ? std::move(port) : std::make_unique<SystemPort>())
{
    s_instance = this;
    engine::Engine::setInstance(this);
}

EngineImpl::~EngineImpl()
{
    stopDownloads();
    m_display = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
    if (engine::Engine::getInstance() == this)
        engine::Engine::setInstance(nullptr);
}

std::string EngineImpl::getVersion()
{
    if (m_version.empty())
        m_version = "Linux 1.0";
    return m_version;
}

bool EngineImpl::openDisplay(bool fullscreen)
{
    m_quitRequestSignal.connect(this, &EngineImpl::onQuitRequest);
    m_display = createDisplay();
    m_display->setFullscreen(fullscreen && !m_config.windowedOnly);
    return m_display->open(m_config.width, m_config.height, 0, 0) == 0;
}

AbstractDisplay* EngineImpl::createDisplay()
{
    return new SDLDisplay(this);
}

void EngineImpl::setFullscreen(bool on)
{
    if (m_display)
        m_display->setFullscreen(on && !m_config.windowedOnly);
}

bool EngineImpl::isFullscreen()
{
    return m_display ? m_display->isFullscreen() : false;
}

int EngineImpl::getWidth()
{
    return m_config.width;
}

int EngineImpl::getHeight()
{
    return m_config.height;
}

int EngineImpl::reservedInt1()
{
    return 0;
}

int EngineImpl::reservedInt2()
{
    return 0;
}

engine::Surface* EngineImpl::loadImage(const char*)
{
    throw engine::Exception("image decoding not available");
}

engine::Surface* EngineImpl::loadImageFromDisk(const char*)
{
    throw engine::Exception("image decoding not available");
}

engine::Surface* EngineImpl::createSurface(int width, int height)
{
    auto* surface = new EngineSurface;
    surface->allocate(width, height);
    return surface;
}

engine::DrawContext* EngineImpl::createDrawContext(engine::Surface* target)
{
    AbstractSurface* surface = AbstractSurface::fromSurface(target);
    if (!surface)
        throw engine::Exception("createDrawContext: not a surface of this engine");
    return new SoftwareDrawContext(surface);
}

bool EngineImpl::fileExists(const std::string& path)
{
    std::string full = (!path.empty() && path[0] == '/') ? m_dataRoot + path : path;
    std::replace(full.begin(), full.end(), '\\', '/');
    return access(full.c_str(), F_OK) == 0;
}

engine::RandomAccessInputStream* EngineImpl::openFile(const std::string& path)
{
    auto* stream = new FileInputStream;
    try {
        stream->open((!path.empty() && path[0] == '/') ? m_dataRoot : std::string(), path);
    } catch (...) {
        delete stream;
        throw;
    }
    return stream;
}

engine::UrlConnection* EngineImpl::openUrl(const std::string& url)
{
    pruneDownloads();
    auto* connection = new UnixInetUrlConnection(url);
    // Tracked so that shut-down can cancel a download still in flight.
    m_connections.emplace_back(connection);
    return connection;
}

std::string EngineImpl::getString(int id)
{
    switch (id) {
    case 500:
        return "Zentarium";
    case 501:
        return "Wobbadoo!";
    default:
        return std::string();
    }
}

std::string EngineImpl::reservedString1()
{
    return std::string();
}

engine::PersistKey* EngineImpl::openPersistKey(int root, const std::string& path)
{
    auto* key = new RegistryKey;
    if (key->open(root, path))
        return key;
    delete key;
    return nullptr;
}

engine::PersistKey* EngineImpl::openPersistSubKey(engine::PersistKey* parent, const std::string& name)
{
    auto* key = new RegistryKey;
    if (key->openSubKey(parent, name))
        return key;
    delete key;
    return nullptr;
}

engine::Thread* EngineImpl::createThread(engine::Runnable* body)
{
    pruneDownloads();
    auto* thread = new ThreadImpl(body);
    // Tracked so that shut-down can wait for a download's thread.
    m_threads.emplace_back(thread);
    return thread;
}

int EngineImpl::debugPrintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    engine::stringVPrintf(text, format, args);
    va_end(args);
    if (debugOutputEnabled())
        writeToStandardError(text);
    return static_cast<int>(text.size());
}

int EngineImpl::errorPrintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    engine::stringVPrintf(text, format, args);
    va_end(args);
    writeToStandardError(text);
    return static_cast<int>(text.size());
}

std::string EngineImpl::reservedString2()
{
    return std::string();
}

int64_t EngineImpl::getTime()
{
    return m_port->now();
}

int64_t EngineImpl::getTimerFrequency()
{
    return kTimerFrequency;
}

float EngineImpl::getAverageWorkTime()
{
    return m_workTimes.average() / static_cast<float>(kTimerFrequency);
}

float EngineImpl::getFrameRate()
{
    const float average = m_frameTimes.average();
    if (average == 0.0f)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(kTimerFrequency) / average;
}

int64_t EngineImpl::getBlitRate()
{
    return static_cast<int64_t>(Rasterizer::getPixelsPerSecond());
}

void EngineImpl::quit(int)
{
    if (m_config.windowedOnly)
        return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    m_port->pushEvent(event);
}

void EngineImpl::setSoundSystem(simplesound::SimpleSound* sound)
{
    engine::Engine::setSoundSystem(sound);
}

const engine::Vector2<int>& EngineImpl::getMousePosition()
{
    return m_mousePosition;
}

void EngineImpl::reservedHook() {}

engine::Font* EngineImpl::createFont(const char* name)
{
    return loadFont(this, [name](engine::Font& font) { font.load(name); });
}

engine::Font* EngineImpl::createFontFromFile(const char* path)
{
    return loadFont(this, [path](engine::Font& font) { font.loadFromDisk(path); });
}

void EngineImpl::onQuitRequest()
{
    quit(0);
}

void EngineImpl::pruneDownloads()
{
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [](const RefPtr<UnixInetUrlConnection>& c) { return c->getRefCount() == 1; }),
                        m_connections.end());
    // A started thread holds itself until its body ends, so a count of 1
    // means it has ended or was never started.
    m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                                   [](const RefPtr<ThreadImpl>& t) { return t->getRefCount() == 1; }),
                    m_threads.end());
}

void EngineImpl::stopDownloads()
{
    for (const RefPtr<UnixInetUrlConnection>& connection : m_connections)
        connection->cancel();
    for (const RefPtr<ThreadImpl>& thread : m_threads)
        thread->join();
    m_threads.clear();
    m_connections.clear();
}

} // namespace sdldriver
