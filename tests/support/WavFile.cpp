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

} // namespace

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
    put16(out, 1);  // PCM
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

} // namespace testsupport
