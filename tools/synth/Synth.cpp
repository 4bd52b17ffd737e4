#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace synth {

namespace {

const double kPi = 3.14159265358979323846;
const double kMinRamp = 0.001; // shortest attack or release: no clicks

double semitones(double n)
{
    return std::pow(2.0, n / 12.0);
}

// Level of the envelope at t seconds after the start, the note released at
// `held` seconds.
double envelope(const Voice& v, double t, double held)
{
    const double attack = std::max(v.attack, kMinRamp);
    auto sustained = [&](double at) {
        if (at < attack)
            return at / attack;
        if (at < attack + v.decay)
            return 1.0 - (1.0 - v.sustain) * (at - attack) / v.decay;
        return v.sustain;
    };
    if (t < held)
        return sustained(t);
    const double release = std::max(v.release, kMinRamp);
    const double after = t - held;
    if (after >= release)
        return 0.0;
    return sustained(held) * (1.0 - after / release);
}

// A small xorshift: the same seed gives the same noise on every machine.
struct Noise {
    explicit Noise(uint32_t seed)
        : state(seed ? seed : 0x9e3779b9u)
    {
    }
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
    uint32_t state;
};

Wave parseWave(const Line& line)
{
    static const std::map<std::string, Wave> waves = { { "sine", Wave::Sine }, { "square", Wave::Square },
        { "triangle", Wave::Triangle }, { "saw", Wave::Saw }, { "noise", Wave::Noise } };
    if (line.words.size() != 2)
        throw ParseError(line.number, "wave takes one of sine, square, triangle, saw, noise");
    const auto it = waves.find(line.words[1]);
    if (it == waves.end())
        throw ParseError(line.number, "unknown wave '" + line.words[1] + "'");
    return it->second;
}

void expectCount(const Line& line, size_t count)
{
    if (line.words.size() != count + 1)
        throw ParseError(line.number,
            line.words[0] + " takes " + std::to_string(count) + (count == 1 ? " value" : " values"));
}

} // namespace

std::vector<Line> splitLines(const std::string& text)
{
    std::vector<Line> lines;
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        std::string body = text.substr(at, end - at);
        // A comment starts with a "#" that begins a word: "F#4" is a note.
        for (size_t hash = body.find('#'); hash != std::string::npos; hash = body.find('#', hash + 1)) {
            if (hash == 0 || std::isspace(static_cast<unsigned char>(body[hash - 1]))) {
                body.erase(hash);
                break;
            }
        }
        Line line { number, {} };
        size_t p = 0;
        while (p < body.size()) {
            while (p < body.size() && std::isspace(static_cast<unsigned char>(body[p])))
                ++p;
            const size_t start = p;
            while (p < body.size() && !std::isspace(static_cast<unsigned char>(body[p])))
                ++p;
            if (p > start)
                line.words.push_back(body.substr(start, p - start));
        }
        if (!line.words.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

double parseNumber(const Line& line, size_t index, double low, double high)
{
    if (index >= line.words.size())
        throw ParseError(line.number, line.words[0] + " needs more values");
    const std::string& word = line.words[index];
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value))
        throw ParseError(line.number, "'" + word + "' is not a number");
    if (value < low || value > high) {
        char range[96];
        std::snprintf(range, sizeof range, " must be %g to %g", low, high);
        throw ParseError(line.number, line.words[0] + range);
    }
    return value;
}

bool setVoiceSetting(Voice& v, const Line& line)
{
    const std::string& key = line.words[0];
    auto one = [&](double low, double high) {
        expectCount(line, 1);
        return parseNumber(line, 1, low, high);
    };
    if (key == "wave") {
        v.wave = parseWave(line);
    } else if (key == "freq") {
        v.freq = one(1.0, 20000.0);
    } else if (key == "slide") {
        v.slide = one(0.0, 20000.0);
    } else if (key == "duty") {
        v.duty = one(0.01, 0.99);
    } else if (key == "attack") {
        v.attack = one(0.0, 10.0);
    } else if (key == "decay") {
        v.decay = one(0.0, 10.0);
    } else if (key == "sustain") {
        v.sustain = one(0.0, 1.0);
    } else if (key == "hold") {
        v.hold = one(0.0, 30.0);
    } else if (key == "release") {
        v.release = one(0.0, 10.0);
    } else if (key == "vibrato") {
        expectCount(line, 2);
        v.vibratoRate = parseNumber(line, 1, 0.0, 100.0);
        v.vibratoDepth = parseNumber(line, 2, 0.0, 12.0);
    } else if (key == "arpeggio") {
        if (line.words.size() < 3)
            throw ParseError(line.number, "arpeggio takes a step in seconds and one or more semitones");
        v.arpeggioStep = parseNumber(line, 1, 0.001, 10.0);
        v.arpeggio.clear();
        for (size_t i = 2; i < line.words.size(); ++i)
            v.arpeggio.push_back(parseNumber(line, i, -48.0, 48.0));
    } else if (key == "lowpass") {
        v.lowpass = one(0.0, 20000.0);
    } else if (key == "gain") {
        v.gain = one(0.0, 1.0);
    } else if (key == "delay") {
        v.delay = one(0.0, 30.0);
    } else if (key == "pan") {
        v.pan = one(-1.0, 1.0);
    } else if (key == "seed") {
        v.seed = static_cast<uint32_t>(one(0.0, 4294967295.0));
    } else {
        return false;
    }
    return true;
}

