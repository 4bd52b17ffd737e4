#include "ToolEngine.h"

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

void ToolEngine::setFullscreen(bool) {}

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

std::string ToolEngine::getString(int)
{
    return std::string();
}

std::string ToolEngine::reservedString1()
{
    return std::string();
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

void ToolEngine::quit(int) {}

void ToolEngine::reservedHook() {}

} // namespace rzqpack
