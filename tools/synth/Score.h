#pragma once

#include "Synth.h"

#include <map>
#include <string>
#include <vector>

namespace synth {

// A song: instruments (voices), patterns of notes on a grid of steps, the
// order in which the patterns play and the point where the loop begins.
struct Score {
    struct Note {
        size_t step; // from the start of the pattern
        size_t length; // in steps
        double pitch; // frequency factor against the instrument's own freq
    };
    struct Track {
        std::string instrument;
        std::vector<Note> notes;
    };
    struct Pattern {
        std::string name;
        size_t steps = 0;
        std::vector<Track> tracks;
    };

    double tempo = 120.0; // beats per minute
    int stepsPerBeat = 4;
    int channels = 1;
    double quality = 0.0; // Vorbis quality, -0.1 to 1
    double volume = 0.45; // the peak: about 6 dB under the effects
    // When set (below 0): the song's RMS level in dBFS, reached by a gain
    // and a limiter that hold the peaks at `volume`.
    double loudness = 0.0;
    std::map<std::string, Voice> instruments;
    std::vector<Pattern> patterns;
    std::vector<size_t> order; // indices into patterns
    size_t loop = 0; // index into order

    double stepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
};

// Reads a score; throws ParseError naming the line.
Score parseScore(const std::string& text);

// Renders the song once through, interleaved at kRate. The tails of notes
// that ring past the end are mixed in at the loop's start, so the song loops
// without a click from its last sample back to `loopStartFrame`.
std::vector<float> renderScore(const Score& score, size_t& loopStartFrame);

// Encodes interleaved samples as Ogg Vorbis. `comments` go into the stream's
// comment header ("LOOPSTART=..."). The stream's serial number is fixed, so
// the same samples give the same bytes.
bool writeOgg(const std::string& path, const std::vector<float>& samples, int channels, double quality,
    const std::vector<std::string>& comments);

} // namespace synth