std::vector<Sound> parseRecipes(const std::string& text)
{
    std::vector<Sound> sounds;
    std::map<std::string, size_t> byName;
    Voice* voice = nullptr;
    for (const Line& line : splitLines(text)) {
        const std::string& key = line.words[0];
        if (key == "sound") {
            if (line.words.size() != 2 && !(line.words.size() == 4 && line.words[2] == "like"))
                throw ParseError(line.number, "expected 'sound NAME' or 'sound NAME like OTHER'");
            const std::string& name = line.words[1];
            for (const char ch : name) {
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-')
                    throw ParseError(
                        line.number, "a sound name is letters, digits, '_' and '-': '" + name + "'");
            }
            if (byName.count(name))
                throw ParseError(line.number,
                    "sound '" + name + "' again (first on line " + std::to_string(sounds[byName[name]].line)
                        + ")");
            Sound sound;
            if (line.words.size() == 4) {
                const auto base = byName.find(line.words[3]);
                if (base == byName.end())
                    throw ParseError(line.number, "no sound '" + line.words[3] + "' before this line");
                sound = sounds[base->second];
            } else {
                sound.layers.emplace_back();
            }
            sound.name = name;
            sound.line = line.number;
            byName[name] = sounds.size();
            sounds.push_back(std::move(sound));
            voice = &sounds.back().layers.front();
            continue;
        }
        if (sounds.empty())
            throw ParseError(line.number, "'" + key + "' before the first 'sound'");
        Sound& sound = sounds.back();
        if (key == "layer") {
            expectCount(line, 0);
            if (sound.layers.size() >= 16)
                throw ParseError(line.number, "a sound has at most 16 layers");
            sound.layers.emplace_back();
            voice = &sound.layers.back();
        } else if (key == "volume") {
            expectCount(line, 1);
            sound.volume = parseNumber(line, 1, 0.0, 1.0);
        } else if (key == "loop") {
            expectCount(line, 0);
            sound.loop = true;
        } else if (key == "transpose") {
            expectCount(line, 1);
            const double factor = semitones(parseNumber(line, 1, -48.0, 48.0));
            for (Voice& layer : sound.layers) {
                layer.freq = std::min(20000.0, layer.freq * factor);
                layer.slide = std::min(20000.0, layer.slide * factor);
            }
        } else if (key == "pan") {
            throw ParseError(line.number, "sounds are mono: pan belongs to a song's instruments");
        } else if (!setVoiceSetting(*voice, line)) {
            throw ParseError(line.number, "unknown setting '" + key + "'");
        }
    }
    return sounds;
}

double voiceLength(const Voice& v, double held)
{
    return held + std::max(v.release, kMinRamp);
}

void renderVoice(
    const Voice& v, double pitch, double held, int channels, size_t start, std::vector<float>& out)
{
    const double length = voiceLength(v, held);
    // Rounded up, but not for the last bit of a sum of decimal seconds.
    const size_t frames = static_cast<size_t>(std::ceil(length * kRate - 1e-6));
    if (out.size() < (start + frames) * channels)
        out.resize((start + frames) * channels, 0.0f);
    const double slideRatio = v.slide > 0.0 ? v.slide / v.freq : 1.0;
    const double panAngle = (v.pan + 1.0) * kPi / 4.0;
    const double panGain[2] = { std::cos(panAngle) * std::sqrt(2.0), std::sin(panAngle) * std::sqrt(2.0) };
    const double smoothing = v.lowpass > 0.0 ? 1.0 - std::exp(-2.0 * kPi * v.lowpass / kRate) : 1.0;
    Noise noise(v.seed);
    double noiseValue = noise.next();
    double phase = 0.0;
    double filtered = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double freq = v.freq * pitch * std::pow(slideRatio, t / length);
        if (!v.arpeggio.empty()) {
            const size_t step = static_cast<size_t>(t / v.arpeggioStep) % v.arpeggio.size();
            freq *= semitones(v.arpeggio[step]);
        }
        if (v.vibratoRate > 0.0)
            freq *= semitones(v.vibratoDepth * std::sin(2.0 * kPi * v.vibratoRate * t));
        phase += freq / kRate;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (v.wave == Wave::Noise)
                noiseValue = noise.next();
        }
        double sample = 0.0;
        switch (v.wave) {
        case Wave::Sine:
            sample = std::sin(2.0 * kPi * phase);
            break;
        case Wave::Square:
            sample = phase < v.duty ? 1.0 : -1.0;
            break;
        case Wave::Triangle:
            sample = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::Saw:
            sample = 2.0 * phase - 1.0;
            break;
        case Wave::Noise:
            sample = noiseValue;
            break;
        }
        filtered += (sample - filtered) * smoothing;
        const double level = filtered * envelope(v, t, held) * v.gain;
        for (int c = 0; c < channels; ++c)
            out[(start + i) * channels + c] += static_cast<float>(level * (channels == 2 ? panGain[c] : 1.0));
    }
}

