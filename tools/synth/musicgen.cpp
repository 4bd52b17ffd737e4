// musicgen: renders a text score into an Ogg Vorbis file at 44100 Hz.
//
//   musicgen SONG.song OUT.ogg
//
// A score is lines of words; "#" starts a comment:
//
//   tempo 112              # beats per minute
//   steps 4                # steps per beat (4 unless given)
//   stereo                 # two channels (mono unless given)
//   quality 0              # Vorbis quality, -0.1 to 1 (0 unless given)
//   volume 0.45            # the song's peak (0.45 unless given: about 6 dB
//                          # under the effects)
//   loudness -15           # the song's RMS level in dBFS: a gain brings it
//                          # there and a limiter holds the peaks at the
//                          # volume (unless given: the peak is the volume)
//   instrument lead        # a voice, set up with the settings of a sound
//     wave square          # recipe (see sfxgen) but delay and hold: a
//     duty 0.25            # note lasts its steps, then its release
//     pan -0.3             # stereo only: -1 left to 1 right
//   instrument drum
//     wave noise
//     freq 3000            # "x" in a pattern plays this frequency
//     decay 0.05
//     sustain 0
//   pattern a              # one line per instrument, one word per step:
//     lead C5 - E5 - | G5 - . .   # a note (C4, F#3, Bb2; A4 is 440 Hz),
//     drum x . x .   | x . x x    # "-" holds the note, "." is silence,
//                                 # "x" the instrument's own pitch, "|" is
//   order a a b a              # only for the eye
//   loop 0                 # the order index where the loop begins
//
// The song plays its order once. Note tails that ring past the end are
// mixed in where the loop begins, so looping from the end back there gives
// no click; the loop's start goes into the file as LOOPSTART and LOOPLENGTH
// (sample frames). The engine loops whole files, so game music keeps loop 0.
#include "Score.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: musicgen SONG.song OUT.ogg\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string out = argv[2];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "musicgen: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    synth::Score score;
    try {
        score = synth::parseScore(text);
    } catch (const synth::ParseError& e) {
        std::fprintf(stderr, "musicgen: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    size_t loopStart = 0;
    const std::vector<float> samples = synth::renderScore(score, loopStart);
    const size_t frames = samples.size() / score.channels;
    const std::vector<std::string> comments
        = { "LOOPSTART=" + std::to_string(loopStart), "LOOPLENGTH=" + std::to_string(frames - loopStart) };
    if (!synth::writeOgg(out, samples, score.channels, score.quality, comments)) {
        std::fprintf(stderr, "musicgen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
