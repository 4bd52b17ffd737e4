#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A RIFF/WAVE file with PCM data, built in memory for sound tests. `frames`
// sample frames of a square wave; 8-bit samples are unsigned, 16-bit signed.
std::vector<unsigned char> makeWav(int channels, int bitsPerSample, int rate, int frames);

} // namespace testsupport
