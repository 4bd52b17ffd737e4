#pragma once

#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"

#include <cstddef>

struct png_struct_def;
struct png_info_def;

namespace sdldriver {

struct LockInfo;

// Decodes one PNG from an engine stream with libpng. libpng reports errors
// by longjmp; every libpng call runs inside a small step function that holds
// only plain values across its setjmp, and the engine::Exception is thrown
// after that function has returned.
class PngReader {
public:
    PngReader();
    ~PngReader();

    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Checks the signature and reads the header. A stream that is not a PNG,
    // or a failed libpng set-up, throws an Exception with an empty message;
    // libpng's errors (a header larger than the size limit among them) throw
    // its text.
    void open(engine::RandomAccessInputStream* stream);

    int getWidth() const;
    int getHeight() const;
    // 2 when the colour type carries an alpha channel, else 0.
    int getAlphaMode() const;

    // The lock must be the whole surface, sized to the image.
    // Blue, green, red, alpha in every pixel; opaque without alpha.
    void decode(LockInfo* lock);
    // Blue, green and red only; the alpha bytes are left for the mask.
    void decodeRgb(LockInfo* lock);
    // Writes this image's last channel (grey, or alpha where it has one) into
    // the alpha bytes of the lock. Only the part covered by both is read and
    // written; lock pixels beyond the mask's edge become opaque.
    void decodeMask(LockInfo* lock);

    // Destroys the libpng structures and releases the stream. The stream is
    // not closed here: the caller closes it so that a failed close reaches it.
    void close();

private:
    static void onError(png_struct_def* png, const char* message);
    static void onWarning(png_struct_def* png, const char* message);
    static void onRead(png_struct_def* png, unsigned char* data, size_t length);

    // The steps that call into libpng; each answers false after an error,
    // with the text in m_error.
    bool readHeader();
    bool readColour(LockInfo* lock);
    // Reads every row into the surface: the colour channels, or with
    // alphaOnly the last channel into the alpha.
    bool readRows(
        LockInfo* lock, unsigned char* rows, size_t rowCount, size_t rowSize, int passes, bool alphaOnly);
    bool prepareRgb(size_t* rowSize, int* passes);
    bool prepareMask(size_t* rowSize, int* passes, int* channels);
    [[noreturn]] void fail();

    RefPtr<engine::RandomAccessInputStream> m_stream;
    png_struct_def* m_png;
    png_info_def* m_info;
    png_info_def* m_endInfo;
    char m_error[256];
    // libpng's last warning: it often says why the error that follows came.
    char m_warning[256];
};

} // namespace sdldriver
