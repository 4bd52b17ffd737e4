#include "SimpleSound/SimpleSoundOpenAL/SoundConvert.h"

#include <cstring>

namespace simplesoundopenal {

namespace {

bool tagAt(const unsigned char* head, std::size_t size, std::size_t at, const char* tag)
{
    return size >= at + 4 && std::memcmp(head + at, tag, 4) == 0;
}

// One sample as a signed 16-bit value; bytes points at its first byte.
int32_t sampleAt(const unsigned char* p, Uint16 format)
{
    switch (format) {
    case AUDIO_U8:
        return (static_cast<int32_t>(p[0]) - 128) * 256;
    case AUDIO_S8:
        return static_cast<int32_t>(static_cast<int8_t>(p[0])) * 256;
    case AUDIO_U16LSB:
        return static_cast<int32_t>(p[0] | (p[1] << 8)) - 32768;
    case AUDIO_S16LSB:
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    case AUDIO_U16MSB:
        return static_cast<int32_t>(p[1] | (p[0] << 8)) - 32768;
    case AUDIO_S16MSB:
        return static_cast<int16_t>(static_cast<uint16_t>(p[1] | (p[0] << 8)));
    default:
        return 0;
    }
}

} // namespace

const char* soundTypeOf(const unsigned char* head, std::size_t size)
{
    if (tagAt(head, size, 0, "RIFF") && tagAt(head, size, 8, "WAVE"))
        return "WAV";
    if (tagAt(head, size, 0, "FORM") && (tagAt(head, size, 8, "AIFF") || tagAt(head, size, 8, "AIFC")))
        return "AIFF";
    if (tagAt(head, size, 0, ".snd"))
        return "AU";
    if (tagAt(head, size, 0, "OggS"))
        return "OGG";
    return nullptr;
}

bool convertToMono16(const void* data, std::size_t bytes, const Sound_AudioInfo& from, uint32_t toRate,
    std::size_t maxFrames, std::vector<int16_t>& out)
{
    out.clear();
    std::size_t sampleBytes;
    switch (from.format) {
    case AUDIO_U8:
    case AUDIO_S8:
        sampleBytes = 1;
        break;
    case AUDIO_U16LSB:
    case AUDIO_S16LSB:
    case AUDIO_U16MSB:
    case AUDIO_S16MSB:
        sampleBytes = 2;
        break;
    default:
        return false;
    }
    if (from.channels == 0 || from.rate < kMinSoundRate || from.rate > kMaxSoundRate || toRate == 0)
        return false;

    const std::size_t frameBytes = sampleBytes * from.channels;
    const uint64_t inFrames = bytes / frameBytes;
    // Both rates are below 2^19 and inFrames below 2^44 for any buffer that
    // fits in memory, so this cannot overflow.
    const uint64_t outFrames = inFrames * toRate / from.rate;
    if (outFrames > maxFrames)
        return false;
    if (outFrames == 0)
        return true;

    const auto* in = static_cast<const unsigned char*>(data);
    std::vector<int32_t> mono(static_cast<std::size_t>(inFrames));
    for (std::size_t f = 0; f < mono.size(); ++f) {
        int32_t sum = 0;
        const unsigned char* frame = in + f * frameBytes;
        for (std::size_t c = 0; c < from.channels; ++c)
            sum += sampleAt(frame + c * sampleBytes, from.format);
        mono[f] = sum / static_cast<int32_t>(from.channels);
    }

    out.resize(static_cast<std::size_t>(outFrames));
    if (from.rate == toRate) {
        for (std::size_t f = 0; f < out.size(); ++f)
            out[f] = static_cast<int16_t>(mono[f]);
        return true;
    }
    // Position in the input in 1/toRate steps: frame j starts at j * rate / toRate.
    const std::size_t last = mono.size() - 1;
    for (std::size_t j = 0; j < out.size(); ++j) {
        const uint64_t pos = static_cast<uint64_t>(j) * from.rate;
        const std::size_t i = static_cast<std::size_t>(pos / toRate);
        const int64_t frac = static_cast<int64_t>(pos % toRate);
        const int64_t a = mono[i];
        const int64_t b = mono[i < last ? i + 1 : last];
        out[j] = static_cast<int16_t>(a + (b - a) * frac / static_cast<int64_t>(toRate));
    }
    return true;
}

} // namespace simplesoundopenal
