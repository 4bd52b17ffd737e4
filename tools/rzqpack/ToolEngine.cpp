#include "ToolEngine.h"

#include "Korvo/Exception.h"
#include "Korvo/sdldriver/FileInputStream.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

namespace rzqpack {

ToolEngine::ToolEngine()
{
    engine::Engine::setInstance(this);
}

ToolEngine::~ToolEngine()
{
    if (engine::Engine::getInstance() == this)
        engine::Engine::setInstance(nullptr);
}

std::string ToolEngine::getVersion()
{
    return "Linux 1.0";
}

bool ToolEngine::openDisplay(bool)
{
    return false;
}

void ToolEngine::setFullscreen(bool)
{
}

bool ToolEngine::isFullscreen()
{
    return false;
}

int ToolEngine::getWidth()
{
    return 0;
}

int ToolEngine::getHeight()
{
    return 0;
}

int ToolEngine::reservedInt1()
{
    return 0;
}

int ToolEngine::reservedInt2()
{
    return 0;
}

engine::Surface* ToolEngine::loadImage(const char* path)
{
    throw engine::Exception(std::string("No image decoder in this tool: ") + path);
}

engine::Surface* ToolEngine::loadImageFromDisk(const char* path)
{
    throw engine::Exception(std::string("No image decoder in this tool: ") + path);
}

engine::Surface* ToolEngine::createSurface(int, int)
{
    return nullptr;
}

engine::DrawContext* ToolEngine::createDrawContext(engine::Surface*)
{
    return nullptr;
}

bool ToolEngine::fileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

engine::RandomAccessInputStream* ToolEngine::openFile(const std::string& path)
{
    // Handed out with a count of 0, like every new stream.
    auto* stream = new sdldriver::FileInputStream;
    try {
        stream->open("", path);
    } catch (...) {
        delete stream;
        throw;
    }
    return stream;
}

engine::UrlConnection* ToolEngine::openUrl(const std::string&)
{
    return nullptr;
}

std::string ToolEngine::getString(int)
{
    return std::string();
}

std::string ToolEngine::reservedString1()
{
    return std::string();
}

engine::PersistKey* ToolEngine::openPersistKey(int, const std::string&)
{
    return nullptr;
}

engine::PersistKey* ToolEngine::openPersistSubKey(engine::PersistKey*, const std::string&)
{
    return nullptr;
}

engine::Thread* ToolEngine::createThread(engine::Runnable*)
{
    return nullptr;
}

int ToolEngine::debugPrintf(const char*, ...)
{
    return 0;
}

int ToolEngine::errorPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stderr, format, args);
    va_end(args);
    return n;
}

std::string ToolEngine::reservedString2()
{
    return std::string();
}

int64_t ToolEngine::getTime()
{
    return 0;
}

int64_t ToolEngine::getTimerFrequency()
{
    return 1000;
}

float ToolEngine::getAverageWorkTime()
{
    return 0.0f;
}

float ToolEngine::getFrameRate()
{
    return 0.0f;
}

int64_t ToolEngine::getBlitRate()
{
    return 0;
}

void ToolEngine::quit(int)
{
}

const engine::Vector2<int>& ToolEngine::getMousePosition()
{
    return m_mousePosition;
}

void ToolEngine::reservedHook()
{
}

engine::Font* ToolEngine::createFont(const char* name)
{
    throw engine::Exception(std::string("No fonts in this tool: ") + name);
}

engine::Font* ToolEngine::createFontFromFile(const char* path)
{
    throw engine::Exception(std::string("No fonts in this tool: ") + path);
}

} // namespace rzqpack
