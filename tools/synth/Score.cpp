#include "Score.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace synth {

namespace {

// "C4", "F#3", "Bb2": semitones from A4, or false. Octaves start at C.
bool parseNoteName(const std::string& word, double& semis)
{
    static const int kFromC[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G')
        return false;
    int semitone = kFromC[word[0] - 'A'];
    size_t at = 1;
    if (word[at] == '#' || word[at] == 'b') {
        semitone += word[at] == '#' ? 1 : -1;
        ++at;
    }
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '8')
        return false;
    semis = (word[at] - '0' - 4) * 12 + semitone - 9;
    return true;
}

Score::Track parseTrack(const Line& line, const Voice& voice)
{
    Score::Track track;
    track.instrument = line.words[0];
    size_t step = 0;
    Score::Note* open = nullptr;
    for (size_t i = 1; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        if (word == "|")
            continue;
        if (word == "-") {
            if (!open)
                throw ParseError(line.number, "'-' holds a note, but no note sounds here");
            ++open->length;
        } else if (word == ".") {
            open = nullptr;
        } else {
            double pitch = 1.0;
            double semis = 0.0;
            if (word == "x") {
                pitch = 1.0;
            } else if (parseNoteName(word, semis)) {
                pitch = 440.0 * std::pow(2.0, semis / 12.0) / voice.freq;
            } else {
                throw ParseError(line.number, "'" + word + "' is not a note (C4, F#3, Bb2, x), '-' or '.'");
            }
            track.notes.push_back(Score::Note { step, 1, pitch });
            open = &track.notes.back();
        }
        ++step;
    }
    return track;
}

} // namespace

Score parseScore(const std::string& text)
{
    Score score;
    Voice* instrument = nullptr;
    Score::Pattern* pattern = nullptr;
    std::map<std::string, size_t> patternIndex;
    std::vector<std::string> orderNames;
    int orderLine = 0;
    int loopLine = 0;
    for (const Line& line : splitLines(text)) {
        const std::string& key = line.words[0];
        if (pattern && score.instruments.count(key)) {
            Score::Track track = parseTrack(line, score.instruments.at(key));
            size_t steps = 0;
            for (size_t i = 1; i < line.words.size(); ++i)
                steps += line.words[i] != "|";
            pattern->steps = std::max(pattern->steps, steps);
            pattern->tracks.push_back(std::move(track));
            continue;
        }
        auto one = [&](double low, double high) {
            if (line.words.size() != 2)
                throw ParseError(line.number, key + " takes 1 value");
            return parseNumber(line, 1, low, high);
        };
        if (key == "tempo") {
            score.tempo = one(20.0, 400.0);
        } else if (key == "steps") {
            score.stepsPerBeat = static_cast<int>(one(1.0, 16.0));
        } else if (key == "stereo" || key == "mono") {
            if (line.words.size() != 1)
                throw ParseError(line.number, key + " takes no value");
            score.channels = key == "stereo" ? 2 : 1;
        } else if (key == "quality") {
            score.quality = one(-0.1, 1.0);
        } else if (key == "volume") {
            score.volume = one(0.0, 1.0);
        } else if (key == "loudness") {
            score.loudness = one(-60.0, -1.0);
        } else if (key == "instrument" || key == "pattern") {
            if (line.words.size() != 2)
                throw ParseError(line.number, "expected '" + key + " NAME'");
            const std::string& name = line.words[1];
            if (score.instruments.count(name) || patternIndex.count(name))
                throw ParseError(line.number, "the name '" + name + "' is taken");
            if (name == "x" || name == "-" || name == "." || name == "|")
                throw ParseError(line.number, "'" + name + "' cannot be a name");
            if (key == "instrument") {
                instrument = &score.instruments[name];
                pattern = nullptr;
            } else {
                patternIndex[name] = score.patterns.size();
                score.patterns.push_back(Score::Pattern { name, 0, {} });
                pattern = &score.patterns.back();
                instrument = nullptr;
            }
        } else if (key == "order") {
            if (line.words.size() < 2)
                throw ParseError(line.number, "order names one or more patterns");
            orderNames.assign(line.words.begin() + 1, line.words.end());
            orderLine = line.number;
            instrument = nullptr;
            pattern = nullptr;
        } else if (key == "loop") {
            score.loop = static_cast<size_t>(one(0.0, 10000.0));
            loopLine = line.number;
        } else if (instrument) {
            if (key == "delay" || key == "hold")
                throw ParseError(line.number, "an instrument's notes take their timing from the steps");
            if (!setVoiceSetting(*instrument, line))
                throw ParseError(line.number, "unknown setting '" + key + "'");
        } else if (pattern) {
            throw ParseError(line.number, "no instrument '" + key + "' before this line");
        } else {
            throw ParseError(line.number, "unknown setting '" + key + "'");
        }
    }
    if (orderNames.empty())
        throw ParseError(orderLine, "the score has no order");
    for (const std::string& name : orderNames) {
        const auto it = patternIndex.find(name);
        if (it == patternIndex.end())
            throw ParseError(orderLine, "no pattern '" + name + "'");
        score.order.push_back(it->second);
    }
    if (score.loop >= score.order.size())
        throw ParseError(loopLine, "the loop starts beyond the order");
    for (const size_t index : score.order) {
        if (score.patterns[index].steps == 0)
            throw ParseError(orderLine, "pattern '" + score.patterns[index].name + "' is empty");
    }
    return score;
}

