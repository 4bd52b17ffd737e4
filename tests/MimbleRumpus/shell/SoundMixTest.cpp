// The game's loudest moments mixed offline from the shipped sounds, at the
// gains the game plays them with, and the master volume the game sets.

#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/SoundMix.h"
#include "tools/DecodingEngine.h"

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
// freed blip at three quarters, the random picks landing twice on one.
std::vector<Voice> freedRun()
{
    return { { "mimbles/comboChime", 1.2f, 0.0f }, { "mimbles/mimbleFreeChime", 0.5f, 0.0f },
        { "mimbles/mimbleFreeChime", 0.5f, 0.0f }, { "mimbles/mimbleFreed6", 0.75f, 0.0f },
        { "mimbles/mimbleFreed6", 0.75f, 0.0f }, { "mimbles/mimbleFreed5", 0.75f, 0.0f } };
}

std::vector<Moment> loudestMoments()
{
    std::vector<Voice> clear = freedRun();
    clear.push_back({ "game/levelClear", 1.0f, 0.0f });
    return {
        { "a run of six freed", freedRun() },
        { "the last run freed as the level clears", clear },
        { "the title's burst",
            { { "mimbles/mimbleFreed6", 1.0f, 0.0f }, { "mimbles/mimbleFreed6", 1.0f, 0.0f },
                { "mimbles/mimbleFreed5", 1.0f, 0.0f } } },
        // The zoog laughs once the hero has shrunk away.
        { "a death", { { "hero/heroDie", 1.0f, 0.0f }, { "zoogs/zoogLaugh1", 1.0f, 0.5f } } },
        { "a zoog zapped as a bomb goes off",
            { { "zoogs/zoogZapped1", 0.8f, 0.0f }, { "game/bombExplode", 1.0f, 0.0f },
                { "zoogs/zoogBombed", 1.0f, 0.0f } } },
    };
}

class SoundMixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
        ASSERT_NE(Sound_Init(), 0) << Sound_GetError();
    }
    void TearDown() override { Sound_Quit(); }

    // One channel of samples from -1 to 1, decoded as the sound system does.
    std::vector<float> decode(const std::string& path)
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
        wanted.channels = 1;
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

    // The loudest song of the game; its peak may fall on any moment.
    double loudestSong()
    {
        RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
        loader->openArchive(WOBBADOO_ARCHIVE);
        double loudest = 0.0;
        int songs = 0;
        for (const auto& item : loader->getToc()->getEntries()) {
            const std::string& name = item.second->name;
            if (name.compare(0, 10, "res/music/") != 0 || name == "res/music/test.ogg" || name.size() < 4
                || name.compare(name.size() - 4, 4, ".ogg") != 0)
                continue;
            loudest = std::max(loudest, peak(decode(name)));
            ++songs;
        }
        EXPECT_GT(songs, 0);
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
        EXPECT_LE(played, kMinusOneDbfs) << moment.what << ": " << 20.0 * std::log10(played) << " dBFS";
        loudestAtFull = std::max(loudestAtFull, full);
    }
    EXPECT_GT(loudestAtFull, 1.0) << "the moments are no longer the loud ones";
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
