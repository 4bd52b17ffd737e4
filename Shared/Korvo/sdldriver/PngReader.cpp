#include "Korvo/sdldriver/PngReader.h"

#include "Korvo/Exception.h"
#include "Korvo/sdldriver/LoadImageFile.h"
#include "Korvo/sdldriver/LockInfo.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace sdldriver {

namespace {

const size_t kSignatureSize = 8;

// Reads until count bytes arrived or the stream ends; the number read.
int readFully(engine::RandomAccessInputStream* stream, unsigned char* buffer, int count)
{
    int done = 0;
    while (done < count) {
        const int n = stream->read(buffer + done, count - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

PngReader::PngReader()
    : m_png(nullptr)
    , m_info(nullptr)
    , m_endInfo(nullptr)
{
    m_error[0] = '\0';
    m_warning[0] = '\0';
}

PngReader::~PngReader()
{
    close();
}

void PngReader::close()
{
    if (m_png) {
        png_structp png = m_png;
        png_infop info = m_info;
        png_infop endInfo = m_endInfo;
        png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        m_png = nullptr;
        m_info = nullptr;
        m_endInfo = nullptr;
    }
    m_stream = nullptr;
}

void PngReader::onError(png_structp png, png_const_charp message)
{
    auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(self->m_error, sizeof self->m_error, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void PngReader::onWarning(png_structp png, png_const_charp message)
{
    auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(self->m_warning, sizeof self->m_warning, "%s", message ? message : "");
}

void PngReader::onRead(png_structp png, png_bytep data, size_t length)
{
    auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
    // A C++ exception must not unwind through libpng: it becomes a libpng
    // error, raised once the handler has ended.
    bool failed = false;
    size_t done = 0;
    try {
        while (done < length) {
            const size_t want = std::min<size_t>(length - done, 1 << 30);
            const int n = self->m_stream->read(data + done, static_cast<int>(want));
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
    } catch (const std::exception& e) {
        std::snprintf(self->m_error, sizeof self->m_error, "%s", e.what());
        failed = true;
    } catch (...) {
        std::snprintf(self->m_error, sizeof self->m_error, "Read Error");
        failed = true;
    }
    if (failed)
        png_longjmp(png, 1);
    // A short read would leave libpng working on bytes that never arrived.
    if (done < length)
        png_error(png, "Read Error");
}

void PngReader::fail()
{
    // "Invalid IHDR data" alone does not say that the size was over the limit.
    if (m_warning[0] != '\0')
        throw engine::Exception(std::string(m_error) + " (" + m_warning + ")");
    throw engine::Exception(m_error);
}

void PngReader::open(engine::RandomAccessInputStream* stream)
{
    close();
    m_error[0] = '\0';
    m_warning[0] = '\0';
    m_stream = stream;
    unsigned char signature[kSignatureSize];
    if (readFully(stream, signature, kSignatureSize) != static_cast<int>(kSignatureSize)
        || png_sig_cmp(signature, 0, kSignatureSize) != 0)
        throw engine::Exception("Not a PNG file");

    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::onError, &PngReader::onWarning);
    if (!m_png)
        throw engine::Exception("Unable to set up libpng");
    m_info = png_create_info_struct(m_png);
    m_endInfo = png_create_info_struct(m_png);
    if (!m_info || !m_endInfo)
        throw engine::Exception("Unable to set up libpng");
    if (!readHeader())
        fail();
}

bool PngReader::readHeader()
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_read_fn(m_png, this, &PngReader::onRead);
    // Larger images are refused while the header is read, before any
    // buffer is sized by them.
    png_set_user_limits(m_png, kMaxImageSize, kMaxImageSize);
    png_set_sig_bytes(m_png, kSignatureSize);
    png_read_info(m_png, m_info);
    return true;
}

int PngReader::getWidth() const
{
    return static_cast<int>(png_get_image_width(m_png, m_info));
}

int PngReader::getHeight() const
{
    return static_cast<int>(png_get_image_height(m_png, m_info));
}

int PngReader::getAlphaMode() const
{
    return (png_get_color_type(m_png, m_info) & PNG_COLOR_MASK_ALPHA) ? 2 : 0;
}

void PngReader::decode(LockInfo* lock)
{
    if (!readColour(lock))
        fail();
}

bool PngReader::readColour(LockInfo* lock)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const int colourType = png_get_color_type(m_png, m_info);
    png_set_expand(m_png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(m_png);
    png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
    if (png_get_bit_depth(m_png, m_info) == 16)
        png_set_strip_16(m_png);
    png_set_bgr(m_png);
    const int passes = png_set_interlace_handling(m_png);
    png_read_update_info(m_png, m_info);
    const png_uint_32 width = png_get_image_width(m_png, m_info);
    const png_uint_32 height = png_get_image_height(m_png, m_info);
    // Rows go straight into the surface: they must be exactly its rows.
    if (png_get_rowbytes(m_png, m_info) != static_cast<size_t>(width) * sizeof(Pixel)
        || static_cast<png_uint_32>(lock->width) != width || static_cast<png_uint_32>(lock->height) != height)
        png_error(m_png, "Unexpected PNG row layout");
    // An interlaced image adds each pass to the rows the earlier passes left
    // in the surface.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(m_png,
                reinterpret_cast<png_bytep>(lock->pixels + static_cast<size_t>(y) * lock->pitch), nullptr);
    }
    png_read_end(m_png, m_endInfo);
    return true;
}

bool PngReader::prepareRgb(size_t* rowSize, int* passes)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const int colourType = png_get_color_type(m_png, m_info);
    png_set_expand(m_png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(m_png);
    if (png_get_bit_depth(m_png, m_info) == 16)
        png_set_strip_16(m_png);
    png_set_strip_alpha(m_png);
    *passes = png_set_interlace_handling(m_png);
    png_read_update_info(m_png, m_info);
    if (png_get_channels(m_png, m_info) < 3 || png_get_bit_depth(m_png, m_info) != 8)
        png_error(m_png, "Unexpected PNG row layout");
    *rowSize = png_get_rowbytes(m_png, m_info);
    return true;
}

void PngReader::decodeRgb(LockInfo* lock)
{
    size_t rowSize = 0;
    int passes = 1;
    if (!prepareRgb(&rowSize, &passes))
        fail();
    // An interlaced image needs every row kept between passes.
    const size_t rowCount = passes > 1 ? png_get_image_height(m_png, m_info) : 1;
    std::vector<unsigned char> rows(rowCount * rowSize);
    if (!readRows(lock, rows.data(), rowCount, rowSize, passes, false))
        fail();
}

bool PngReader::readRows(
    LockInfo* lock, unsigned char* rows, size_t rowCount, size_t rowSize, int passes, bool alphaOnly)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const png_uint_32 width = png_get_image_width(m_png, m_info);
    const png_uint_32 height = png_get_image_height(m_png, m_info);
    const size_t channels = png_get_channels(m_png, m_info);
    // Every row is read (libpng expects them all) but only the part that
    // lies inside the surface is written.
    const png_uint_32 columns = std::min(width, static_cast<png_uint_32>(lock->width));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            unsigned char* row = rowCount > 1 ? rows + static_cast<size_t>(y) * rowSize : rows;
            png_read_row(m_png, row, nullptr);
            // A row is complete once the last pass went through it.
            if (pass != passes - 1 || y >= static_cast<png_uint_32>(lock->height))
                continue;
            Pixel* out = lock->pixels + static_cast<size_t>(y) * lock->pitch;
            for (png_uint_32 x = 0; x < columns; ++x) {
                const unsigned char* in = row + x * channels;
                if (alphaOnly) {
                    out[x].a = in[channels - 1];
                } else {
                    out[x].r = in[0];
                    out[x].g = in[1];
                    out[x].b = in[2];
                }
            }
        }
    }
    png_read_end(m_png, m_endInfo);
    return true;
}

