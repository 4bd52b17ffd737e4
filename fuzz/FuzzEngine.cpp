#include "FuzzEngine.h"

#include "Korvo/Exception.h"
#include "Korvo/Thread.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/LockInfo.h"
#include "Korvo/sdldriver/SDLDrawContext.h"
#include "support/MemoryInputStream.h"

#include <cstdlib>

namespace fuzz {

namespace {

class InlineThread : public engine::Thread {
public:
    explicit InlineThread(engine::Runnable* body)
        : engine::Thread(body)
    {
    }
    bool start() override
    {
        if (m_started)
            return false;
        m_started = true;
        run();
        return true;
    }
    int32_t run() override { return m_runnable ? m_runnable->run() : 0; }

private:
    bool m_started = false;
};

} // namespace

FuzzEngine::FuzzEngine()
{
    setUsePlainFiles(true);
    std::srand(1);
    putImage("img/f.png", 16, 16);
    putFile("fonts/f.xml",
        "<font face='f' image='img/f.png' height='12' spaceWidth='4' gap='1'>"
        "<glyph char='65' a='1' b='6' c='1'/><glyph char='87' a='0' b='9' c='-1'/>"
        "<glyph char='46' a='0' b='2' c='1'/></font>");
    putImage("img/g.png", 32, 8);
    putFile("fonts/g.xml", "<font face='g' image='img/g.png' height='8' spaceWidth='3' topOverlap='1'/>");
    putImage("img/a.png", 20, 10);
    putImage("img/b.png", 8, 8);
    putImage("fx/spark0.png", 8, 8);
    putImage("fx/spark1.png", 8, 8);
}

void FuzzEngine::putFile(const std::string& path, std::string bytes)
{
    m_files[path] = std::move(bytes);
}

void FuzzEngine::putImage(const std::string& path, int width, int height)
{
    m_images[path] = std::make_pair(width, height);
    putFile(path, "img");
}

engine::Surface* FuzzEngine::loadImage(const char* path)
{
    const auto it = m_images.find(path);
    if (it == m_images.end()) {
        errorPrintf("Unable to load image: %s\n", path);
        throw engine::Exception(std::string("Unable to load image: ") + path);
    }
    auto* surface = new sdldriver::EngineSurface;
    surface->allocate(it->second.first, it->second.second);
    if (sdldriver::LockInfo* lock = surface->Lock()) {
        for (int y = 0; y < it->second.second; ++y)
            for (int x = 0; x < it->second.first; ++x)
                lock->pixels[y * lock->pitch + x] = sdldriver::Pixel(static_cast<uint8_t>(x * 40),
                    static_cast<uint8_t>(y * 40), 200, static_cast<uint8_t>((x + y) * 30));
        surface->Unlock();
    }
    surface->setAlphaMode(2, 0);
    return surface;
}

engine::Surface* FuzzEngine::loadImageFromDisk(const char* path)
{
    return loadImage(path);
}

engine::Surface* FuzzEngine::createSurface(int width, int height)
{
    auto* surface = new sdldriver::EngineSurface;
    surface->allocate(width, height);
    return surface;
}

engine::DrawContext* FuzzEngine::createDrawContext(engine::Surface* target)
{
    sdldriver::AbstractSurface* surface = sdldriver::AbstractSurface::fromSurface(target);
    if (!surface)
        return testsupport::TestEngine::createDrawContext(target);
    return new sdldriver::SDLDrawContext(surface);
}

bool FuzzEngine::fileExists(const std::string& path)
{
    return m_files.count(path) > 0;
}

engine::Thread* FuzzEngine::createThread(engine::Runnable* body)
{
    return new InlineThread(body);
}

engine::RandomAccessInputStream* FuzzEngine::openFile(const std::string& path)
{
    const auto it = m_files.find(path);
    if (it == m_files.end()) {
        errorPrintf("Failed to open file: %s\n", path.c_str());
        throw engine::Exception();
    }
    return new testsupport::MemoryInputStream(it->second);
}

} // namespace fuzz
