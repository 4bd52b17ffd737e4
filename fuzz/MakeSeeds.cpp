// Writes the seed corpora into fuzz/corpus/<target>/ from the fixtures the
// tests use: archives from the packer's writer, pictures from libpng and
// libjpeg, XML and values from the tests' own cases. Run once when a target
// or a fixture changes; the files are kept in the repository.
//   fuzz_make_seeds <path to fuzz/corpus>
#include "support/ArchiveFixture.h"
#include "support/ImageFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::PngImage;

std::filesystem::path g_root;

void write(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

PngImage png(int width, int height, int colourType, int bitDepth, bool interlaced = false)
{
    static const int kSamples[] = {1, 0, 3, 1, 2, 0, 4};
    PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    const int rowBits = width * kSamples[colourType] * bitDepth;
    const int rowBytes = (rowBits + 7) / 8;
    for (int i = 0; i < rowBytes * height; ++i)
        image.data.push_back(static_cast<unsigned char>(i * 37 + 11));
    if (colourType == testsupport::kPngPalette) {
        image.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
        image.paletteAlpha = {0, 128};
        for (unsigned char& index : image.data)
            index = static_cast<unsigned char>(bitDepth == 8 ? index % 4 : index & 0x55);
    }
    return image;
}

std::string jpeg(int width, int height)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<unsigned char>(x * 30));
            rgb.push_back(static_cast<unsigned char>(y * 30));
            rgb.push_back(128);
        }
    return testsupport::encodeJpeg(width, height, rgb, 50);
}

std::string withLength(const std::string& image, const std::string& mask)
{
    std::string bytes;
    bytes += static_cast<char>(image.size() & 0xFF);
    bytes += static_cast<char>(image.size() >> 8);
    return bytes + image + mask;
}

void archives()
{
    write("archive", "three", testsupport::buildArchive({{"a.txt", "hello"},
                                                        {"Res/Fonts/Big.XML", "<font image='x.png'/>"},
                                                        {"empty", ""}}));
    write("archive", "one", testsupport::buildArchive({{"data/level.xml", std::string(300, 'w')}}));
}

void xml()
{
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"attributes", "<a x='1' y = \"2\"/>"},
        {"declaration", "<?xml version='1.0'?>\n<a>hi &amp; bye</a>\n"},
        {"doctype", "<!DOCTYPE a SYSTEM 'a.dtd'>\n<a></a>"},
        {"nested", "<a>\n  <b/>\n</a>"},
        {"cdata", "<a><![CDATA[x<y]]></a>"},
        {"entities", "<a>&#65;&lt;&gt;&quot;&apos;&#-3;</a>"},
        {"attribute_entity", "<a v='x &amp; y'/>"},
        {"mismatched", "<a>x</b>"},
        {"multiline", "<a v='ab\ncd'/>"},
        {"line_ends", "<a>x\r\ny\rz\r\rw</a>"},
        {"comment", "<!-- lead -->\n<a><!-- c > d -- --></a>"},
        {"high_bytes", "<a>\xC3\xA9\xA0</a>"},
        {"unclosed", "<a><b></a>"},
        {"unknown_entity", "<a>&foo;</a>"},
        {"bad_attribute", "<a x=1/>"},
        {"bad_single", "<a x='1'/ >"},
        {"trailing", "<a></a>xyz"},
    };
    for (const auto& d : documents)
        write("qdparser", d.first, d.second);
}

void fonts()
{
    auto glyph = [](int ch, int a, int b, int c) {
        return "<glyph char='" + std::to_string(ch) + "' a='" + std::to_string(a) + "' b='" + std::to_string(b) +
               "' c='" + std::to_string(c) + "'/>";
    };
    write("font", "rows",
          "<font face='Test' image='img/font.png' height='10' gap='1' spaceWidth='4' leftOverlap='1' "
          "rightOverlap='1' topOverlap='2' bottomOverlap='1'>" +
              glyph('A', 0, 30, 0) + glyph('B', 1, 8, 1) + glyph('C', 0, 40, 2) + glyph(233, 1, 8, 1) +
              glyph('W', 0, 70, 0) + "</font>");
    write("font", "two_fonts",
          "<r><font image='img/font.png' height='10'/>" + glyph('A', 0, 40, 0) +
              "<font image='img/font.png' height='6'/>" + glyph('B', 0, 40, 0) + "</r>");
    write("font", "odd", "<font image='img/font.png' height='4'><kerning a='3'/><glyph char='65' b='6'/><glyph/>" +
                             glyph(300, 1, 30, 1) + glyph(-1, 1, 30, 1) + "</font>");
    write("font", "glyph_first", "<r><glyph char='65' b='3'/><font image='img/font.png'/></r>");
    write("font", "missing_image", "<font image='img/none.png' height='3'/>");
}

void images()
{
    using namespace testsupport;
    const std::vector<std::pair<std::string, PngImage>> pngs = {
        {"grey1.png", png(5, 3, kPngGrey, 1)},
        {"grey4.png", png(3, 2, kPngGrey, 4)},
        {"grey16.png", png(2, 2, kPngGrey, 16)},
        {"grey_alpha.png", png(3, 2, kPngGreyAlpha, 8)},
        {"rgb.png", png(3, 2, kPngRgb, 8)},
        {"rgb16.png", png(2, 2, kPngRgb, 16)},
        {"rgba.png", png(3, 3, kPngRgba, 8)},
        {"rgba_interlaced.png", png(5, 5, kPngRgba, 8, true)},
        {"palette.png", png(4, 2, kPngPalette, 8)},
        {"palette2.png", png(5, 2, kPngPalette, 2)},
    };
    for (const auto& p : pngs)
        write("image", p.first, encodePng(p.second));
    write("image", "photo.jpg", jpeg(8, 8));
    write("image", "odd_size.jpg", jpeg(11, 3));

    const std::string mask = encodePng(png(3, 2, kPngGrey, 8));
    write("image_mask", "png_grey_mask", withLength(encodePng(png(3, 2, kPngRgb, 8)), mask));
    write("image_mask", "jpg_grey_mask", withLength(jpeg(3, 2), mask));
    write("image_mask", "smaller_mask", withLength(encodePng(png(5, 4, kPngRgba, 8)), mask));
    write("image_mask", "rgb_mask", withLength(jpeg(3, 2), encodePng(png(3, 2, kPngRgb, 8))));
}

void values()
{
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"int", " 42x"},        {"negative", "-8"},           {"float", " -0.25e1"},
        {"vector", "(1.5, 2)"}, {"vector_int", "(-3,-4)"},    {"pair", " 1.25 , 2.5 "},
        {"rect", " 1 , 2 , 3 , 4 "}, {"colour", "0.5, 0.25 ,0 , 0.75"}, {"colour3", "1,0,0"},
        {"time", "2:7.5"},      {"time_negative", "-1:-15"}, {"bool", "true"},
        {"big", "2147483647:0"}, {"huge", "99999999999999999999"}, {"hex_float", "0x1p-3"},
        {"inf", "(inf, nan)"},
    };
    for (const auto& t : texts)
        write("params", t.first, t.second);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path to fuzz/corpus>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    archives();
    xml();
    fonts();
    images();
    values();
    return 0;
}
