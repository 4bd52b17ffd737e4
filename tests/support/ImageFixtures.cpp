#include "support/ImageFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace testsupport {

namespace {

// libpng and libjpeg leave by longjmp: the steps that call them hold only
// plain values, and the caller throws once they have returned.
struct PngOutput {
    std::string* bytes;
    char error[256];
};

void onPngError(png_structp png, png_const_charp message)
{
    auto* out = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(out->error, sizeof out->error, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp)
{
}

void onPngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    out->bytes->append(reinterpret_cast<const char*>(data), length);
}

void onPngFlush(png_structp)
{
}

bool writePng(png_structp png, png_infop info, const PngImage* image, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height),
        image->bitDepth, image->colourType, image->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image->palette.empty()) {
        png_color colours[256];
        const int count = static_cast<int>(image->palette.size() / 3);
        for (int i = 0; i < count && i < 256; ++i)
            colours[i]
                = png_color { image->palette[3 * i], image->palette[3 * i + 1], image->palette[3 * i + 2] };
        png_set_PLTE(png, info, colours, count);
    }
    if (!image->paletteAlpha.empty())
        png_set_tRNS(
            png, info, image->paletteAlpha.data(), static_cast<int>(image->paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

struct JpegOutput {
    jpeg_compress_struct compress;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    unsigned char* buffer;
    unsigned long size;
};

void onJpegError(j_common_ptr info)
{
    auto* out = static_cast<JpegOutput*>(info->client_data);
    (*info->err->format_message)(info, out->message);
    std::longjmp(out->jump, 1);
}

bool writeJpeg(JpegOutput* out, int width, int height, const unsigned char* rgb, int quality)
{
    if (setjmp(out->jump))
        return false;
    jpeg_create_compress(&out->compress);
    jpeg_mem_dest(&out->compress, &out->buffer, &out->size);
    out->compress.image_width = static_cast<JDIMENSION>(width);
    out->compress.image_height = static_cast<JDIMENSION>(height);
    out->compress.input_components = 3;
    out->compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&out->compress);
    jpeg_set_quality(&out->compress, quality, TRUE);
    jpeg_start_compress(&out->compress, TRUE);
    while (out->compress.next_scanline < out->compress.image_height) {
        JSAMPROW row
            = const_cast<JSAMPROW>(rgb + static_cast<size_t>(out->compress.next_scanline) * width * 3);
        jpeg_write_scanlines(&out->compress, &row, 1);
    }
    jpeg_finish_compress(&out->compress);
    return true;
}

} // namespace

std::string encodePng(const PngImage& image)
{
    int channels = 1;
    switch (image.colourType) {
    case kPngRgb:
        channels = 3;
        break;
    case kPngGreyAlpha:
        channels = 2;
        break;
    case kPngRgba:
        channels = 4;
        break;
    default:
        break;
    }
    const size_t rowSize = (static_cast<size_t>(image.width) * channels * image.bitDepth + 7) / 8;
    if (image.data.size() != rowSize * static_cast<size_t>(image.height))
        throw std::runtime_error("encodePng: sample data does not match the size");
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.data.data() + y * rowSize);

    std::string bytes;
    PngOutput out { &bytes, {} };
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("encodePng: libpng set-up failed");
    }
    png_set_write_fn(png, &out, onPngWrite, onPngFlush);
    const bool ok = writePng(png, info, &image, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok)
        throw std::runtime_error(std::string("encodePng: ") + out.error);
    return bytes;
}

std::string encodeJpeg(int width, int height, const std::vector<unsigned char>& rgb, int quality)
{
    if (rgb.size() != static_cast<size_t>(width) * height * 3)
        throw std::runtime_error("encodeJpeg: sample data does not match the size");
    JpegOutput out {};
    out.compress.err = jpeg_std_error(&out.errors);
    out.errors.error_exit = onJpegError;
    out.compress.client_data = &out;
    const bool ok = writeJpeg(&out, width, height, rgb.data(), quality);
    std::string bytes;
    if (ok)
        bytes.assign(reinterpret_cast<const char*>(out.buffer), out.size);
    jpeg_destroy_compress(&out.compress);
    std::free(out.buffer);
    if (!ok)
        throw std::runtime_error(std::string("encodeJpeg: ") + out.message);
    return bytes;
}

} // namespace testsupport
