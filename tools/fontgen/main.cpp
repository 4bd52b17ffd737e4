// fontgen: renders a font file with FreeType into a glyph sheet and the font
// XML that the engine reads.
//
//   fontgen FONTFILE PIXELS ROOT NAME.xml [outline=N] [chars=FIRST-LAST]
//
// Writes ROOT/NAME.xml and its sheet ROOT/NAME.png; NAME is the resource
// name, so the XML names the sheet as NAME.png. PIXELS is the size of the em
// in pixels. Glyphs are white, anti-aliased into the alpha channel, so text
// takes its colour from the draw state; outline=N (0 to 4) rings each glyph
// with N pixels of dark ink for text that lies over busy pictures. chars
// gives the character codes to render (33-126 unless given; codes up to 255
// are read as Latin-1); every other character advances by the space width.
//
// The glyphs sit exactly where the engine's font reader will look for them:
// it does not read positions, it packs cells of (b + 2 gap) x (height +
// 2 gap) left to right in the order of the glyph elements and starts a new
// row before a cell that would cross the sheet's right edge. Every cell is as
// tall as the face's ascent and descent, or as far as a glyph reaches beyond
// them; those parts become the top and bottom overlaps, so lines stay at the
// face's spacing.
#include "ImageFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const int kGap = 1;
// The outline's ink: the dark navy of the game's panels.
const unsigned char kOutline[3] = { 0x14, 0x16, 0x30 };

struct Bitmap {
    int width = 0;
    int rows = 0;
    int left = 0; // from the pen to the first column
    int top = 0; // from the baseline up to the first row
    std::vector<unsigned char> coverage;
};

struct Glyph {
    int code;
    int advance;
    Bitmap fill;
    Bitmap ring; // empty without an outline
    // The union of both, in the sheet.
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int x = 0; // cell position in the sheet
    int y = 0;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    return 1;
}

bool parseInt(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

Bitmap copyBitmap(const FT_BitmapGlyph glyph)
{
    Bitmap out;
    const FT_Bitmap& bitmap = glyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.left = glyph->left;
    out.top = glyph->top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        std::memcpy(&out.coverage[static_cast<size_t>(y) * out.width], row, static_cast<size_t>(out.width));
    }
    return out;
}

// The glyph's bitmap, and with a stroker the bitmap of its outer border.
bool renderGlyph(FT_Face face, FT_Stroker stroker, int code, Glyph& out)
{
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return false;
    out.code = code;
    out.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return false;
    FT_Glyph ring = nullptr;
    if (stroker && FT_Glyph_Copy(glyph, &ring) == 0) {
        if (FT_Glyph_StrokeBorder(&ring, stroker, 0, 1) != 0
            || FT_Glyph_To_Bitmap(&ring, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(ring);
            ring = nullptr;
        }
    }
    const bool drawn = FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
    if (drawn)
        out.fill = copyBitmap(reinterpret_cast<FT_BitmapGlyph>(glyph));
    if (ring)
        out.ring = copyBitmap(reinterpret_cast<FT_BitmapGlyph>(ring));
    FT_Done_Glyph(glyph);
    if (ring)
        FT_Done_Glyph(ring);
    if (!drawn)
        return false;
    // The box that holds both bitmaps.
    const Bitmap* parts[2] = { &out.fill, &out.ring };
    int left = 1 << 20, right = -(1 << 20), top = -(1 << 20), bottom = 1 << 20;
    for (const Bitmap* part : parts) {
        if (part->width == 0 || part->rows == 0)
            continue;
        left = std::min(left, part->left);
        right = std::max(right, part->left + part->width);
        top = std::max(top, part->top);
        bottom = std::min(bottom, part->top - part->rows);
    }
    if (right <= left)
        return false; // nothing to draw: a space-like glyph
    out.left = left;
    out.top = top;
    out.width = right - left;
    out.rows = top - bottom;
    return true;
}

// The packed height of the cells at this sheet width, as the reader packs.
int packedHeight(std::vector<Glyph>& glyphs, int sheetWidth, int cellHeight, bool place)
{
    int x = 0;
    int y = 0;
    for (Glyph& g : glyphs) {
        if (g.width + x + 2 * kGap > sheetWidth) {
            x = 0;
            y += cellHeight + 2 * kGap;
        }
        if (place) {
            g.x = x + kGap;
            g.y = y + kGap;
        }
        x += g.width + 2 * kGap;
    }
    return y + cellHeight + 2 * kGap;
}

// Writes one glyph's bitmaps into the sheet: the ring in dark ink under the
// white fill, composed as "fill over ring" with straight alpha.
void drawGlyph(const Glyph& g, int ascent, int sheetWidth, std::vector<unsigned char>& rgba)
{
    for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.width; ++col) {
            auto sample = [&](const Bitmap& b) -> double {
                const int bx = g.left + col - b.left;
                const int by = (g.top - row) > b.top ? -1 : b.top - (g.top - row);
                if (bx < 0 || bx >= b.width || by < 0 || by >= b.rows)
                    return 0.0;
                return b.coverage[static_cast<size_t>(by) * b.width + bx] / 255.0;
            };
            const double fill = sample(g.fill);
            const double ring = sample(g.ring);
            const double alpha = fill + ring * (1.0 - fill);
            if (alpha <= 0.0)
                continue;
            const int sx = g.x + col;
            const int sy = g.y + (ascent - g.top) + row;
            unsigned char* out = &rgba[(static_cast<size_t>(sy) * sheetWidth + sx) * 4];
            for (int c = 0; c < 3; ++c) {
                const double value = (255.0 * fill + kOutline[c] * ring * (1.0 - fill)) / alpha;
                out[c] = static_cast<unsigned char>(std::min(255.0, value + 0.5));
            }
            out[3] = static_cast<unsigned char>(std::min(255.0, alpha * 255.0 + 0.5));
        }
    }
}

