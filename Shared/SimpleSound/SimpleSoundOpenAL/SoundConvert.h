#pragma once

#include <SDL/SDL_sound.h>

#include <cstddef>
#include <cstdint>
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

// Turns decoded samples of any layout SDL_sound reports into signed 16-bit
// mono at toRate: channels are averaged and the rate converted by linear
// interpolation. A trailing part frame is dropped. Answers false, leaving
// out empty, for a layout it cannot take (no channels, a rate outside the
// limits, an unknown sample format) or when the result would hold more
// than maxFrames frames.
bool convertToMono16(const void* data, std::size_t bytes, const Sound_AudioInfo& from, uint32_t toRate,
    std::size_t maxFrames, std::vector<int16_t>& out);

} // namespace simplesoundopenal
