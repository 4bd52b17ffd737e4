#include "Synth.h"
#include "Score.h"
#include "ToolRun.h"

#include <SDL/SDL_sound.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;

    int peak() const
    {
        int largest = 0;
        for (const int16_t s : samples)
            largest = std::max(largest, std::abs(static_cast<int>(s)));
        return largest;
    }
    // Sign changes: twice the cycles of a plain tone.
    int crossings() const
    {
        int count = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            count += (samples[i - 1] < 0) != (samples[i] < 0);
        return count;
    }
};

// Reads the canonical 44-byte-header PCM WAV that sfxgen writes.
Wav readWav(const fs::path& path)
{
    const std::string bytes = tooltest::readFile(path);
    Wav wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0
        || bytes.compare(36, 4, "data") != 0) {
        ADD_FAILURE() << path << " is not a plain WAV file";
        return wav;
    }
    auto u16 = [&](size_t at) {
        return static_cast<int>(
            static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    wav.channels = u16(22);
    wav.rate = u16(24) | (u16(26) << 16);
    wav.bits = u16(34);
    const size_t size = static_cast<size_t>(u16(40) | (u16(42) << 16));
    EXPECT_EQ(size, bytes.size() - 44) << path;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        wav.samples.push_back(static_cast<int16_t>(u16(at)));
    return wav;
}

TEST(SynthRecipeTest, ErrorsNameTheLine)
{
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        { "wave sine\n", 1, "'wave' before the first 'sound'" },
        { "sound a\n  wave sine\n\n  wave organ\n", 4, "unknown wave 'organ'" },
        { "sound a\n  freq fast\n", 2, "'fast' is not a number" },
        { "sound a\n  freq 0\n", 2, "freq must be 1 to 20000" },
        { "sound a\n  sustain 1.5\n", 2, "sustain must be 0 to 1" },
        { "sound a\n  attack\n", 2, "attack takes 1 value" },
        { "sound a\n  vibrato 5\n", 2, "vibrato takes 2 values" },
        { "sound a\n  arpeggio 0.05\n", 2, "arpeggio takes a step in seconds and one or more semitones" },
        { "sound a\n  sparkle 3\n", 2, "unknown setting 'sparkle'" },
        { "sound a\n  pan 0.5\n", 2, "sounds are mono: pan belongs to a song's instruments" },
        { "sound a\nsound a  # again\n", 2, "sound 'a' again (first on line 1)" },
        { "sound b like a\n", 1, "no sound 'a' before this line" },
        { "sound a/b\n", 1, "a sound name is letters, digits, '_' and '-': 'a/b'" },
        { "sound a extra\n", 1, "expected 'sound NAME' or 'sound NAME like OTHER'" },
    };
    for (const auto& c : cases) {
        try {
            synth::parseRecipes(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const synth::ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.message) << c.text;
        }
    }
}

class SfxgenTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = tooltest::testFolder(); }

    tooltest::ToolRun sfxgen(const std::string& recipes)
    {
        tooltest::writeFile(m_dir / "test.sfx", recipes);
        return tooltest::run(SFXGEN_PATH, (m_dir / "test.sfx").string() + " " + (m_dir / "out").string());
    }

    fs::path m_dir;
};

TEST_F(SfxgenTest, KnownRecipesGiveTheirLengthAndPeak)
{
    const tooltest::ToolRun run = sfxgen("# A plain 1 kHz beep: 0.1 s sounding, 0.1 s release.\n"
                                         "sound beep\n"
                                         "  wave sine\n"
                                         "  freq 1000\n"
                                         "  attack 0.01\n"
                                         "  decay 0\n"
                                         "  sustain 1\n"
                                         "  hold 0.09\n"
                                         "  release 0.1\n"
                                         "sound octave like beep\n"
                                         "  transpose 12\n"
                                         "  volume 0.5\n"
                                         "sound echo like beep\n"
                                         "layer\n"
                                         "  wave noise\n"
                                         "  freq 5000\n"
                                         "  decay 0\n"
                                         "  delay 0.3\n"
                                         "  hold 0.05\n"
                                         "  release 0.05\n");
    ASSERT_EQ(run.status, 0) << run.output;

    const Wav beep = readWav(m_dir / "out" / "beep.wav");
    EXPECT_EQ(beep.channels, 1);
    EXPECT_EQ(beep.rate, 44100);
    EXPECT_EQ(beep.bits, 16);
    EXPECT_EQ(beep.samples.size(), 8820u); // 0.2 s
    // -1 dBFS, never more.
    EXPECT_EQ(beep.peak(), static_cast<int>(std::lround(0.891 * 32767)));
    EXPECT_NEAR(beep.crossings(), 400, 2);

    const Wav octave = readWav(m_dir / "out" / "octave.wav");
    EXPECT_EQ(octave.samples.size(), 8820u);
    EXPECT_NEAR(octave.peak(), std::lround(0.891 * 0.5 * 32767), 1);
    EXPECT_NEAR(octave.crossings(), 800, 2);

    // The delayed layer sets the length: 0.3 s + 0.055 s + 0.05 s.
    const Wav echo = readWav(m_dir / "out" / "echo.wav");
    EXPECT_EQ(echo.samples.size(), 17861u);
    EXPECT_EQ(echo.peak(), beep.peak());
}

