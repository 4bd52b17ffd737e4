// The game's loudest moments mixed offline from the shipped sounds, at the
// gains the game plays them with, and the master volume the game sets.

#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/SoundMix.h"
#include "tools/DecodingEngine.h"
#include "view/MixGains.h"

#include "Korvo/ArchiveLoader.h"
#include "Korvo/ArchiveToc.h"
#include "Korvo/Engine.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "SimpleSound/SimpleSound.h"

#include <SDL/SDL_sound.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const double kMinusOneDbfs = 0.891;
const int kRate = 44100;

// One voice of a moment: the effect, the volume the game plays it at and
// when it starts.
struct Voice {
    const char* name;
    float volume;
    float start;
};

struct Moment {
    const char* what;
    std::vector<Voice> voices;
};

// A run of six freed at a home: each freed mimble's chime at half volume
// (its pool holds two voices), the combo chime, and every other mimble's
// freed call at three quarters, the random picks landing twice on one; every
// voice at the run's gain.
std::vector<Voice> freedRun()
{
    const float gain = runFreedGain(6);
    return { { "mimbles/comboChime", 1.2f * gain, 0.0f }, { "mimbles/mimbleFreeChime", 0.5f * gain, 0.0f },
        { "mimbles/mimbleFreeChime", 0.5f * gain, 0.0f }, { "mimbles/mimbleFreed6", 0.75f * gain, 0.0f },
        { "mimbles/mimbleFreed6", 0.75f * gain, 0.0f }, { "mimbles/mimbleFreed5", 0.75f * gain, 0.0f } };
}

std::vector<Moment> loudestMoments()
{
    std::vector<Voice> clear = freedRun();
    clear.push_back({ "game/levelClear", kLevelClearGain, 0.0f });
    return {
        { "a run of six freed", freedRun() },
        { "the last run freed as the level clears", clear },
        { "the title's burst",
            { { "mimbles/mimbleFreed6", kTitleBurstGain, 0.0f },
                { "mimbles/mimbleFreed6", kTitleBurstGain, 0.0f },
                { "mimbles/mimbleFreed5", kTitleBurstGain, 0.0f } } },
        // The zoog laughs once the hero has shrunk away.
        { "a death", { { "hero/heroDie", 1.0f, 0.0f }, { "zoogs/zoogLaugh1", kDeathLaughGain, 0.5f } } },
        // Two zoogs thrown.
        { "a zoog zapped as a bomb goes off",
            { { "zoogs/zoogZapped1", kZappedCryGain, 0.0f }, { "game/bombExplode", kBombBlastGain, 0.0f },
                { "zoogs/zoogBombed", kBombedCryGain, 0.0f },
                { "zoogs/zoogBombed", kBombedCryGain, 0.0f } } },
        { "the grand master's fall",
            { { "game/bombExplode", kBossBlastGain, 0.0f }, { "game/bombExplode", kBossBlastGain, 0.0f } } },
    };
}

double dbfs(double level)
{
    return 20.0 * std::log10(level);
}

class SoundMixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        ASSERT_NE(Sound_Init(), 0) << Sound_GetError();
    }
    void TearDown() override { Sound_Quit(); }

    // Samples from -1 to 1 (interleaved when there are two channels),
    // decoded as the sound system does.
    std::vector<float> decode(const std::string& path, int channels = 1)
    {
        RefPtr<engine::RandomAccessInputStream> stream = m_engine.openStream(path.c_str());
        std::string data;
        std::vector<float> samples;
        if (!stream) {
            ADD_FAILURE() << path << " is not in the archive";
            return samples;
        }
        char buffer[65536];
        for (int n; (n = stream->read(buffer, sizeof buffer)) > 0;)
            data.append(buffer, static_cast<size_t>(n));
        Sound_AudioInfo wanted;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<Uint8>(channels);
        wanted.rate = kRate;
        const std::string ext = path.substr(path.rfind('.') + 1);
        Sound_Sample* sample = Sound_NewSample(
            SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), ext.c_str(), &wanted, 65536);
        if (!sample) {
            ADD_FAILURE() << path << ": " << Sound_GetError();
            return samples;
        }
        while (!(sample->flags & (SOUND_SAMPLEFLAG_EOF | SOUND_SAMPLEFLAG_ERROR))) {
            const Uint32 size = Sound_Decode(sample);
            const auto* chunk = static_cast<const int16_t*>(sample->buffer);
            for (Uint32 i = 0; i < size / 2; ++i)
                samples.push_back(chunk[i] / 32768.0f);
        }
        Sound_FreeSample(sample);
        return samples;
    }

    const std::vector<float>& effect(const std::string& name)
    {
        auto it = m_effects.find(name);
        if (it == m_effects.end())
            it = m_effects.emplace(name, decode("res/sounds/" + name + ".wav")).first;
        return it->second;
    }

    static double peak(const std::vector<float>& samples)
    {
        double largest = 0.0;
        for (const float s : samples)
            largest = std::max(largest, static_cast<double>(std::fabs(s)));
        return largest;
    }

    static double rms(const std::vector<float>& samples)
    {
        double sum = 0.0;
        for (const float s : samples)
            sum += static_cast<double>(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }

    struct Level {
        std::string name;
        double peak;
        double rms;
    };

    // Every song of the game, both channels, with its peak and RMS level.
    std::vector<Level> songs()
    {
        RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
        loader->openArchive(WOBBADOO_ARCHIVE);
        std::vector<Level> songs;
        for (const auto& item : loader->getToc()->getEntries()) {
            const std::string& name = item.second->name;
            if (name.compare(0, 10, "res/music/") != 0 || name == "res/music/test.ogg" || name.size() < 4
                || name.compare(name.size() - 4, 4, ".ogg") != 0)
                continue;
            const std::vector<float> samples = decode(name, 2);
            songs.push_back({ name, peak(samples), rms(samples) });
        }
        EXPECT_FALSE(songs.empty());
        return songs;
    }

    // The loudest song of the game; its peak may fall on any moment.
    double loudestSong()
    {
        double loudest = 0.0;
        for (const Level& song : songs())
            loudest = std::max(loudest, song.peak);
        return loudest;
    }

    // The voices summed sample by sample, each at its volume (OpenAL
    // clamps a voice's gain at 1), the whole at the master volume.
    double mixPeak(const Moment& moment, float master)
    {
        std::vector<double> mix;
        for (const Voice& voice : moment.voices) {
            const std::vector<float>& samples = effect(voice.name);
            const size_t at = static_cast<size_t>(std::lround(voice.start * kRate));
            mix.resize(std::max(mix.size(), at + samples.size()), 0.0);
            const double gain = std::min(voice.volume, 1.0f) * master;
            for (size_t i = 0; i < samples.size(); ++i)
                mix[at + i] += samples[i] * gain;
        }
        double largest = 0.0;
        for (const double s : mix)
            largest = std::max(largest, std::fabs(s));
        return largest;
    }

    tooltest::DecodingEngine m_engine;
    std::map<std::string, std::vector<float>> m_effects;
};

