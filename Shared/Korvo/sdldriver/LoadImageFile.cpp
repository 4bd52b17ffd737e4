#include "Korvo/sdldriver/LoadImageFile.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "Korvo/StringUtil.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/JpegReader.h"
#include "Korvo/sdldriver/PngReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sdldriver {

namespace {

// "res\\images\\foo.jpg" and "res/images/foo.jpg" both give
// "res/images/_foo.png"; "foo.png" gives "_foo.png".
std::string maskPathOf(const char* path)
{
    std::string folder = path;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::string base;
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        base.swap(folder);
    } else {
        base = folder.substr(slash + 1);
        folder.erase(slash + 1);
    }
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    std::string mask;
    engine::stringPrintf(mask, "%s_%s.png", folder.c_str(), base.c_str());
    return mask;
}

engine::RandomAccessInputStream* openImageStream(engine::Engine* engine, const char* path, bool fromDisk)
{
    engine::RandomAccessInputStream* stream = nullptr;
    try {
        stream = fromDisk ? engine->openStreamFromDisk(path) : engine->openStream(path);
    } catch (const engine::Exception&) {
        // The platform's own exception does not say which file it was.
    }
    if (!stream)
        throw engine::Exception(std::string("Unable to open image: ") + path);
    return stream;
}

[[noreturn]] void decodeFailed(const char* path, const engine::Exception& e)
{
    const std::string reason = e.what();
    throw engine::Exception(
        std::string("Unable to decode image ") + path + ": " + (reason.empty() ? "unknown error" : reason));
}

// Keeps the surface unlocked on every way out.
class SurfaceLock {
public:
    explicit SurfaceLock(EngineSurface* surface)
        : m_surface(surface)
        , m_lock(surface->Lock())
    {
    }
    ~SurfaceLock() { m_surface->Unlock(); }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    LockInfo* get() const { return m_lock; }

private:
    EngineSurface* m_surface;
    LockInfo* m_lock;
};

} // namespace

void loadImageFile(EngineSurface* surface, const char* path, bool fromDisk)
{
    engine::Engine* engine = engine::Engine::getInstance();
    const std::string maskPath = maskPathOf(path);

    RefPtr<engine::RandomAccessInputStream> stream = openImageStream(engine, path, fromDisk);
    const bool hasMask = fromDisk ? engine->existsOnDisk(maskPath.c_str()) : engine->exists(maskPath.c_str());

    bool decoded = false;
    try {
        if (std::strstr(path, ".jpg")) {
            JpegReader reader;
            reader.open(stream);
            surface->allocate(reader.getWidth(), reader.getHeight());
            surface->setAlphaMode(0, 0);
            SurfaceLock lock(surface);
            reader.decode(lock.get());
            reader.close();
            decoded = true;
        } else if (std::strstr(path, ".png")) {
            PngReader reader;
            reader.open(stream);
            surface->allocate(reader.getWidth(), reader.getHeight());
            if (hasMask) {
                SurfaceLock lock(surface);
                reader.decodeRgb(lock.get());
            } else {
                surface->setAlphaMode(reader.getAlphaMode(), 0);
                SurfaceLock lock(surface);
                reader.decode(lock.get());
            }
            reader.close();
            decoded = true;
        } else {
            engine->errorPrintf("Unable to decode image %s: its name holds neither .png nor .jpg\n", path);
        }
    } catch (const engine::Exception& e) {
        decodeFailed(path, e);
    }
    // Closed explicitly: an archive entry verifies its digest here, and a
    // mismatch must reach the caller rather than a destructor.
    stream->close();
    stream = nullptr;

    // A surface left without pixels has nothing for a mask to go into.
    if (!hasMask || !decoded)
        return;
    RefPtr<engine::RandomAccessInputStream> maskStream = openImageStream(engine, maskPath.c_str(), fromDisk);
    PngReader mask;
    try {
        mask.open(maskStream);
        SurfaceLock lock(surface);
        mask.decodeMask(lock.get());
    } catch (const engine::Exception& e) {
        decodeFailed(maskPath.c_str(), e);
    }
    surface->setAlphaMode(2, 0);
    mask.close();
    maskStream->close();
}

} // namespace sdldriver