void normalize(std::vector<float>& samples, double peak)
{
    float largest = 0.0f;
    for (const float s : samples)
        largest = std::max(largest, std::fabs(s));
    if (largest <= 0.0f)
        return;
    const float scale = static_cast<float>(peak / largest);
    for (float& s : samples)
        s *= scale;
}

double rms(const std::vector<float>& samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (const float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

void limit(std::vector<float>& samples, int channels, double ceiling, double attack, double release)
{
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    if (frames == 0 || ceiling <= 0.0)
        return;
    // The gain each frame needs on its own.
    std::vector<double> need(frames, 1.0);
    for (size_t i = 0; i < frames; ++i) {
        double largest = 0.0;
        for (int c = 0; c < channels; ++c)
            largest = std::max(largest, static_cast<double>(std::fabs(samples[i * channels + c])));
        if (largest > ceiling)
            need[i] = ceiling / largest;
    }
    // The least need over the window ahead, then averaged over the window
    // behind: every value averaged for a frame saw that frame's need, so the
    // mean never exceeds it, and the gain slides down ahead of a peak.
    const size_t window = std::max<size_t>(1, static_cast<size_t>(std::lround(attack * kRate)));
    std::vector<double> ahead(frames);
    std::deque<size_t> mins;
    for (size_t k = frames; k-- > 0;) {
        while (!mins.empty() && need[mins.back()] >= need[k])
            mins.pop_back();
        mins.push_back(k);
        while (mins.front() >= k + window)
            mins.pop_front();
        ahead[k] = need[mins.front()];
    }
    const double recover = 1.0 - std::exp(-1.0 / (release * kRate));
    double sum = 0.0;
    double gain = 1.0;
    for (size_t i = 0; i < frames; ++i) {
        sum += ahead[i];
        if (i >= window)
            sum -= ahead[i - window];
        const double smooth = sum / static_cast<double>(std::min(i + 1, window));
        gain = std::min(smooth, gain + (1.0 - gain) * recover);
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<float>(samples[i * channels + c] * gain);
    }
}

std::vector<float> renderSound(const Sound& sound)
{
    std::vector<float> out;
    size_t loopFrames = 0;
    for (const Voice& v : sound.layers) {
        const size_t start = static_cast<size_t>(std::lround(v.delay * kRate));
        const double held = std::max(v.attack, kMinRamp) + v.decay + v.hold;
        renderVoice(v, 1.0, held, 1, start, out);
        loopFrames = std::max(loopFrames, start + static_cast<size_t>(std::lround(held * kRate)));
    }
    if (sound.loop && loopFrames > 0 && out.size() > loopFrames) {
        // The releases ring on into the next time round, over its attacks.
        for (size_t i = loopFrames; i < out.size(); ++i)
            out[i % loopFrames] += out[i];
        out.resize(loopFrames);
    }
    normalize(out, kEffectPeak * sound.volume);
    return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int channels)
{
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint32_t v) {
        bytes += static_cast<char>(v & 0xff);
        bytes += static_cast<char>((v >> 8) & 0xff);
    };
    bytes += "RIFF";
    u32(36 + dataSize);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(static_cast<uint32_t>(channels));
    u32(kRate);
    u32(static_cast<uint32_t>(kRate * channels * 2));
    u16(static_cast<uint32_t>(channels * 2));
    u16(16);
    bytes += "data";
    u32(dataSize);
    for (const float s : samples) {
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(value))));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && std::fclose(file) != 0)
        ok = false;
    return ok;
}

} // namespace synth
