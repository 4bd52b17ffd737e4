#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A RIFF/WAVE file with PCM data, built in memory for sound tests. `frames`
// sample frames of a square wave; 8-bit samples are unsigned, 16-bit signed.
std::vector<unsigned char> makeWav(int channels, int bitsPerSample, int rate, int frames);

// The same square wave as a Sun/NeXT ".snd" file or an AIFF file (both
// big-endian, signed samples). The header says exactly what is asked, even
// nonsense such as no channels or a rate of 0; the data then holds `frames`
// frames of one channel.
std::vector<unsigned char> makeAu(int channels, int bitsPerSample, uint32_t rate, int frames);
std::vector<unsigned char> makeAiff(int channels, int bitsPerSample, uint32_t rate, int frames);

// A 126-byte AIFF whose common chunk has no channels, followed by 0xff
// bytes whose chunk sizes point back into the file: SDL_sound's decoders
// once took minutes over it.
std::vector<unsigned char> makeSpinningAiff();

} // namespace testsupport
