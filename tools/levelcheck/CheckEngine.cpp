#include "CheckEngine.h"

#include "Korvo/Font.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/LoadImageFile.h"

#include <cstdarg>
#include <memory>

namespace levelcheck {

namespace {

engine::Surface* decode(const char* path, bool fromDisk)
{
    auto surface = std::make_unique<sdldriver::EngineSurface>();
    surface->allocate(-1, -1);
    sdldriver::loadImageFile(surface.get(), path, fromDisk);
    return surface.release();
}

} // namespace

engine::Surface* CheckEngine::loadImage(const char* path)
{
    return decode(path, false);
}

engine::Surface* CheckEngine::loadImageFromDisk(const char* path)
{
    return decode(path, true);
}

engine::Surface* CheckEngine::createSurface(int width, int height)
{
    auto* surface = new sdldriver::EngineSurface;
    surface->allocate(width, height);
    return surface;
}

engine::Font* CheckEngine::createFont(const char* name)
{
    auto font = std::make_unique<engine::Font>(this);
    font->load(name);
    return font.release();
}

engine::Font* CheckEngine::createFontFromFile(const char* path)
{
    auto font = std::make_unique<engine::Font>(this);
    font->loadFromDisk(path);
    return font.release();
}

int CheckEngine::errorPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        m_errors.append(
            buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
    return n;
}

std::string CheckEngine::takeErrors()
{
    std::string out;
    out.swap(m_errors);
    return out;
}

} // namespace levelcheck
