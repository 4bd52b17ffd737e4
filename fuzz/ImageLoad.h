#pragma once

// Shared by the image targets: decodes bytes through the driver's image
// loader as a resource of the in-memory engine, the way the game loads
// pictures, optionally with a grey PNG mask beside it.

#include "FuzzEngine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/LoadImageFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The loader picks the decoder by the name, so the name follows the bytes:
// the JPEG start-of-image marker makes a ".jpg", anything else a ".png".
inline void loadImage(const std::string& image, const std::string* mask)
{
    fuzz::FuzzEngine engine;
    const bool jpeg = image.size() >= 2 && static_cast<unsigned char>(image[0]) == 0xFF
        && static_cast<unsigned char>(image[1]) == 0xD8;
    const std::string path = jpeg ? "res/pic.jpg" : "res/pic.png";
    engine.putFile(path, image);
    if (mask)
        engine.putFile("res/_pic.png", *mask);
    RefPtr<sdldriver::EngineSurface> surface = new sdldriver::EngineSurface;
    try {
        sdldriver::loadImageFile(surface, path.c_str(), false);
    } catch (const engine::Exception&) {
    }
}

} // namespace fuzz