std::vector<float> renderScore(const Score& score, size_t& loopStartFrame)
{
    const double step = score.stepSeconds();
    const int channels = score.channels;
    std::vector<float> out;
    size_t steps = 0;
    size_t loopStep = 0;
    for (size_t i = 0; i < score.order.size(); ++i) {
        if (i == score.loop)
            loopStep = steps;
        const Score::Pattern& pattern = score.patterns[score.order[i]];
        for (const Score::Track& track : pattern.tracks) {
            const Voice& voice = score.instruments.at(track.instrument);
            for (const Score::Note& note : track.notes) {
                const size_t start = static_cast<size_t>(std::lround((steps + note.step) * step * kRate));
                renderVoice(voice, note.pitch, note.length * step, channels, start, out);
            }
        }
        steps += pattern.steps;
    }
    const size_t frames = static_cast<size_t>(std::lround(steps * step * kRate));
    loopStartFrame = static_cast<size_t>(std::lround(loopStep * step * kRate));
    out.resize(std::max(out.size(), frames * channels), 0.0f);
    // Wrap what rings past the end back to the loop's start, round and round
    // for a loop shorter than a tail.
    const size_t loopFrames = frames - loopStartFrame;
    for (size_t i = frames * channels; i < out.size(); ++i) {
        const size_t frame = i / channels;
        const size_t into = loopStartFrame + (frame - frames) % loopFrames;
        out[into * channels + i % channels] += out[i];
    }
    out.resize(frames * channels);
    if (score.loudness >= 0.0) {
        normalize(out, score.volume);
        return out;
    }
    // The limiter takes a little off the level it was given: a few rounds
    // of gain and limiter settle on the target.
    const double target = std::pow(10.0, score.loudness / 20.0);
    const std::vector<float> raw = out;
    double gain = rms(raw) > 0.0 ? target / rms(raw) : 1.0;
    for (int round = 0; round < 4; ++round) {
        out = raw;
        for (float& s : out)
            s = static_cast<float>(s * gain);
        limit(out, channels, score.volume);
        const double level = rms(out);
        if (level <= 0.0)
            break;
        gain *= target / level;
    }
    return out;
}

bool writeOgg(const std::string& path, const std::vector<float>& samples, int channels, double quality,
    const std::vector<std::string>& comments)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, kRate, static_cast<float>(quality)) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : comments)
        vorbis_comment_add(&comment, text.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x57626f6f);

    std::string bytes;
    ogg_page page;
    auto takePage = [&] {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage();

    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    takePage();
            }
        }
    };
    const size_t frames = samples.size() / channels;
    const size_t chunk = 4096;
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t count = std::min(chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * channels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // the end of the stream
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage();

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);

    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && std::fclose(file) != 0)
        ok = false;
    return ok;
}

} // namespace synth
