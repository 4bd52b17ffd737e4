#pragma once

#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"

#include <memory>

namespace sdldriver {

struct LockInfo;

// Decodes one JPEG from an engine stream with libjpeg, as RGB. libjpeg's
// fatal errors come back by longjmp into a small step function that holds
// only plain values, and become an engine::Exception with libjpeg's text once
// it has returned; warnings (a truncated file among them) go to the engine's
// error output and decoding goes on with what libjpeg makes of the rest.
class JpegReader {
public:
    JpegReader();
    ~JpegReader();

    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Reads the header and starts decompression. Images larger than the
    // size limit are refused before any pixel buffer is made.
    void open(engine::RandomAccessInputStream* stream);

    int getWidth() const;
    int getHeight() const;

    // The lock must be the whole surface, sized to the image: blue, green,
    // red and an opaque alpha in every pixel.
    void decode(LockInfo* lock);

    // Destroys the decompressor and releases the stream; the stream is not
    // closed here: the caller closes it so that a failed close reaches it.
    void close();

    // libjpeg's structures, the source manager over the stream and the jump
    // target of its errors.
    struct State;

private:
    std::unique_ptr<State> m_state;
    RefPtr<engine::RandomAccessInputStream> m_stream;
};

} // namespace sdldriver
