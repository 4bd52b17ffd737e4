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

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t le16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t be32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16
        | static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

uint32_t be16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]);
}

// An 80-bit extended float as a whole rate; 0 for one below 1 or above 2^32.
uint32_t extendedRate(const unsigned char* p)
{
    if (p[0] & 0x80)
        return 0;
    const int exponent = static_cast<int>(be16(p) & 0x7fff) - 16383;
    if (exponent < 0 || exponent > 31)
        return 0;
    const uint32_t high = be32(p + 2);
    return high >> (31 - exponent);
}

const std::size_t kMaxChannels = 8;

// The usual checks on what a header says the samples are.
std::string layoutProblem(uint32_t channels, uint32_t rate)
{
    if (channels == 0 || channels > kMaxChannels)
        return "channels outside 1 to 8";
    if (rate < kMinSoundRate || rate > kMaxSoundRate)
        return "rate outside 1000 to 384000 Hz";
    return std::string();
}

// A chunk that ends beyond the file, or one of odd size that is stepped
// over (decoders disagree on its pad byte), is a header we cannot trust.
struct Chunk {
    unsigned char id[4];
    uint32_t offset; // of its body
    uint32_t size;
};

// The chunks from offset 12 until every wanted one was seen; false with why
// set when a chunk does not fit. bigEndian for AIFF.
bool walkChunks(uint32_t length, const SoundByteReader& read, bool bigEndian, const char* const* wanted,
    std::size_t wantedCount, std::vector<Chunk>& found, std::string& why)
{
    uint64_t at = 12;
    std::size_t seen = 0;
    // Every step moves on by at least 8 bytes, so the walk ends.
    while (seen < wantedCount && at + 8 <= length) {
        unsigned char head[8];
        if (!read(static_cast<uint32_t>(at), head, sizeof head)) {
            why = "chunk header cannot be read";
            return false;
        }
        Chunk chunk;
        std::memcpy(chunk.id, head, 4);
        chunk.size = bigEndian ? be32(head + 4) : le32(head + 4);
        chunk.offset = static_cast<uint32_t>(at + 8);
        if (uint64_t(chunk.offset) + chunk.size > length) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        for (std::size_t i = 0; i < wantedCount; ++i) {
            if (std::memcmp(chunk.id, wanted[i], 4) == 0) {
                bool again = false;
                for (const Chunk& c : found)
                    again = again || std::memcmp(c.id, chunk.id, 4) == 0;
                if (!again) {
                    found.push_back(chunk);
                    ++seen;
                }
            }
        }
        if (seen < wantedCount && (chunk.size & 1) != 0) {
            why = "a chunk of odd size before the samples";
            return false;
        }
        at = uint64_t(chunk.offset) + chunk.size;
    }
    if (seen < wantedCount) {
        why = "no format or no sample chunk";
        return false;
    }
    return true;
}

const Chunk* chunkNamed(const std::vector<Chunk>& chunks, const char* id)
{
    for (const Chunk& c : chunks) {
        if (std::memcmp(c.id, id, 4) == 0)
            return &c;
    }
    return nullptr;
}

std::string wavProblem(uint32_t length, const SoundByteReader& read)
{
    static const char* const wanted[] = { "fmt ", "data" };
    std::vector<Chunk> chunks;
    std::string why;
    if (!walkChunks(length, read, false, wanted, 2, chunks, why))
        return why;
    const Chunk* fmt = chunkNamed(chunks, "fmt ");
    const Chunk* data = chunkNamed(chunks, "data");
    unsigned char f[16];
    if (fmt->size < sizeof f || !read(fmt->offset, f, sizeof f))
        return "format chunk too short";
    if (le16(f) != 1)
        return "not plain PCM";
    const uint32_t channels = le16(f + 2);
    const uint32_t bits = le16(f + 14);
    std::string problem = layoutProblem(channels, le32(f + 4));
    if (!problem.empty())
        return problem;
    if (bits != 8 && bits != 16)
        return "samples of neither 8 nor 16 bits";
    if (le16(f + 12) != channels * bits / 8)
        return "block size does not match the channels";
    // SDL_sound looks for the samples after the format only.
    if (data->offset < fmt->offset)
        return "samples before the format";
    return std::string();
}

std::string aiffProblem(uint32_t length, const SoundByteReader& read)
{
    static const char* const wanted[] = { "COMM", "SSND" };
    std::vector<Chunk> chunks;
    std::string why;
    if (!walkChunks(length, read, true, wanted, 2, chunks, why))
        return why;
    const Chunk* comm = chunkNamed(chunks, "COMM");
    const Chunk* ssnd = chunkNamed(chunks, "SSND");
    unsigned char c[22];
    if (comm->size < 18 || !read(comm->offset, c, 18))
        return "common chunk too short";
    // A longer common chunk names its compression, and only none is taken.
    if (comm->size > 18
        && (comm->size < 22 || !read(comm->offset + 18, c + 18, 4) || std::memcmp(c + 18, "NONE", 4) != 0))
        return "compressed samples";
    const uint32_t channels = be16(c);
    const uint32_t frames = be32(c + 2);
    const uint32_t bits = be16(c + 6);
    std::string problem = layoutProblem(channels, extendedRate(c + 8));
    if (!problem.empty())
        return problem;
    if (bits == 0 || bits > 16)
        return "samples of more than 16 bits";
    unsigned char s[8];
    if (ssnd->size < sizeof s || !read(ssnd->offset, s, sizeof s))
        return "sample chunk too short";
    const uint64_t bytes = uint64_t(frames) * channels * (bits <= 8 ? 1 : 2);
    if (uint64_t(be32(s)) + bytes > ssnd->size - sizeof s)
        return "more samples than the file holds";
    return std::string();
}

std::string auProblem(uint32_t length, const SoundByteReader& read)
{
    unsigned char h[24];
    if (length < sizeof h || !read(0, h, sizeof h))
        return "header too short";
    const uint32_t offset = be32(h + 4);
    const uint32_t size = be32(h + 8);
    const uint32_t encoding = be32(h + 12);
    std::string problem = layoutProblem(be32(h + 20), be32(h + 16));
    if (!problem.empty())
        return problem;
    if (encoding < 1 || encoding > 3)
        return "neither mu-law nor 8- or 16-bit PCM";
    if (offset < sizeof h || offset > length)
        return "samples outside the file";
    // All ones means "to the end of the file".
    if (size != 0xffffffffu && uint64_t(offset) + size > length)
        return "more samples than the file holds";
    return std::string();
}

} // namespace

std::string soundHeaderProblem(const char* type, uint32_t length, const SoundByteReader& read)
{
    if (!type)
        return "not a sound format we play";
    if (std::strcmp(type, "WAV") == 0)
        return wavProblem(length, read);
    if (std::strcmp(type, "AIFF") == 0)
        return aiffProblem(length, read);
    if (std::strcmp(type, "AU") == 0)
        return auProblem(length, read);
    return std::string();
}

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
