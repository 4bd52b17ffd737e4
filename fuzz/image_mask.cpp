// A PNG or JPEG and its grey PNG mask, both hostile. The input holds the
// image's length (two bytes, little-endian), the image, then the mask.
#include "ImageLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t length = size_t(data[0]) | size_t(data[1]) << 8;
    if (length > size - 2)
        length = size - 2;
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    const std::string mask(bytes + length, size - 2 - length);
    fuzz::loadImage(std::string(bytes, length), &mask);
    return 0;
}
