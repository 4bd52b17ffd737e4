#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The sound synthesizer behind sfxgen and musicgen: voices made of one
// oscillator or noise source, an envelope, a pitch slide, vibrato and an
// arpeggio, rendered at 44100 Hz.
namespace synth {

const int kRate = 44100;
// -1 dBFS: every effect peaks here unless its recipe asks for less.
const double kEffectPeak = 0.891;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One voice. A sound layers several; an instrument of a song is one.
struct Voice {
    Wave wave = Wave::Square;
    double freq = 440.0; // Hz at the start
    double slide = 0.0; // Hz at the end of the voice; 0 keeps the pitch
    double duty = 0.5; // square: the share of each cycle that is high
    double attack = 0.005; // seconds from silence to full level
    double decay = 0.05; // seconds from full level down to the sustain level
    double sustain = 0.7; // level held until the note ends
    double hold = 0.1; // seconds at the sustain level (effects; a song's notes last their steps)
    double release = 0.1; // seconds from the note's end to silence
    double vibratoRate = 0.0; // Hz
    double vibratoDepth = 0.0; // semitones either way
    double arpeggioStep = 0.0; // seconds per arpeggio note
    std::vector<double> arpeggio; // semitone offsets, repeated
    double lowpass = 0.0; // cut-off in Hz of a gentle one-pole filter; 0 is off
    double gain = 1.0; // level of this voice in its mix
    double delay = 0.0; // seconds before the voice starts (effects)
    double pan = 0.0; // -1 left to 1 right (stereo songs)
    uint32_t seed = 1; // the noise's sequence
};

struct Sound {
    std::string name;
    std::vector<Voice> layers;
    double volume = 1.0; // the peak, as a share of -1 dBFS
    // A loop ends where its longest layer is released: what rings on past
    // that point is mixed in at the start, so the file repeats seamlessly.
    bool loop = false;
    int line = 0;
};

// A recipe or score that cannot be read; the message starts with the line.
class ParseError : public std::runtime_error {
public:
    ParseError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message)
        , m_line(line)
    {
    }
    int line() const { return m_line; }

private:
    int m_line;
};

// Lines split into words, comments dropped: from a "#" that begins a word
// to the end of the line.
struct Line {
    int number;
    std::vector<std::string> words;
};
std::vector<Line> splitLines(const std::string& text);
double parseNumber(const Line& line, size_t index, double low, double high);

// Sets one voice setting from a line ("freq 440", "arpeggio 0.05 0 4 7");
// false when the first word names no voice setting. Throws ParseError for a
// bad value.
bool setVoiceSetting(Voice& voice, const Line& line);

// Reads a recipe file's text: "sound NAME [like OTHER]" starts a sound,
// "layer" adds a voice to it, the other lines set the current voice or the
// sound ("volume", "transpose", "loop"). Throws ParseError.
std::vector<Sound> parseRecipes(const std::string& text);

// The voice's seconds from its start (after its delay) to silence when the
// note is released after `held` seconds.
double voiceLength(const Voice& voice, double held);

// Mixes one note of the voice into `out` (interleaved, 1 or 2 channels)
// from sample frame `start`, growing `out` as needed. `pitch` scales every
// frequency of the voice; the note is released after `held` seconds.
void renderVoice(
    const Voice& voice, double pitch, double held, int channels, size_t start, std::vector<float>& out);

// A whole sound, mono, scaled so that its peak is kEffectPeak x volume. A
// loop's tails wrap round to its start.
std::vector<float> renderSound(const Sound& sound);

// Scales the samples so that the largest magnitude is `peak`; silence stays.
void normalize(std::vector<float>& samples, double peak);

// Root mean square of the samples (every channel), 0 for none.
double rms(const std::vector<float>& samples);

// Holds the peaks of interleaved samples at `ceiling` without clipping: a
// gain that falls ahead of each peak over `attack` seconds (the look-ahead)
// and recovers over about `release` seconds, the same for every channel.
void limit(
    std::vector<float>& samples, int channels, double ceiling, double attack = 0.005, double release = 0.15);

// 16-bit PCM WAV at kRate.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels);

} // namespace synth
