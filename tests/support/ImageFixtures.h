#pragma once

#include <string>
#include <vector>

namespace testsupport {

// PNG colour types, with the values the format gives them.
enum PngColourType {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6,
};

// A PNG to be written by libpng. data holds the samples row after row as the
// file stores them: 16-bit samples big-endian, samples below 8 bits packed
// from the high bit, palette images as indexes.
struct PngImage {
    int width = 1;
    int height = 1;
    int colourType = kPngRgba;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<unsigned char> data;
    std::vector<unsigned char> palette; // red, green, blue per entry
    std::vector<unsigned char> paletteAlpha; // the tRNS chunk, one alpha per entry
};

// The file's bytes. Throws std::runtime_error when libpng refuses the image.
std::string encodePng(const PngImage& image);

// A baseline JPEG of 8-bit red, green, blue samples, row after row.
std::string encodeJpeg(int width, int height, const std::vector<unsigned char>& rgb, int quality = 95);

} // namespace testsupport
