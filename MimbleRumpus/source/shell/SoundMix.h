#pragma once

// The master volume the game gives the sound system. Each effect peaks at
// -1 dBFS on its own and the music about 6 dB under them, so the loudest
// moments (a long run freed at a home as the level clears, a death with the
// zoog's laugh over the music) sum several voices at once: this headroom
// keeps that sum under -1 dBFS too, and the relations between them as made.
constexpr float kMasterMixGain = 0.3f;
