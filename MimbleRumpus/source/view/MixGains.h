#pragma once

// The game's crowded moments, where several effects start together: each
// voice plays lower there, so that the moment sums to about one effect's
// peak and, over the music, stays under -1 dBFS at the master volume
// (shell/SoundMix.h). The offline mix test sums these moments as played.

// Every voice of a run of mimbles freed together at a home (chimes, the
// combo chime and the freed calls): a lone mimble plays at full volume,
// a longer run lower as it adds voices.
constexpr float runFreedGain(int runLength)
{
    return 1.0f / (1.0f + 0.3f * static_cast<float>((runLength < 1 ? 1 : runLength > 6 ? 6 : runLength) - 1));
}

// The level-clear tune, which starts as the last run is freed.
constexpr float kLevelClearGain = 0.3f;
// Each of the three calls as the "ALL CLEAR!" title bursts.
constexpr float kTitleBurstGain = 0.6f;
// The zoog's laugh over the hero's death.
constexpr float kDeathLaughGain = 0.45f;
// A bomb's blast, with the cries of the zoogs it throws (and, as it may
// fall, a zoog zapped meanwhile).
constexpr float kBombBlastGain = 0.5f;
constexpr float kBombedCryGain = 0.3f;
constexpr float kZappedCryGain = 0.55f;
// Each of the two blasts as the grand master falls.
constexpr float kBossBlastGain = 0.55f;