bool PngReader::prepareMask(size_t* rowSize, int* passes, int* channels)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const int colourType = png_get_color_type(m_png, m_info);
    const int bitDepth = png_get_bit_depth(m_png, m_info);
    switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
        png_set_palette_to_rgb(m_png);
        if (png_get_valid(m_png, m_info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(m_png);
        else
            png_set_rgb_to_gray_fixed(m_png, PNG_ERROR_ACTION_NONE, -1, -1);
        break;
    case PNG_COLOR_TYPE_RGB:
        png_set_rgb_to_gray_fixed(m_png, PNG_ERROR_ACTION_NONE, -1, -1);
        break;
    case PNG_COLOR_TYPE_GRAY:
        // Grey of 1, 2 or 4 bits would otherwise arrive packed.
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(m_png);
        break;
    default:
        break;
    }
    if (bitDepth == 16)
        png_set_strip_16(m_png);
    *passes = png_set_interlace_handling(m_png);
    png_read_update_info(m_png, m_info);
    *channels = png_get_channels(m_png, m_info);
    if (*channels < 1 || png_get_bit_depth(m_png, m_info) != 8)
        png_error(m_png, "Unexpected PNG row layout");
    *rowSize = png_get_rowbytes(m_png, m_info);
    return true;
}

void PngReader::decodeMask(LockInfo* lock)
{
    size_t rowSize = 0;
    int passes = 1;
    int channels = 1;
    if (!prepareMask(&rowSize, &passes, &channels))
        fail();
    // Whatever the mask does not cover stays visible.
    for (int y = 0; y < lock->height; ++y) {
        Pixel* out = lock->pixels + static_cast<size_t>(y) * lock->pitch;
        for (int x = 0; x < lock->width; ++x)
            out[x].a = 255;
    }
    const size_t rowCount = passes > 1 ? png_get_image_height(m_png, m_info) : 1;
    std::vector<unsigned char> rows(rowCount * rowSize);
    if (!readRows(lock, rows.data(), rowCount, rowSize, passes, true))
        fail();
}

} // namespace sdldriver