// With the music at its own peak on top, each moment stays under -1 dBFS at
// the game's master volume; at full volume it would not, which is why the
// game has the headroom.
TEST_F(SoundMixTest, TheLoudestMomentsOverTheMusicStayUnderMinusOneDbfs)
{
    const double music = loudestSong();
    EXPECT_LT(music, kMinusOneDbfs);
    double loudestAtFull = 0.0;
    for (const Moment& moment : loudestMoments()) {
        const double full = mixPeak(moment, 1.0f) + music;
        const double played = mixPeak(moment, kMasterMixGain) + music * kMasterMixGain;
        EXPECT_LE(played, kMinusOneDbfs) << moment.what << ": " << dbfs(played) << " dBFS";
        loudestAtFull = std::max(loudestAtFull, full);
    }
    EXPECT_GT(loudestAtFull, 1.0) << "the moments are no longer the loud ones";
}

// The music plays at about -20 dBFS RMS, each song, at the master volume.
TEST_F(SoundMixTest, TheMusicPlaysAtAboutMinusTwentyDbfsRms)
{
    for (const Level& song : songs()) {
        const double played = dbfs(song.rms * kMasterMixGain);
        EXPECT_NEAR(played, -20.0, 1.5) << song.name << " plays at " << played << " dBFS RMS, peaks at "
                                        << dbfs(song.peak * kMasterMixGain) << " dBFS";
    }
}

// An effect on its own sounds a little over the music, not far over it: the
// RMS of its sounding part (the 50 ms stretches within 20 dB of its peak),
// the median over the game's effects, 1 to 8 dB over the songs' mean RMS.
TEST_F(SoundMixTest, TheEffectsMatchTheMusicsLoudness)
{
    double music = 0.0;
    const std::vector<Level> all = songs();
    for (const Level& song : all)
        music += dbfs(song.rms * kMasterMixGain) / static_cast<double>(all.size());
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    loader->openArchive(WOBBADOO_ARCHIVE);
    std::vector<double> effects;
    const size_t window = kRate / 20;
    for (const auto& item : loader->getToc()->getEntries()) {
        const std::string& name = item.second->name;
        if (name.compare(0, 11, "res/sounds/") != 0 || name.find("/test") != std::string::npos)
            continue;
        const std::vector<float> samples = decode(name);
        const double top = peak(samples);
        double sum = 0.0;
        int stretches = 0;
        for (size_t at = 0; at + window <= samples.size(); at += window) {
            const double level = rms(std::vector<float>(
                samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + window)));
            if (level > top * 0.1) {
                sum += level * level;
                ++stretches;
            }
        }
        if (stretches > 0)
            effects.push_back(dbfs(std::sqrt(sum / stretches) * kMasterMixGain));
    }
    ASSERT_GT(effects.size(), 20u);
    std::sort(effects.begin(), effects.end());
    const double median = effects[effects.size() / 2];
    const std::string levels = "the effects play at " + std::to_string(median) + " dBFS RMS, the music at "
        + std::to_string(music);
    EXPECT_GE(median - music, 1.0) << levels;
    EXPECT_LE(median - music, 8.0) << levels;
}

} // namespace

namespace shelltest {
namespace {

TEST_F(ShellTest, TheGameGivesTheSoundSystemItsMixHeadroom)
{
    start();
    simplesound::SimpleSound* sound = engine::Engine::getSoundSystem();
    ASSERT_NE(sound, nullptr) << "the tests run with OpenAL's null device";
    EXPECT_FLOAT_EQ(sound->getMasterVolume(), kMasterMixGain);
}

} // namespace
} // namespace shelltest