std::string xmlEscape(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: fontgen FONTFILE PIXELS ROOT NAME.xml [outline=N] [chars=FIRST-LAST]\n");
        return 2;
    }
    const std::string fontFile = argv[1];
    int pixels = 0;
    if (!parseInt(argv[2], 6, 200, pixels))
        return fail("the size must be 6 to 200 pixels");
    const std::filesystem::path root = argv[3];
    const std::string name = argv[4];
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".xml") != 0)
        return fail(name + ": the name must end in .xml");
    const std::string imageName = name.substr(0, name.size() - 4) + ".png";

    int outline = 0;
    int first = 33;
    int last = 126;
    for (int i = 5; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, 8, "outline=") == 0) {
            if (!parseInt(arg.c_str() + 8, 0, 4, outline))
                return fail("outline must be 0 to 4");
        } else if (arg.compare(0, 6, "chars=") == 0) {
            const size_t dash = arg.find('-', 6);
            if (dash == std::string::npos || !parseInt(arg.substr(6, dash - 6).c_str(), 33, 255, first)
                || !parseInt(arg.c_str() + dash + 1, first, 255, last))
                return fail("chars must be FIRST-LAST within 33-255");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return fail("cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return fail("cannot read the font file " + fontFile);
    }
    FT_Stroker stroker = nullptr;
    std::vector<Glyph> glyphs;
    int spaceWidth = pixels / 3;
    int ascent = 0;
    int descent = 0;
    std::string faceName = face->family_name ? face->family_name : "";
    if (face->style_name && std::strcmp(face->style_name, "Regular") != 0)
        faceName += std::string(" ") + face->style_name;
    int lineAscent = 0;
    int lineDescent = 0;
    bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0;
    if (ok && outline > 0) {
        ok = FT_Stroker_New(library, &stroker) == 0;
        if (ok)
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    if (ok) {
        lineAscent = static_cast<int>((face->size->metrics.ascender + 63) >> 6) + outline;
        lineDescent = static_cast<int>((-face->size->metrics.descender + 63) >> 6) + outline;
        if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0)
            spaceWidth = static_cast<int>((face->glyph->advance.x + 32) >> 6) + outline;
        for (int code = first; code <= last; ++code) {
            Glyph g;
            if (!renderGlyph(face, stroker, code, g))
                continue;
            g.advance += outline;
            ascent = std::max(ascent, g.top);
            descent = std::max(descent, g.rows - g.top);
            glyphs.push_back(std::move(g));
        }
    }
    if (stroker)
        FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok)
        return fail(fontFile + ": cannot set the size " + std::to_string(pixels));
    if (glyphs.empty())
        return fail(fontFile + ": no glyph in the character range");

    // Cells hold the face's own line box and whatever reaches beyond it; the
    // overlaps take the excess back out of the line spacing.
    const int topOverlap = std::max(0, ascent - lineAscent);
    const int bottomOverlap = std::max(0, descent - lineDescent);
    ascent = std::max(ascent, lineAscent);
    descent = std::max(descent, lineDescent);
    // The narrowest power-of-two sheet that is at least as wide as it is tall.
    const int cellHeight = ascent + descent;
    int sheetWidth = 64;
    while (sheetWidth < 4096 && packedHeight(glyphs, sheetWidth, cellHeight, false) > sheetWidth)
        sheetWidth *= 2;
    const int sheetHeight = packedHeight(glyphs, sheetWidth, cellHeight, true);
    std::vector<unsigned char> rgba(static_cast<size_t>(sheetWidth) * sheetHeight * 4, 0);
    for (const Glyph& g : glyphs)
        drawGlyph(g, ascent, sheetWidth, rgba);

    std::string xml = "<font face='" + xmlEscape(faceName) + "' image='" + xmlEscape(imageName) + "' height='"
        + std::to_string(cellHeight) + "' spaceWidth='" + std::to_string(spaceWidth) + "' gap='"
        + std::to_string(kGap) + "' topOverlap='" + std::to_string(topOverlap) + "' bottomOverlap='"
        + std::to_string(bottomOverlap) + "'>\n";
    for (const Glyph& g : glyphs) {
        xml += "  <glyph char='" + std::to_string(g.code) + "' a='" + std::to_string(g.left) + "' b='"
            + std::to_string(g.width) + "' c='" + std::to_string(g.advance - g.left - g.width) + "'/>\n";
    }
    xml += "</font>\n";

    const std::filesystem::path xmlPath = root / name;
    const std::filesystem::path pngPath = root / imageName;
    std::error_code error;
    std::filesystem::create_directories(xmlPath.parent_path(), error);
    if (!toolfiles::writePngRgba(pngPath.string(), sheetWidth, sheetHeight, rgba))
        return fail("cannot write " + pngPath.string());
    if (!toolfiles::writeBytes(xmlPath.string(), xml))
        return fail("cannot write " + xmlPath.string());
    return 0;
}
