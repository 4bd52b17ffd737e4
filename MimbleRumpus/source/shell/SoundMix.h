#pragma once

// The master volume the game gives the sound system. The songs are made to
// about -20 dBFS RMS at this volume, their peaks held by a limiter at 0.5
// (tools/synth), and each effect peaks at -1 dBFS on its own; where several
// effects start together the game plays them lower (view/MixGains.h), so
// that a moment sums to about one effect's peak. One effect's peak and the
// music's together stay under -1 dBFS here.
constexpr float kMasterMixGain = 0.55f;
