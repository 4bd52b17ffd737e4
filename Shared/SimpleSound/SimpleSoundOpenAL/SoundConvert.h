#pragma once

#include <SDL/SDL_sound.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simplesoundopenal {

// Rates a decoded sound may have; anything outside is not audio we can play
// (a header that says 0, 1 or 4294967295 Hz is a broken file).
constexpr uint32_t kMinSoundRate = 1000;
constexpr uint32_t kMaxSoundRate = 384000;

// The SDL_sound decoder for a file that begins with head ("WAV", "AIFF",
// "AU" or "OGG"), or null for anything else: only these formats are ever
// handed to SDL_sound, whose other decoders are not safe on hostile data.
const char* soundTypeOf(const unsigned char* head, std::size_t size);

// Reads bytes of a sound file at an offset; false when they are not all there.
using SoundByteReader = std::function<bool(uint32_t offset, unsigned char* out, std::size_t bytes)>;

// Why a WAV, AIFF or AU file of the given length must not reach a decoder,
// or empty when its header is one we can trust. Every chunk walked lies in
// the file, the format is plain PCM of 1 to 8 channels, 8 or 16 bits (or
// mu-law for AU) at a rate within the limits, and the sample data the header
// promises fits in the file. Checked up front because a decoder that refuses
// a file hands it on to every other decoder SDL_sound has, and some of those
// take minutes on a few bytes. Ogg files have no such header and pass.
std::string soundHeaderProblem(const char* type, uint32_t length, const SoundByteReader& read);

// Turns decoded samples of any layout SDL_sound reports into signed 16-bit
// mono at toRate: channels are averaged and the rate converted by linear
// interpolation. A trailing part frame is dropped. Answers false, leaving
// out empty, for a layout it cannot take (no channels, a rate outside the
// limits, an unknown sample format) or when the result would hold more
// than maxFrames frames.
bool convertToMono16(const void* data, std::size_t bytes, const Sound_AudioInfo& from, uint32_t toRate,
    std::size_t maxFrames, std::vector<int16_t>& out);

} // namespace simplesoundopenal
