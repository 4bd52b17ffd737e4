#include "Korvo/sdldriver/JpegReader.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/sdldriver/LoadImageFile.h"
#include "Korvo/sdldriver/LockInfo.h"

#include <csetjmp>
#include <cstdio>
#include <exception>

#include <jerror.h>
#include <jpeglib.h>

namespace sdldriver {

namespace {

const int kBufferSize = 4096;

} // namespace

struct JpegReader::State {
    jpeg_decompress_struct decompress;
    jpeg_error_mgr errorManager;
    jpeg_source_mgr source;
    engine::RandomAccessInputStream* stream; // held by the reader
    JOCTET* buffer; // from libjpeg's permanent pool
    bool startOfFile;
    bool created;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

namespace {

JpegReader::State* stateOf(j_common_ptr info)
{
    return static_cast<JpegReader::State*>(info->client_data);
}

JpegReader::State* stateOf(j_decompress_ptr info)
{
    return static_cast<JpegReader::State*>(info->client_data);
}

[[noreturn]] void onErrorExit(j_common_ptr info)
{
    JpegReader::State* state = stateOf(info);
    (*info->err->format_message)(info, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings go to the engine's error output; they never end decoding.
void onOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    try {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf("%s\n", text);
    } catch (...) {
        // Losing a warning is better than unwinding through libjpeg.
    }
}

void onInitSource(j_decompress_ptr info)
{
    stateOf(info)->startOfFile = true;
}

boolean onFillInputBuffer(j_decompress_ptr info)
{
    JpegReader::State* state = stateOf(info);
    // A C++ exception must not unwind through libjpeg: it leaves by the same
    // jump as libjpeg's own errors, once the handler has ended.
    bool failed = false;
    int n = 0;
    try {
        n = state->stream->read(state->buffer, kBufferSize);
    } catch (const std::exception& e) {
        std::snprintf(state->message, sizeof state->message, "%s", e.what());
        failed = true;
    } catch (...) {
        std::snprintf(state->message, sizeof state->message, "Read Error");
        failed = true;
    }
    if (failed)
        std::longjmp(state->jump, 1);
    if (n <= 0) {
        if (state->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // An end-of-image marker lets decoding finish cleanly.
        state->buffer[0] = 0xFF;
        state->buffer[1] = JPEG_EOI;
        n = 2;
    }
    info->src->next_input_byte = state->buffer;
    info->src->bytes_in_buffer = static_cast<size_t>(n);
    state->startOfFile = false;
    return TRUE;
}

void onSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Every fill delivers at least two bytes, so this ends.
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        onFillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void onTermSource(j_decompress_ptr)
{
}

// The steps that call into libjpeg; each answers false after an error, with
// the text in the state's message.
bool startDecompress(JpegReader::State* state)
{
    if (setjmp(state->jump))
        return false;
    // Destroying is safe however far creation got: the structure starts zeroed.
    state->created = true;
    jpeg_create_decompress(&state->decompress);
    state->buffer = static_cast<JOCTET*>((*state->decompress.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&state->decompress), JPOOL_PERMANENT, kBufferSize));
    state->source.next_input_byte = nullptr;
    state->source.bytes_in_buffer = 0;
    state->source.init_source = onInitSource;
    state->source.fill_input_buffer = onFillInputBuffer;
    state->source.skip_input_data = onSkipInputData;
    state->source.resync_to_restart = jpeg_resync_to_restart;
    state->source.term_source = onTermSource;
    state->decompress.src = &state->source;
    jpeg_read_header(&state->decompress, TRUE);
    // Refused before decompression sizes anything by them.
    if (state->decompress.image_width > static_cast<JDIMENSION>(kMaxImageSize)
        || state->decompress.image_height > static_cast<JDIMENSION>(kMaxImageSize)) {
        std::snprintf(state->message, sizeof state->message, "Image too large: %ux%u",
            static_cast<unsigned>(state->decompress.image_width),
            static_cast<unsigned>(state->decompress.image_height));
        return false;
    }
    state->decompress.out_color_space = JCS_RGB;
    jpeg_start_decompress(&state->decompress);
    if (state->decompress.output_components != 3) {
        std::snprintf(state->message, sizeof state->message, "Unsupported JPEG colour space");
        return false;
    }
    return true;
}

bool readScanlines(JpegReader::State* state, LockInfo* lock)
{
    if (setjmp(state->jump))
        return false;
    j_decompress_ptr info = &state->decompress;
    const JDIMENSION rowBytes = info->output_width * static_cast<JDIMENSION>(info->output_components);
    JSAMPARRAY row
        = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, rowBytes, 1);
    const JDIMENSION columns = info->output_width < static_cast<JDIMENSION>(lock->width)
        ? info->output_width
        : static_cast<JDIMENSION>(lock->width);
    while (info->output_scanline < info->output_height) {
        const JDIMENSION y = info->output_scanline;
        if (jpeg_read_scanlines(info, row, 1) != 1) {
            std::snprintf(state->message, sizeof state->message, "JPEG decoding stopped at line %u",
                static_cast<unsigned>(y));
            return false;
        }
        if (y >= static_cast<JDIMENSION>(lock->height))
            continue;
        Pixel* out = lock->pixels + static_cast<size_t>(y) * lock->pitch;
        const JSAMPLE* in = row[0];
        for (JDIMENSION x = 0; x < columns; ++x, in += 3) {
            out[x].r = in[0];
            out[x].g = in[1];
            out[x].b = in[2];
            out[x].a = 255;
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

JpegReader::JpegReader() = default;

JpegReader::~JpegReader()
{
    close();
}

void JpegReader::close()
{
    if (m_state && m_state->created)
        jpeg_destroy_decompress(&m_state->decompress);
    m_state.reset();
    m_stream = nullptr;
}

void JpegReader::open(engine::RandomAccessInputStream* stream)
{
    close();
    m_stream = stream;
    m_state.reset(new State());
    State* state = m_state.get();
    state->stream = stream;
    // Creation keeps both: the error handler finds the state from the start.
    state->decompress.client_data = state;
    state->decompress.err = jpeg_std_error(&state->errorManager);
    state->errorManager.error_exit = onErrorExit;
    state->errorManager.output_message = onOutputMessage;
    if (!startDecompress(state))
        throw engine::Exception(state->message);
}

int JpegReader::getWidth() const
{
    return m_state ? static_cast<int>(m_state->decompress.output_width) : 0;
}

int JpegReader::getHeight() const
{
    return m_state ? static_cast<int>(m_state->decompress.output_height) : 0;
}

void JpegReader::decode(LockInfo* lock)
{
    if (!m_state || !readScanlines(m_state.get(), lock))
        throw engine::Exception(m_state ? m_state->message : "");
}

} // namespace sdldriver
