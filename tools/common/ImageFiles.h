#pragma once

#include <string>
#include <vector>

// Writing the picture files the engine reads. Every writer stores nothing but
// the pixels (no time stamp, no text chunk), so the same pixels always give
// the same bytes. Each answers false when the file cannot be written.
namespace toolfiles {

// 8-bit RGBA, rows top down, not premultiplied.
bool writePngRgba(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
// 8-bit grey, one byte a pixel: the engine's alpha masks.
bool writePngGrey(const std::string& path, int width, int height, const std::vector<unsigned char>& grey);
// Baseline RGB JPEG from RGBA (alpha ignored) at quality 1 to 100.
bool writeJpeg(
    const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, int quality);

bool writeBytes(const std::string& path, const std::string& bytes);
bool readBytes(const std::string& path, std::string& bytes);

// "res/images/hero.jpg" gives "res/images/_hero.png": where the engine looks
// for the alpha mask of a picture.
std::string maskPathOf(const std::string& path);

} // namespace toolfiles
