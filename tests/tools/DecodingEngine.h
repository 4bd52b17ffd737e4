#pragma once

#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/LoadImageFile.h"
#include "support/TestEngine.h"

namespace tooltest {

// The test engine with the platform's real image decoding, so fonts and
// layouts load their pictures as the game does.
class DecodingEngine : public testsupport::TestEngine {
public:
    engine::Surface* loadImage(const char* path) override { return decode(path, false); }
    engine::Surface* loadImageFromDisk(const char* path) override { return decode(path, true); }

    static sdldriver::Pixel pixel(engine::Surface* surface, int x, int y)
    {
        auto* s = static_cast<sdldriver::EngineSurface*>(surface);
        const sdldriver::LockInfo* lock = s->Lock();
        const sdldriver::Pixel p = lock->pixels[y * lock->pitch + x];
        s->Unlock();
        return p;
    }

private:
    static engine::Surface* decode(const char* path, bool fromDisk)
    {
        auto* surface = new sdldriver::EngineSurface;
        surface->allocate(-1, -1);
        try {
            sdldriver::loadImageFile(surface, path, fromDisk);
        } catch (...) {
            delete surface;
            throw;
        }
        return surface;
    }
};

} // namespace tooltest
