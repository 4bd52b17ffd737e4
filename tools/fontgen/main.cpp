// fontgen: renders the game's built-in bitmap face into a glyph image and the
// font XML that describes it.
//
//   fontgen FONT.xml IMAGE.png IMAGE_NAME SCALE
//
// IMAGE_NAME is the resource name under which the game finds the image (it
// goes into the XML); SCALE (1 to 8) is the size of one art pixel. Glyphs are
// white with full alpha on transparency, so text takes its colour from the
// draw state. They are placed exactly where the font loader's packing rule
// will look for them.
#include "Glyphs.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kImageWidth = 256;
const int kGap = 1;
const int kArtRows = 9;

struct Placed {
    const fontgen::GlyphArt* art;
    int width; // art columns
    int left;  // glyph rectangle in the image
    int top;
};

int artWidth(const fontgen::GlyphArt& g)
{
    size_t width = 0;
    for (const char* row : g.rows) {
        if (row)
            width = std::max(width, std::strlen(row));
    }
    return static_cast<int>(width);
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, &rgba[static_cast<size_t>(y) * width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen FONT.xml IMAGE.png IMAGE_NAME SCALE\n");
        return 2;
    }
    const std::string xmlPath = argv[1];
    const std::string pngPath = argv[2];
    const std::string imageName = argv[3];
    const int scale = std::atoi(argv[4]);
    if (scale < 1 || scale > 8) {
        std::fprintf(stderr, "fontgen: the scale must be 1 to 8\n");
        return 2;
    }
    const int height = kArtRows * scale;

    // The loader's packing: cells of b + 2 gap by height + 2 gap, left to
    // right, a new row before a glyph that would cross the image's edge.
    std::vector<Placed> placed;
    int x = 0;
    int y = 0;
    for (const fontgen::GlyphArt& g : fontgen::kGlyphs) {
        const int width = artWidth(g);
        const int b = width * scale;
        if (b + x + 2 * kGap > kImageWidth) {
            x = 0;
            y += height + 2 * kGap;
        }
        placed.push_back(Placed{&g, width, x + kGap, y + kGap});
        x += b + 2 * kGap;
    }
    const int imageHeight = y + height + 2 * kGap;

    std::vector<unsigned char> rgba(static_cast<size_t>(kImageWidth) * imageHeight * 4, 0);
    std::string xml;
    xml += "<font face='Wobbly' image='" + imageName + "' height='" + std::to_string(height) + "' spaceWidth='" +
           std::to_string(3 * scale) + "' gap='" + std::to_string(kGap) + "'>\n";
    for (const Placed& p : placed) {
        for (int row = 0; row < kArtRows; ++row) {
            const char* art = p.art->rows[row];
            for (int col = 0; art && art[col]; ++col) {
                if (art[col] != '#')
                    continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        const size_t at = (static_cast<size_t>(p.top + row * scale + dy) * kImageWidth +
                                           static_cast<size_t>(p.left + col * scale + dx)) * 4;
                        std::memset(&rgba[at], 255, 4);
                    }
                }
            }
        }
        // One art column of space after each glyph.
        xml += "  <glyph char='" + std::to_string(static_cast<unsigned char>(p.art->ch)) + "' a='0' b='" +
               std::to_string(p.width * scale) + "' c='" + std::to_string(scale) + "'/>\n";
    }
    xml += "</font>\n";

    if (!writePng(pngPath, kImageWidth, imageHeight, rgba)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    FILE* out = std::fopen(xmlPath.c_str(), "wb");
    bool written = out && std::fwrite(xml.data(), 1, xml.size(), out) == xml.size();
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", xmlPath.c_str());
        return 1;
    }
    return 0;
}
