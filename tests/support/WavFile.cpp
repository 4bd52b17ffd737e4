#include "support/WavFile.h"

namespace testsupport {

namespace {

void put16(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

void putBe16(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    out.push_back(static_cast<unsigned char>(v & 0xff));
}

void putBe32(std::vector<unsigned char>& out, uint32_t v)
{
    putBe16(out, v >> 16);
    putBe16(out, v & 0xffff);
}

// Big-endian signed samples of the square wave.
std::vector<unsigned char> bigEndianWave(int channels, int bitsPerSample, int frames)
{
    std::vector<unsigned char> out;
    const int samples = (channels > 0 ? channels : 1) * frames;
    for (int i = 0; i < samples; ++i) {
        const bool high = (i / (channels > 0 ? channels : 1) / 50) % 2 == 0;
        if (bitsPerSample == 8)
            out.push_back(high ? 0x40 : 0xc0);
        else
            putBe16(out, high ? 0x2000 : 0xe000);
    }
    return out;
}

} // namespace

std::vector<unsigned char> makeAu(int channels, int bitsPerSample, uint32_t rate, int frames)
{
    const std::vector<unsigned char> data = bigEndianWave(channels, bitsPerSample, frames);
    std::vector<unsigned char> out;
    putTag(out, ".snd");
    putBe32(out, 24);
    putBe32(out, static_cast<uint32_t>(data.size()));
    putBe32(out, bitsPerSample == 8 ? 2 : 3); // linear PCM
    putBe32(out, rate);
    putBe32(out, static_cast<uint32_t>(channels));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<unsigned char> makeAiff(int channels, int bitsPerSample, uint32_t rate, int frames)
{
    const std::vector<unsigned char> data = bigEndianWave(channels, bitsPerSample, frames);
    std::vector<unsigned char> out;
    putTag(out, "FORM");
    putBe32(out, static_cast<uint32_t>(4 + 26 + 16 + data.size()));
    putTag(out, "AIFF");
    putTag(out, "COMM");
    putBe32(out, 18);
    putBe16(out, static_cast<uint32_t>(channels));
    putBe32(out, static_cast<uint32_t>(frames));
    putBe16(out, static_cast<uint32_t>(bitsPerSample));
    // The rate as an 80-bit extended float: exponent, then the mantissa with
    // its leading one at the top.
    int top = 31;
    while (top > 0 && !(rate >> top))
        --top;
    putBe16(out, rate ? static_cast<uint32_t>(16383 + top) : 0);
    const uint64_t mantissa = static_cast<uint64_t>(rate) << (63 - top);
    putBe32(out, static_cast<uint32_t>(mantissa >> 32));
    putBe32(out, static_cast<uint32_t>(mantissa));
    putTag(out, "SSND");
    putBe32(out, static_cast<uint32_t>(8 + data.size()));
    putBe32(out, 0);
    putBe32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<unsigned char> makeWav(int channels, int bitsPerSample, int rate, int frames)
{
    const uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample / 8);
    const uint32_t blockAlign = bytesPerSample * static_cast<uint32_t>(channels);
    const uint32_t dataSize = blockAlign * static_cast<uint32_t>(frames);

    std::vector<unsigned char> out;
    // The 44-byte header and the samples.
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, static_cast<uint32_t>(bitsPerSample));
    putTag(out, "data");
    put32(out, dataSize);
    for (int f = 0; f < frames; ++f) {
        const bool high = (f / 50) % 2 == 0;
        for (int c = 0; c < channels; ++c) {
            if (bytesPerSample == 1)
                out.push_back(high ? 0xc0 : 0x40);
            else
                put16(out, high ? 0x2000 : 0xe000);
        }
    }
    return out;
}

std::vector<unsigned char> makeSpinningAiff()
{
    std::vector<unsigned char> bytes = { 'F', 'O', 'R', 'M', 0, 0, 0, 0xf6, 'A', 'I', 'F', 'F', 'C', 'O', 'M',
        'M', 0, 0, 0, 0x12, 0, 0, 0, 0, 0, 0x64, 0, 0x10, 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0 };
    bytes.resize(0x72, 0xff);
    for (unsigned char b : { 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xe0, 0x00, 0xe0, 0x00, 0xe0, 0x00 })
        bytes.push_back(b);
    return bytes;
}

} // namespace testsupport
