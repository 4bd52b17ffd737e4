#include "support/TestEngine.h"

#include "Korvo/Exception.h"
#include "Korvo/Font.h"
#include "Korvo/StringUtil.h"
#include "support/MemoryInputStream.h"
#include "support/MemorySurface.h"
#include "support/RecordingDrawContext.h"

#include <cstdarg>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace testsupport {

namespace {

__attribute__((format(printf, 2, 0))) int appendFormatted(std::string& out, const char* format, va_list args)
{
    std::string text;
    engine::stringVPrintf(text, format, args);
    out += text;
    return static_cast<int>(text.size());
}

} // namespace

TestEngine::TestEngine() = default;

TestEngine::~TestEngine()
{
    setSoundSystem(nullptr);
}

void TestEngine::addFile(const std::string& path, std::string bytes)
{
    m_files[path] = std::move(bytes);
}

void TestEngine::removeFile(const std::string& path)
{
    m_files.erase(path);
}

void TestEngine::addImage(const std::string& name, int width, int height, int alphaMode)
{
    m_images[name] = ImageSpec { width, height, alphaMode };
}

engine::Surface* TestEngine::decode(const char* name)
{
    const auto it = m_images.find(name);
    if (it == m_images.end()) {
        errorPrintf("Unable to load image: %s\n", name);
        throw engine::Exception(std::string("Unable to load image: ") + name);
    }
    ++imageLoads;
    auto* surface = new MemorySurface(it->second.width, it->second.height);
    surface->setAlphaMode(it->second.alphaMode, 0);
    return surface;
}

engine::Surface* TestEngine::loadImage(const char* path)
{
    return decode(path);
}

engine::Surface* TestEngine::loadImageFromDisk(const char* path)
{
    return decode(path);
}

engine::Surface* TestEngine::createSurface(int width, int height)
{
    return new MemorySurface(width, height);
}

engine::DrawContext* TestEngine::createDrawContext(engine::Surface* target)
{
    return new RecordingDrawContext(target ? target->getWidth() : 0, target ? target->getHeight() : 0);
}

void TestEngine::clearOutput()
{
    m_errors.clear();
    m_debug.clear();
}

bool TestEngine::fileExists(const std::string& path)
{
    return m_files.count(path) > 0 || access(path.c_str(), F_OK) == 0;
}

engine::RandomAccessInputStream* TestEngine::openFile(const std::string& path)
{
    std::string bytes;
    const auto it = m_files.find(path);
    if (it != m_files.end()) {
        bytes = it->second;
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            errorPrintf("Failed to open file: %s\n", path.c_str());
            throw engine::Exception();
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ++openCount;
    lastOpenedDestroyed = false;
    lastOpened = new MemoryInputStream(std::move(bytes), 0, &lastOpenedDestroyed);
    return lastOpened;
}

int TestEngine::debugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = appendFormatted(m_debug, format, args);
    va_end(args);
    return n;
}

int TestEngine::errorPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = appendFormatted(m_errors, format, args);
    va_end(args);
    return n;
}

const engine::Vector2<int>& TestEngine::getMousePosition()
{
    return mousePosition;
}

void TestEngine::warpMouse(const engine::Vector2<int>& position)
{
    mousePosition = position;
    warps.push_back(position);
}

void TestEngine::showCursor(bool visible)
{
    cursorVisible = visible ? 1 : 0;
}

void TestEngine::grabInput(bool grab)
{
    inputGrabbed = grab ? 1 : 0;
}

engine::Font* TestEngine::createFont(const char* name)
{
    ++fontLoads;
    // Handed out with a count of 0; nobody else knows it if loading fails.
    auto* font = new engine::Font(this);
    try {
        font->load(name);
    } catch (...) {
        delete font;
        throw;
    }
    return font;
}

engine::Font* TestEngine::createFontFromFile(const char* path)
{
    ++fontLoads;
    auto* font = new engine::Font(this);
    try {
        font->loadFromDisk(path);
    } catch (...) {
        delete font;
        throw;
    }
    return font;
}

} // namespace testsupport
