// sfxgen: synthesizes the sound effects of one recipe file into 16-bit mono
// WAV files at 44100 Hz.
//
//   sfxgen RECIPES.sfx OUTDIR
//
// OUTDIR is emptied, then holds NAME.wav for every sound of the file. A
// recipe file is lines of words; "#" starts a comment:
//
//   sound pickup            # a new sound named "pickup"
//     wave square           # sine, square, triangle, saw or noise
//     freq 660              # Hz at the start
//     slide 990             # Hz at the end (the pitch glides there)
//     duty 0.25             # square only: the high share of a cycle
//     attack 0.005          # seconds up to full level
//     decay 0.04            # seconds down to the sustain level
//     sustain 0.6           # level held, 0 to 1
//     hold 0.08             # seconds held before the release
//     release 0.1           # seconds down to silence
//     vibrato 7 0.3         # rate in Hz, depth in semitones
//     arpeggio 0.04 0 4 7   # step in seconds, then semitones, repeated
//     lowpass 3000          # soften above this frequency
//     seed 3                # which noise (noise waves)
//     gain 0.7              # level of this layer against the others
//     delay 0.05            # start this layer later
//   layer                   # a second voice mixed into the same sound
//     wave noise
//     ...
//   sound pickup2 like pickup   # a copy of pickup ...
//     transpose 2               # ... two semitones higher
//     volume 0.8                # peak as a share of -1 dBFS (1 unless given)
//   sound hum
//     loop                      # a loop: the file ends where the longest
//     ...                       # layer is released, and what rings on past
//                               # that is mixed in at the start, so the file
//                               # repeats without a click
//
// After "like", settings change the copy's first layer. Every sound is
// scaled so that its peak lies at -1 dBFS times its volume: never clipped.
#include "Synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxgen RECIPES.sfx OUTDIR\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::filesystem::path outDir = argv[2];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sfxgen: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<synth::Sound> sounds;
    try {
        sounds = synth::parseRecipes(text);
    } catch (const synth::ParseError& e) {
        std::fprintf(stderr, "sfxgen: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    if (sounds.empty()) {
        std::fprintf(stderr, "sfxgen: %s: no sound in the file\n", path.c_str());
        return 1;
    }
    // Sounds dropped from the file must not linger in the folder.
    std::error_code error;
    std::filesystem::remove_all(outDir, error);
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "sfxgen: cannot make %s: %s\n", outDir.c_str(), error.message().c_str());
        return 1;
    }
    for (const synth::Sound& sound : sounds) {
        const std::string out = (outDir / (sound.name + ".wav")).string();
        if (!synth::writeWav(out, synth::renderSound(sound), 1)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
