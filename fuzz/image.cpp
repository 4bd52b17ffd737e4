// A PNG or JPEG from a hostile file, decoded without a mask.
#include "ImageLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::loadImage(std::string(reinterpret_cast<const char*>(data), size), nullptr);
    return 0;
}