// A loop ends where it is released; its release rings on over the start,
// so the last sample runs on into the first as within the tone.
TEST_F(SfxgenTest, LoopsEndAtTheReleaseAndRepeatWithoutAClick)
{
    const tooltest::ToolRun run = sfxgen("sound hum\n"
                                         "  loop\n"
                                         "  wave sine\n"
                                         "  freq 441\n"
                                         "  attack 0.05\n"
                                         "  decay 0\n"
                                         "  sustain 1\n"
                                         "  hold 0.25\n"
                                         "  release 0.05\n"
                                         "sound cut like hum\n"
                                         "  volume 1\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const Wav hum = readWav(m_dir / "out" / "hum.wav");
    ASSERT_EQ(hum.samples.size(), 13230u); // 0.3 s: the release is folded in
    EXPECT_EQ(hum.peak(), static_cast<int>(std::lround(0.891 * 32767)));
    auto step = [](int a, int b) { return std::abs(a - b); };
    int largestStep = 0;
    for (size_t i = 1; i < hum.samples.size(); ++i)
        largestStep = std::max(largestStep, step(hum.samples[i], hum.samples[i - 1]));
    // A full-level 441 Hz sine moves at most 2 pi / 100 of its peak a sample.
    EXPECT_LT(largestStep, 0.07 * hum.peak());
    EXPECT_LE(step(hum.samples.front(), hum.samples.back()), largestStep);
    // The tone sounds from the first sample on: the tail, not a fresh attack.
    int loudestAtStart = 0;
    for (size_t i = 0; i < 100; ++i)
        loudestAtStart = std::max(loudestAtStart, std::abs(static_cast<int>(hum.samples[i])));
    EXPECT_GT(loudestAtStart, hum.peak() / 2);

    // "like" copies the loop.
    EXPECT_EQ(readWav(m_dir / "out" / "cut.wav").samples.size(), hum.samples.size());
    try {
        synth::parseRecipes("sound a\n  loop 2\n");
        ADD_FAILURE() << "loop with a value was accepted";
    } catch (const synth::ParseError& e) {
        EXPECT_EQ(std::string(e.what()), "line 2: loop takes 0 values");
    }
}

TEST_F(SfxgenTest, RemakesTheFolderAndNamesTheLineOfAnError)
{
    ASSERT_EQ(sfxgen("sound a\nsound b\n").status, 0);
    ASSERT_TRUE(fs::exists(m_dir / "out" / "b.wav"));
    ASSERT_EQ(sfxgen("sound a\n").status, 0);
    EXPECT_TRUE(fs::exists(m_dir / "out" / "a.wav"));
    EXPECT_FALSE(fs::exists(m_dir / "out" / "b.wav"));

    const tooltest::ToolRun bad = sfxgen("sound a\n  wave sine\n  slide up\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("test.sfx: line 3: 'up' is not a number"), std::string::npos) << bad.output;
    // A failed run leaves the last good sounds in place.
    EXPECT_TRUE(fs::exists(m_dir / "out" / "a.wav"));
}

TEST(SynthScoreTest, ErrorsNameTheLine)
{
    const char* const head = "instrument lead\n  wave square\npattern a\n";
    const struct {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        { "tempo 10\n", 1, "tempo must be 20 to 400" },
        { "stereo 2\n", 1, "stereo takes no value" },
        { std::string(head) + "  lead C4 H4\norder a\n", 4,
            "'H4' is not a note (C4, F#3, Bb2, x), '-' or '.'" },
        { std::string(head) + "  lead . - C4\norder a\n", 4, "'-' holds a note, but no note sounds here" },
        { std::string(head) + "  bass C4\norder a\n", 4, "no instrument 'bass' before this line" },
        { std::string(head) + "  lead C4\norder a b\n", 5, "no pattern 'b'" },
        { std::string(head) + "  lead C4\n", 0, "the score has no order" },
        { std::string(head) + "  lead C4\norder a\nloop 1\n", 6, "the loop starts beyond the order" },
        { std::string(head) + "order a\n", 4, "pattern 'a' is empty" },
        { "instrument a\n  hold 1\n", 2, "an instrument's notes take their timing from the steps" },
        { "instrument a\ninstrument a\n", 2, "the name 'a' is taken" },
        { "instrument a\n  chorus 2\n", 2, "unknown setting 'chorus'" },
    };
    for (const auto& c : cases) {
        try {
            synth::parseScore(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const synth::ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.message) << c.text;
        }
    }
}

TEST(SynthScoreTest, NotesFallOnTheirStepsAndTailsWrapToTheLoop)
{
    // 120 beats a minute, 4 steps a beat: a step is 1/8 s, 5512.5 frames.
    const std::string instruments = "tempo 120\n"
                                    "instrument beep\n  wave sine\n  freq 440\n  sustain 1\n  decay 0\n";
    auto render = [&](const std::string& rest, size_t& loopStart) {
        return synth::renderScore(synth::parseScore(instruments + rest), loopStart);
    };
    auto loudest = [](const std::vector<float>& s, size_t from, size_t to) {
        float peak = 0.0f;
        for (size_t i = from; i < to && i < s.size(); ++i)
            peak = std::max(peak, std::fabs(s[i]));
        return peak;
    };

    size_t loopStart = 99;
    // A4 on step 2 of 8, held one more step; nothing rings at the end.
    const std::vector<float> plain
        = render("  release 0.01\npattern a\n  beep . . A4 - . . . .\norder a a\n", loopStart);
    EXPECT_EQ(loopStart, 0u);
    ASSERT_EQ(plain.size(), 88200u); // two bars of a second
    EXPECT_EQ(loudest(plain, 0, 11000), 0.0f);
    EXPECT_NEAR(loudest(plain, 11100, 21900), 0.45f, 1e-6); // the song's peak
    EXPECT_EQ(loudest(plain, 22500, 44100 + 11000), 0.0f);

    // The last step's note rings for half a second past the end: that tail
    // is heard at the loop's start (the second pattern), not cut off.
    const std::vector<float> tail
        = render("  release 0.5\npattern a\n  beep . . . . . . . .\npattern b\n  beep . . . . . . . A4\n"
                 "order a b\nloop 1\n",
            loopStart);
    EXPECT_EQ(loopStart, 44100u);
    ASSERT_EQ(tail.size(), 88200u);
    EXPECT_EQ(loudest(tail, 0, 44100), 0.0f);
    EXPECT_GT(loudest(tail, 44100, 44100 + 4000), 0.2f);
    EXPECT_GT(loudest(tail, 88200 - 100, 88200), 0.2f);
}

// The limiter holds a loud burst at its ceiling, gliding into it and out of
// it, and leaves what lies well away from the burst as it was.
TEST(SynthLimiterTest, HoldsAPeakAtTheCeilingWithoutAJump)
{
    const double pi = 3.14159265358979;
    std::vector<float> tone(synth::kRate);
    for (size_t i = 0; i < tone.size(); ++i) {
        const bool burst = i >= 22050 && i < 22050 + 2205;
        tone[i] = static_cast<float>((burst ? 0.9 : 0.2) * std::sin(2.0 * pi * 441.0 * i / synth::kRate));
    }
    std::vector<float> limited = tone;
    synth::limit(limited, 1, 0.5, 0.005, 0.05);
    float largest = 0.0f;
    for (const float s : limited)
        largest = std::max(largest, std::fabs(s));
    EXPECT_LE(largest, 0.5f);
    EXPECT_GT(largest, 0.45f) << "the burst is held at the ceiling, not far under it";
    // Well before the burst nothing changed, and well after it the gain is
    // back (the crests of the tone).
    for (const size_t i : { size_t(1025), size_t(20025) })
        EXPECT_FLOAT_EQ(limited[i], tone[i]) << i;
    EXPECT_NEAR(limited[44025] / tone[44025], 1.0, 1e-3);
    // The gain glides: from one cycle's crest to the next it moves little
    // (a clipped crest would fall by almost half at once).
    double previous = 1.0;
    for (size_t crest = 25; crest < tone.size(); crest += 100) {
        const double gain = limited[crest] / tone[crest];
        EXPECT_LT(std::fabs(gain - previous), 0.25) << "at frame " << crest;
        previous = gain;
    }
}

// A song given a loudness is brought to that RMS level, its peaks held at
// its volume; without one its peak is its volume.
TEST(SynthScoreTest, ALoudnessSetsTheSongsLevelUnderItsPeak)
{
    const std::string song
        = "tempo 120\n"
          "instrument beep\n  wave square\n  freq 440\n  sustain 1\n  decay 0\n  release 0.01\n"
          "instrument tick\n  wave noise\n  freq 3000\n  decay 0.03\n  sustain 0\n"
          "pattern a\n  beep A4 - - . C5 - - .\n  tick x . x . x . x x\n"
          "order a a\n";
    size_t loopStart = 0;
    const std::vector<float> loud
        = synth::renderScore(synth::parseScore(song + "volume 0.4\nloudness -14\n"), loopStart);
    EXPECT_NEAR(20.0 * std::log10(synth::rms(loud)), -14.0, 0.25);
    float largest = 0.0f;
    for (const float s : loud)
        largest = std::max(largest, std::fabs(s));
    EXPECT_LE(largest, 0.4f);
    const std::vector<float> plain = synth::renderScore(synth::parseScore(song + "volume 0.4\n"), loopStart);
    largest = 0.0f;
    for (const float s : plain)
        largest = std::max(largest, std::fabs(s));
    EXPECT_NEAR(largest, 0.4f, 1e-6);
    EXPECT_LT(synth::rms(plain), synth::rms(loud));
}

// Decodes a file with SDL_sound as the game does; answers sample frames.
size_t decodedFrames(const fs::path& path, int channels)
{
    Sound_AudioInfo wanted;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.rate = 44100;
    Sound_Sample* sample = Sound_NewSampleFromFile(path.c_str(), &wanted, 65536);
    if (!sample) {
        ADD_FAILURE() << path << ": " << Sound_GetError();
        return 0;
    }
    const Uint32 bytes = Sound_DecodeAll(sample);
    EXPECT_FALSE(sample->flags & SOUND_SAMPLEFLAG_ERROR) << Sound_GetError();
    Sound_FreeSample(sample);
    return bytes / (2u * static_cast<unsigned>(channels));
}

TEST(MusicgenTest, OggDecodesWithSDLSoundToTheSongsLength)
{
    const fs::path dir = tooltest::testFolder();
    ASSERT_NE(Sound_Init(), 0) << Sound_GetError();
    for (const int channels : { 1, 2 }) {
        SCOPED_TRACE(channels);
        // Three bars of eight steps at 120 beats a minute: 3 s.
        const std::string score = std::string("tempo 120\n") + (channels == 2 ? "stereo\n" : "")
            + "instrument lead\n  wave square\n  pan -0.5\n"
              "instrument drum\n  wave noise\n  freq 4000\n  sustain 0\n"
              "pattern a\n  lead C5 - E5 - G5 - C6 .\n  drum x . x . x . x x\n"
              "pattern b\n  lead Bb4 - - - | F#4 - - .\n"
              "order a b a\n";
        tooltest::writeFile(dir / "s.song", score);
        for (const char* name : { "one.ogg", "two.ogg" }) {
            const tooltest::ToolRun run
                = tooltest::run(MUSICGEN_PATH, (dir / "s.song").string() + " " + (dir / name).string());
            ASSERT_EQ(run.status, 0) << run.output;
        }
        EXPECT_EQ(decodedFrames(dir / "one.ogg", channels), 132300u);
        EXPECT_EQ(tooltest::readFile(dir / "one.ogg"), tooltest::readFile(dir / "two.ogg"));
        const std::string bytes = tooltest::readFile(dir / "one.ogg");
        EXPECT_NE(bytes.find("LOOPSTART=0"), std::string::npos);
        EXPECT_NE(bytes.find("LOOPLENGTH=132300"), std::string::npos);
    }
    Sound_Quit();

    tooltest::writeFile(dir / "bad.song", "tempo 120\n\norder nothing\n");
    const tooltest::ToolRun bad
        = tooltest::run(MUSICGEN_PATH, (dir / "bad.song").string() + " " + (dir / "bad.ogg").string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("bad.song: line 3: no pattern 'nothing'"), std::string::npos) << bad.output;
    EXPECT_FALSE(fs::exists(dir / "bad.ogg"));
}

} // namespace
