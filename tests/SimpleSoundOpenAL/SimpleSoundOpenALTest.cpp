#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "SimpleSound/ISoundHandleListener.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundConvert.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundHandleOpenAL.h"
#include "SimpleSound/SoundHandlePool.h"
#include "support/CountingSoundStream.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using simplesound::SoundHandle;
using simplesoundopenal::SimpleSoundOpenAL;
using simplesoundopenal::SoundHandleOpenAL;
using testsupport::CountingSoundStream;
using testsupport::makeAiff;
using testsupport::makeAu;
using testsupport::makeWav;
using testsupport::SoundStreamCounts;

// OpenAL Soft reads its driver list once per process, so the child is a
// fresh process (threadsafe style re-runs this program) that finds no driver.
TEST(SimpleSoundOpenALDeathTest, NoDeviceMeansNoSoundSystem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "none-here", 1);
            const bool none
                = SimpleSoundOpenAL::getInstance() == nullptr && SimpleSoundOpenAL::getInstance() == nullptr;
            std::error_code ignored;
            std::filesystem::remove_all(std::getenv("HOME"), ignored);
            std::exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct CountingListener : simplesound::ISoundHandleListener {
    void onSoundStopped(SoundHandle* h) override { stopped.push_back(h); }
    std::vector<SoundHandle*> stopped;
};

// A sound system on OpenAL Soft's null device (CTest sets ALSOFT_DRIVERS=null)
// with a fade clock that only moves when the test moves it.
struct OpenALFixture : ::testing::Test {
    void SetUp() override
    {
        sound = SimpleSoundOpenAL::getInstance();
        ASSERT_NE(sound, nullptr) << "no OpenAL device";
        sound->setClock([this] { return clockMs; });
    }
    void TearDown() override { delete sound; }

    // Loads through a stream that the test holds a reference to, as the
    // engine does; the counts tell what the loader did to it.
    bool load(const char* name, std::vector<unsigned char> bytes, SoundStreamCounts* counts)
    {
        auto* stream = new CountingSoundStream(std::move(bytes), counts);
        stream->addRef();
        const bool ok = sound->loadSound(name, stream);
        stream->release();
        return ok;
    }
    bool load(const char* name, std::vector<unsigned char> bytes)
    {
        SoundStreamCounts counts;
        return load(name, std::move(bytes), &counts);
    }
    // Two seconds of 16-bit mono at 44100 Hz: long enough that a one-shot
    // voice is still playing when a test looks, however slow the machine.
    static std::vector<unsigned char> toneWav() { return makeWav(1, 16, 44100, 88200); }

    SoundHandleOpenAL* newHandle(const char* name, bool looping = true)
    {
        auto* h = static_cast<SoundHandleOpenAL*>(sound->createSound(name, true, 0));
        if (h)
            h->setLooping(looping);
        return h;
    }
    static float gainOf(SoundHandleOpenAL* h)
    {
        ALfloat gain = -1.0f;
        alGetSourcef(h->getSource(), AL_GAIN, &gain);
        return gain;
    }
    static float listenerGain()
    {
        ALfloat gain = -1.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }

    // The byte size of the sound's OpenAL buffer, read through a voice; -1
    // when it cannot play.
    int bufferSizeOf(const char* name)
    {
        SoundHandleOpenAL* h = newHandle(name);
        if (!h)
            return -1;
        h->play();
        ALint buffer = 0, size = -1;
        if (h->getSource() != 0)
            alGetSourcei(h->getSource(), AL_BUFFER, &buffer);
        if (buffer != 0)
            alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
        h->destroy();
        return size;
    }

    SimpleSoundOpenAL* sound = nullptr;
    uint64_t clockMs = 5000;
};

TEST_F(OpenALFixture, IsOneInstanceUntilDeleted)
{
    EXPECT_EQ(SimpleSoundOpenAL::getInstance(), sound);
    EXPECT_EQ(sound->getFreeSourceCount(), SimpleSoundOpenAL::MAX_SOURCES);
    EXPECT_EQ(sound->getUsedSourceCount(), 0);
    EXPECT_EQ(sound->getMasterVolume(), 1.0f);
    EXPECT_EQ(listenerGain(), 1.0f);
    // OpenAL Soft has no Vorbis extension, so Vorbis files are refused.
    EXPECT_FALSE(sound->isVorbisAvailable());
    EXPECT_FALSE(sound->loadVorbisFile("music", "/nonexistent.ogg"));

    delete sound;
    sound = SimpleSoundOpenAL::getInstance();
    ASSERT_NE(sound, nullptr);
    sound->setClock([this] { return clockMs; });
    EXPECT_EQ(sound->getSoundCount(), 0);
}

TEST_F(OpenALFixture, LoadUnloadAndCreate)
{
    EXPECT_FALSE(sound->isLoaded("boom"));
    EXPECT_EQ(sound->createSound("boom", true, 0), nullptr);

    ASSERT_TRUE(load("boom", toneWav()));
    EXPECT_FALSE(sound->loadStream("tune", nullptr));
    ASSERT_TRUE(load("zap", makeWav(1, 8, 22050, 100)));
    EXPECT_TRUE(sound->isLoaded("boom"));
    EXPECT_TRUE(sound->isLoaded("zap"));
    EXPECT_EQ(sound->getSoundCount(), 2);

    SoundHandle* h = sound->createSound("boom", false, simplesound::SOUND_GROUP_MUSIC);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getGroup(), 1);
    EXPECT_EQ(h->getVolume(), 1.0f);
    EXPECT_EQ(h->getPitch(), 1.0f);
    EXPECT_EQ(h->getPan(), 0.0f);
    EXPECT_FALSE(h->isLooping());
    EXPECT_FALSE(h->isPlaying());

    // A sound with a handle stays, even when the handle is idle.
    sound->unloadSound("boom");
    sound->unloadUnused();
    EXPECT_TRUE(sound->isLoaded("boom"));
    EXPECT_FALSE(sound->isLoaded("zap"));
    EXPECT_EQ(sound->getSoundCount(), 1);

    h->destroy();
    sound->unloadSound("boom");
    EXPECT_FALSE(sound->isLoaded("boom"));
    EXPECT_EQ(sound->getSoundCount(), 0);
    sound->unloadSound("boom"); // not loaded: nothing
}

TEST_F(OpenALFixture, LoadedStreamIsClosedAndReleasedOnce)
{
    SoundStreamCounts counts;
    auto* stream = new CountingSoundStream(toneWav(), &counts);
    stream->addRef();
    ASSERT_TRUE(sound->loadSound("boom", stream));
    EXPECT_EQ(counts.addRefs, 2);
    EXPECT_EQ(counts.closes, 1);
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(stream->refCount(), 1);

    // Already loaded: the stream is not touched at all.
    SoundStreamCounts second;
    auto* again = new CountingSoundStream(makeWav(1, 16, 44100, 10), &second);
    again->addRef();
    EXPECT_TRUE(sound->loadStream("boom", again));
    EXPECT_EQ(second.addRefs, 1);
    EXPECT_EQ(second.reads + second.seeks + second.closes + second.releases, 0);
    again->release();
    stream->release();
    EXPECT_TRUE(counts.deleted);
    EXPECT_TRUE(second.deleted);
}

TEST_F(OpenALFixture, FailedDecodeClosesAndReleasesTheStreamOnce)
{
    std::vector<unsigned char> cutWav = toneWav();
    cutWav.resize(30); // inside the format chunk
    std::vector<unsigned char> badFormat = toneWav();
    badFormat[20] = 0x55; // an unknown WAVE encoding
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        { "empty", {} },
        { "text", std::vector<unsigned char>(40, 'x') },
        { "cut header", cutWav },
        { "unknown encoding", badFormat },
    };
    for (const auto& c : cases) {
        SoundStreamCounts counts;
        EXPECT_FALSE(load("bad", c.bytes, &counts)) << c.what;
        EXPECT_EQ(counts.closes, 1) << c.what;
        // The test's own reference and the loader's: both dropped, once each.
        EXPECT_EQ(counts.addRefs, 2) << c.what;
        EXPECT_EQ(counts.releases, 2) << c.what;
        EXPECT_TRUE(counts.deleted) << c.what;
        EXPECT_FALSE(sound->isLoaded("bad")) << c.what;
    }
    EXPECT_EQ(sound->getSoundCount(), 0);
}

TEST_F(OpenALFixture, EveryFormatBecomesMono16At44100)
{
    const struct {
        int channels, bits, rate, frames;
    } cases[] = {
        { 2, 8, 22050, 1000 },
        { 1, 16, 44100, 1000 },
        { 2, 16, 44100, 1000 },
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.channels) + "/" + std::to_string(c.bits);
        ASSERT_TRUE(load(name.c_str(), makeWav(c.channels, c.bits, c.rate, c.frames))) << name;
        EXPECT_EQ(bufferSizeOf(name.c_str()), 2 * c.frames * (44100 / c.rate)) << name;
        SoundHandleOpenAL* h = newHandle(name.c_str());
        h->play();
        ASSERT_NE(h->getSource(), 0u);
        ALint buffer = 0, bits = 0, channels = 0, frequency = 0, size = 0;
        alGetSourcei(h->getSource(), AL_BUFFER, &buffer);
        ASSERT_NE(buffer, 0) << name;
        alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &bits);
        alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
        alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &frequency);
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
        EXPECT_EQ(bits, 16) << name;
        EXPECT_EQ(channels, 1) << name;
        EXPECT_EQ(frequency, 44100) << name;
        EXPECT_EQ(size, 2 * c.frames * (44100 / c.rate)) << name;
        h->destroy();
    }
}

TEST_F(OpenALFixture, AuAndAiffLoadAsWavDoes)
{
    ASSERT_TRUE(load("au", makeAu(1, 8, 11025, 1000)));
    EXPECT_EQ(bufferSizeOf("au"), 2 * 4000);
    ASSERT_TRUE(load("aiff", makeAiff(2, 16, 48000, 960)));
    EXPECT_EQ(bufferSizeOf("aiff"), 2 * 882);
}

// Headers like these crashed the process inside SDL_sound when it was asked
// to convert them.
TEST_F(OpenALFixture, HostileHeadersAndUnknownFormatsAreRefused)
{
    using Maker = std::vector<unsigned char> (*)(int, int, uint32_t, int);
    const struct {
        const char* type;
        Maker make;
    } types[] = {
        { "WAV", [](int c, int b, uint32_t r, int f) { return makeWav(c, b, static_cast<int>(r), f); } },
        { "AU", &testsupport::makeAu },
        { "AIFF", &testsupport::makeAiff },
    };
    const struct {
        int channels;
        uint32_t rate;
    } headers[] = { { 0, 44100 }, { 1, 0 }, { 1, 1 }, { 1, 999 }, { 1, 0xffffffffu }, { 2, 400000 } };
    for (const auto& t : types) {
        for (const auto& h : headers) {
            const std::string what = std::string(t.type) + " " + std::to_string(h.channels) + " channels at "
                + std::to_string(h.rate) + " Hz";
            SoundStreamCounts counts;
            EXPECT_FALSE(load("bad", t.make(h.channels, 16, h.rate, 100), &counts)) << what;
            EXPECT_EQ(sound->getLoadError(),
                h.channels == 0 ? "channels outside 1 to 8" : "rate outside 1000 to 384000 Hz")
                << what;
            EXPECT_EQ(counts.closes, 1) << what;
            EXPECT_TRUE(counts.deleted) << what;
        }
        // The lowest and highest rates taken.
        SoundStreamCounts counts;
        EXPECT_TRUE(load("low", t.make(1, 16, 1000, 100), &counts)) << t.type;
        EXPECT_TRUE(load("high", t.make(1, 16, 384000, 384), &counts)) << t.type;
        EXPECT_EQ(bufferSizeOf("high"), 2 * 44) << t.type;
        sound->unloadUnused();
    }
    // Only the formats the game uses reach a decoder: MP3, a module or raw bytes do not.
    std::vector<unsigned char> mp3 = { 'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0 };
    mp3.insert(mp3.end(), 400, 0xff);
    std::vector<unsigned char> module(1084, 0);
    module[1080] = 'M', module[1081] = '.', module[1082] = 'K', module[1083] = '.';
    for (const auto& bytes : { mp3, module }) {
        SoundStreamCounts counts;
        EXPECT_FALSE(load("other", bytes, &counts));
        EXPECT_EQ(sound->getLoadError(), "not a sound format we play");
        EXPECT_EQ(counts.closes, 1);
    }
    EXPECT_EQ(sound->getSoundCount(), 0);
}

// Sets the 32-bit field at offset, big- or little-endian.
std::vector<unsigned char> patched(
    std::vector<unsigned char> bytes, std::size_t offset, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<std::size_t>(i))
            = static_cast<unsigned char>(value >> (big ? 24 - 8 * i : 8 * i));
    return bytes;
}

// A header that promises more than its file holds is refused from the header
// alone: the stream is touched only by that check (a handful of reads and
// seeks), never by a decoder, so the time taken does not depend on what the
// header says.
TEST_F(OpenALFixture, HeadersThatPromiseMoreThanTheFileAreRefusedBeforeAnyDecoder)
{
    const std::vector<unsigned char> wav = makeWav(1, 16, 44100, 100);
    const std::vector<unsigned char> aiff = makeAiff(1, 16, 44100, 100);
    const std::vector<unsigned char> au = makeAu(1, 16, 44100, 100);
    std::vector<unsigned char> oddChunk = wav;
    oddChunk.insert(oddChunk.begin() + 12, { 'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3 });
    std::vector<unsigned char> dataFirst = wav;
    std::rotate(dataFirst.begin() + 12, dataFirst.begin() + 36, dataFirst.end());
    const struct {
        const char* what;
        const char* type;
        std::vector<unsigned char> bytes;
        const char* problem;
    } cases[] = {
        { "the spinning AIFF", "AIFF", testsupport::makeSpinningAiff(),
            "a chunk runs past the end of the file" },
        { "WAV data chunk past the end", "WAV", patched(wav, 40, 0x7fffffff, false),
            "a chunk runs past the end of the file" },
        { "WAV chunk of odd size", "WAV", oddChunk, "a chunk of odd size before the samples" },
        { "WAV samples before the format", "WAV", dataFirst, "samples before the format" },
        { "WAV ADPCM", "WAV", patched(wav, 20, 0x00010002, false), "not plain PCM" },
        { "AIFF frames past the end", "AIFF", patched(aiff, 22, 0x7fffffff, true),
            "more samples than the file holds" },
        { "AIFF without samples", "AIFF", std::vector<unsigned char>(aiff.begin(), aiff.begin() + 38),
            "no format or no sample chunk" },
        { "AU data past the end", "AU", patched(au, 8, 0x7ffffff0, true),
            "more samples than the file holds" },
        { "AU data offset past the end", "AU", patched(au, 4, 0x10000, true), "samples outside the file" },
        { "AU of 9 channels", "AU", patched(au, 20, 9, true), "channels outside 1 to 8" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const simplesoundopenal::SoundByteReader read = [&c](uint32_t at, unsigned char* out, std::size_t n) {
            if (at > c.bytes.size() || n > c.bytes.size() - at)
                return false;
            std::copy_n(c.bytes.begin() + at, n, out);
            return true;
        };
        EXPECT_EQ(simplesoundopenal::soundHeaderProblem(c.type, static_cast<uint32_t>(c.bytes.size()), read),
            c.problem);
        SoundStreamCounts counts;
        EXPECT_FALSE(load("lying", c.bytes, &counts));
        EXPECT_EQ(sound->getLoadError(), c.problem);
        EXPECT_LE(counts.reads + counts.seeks, 16);
        EXPECT_EQ(counts.closes, 1);
        sound->unloadUnused();
    }
    // The files they were made from pass and load.
    for (const auto* bytes : { &wav, &aiff, &au }) {
        const char* type = simplesoundopenal::soundTypeOf(bytes->data(), bytes->size());
        const simplesoundopenal::SoundByteReader read
            = [bytes](uint32_t at, unsigned char* out, std::size_t n) {
                  if (at > bytes->size() || n > bytes->size() - at)
                      return false;
                  std::copy_n(bytes->begin() + at, n, out);
                  return true;
              };
        EXPECT_EQ(simplesoundopenal::soundHeaderProblem(type, static_cast<uint32_t>(bytes->size()), read), "")
            << type;
        EXPECT_TRUE(load(type, *bytes)) << type;
        EXPECT_EQ(sound->getLoadError(), "") << type;
    }
    EXPECT_EQ(sound->getSoundCount(), 3);
}

TEST(SoundConversion, ChannelsAreAveragedAndTheRateInterpolated)
{
    using simplesoundopenal::convertToMono16;
    std::vector<int16_t> out;
    // Stereo 16-bit: each frame becomes the mean of its two samples.
    const int16_t stereo[] = { 1000, 3000, -32768, 32767, -200, -100 };
    ASSERT_TRUE(convertToMono16(stereo, sizeof stereo, { AUDIO_S16LSB, 2, 44100 }, 44100, 100, out));
    EXPECT_EQ(out, (std::vector<int16_t> { 2000, 0, -150 }));
    // Unsigned 8-bit, big-endian and unsigned 16-bit meet the same scale.
    const unsigned char u8[] = { 0x80, 0xff, 0x00 };
    ASSERT_TRUE(convertToMono16(u8, sizeof u8, { AUDIO_U8, 1, 44100 }, 44100, 100, out));
    EXPECT_EQ(out, (std::vector<int16_t> { 0, 32512, -32768 }));
    const unsigned char be[] = { 0x12, 0x34, 0x80, 0x00 };
    ASSERT_TRUE(convertToMono16(be, sizeof be, { AUDIO_S16MSB, 1, 44100 }, 44100, 100, out));
    EXPECT_EQ(out, (std::vector<int16_t> { 0x1234, -32768 }));
    const unsigned char u16[] = { 0x00, 0x80, 0xff, 0xff };
    ASSERT_TRUE(convertToMono16(u16, sizeof u16, { AUDIO_U16LSB, 1, 44100 }, 44100, 100, out));
    EXPECT_EQ(out, (std::vector<int16_t> { 0, 32767 }));
    // Doubling the rate puts the mean between neighbours; the last holds.
    const int16_t ramp[] = { 0, 100, 300 };
    ASSERT_TRUE(convertToMono16(ramp, sizeof ramp, { AUDIO_S16LSB, 1, 22050 }, 44100, 100, out));
    EXPECT_EQ(out, (std::vector<int16_t> { 0, 50, 100, 200, 300, 300 }));
    // A part frame at the end is dropped.
    ASSERT_TRUE(convertToMono16(stereo, sizeof stereo - 2, { AUDIO_S16LSB, 2, 44100 }, 44100, 100, out));
    EXPECT_EQ(out.size(), 2u);

    // Refused, leaving nothing: too long, no channels, rates out of bounds, an unknown format.
    const Sound_AudioInfo refused[] = { { AUDIO_S16LSB, 0, 44100 }, { AUDIO_S16LSB, 1, 999 },
        { AUDIO_S16LSB, 1, 384001 }, { AUDIO_S16LSB, 1, 0 }, { 0x8020, 1, 44100 } };
    for (const Sound_AudioInfo& info : refused) {
        EXPECT_FALSE(convertToMono16(ramp, sizeof ramp, info, 44100, 100, out))
            << info.format << " " << info.rate;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(convertToMono16(ramp, sizeof ramp, { AUDIO_S16LSB, 1, 22050 }, 44100, 5, out));
    EXPECT_TRUE(convertToMono16(ramp, sizeof ramp, { AUDIO_S16LSB, 1, 22050 }, 44100, 6, out));
}

TEST_F(OpenALFixture, LendsAtMost32SourcesAndReusesTheLastReleased)
{
    ASSERT_TRUE(load("hum", toneWav()));
    std::vector<SoundHandleOpenAL*> handles;
    for (int i = 0; i < 33; ++i)
        handles.push_back(newHandle("hum"));

    CountingListener listener;
    std::set<ALuint> sources;
    for (int i = 0; i < 32; ++i) {
        handles[i]->play();
        EXPECT_TRUE(handles[i]->isPlaying()) << i;
        sources.insert(handles[i]->getSource());
    }
    EXPECT_EQ(sources.size(), 32u);
    EXPECT_EQ(sound->getFreeSourceCount(), 0);

    SoundHandleOpenAL* last = handles[32];
    last->setListener(&listener);
    last->play();
    EXPECT_FALSE(last->isPlaying());
    EXPECT_EQ(last->getSource(), 0u);
    EXPECT_TRUE(listener.stopped.empty());

    const ALuint freed = handles[7]->getSource();
    handles[7]->stop();
    EXPECT_EQ(handles[7]->getSource(), 0u);
    EXPECT_FALSE(handles[7]->isPlaying());
    EXPECT_EQ(sound->getFreeSourceCount(), 1);
    last->play();
    EXPECT_TRUE(last->isPlaying());
    EXPECT_EQ(last->getSource(), freed);
    EXPECT_EQ(sound->getUsedSourceCount(), 32);

    // The sound system deletes the handles still registered; no source is lost.
    delete sound;
    sound = SimpleSoundOpenAL::getInstance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getFreeSourceCount(), 32);
}

TEST_F(OpenALFixture, HandleKeepsItsSettingsAcrossSources)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    sound->setGroupVolume(0, 0.5f);
    h->setVolume(0.8f);
    h->setPitch(1.5f);
    const struct {
        float set, stored;
    } pans[] = { { 3.0f, 1.0f }, { -5.0f, -1.0f }, { 0.25f, 0.25f } };
    for (const auto& p : pans) {
        h->setPan(p.set);
        EXPECT_EQ(h->getPan(), p.stored);
    }
    h->play();
    ASSERT_NE(h->getSource(), 0u);
    ALfloat pitch = 0, x = 0, y = 1, z = 1;
    ALint looping = 0;
    alGetSourcef(h->getSource(), AL_PITCH, &pitch);
    alGetSource3f(h->getSource(), AL_POSITION, &x, &y, &z);
    alGetSourcei(h->getSource(), AL_LOOPING, &looping);
    EXPECT_FLOAT_EQ(gainOf(h), 0.4f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(looping, AL_TRUE);

    // Changes reach a playing source at once.
    h->setVolume(0.2f);
    EXPECT_FLOAT_EQ(gainOf(h), 0.1f);
    h->setLooping(false);
    alGetSourcei(h->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    h->destroy();
}

TEST_F(OpenALFixture, PausedHandleKeepsItsSourceAndStopsQuietly)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    CountingListener listener;
    h->setListener(&listener);
    h->play();
    const ALuint source = h->getSource();
    h->pause();
    EXPECT_FALSE(h->isPlaying());
    EXPECT_EQ(h->getSource(), source);
    EXPECT_EQ(sound->getUsedSourceCount(), 1);
    sound->update(16);
    EXPECT_EQ(h->getSource(), source);

    // Resuming keeps the same source.
    h->play();
    EXPECT_TRUE(h->isPlaying());
    EXPECT_EQ(h->getSource(), source);
    h->pause();
    h->stopNow();
    EXPECT_EQ(h->getSource(), 0u);
    EXPECT_EQ(sound->getUsedSourceCount(), 0);
    EXPECT_TRUE(listener.stopped.empty());
}

TEST_F(OpenALFixture, EndedSoundIsSeenAtTheNextUpdate)
{
    ASSERT_TRUE(load("boom", toneWav()));
    SoundHandleOpenAL* h = newHandle("boom", false);
    CountingListener listener;
    h->setListener(&listener);
    h->play();
    ASSERT_TRUE(h->isPlaying());
    // Stand in for the mixer reaching the end of the data.
    alSourceStop(h->getSource());
    EXPECT_FALSE(h->isPlaying());
    EXPECT_NE(h->getSource(), 0u);

    sound->update(16);
    EXPECT_EQ(h->getSource(), 0u);
    EXPECT_EQ(sound->getUsedSourceCount(), 0);
    ASSERT_EQ(listener.stopped.size(), 1u);
    EXPECT_EQ(listener.stopped[0], h);
    sound->update(16);
    EXPECT_EQ(listener.stopped.size(), 1u);
}

// The mixer really plays a short sound to its end; the test only polls,
// bounded, for OpenAL to report it stopped.
TEST_F(OpenALFixture, RealShortSoundEndsAndTellsItsListenerOnce)
{
    ASSERT_TRUE(load("blip", makeWav(1, 16, 44100, 2205))); // 50 ms
    SoundHandleOpenAL* h = newHandle("blip", false);
    CountingListener listener;
    h->setListener(&listener);
    h->play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (listener.stopped.empty() && std::chrono::steady_clock::now() < deadline) {
        sound->update(16);
        std::this_thread::yield();
    }
    ASSERT_EQ(listener.stopped.size(), 1u);
    EXPECT_FALSE(h->isPlaying());
    for (int i = 0; i < 3; ++i)
        sound->update(16);
    EXPECT_EQ(listener.stopped.size(), 1u);
}

TEST_F(OpenALFixture, ListenerToldOncePerStop)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    CountingListener listener;
    h->setListener(&listener);
    h->stop(); // never played: nothing to tell
    h->play();
    h->stop();
    h->stop();
    h->stopNow();
    EXPECT_EQ(listener.stopped.size(), 1u);
    h->play();
    h->stopNow();
    EXPECT_EQ(listener.stopped.size(), 2u);
    h->clearListener();
    h->play();
    h->stop();
    EXPECT_EQ(listener.stopped.size(), 2u);
}

TEST_F(OpenALFixture, FadeInRisesOnTheClock)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    sound->setGroupVolume(0, 0.5f);
    h->setVolume(0.8f);
    h->fadeIn(2.0f);
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_IN);
    h->play();
    EXPECT_EQ(gainOf(h), 0.0f);

    clockMs += 1000;
    sound->update(16);
    EXPECT_FLOAT_EQ(gainOf(h), 0.5f * 0.5f * 0.8f);
    clockMs += 999;
    sound->update(16);
    EXPECT_LT(gainOf(h), 0.4f);
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_IN);
    clockMs += 1;
    sound->update(16);
    EXPECT_FLOAT_EQ(gainOf(h), 0.4f);
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_NONE);
    EXPECT_TRUE(h->isPlaying());
}

TEST_F(OpenALFixture, ZeroOrNonsenseFadeCompletesAtTheNextUpdate)
{
    ASSERT_TRUE(load("hum", toneWav()));
    for (float seconds : { 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() }) {
        SoundHandleOpenAL* h = newHandle("hum");
        h->fadeIn(seconds);
        h->play();
        EXPECT_EQ(gainOf(h), 0.0f);
        sound->update(16);
        EXPECT_EQ(gainOf(h), 1.0f) << seconds;
        EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_NONE);
        h->destroy();
    }
}

TEST_F(OpenALFixture, ArmedFadeOutRunsOnStop)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    CountingListener listener;
    h->setListener(&listener);
    h->setFadeOut(1.0f);
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_OUT_ARMED);
    h->play();
    clockMs += 3000;
    sound->update(16);
    EXPECT_EQ(gainOf(h), 1.0f); // armed only: full volume

    h->stop();
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_OUT);
    EXPECT_TRUE(h->isPlaying());
    clockMs += 500;
    sound->update(16);
    EXPECT_FLOAT_EQ(gainOf(h), 0.5f);
    h->stop(); // does not restart the fade
    clockMs += 250;
    sound->update(16);
    EXPECT_FLOAT_EQ(gainOf(h), 0.25f);
    EXPECT_TRUE(listener.stopped.empty());

    clockMs += 250;
    sound->update(16);
    EXPECT_FALSE(h->isPlaying());
    EXPECT_EQ(h->getSource(), 0u);
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_NONE);
    EXPECT_EQ(h->getFadeGain(), 1.0f);
    EXPECT_EQ(listener.stopped.size(), 1u);

    // The fade-out was used up: the next stop is immediate.
    h->play();
    h->stop();
    EXPECT_EQ(h->getSource(), 0u);
    EXPECT_EQ(listener.stopped.size(), 2u);
}

TEST_F(OpenALFixture, FadeOutDropsARunningFadeIn)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    h->fadeIn(2.0f);
    h->play();
    clockMs += 500;
    sound->update(16);
    h->setFadeOut(1.0f);
    sound->update(16);
    EXPECT_EQ(gainOf(h), 1.0f);
    EXPECT_EQ(h->getFading(), SoundHandleOpenAL::FADE_OUT_ARMED);
}

TEST_F(OpenALFixture, StopAllRunsArmedFadeOuts)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* fading = newHandle("hum");
    SoundHandleOpenAL* plain = newHandle("hum");
    SoundHandleOpenAL* idle = newHandle("hum");
    CountingListener listener;
    for (SoundHandleOpenAL* h : { fading, plain, idle })
        h->setListener(&listener);
    fading->setFadeOut(0.2f);
    fading->play();
    plain->play();

    sound->stopAll();
    EXPECT_TRUE(fading->isPlaying());
    EXPECT_FALSE(plain->isPlaying());
    ASSERT_EQ(listener.stopped.size(), 1u);
    EXPECT_EQ(listener.stopped[0], plain);

    clockMs += 200;
    sound->update(16);
    EXPECT_FALSE(fading->isPlaying());
    ASSERT_EQ(listener.stopped.size(), 2u);
    EXPECT_EQ(listener.stopped[1], fading);
    EXPECT_EQ(sound->getUsedSourceCount(), 0);
}

TEST_F(OpenALFixture, PlayDuringFadeOutFadesTheNewPlaybackOut)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum");
    h->setFadeOut(1.0f);
    h->play();
    h->stop();
    clockMs += 900;
    sound->update(16);
    h->play(); // the clock restarts: a full second to go
    clockMs += 500;
    sound->update(16);
    EXPECT_TRUE(h->isPlaying());
    EXPECT_FLOAT_EQ(gainOf(h), 0.5f);
    clockMs += 500;
    sound->update(16);
    EXPECT_FALSE(h->isPlaying());
}

TEST_F(OpenALFixture, GroupVolumeReachesPlayingSourcesAtTheNextUpdate)
{
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* music = newHandle("hum");
    music->setGroup(simplesound::SOUND_GROUP_MUSIC);
    SoundHandleOpenAL* effect = newHandle("hum");
    music->play();
    effect->play();
    sound->setGroupVolume(simplesound::SOUND_GROUP_MUSIC, 0.0f);
    EXPECT_EQ(gainOf(music), 1.0f);
    sound->update(16);
    EXPECT_EQ(gainOf(music), 0.0f);
    EXPECT_EQ(gainOf(effect), 1.0f);
    EXPECT_TRUE(music->isPlaying());
}

// The place of a sound in frames, and how far one place is ahead of
// another around a loop of the given length.
ALint offsetOf(SoundHandleOpenAL* h)
{
    ALint offset = -1;
    alGetSourcei(h->getSource(), AL_SAMPLE_OFFSET, &offset);
    return offset;
}

ALint aheadOf(ALint from, ALint to, ALint loop)
{
    return ((to - from) % loop + loop) % loop;
}

// OpenAL Soft offers ALC_SOFT_pause_device. Paused, the device mixes
// nothing and every source stands still; the sounds' places go on on the
// clock, so one-shot sounds end, fades run, and after the resume each
// source is where it would be had the device played on.
TEST_F(OpenALFixture, APausedDeviceKeepsEverySoundsPlaceOnTheClock)
{
    ASSERT_TRUE(sound->canPauseDevice());
    ASSERT_TRUE(load("hum", toneWav())); // 2 s, 88200 frames
    const ALint kLength = 88200;
    SoundHandleOpenAL* loop = newHandle("hum", true);
    SoundHandleOpenAL* fading = newHandle("hum", true);
    SoundHandleOpenAL* held = newHandle("hum", true);
    loop->play();
    fading->play();
    held->play();
    fading->setFadeOut(0.5f);

    sound->setDevicePaused(true);
    EXPECT_TRUE(sound->isDevicePaused());
    const ALint loopAt = offsetOf(loop);
    const ALint heldAt = offsetOf(held);
    // Started while paused: it holds a source and plays, standing still.
    CountingListener listener;
    SoundHandleOpenAL* shot = newHandle("hum", false);
    shot->setListener(&listener);
    shot->play();
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_NE(shot->getSource(), 0u);
    fading->stop();

    clockMs += 1000;
    held->pause(); // a second in: kept a second further on
    sound->update(16);
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_FALSE(fading->isPlaying()) << "the fade-out ran on the clock";
    EXPECT_EQ(fading->getSource(), 0u);
    EXPECT_EQ(offsetOf(loop), loopAt) << "the device mixes nothing";
    EXPECT_EQ(aheadOf(heldAt, offsetOf(held), kLength), 44100);

    clockMs += 1100;
    sound->update(16);
    EXPECT_FALSE(shot->isPlaying()) << "2.1 s of a 2 s sound: over";
    EXPECT_EQ(shot->getSource(), 0u);
    EXPECT_EQ(listener.stopped.size(), 1u);
    EXPECT_EQ(sound->getUsedSourceCount(), 2);

    sound->setDevicePaused(false);
    EXPECT_FALSE(sound->isDevicePaused());
    // 2.1 s on: a loop of 2 s is 0.1 s further, give or take what the
    // device has mixed since the resume.
    const ALint ahead = aheadOf(loopAt, offsetOf(loop), kLength);
    EXPECT_GE(ahead, 4410);
    EXPECT_LT(ahead, 4410 + 22050);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FALSE(held->isPlaying());
    held->play();
    EXPECT_TRUE(held->isPlaying());

    // Resuming twice, or pausing and resuming with nothing played, is harmless.
    sound->setDevicePaused(false);
    sound->setDevicePaused(true);
    sound->setDevicePaused(false);
    EXPECT_TRUE(loop->isPlaying());
}

// A loop that is told to stop looping while the device is paused plays out
// the pass it is in, however many passes the clock has counted.
TEST_F(OpenALFixture, ALoopEndedWhilePausedPlaysOutItsPass)
{
    ASSERT_TRUE(sound->canPauseDevice());
    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* h = newHandle("hum", true);
    sound->setDevicePaused(true);
    h->play();
    clockMs += 5000; // two passes and a half
    h->setLooping(false);
    sound->update(16);
    EXPECT_TRUE(h->isPlaying());
    clockMs += 900;
    sound->update(16);
    EXPECT_TRUE(h->isPlaying());
    clockMs += 200;
    sound->update(16);
    EXPECT_FALSE(h->isPlaying());
}

// Without the extension the device cannot pause: asking changes nothing
// and the sounds are left to the device.
TEST_F(OpenALFixture, WithoutThePauseExtensionPausingIsANoOp)
{
    delete sound;
    SimpleSoundOpenAL::ignorePauseExtension(true);
    sound = SimpleSoundOpenAL::getInstance();
    SimpleSoundOpenAL::ignorePauseExtension(false);
    ASSERT_NE(sound, nullptr);
    sound->setClock([this] { return clockMs; });
    EXPECT_FALSE(sound->canPauseDevice());

    ASSERT_TRUE(load("hum", toneWav()));
    SoundHandleOpenAL* shot = newHandle("hum", false);
    sound->setDevicePaused(true);
    EXPECT_FALSE(sound->isDevicePaused());
    shot->play();
    clockMs += 3000;
    sound->update(16);
    EXPECT_TRUE(shot->isPlaying()) << "only the device ends it";
    sound->setDevicePaused(false);
    EXPECT_TRUE(shot->isPlaying());
}

TEST_F(OpenALFixture, MuteAndMasterVolumeOnTheListener)
{
    const struct {
        float set, stored;
    } volumes[] = { { 0.5f, 0.5f }, { 1.5f, 1.0f }, { -0.5f, 0.0f }, { 0.75f, 0.75f } };
    for (const auto& v : volumes) {
        sound->setMasterVolume(v.set);
        EXPECT_EQ(sound->getMasterVolume(), v.stored);
        EXPECT_EQ(listenerGain(), v.stored);
    }
    sound->setMuted(true);
    EXPECT_EQ(listenerGain(), 0.0f);
    sound->setMasterVolume(0.5f);
    EXPECT_EQ(listenerGain(), 0.0f);
    EXPECT_EQ(sound->getMasterVolume(), 0.5f);
    sound->setMuted(false);
    EXPECT_EQ(listenerGain(), 0.5f);
}

TEST_F(OpenALFixture, PoolOnOpenAL)
{
    ASSERT_TRUE(load("hum", toneWav()));
    {
        simplesound::SoundHandlePool pool(sound, "hum", 2, 0.5f, 1.0f, 3);
        pool.play(1.0f, 1.0f);
        pool.play(1.0f, 1.0f);
        EXPECT_EQ(pool.countPlaying(), 2);
        EXPECT_EQ(sound->getUsedSourceCount(), 2);
        pool.play(1.0f, 1.0f);
        EXPECT_EQ(sound->getUsedSourceCount(), 2);
    }
    // The pool destroyed its handles: their sources are back, the sound is free.
    EXPECT_EQ(sound->getUsedSourceCount(), 0);
    sound->unloadUnused();
    EXPECT_EQ(sound->getSoundCount(), 0);
}

TEST_F(OpenALFixture, StreamingHandleQueuesTwoBuffers)
{
    const std::vector<unsigned char> wav = makeWav(1, 16, 44100, 8000);
    Sound_AudioInfo wanted = { AUDIO_S16LSB, 1, 44100 };
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    ASSERT_NE(rw, nullptr);
    Sound_Sample* sample = Sound_NewSample(rw, "WAV", &wanted, 4096);
    ASSERT_NE(sample, nullptr) << Sound_GetError();

    auto* h = new simplesoundopenal::SoundHandleOpenALStreaming(sound, sample, AL_FORMAT_MONO16);
    CountingListener listener;
    h->setListener(&listener);
    h->play();
    ASSERT_NE(h->getSource(), 0u);
    EXPECT_TRUE(h->isPlaying());
    ALint queued = 0;
    alGetSourcei(h->getSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    sound->update(16);
    h->stopNow();
    EXPECT_EQ(h->getSource(), 0u);
    EXPECT_EQ(listener.stopped.size(), 1u);
    delete h; // not registered with the sound system, so not destroy()
}

TEST_F(OpenALFixture, RegisteredStreamPaths)
{
    const std::vector<unsigned char> wav = makeWav(1, 16, 44100, 100);
    Sound_AudioInfo wanted = { AUDIO_S16LSB, 2, 44100 };
    Sound_Sample* sample
        = Sound_NewSample(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), "WAV", &wanted, 4096);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sound->registerStream("tune", "/music/tune.wav", sample));
    EXPECT_STREQ(sound->findStreamPath("tune"), "/music/tune.wav");
    EXPECT_EQ(sound->findStreamPath("other"), nullptr);

    Sound_AudioInfo odd = { AUDIO_S16MSB, 1, 44100 };
    sample = Sound_NewSample(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), "WAV", &odd, 4096);
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(sound->registerStream("tune", "/elsewhere.wav", sample));
    EXPECT_STREQ(sound->findStreamPath("tune"), "/music/tune.wav");
}

} // namespace

namespace {

TEST_F(OpenALFixture, DestroyingAHandleItDidNotMakeIsAnInternalError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<unsigned char> wav = makeWav(1, 16, 44100, 100);
    Sound_AudioInfo wanted = { AUDIO_S16LSB, 1, 44100 };
    Sound_Sample* sample
        = Sound_NewSample(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), "WAV", &wanted, 4096);
    ASSERT_NE(sample, nullptr);
    auto* h = new simplesoundopenal::SoundHandleOpenALStreaming(sound, sample, AL_FORMAT_MONO16);
    // The child aborts, so it clears its own temporary HOME first.
    EXPECT_DEATH(
        {
            std::error_code ignored;
            std::filesystem::remove_all(std::getenv("HOME"), ignored);
            h->destroy();
        },
        "SimpleSoundOpenAL.cpp:[0-9]+: failed assertion `0 && \"Deleting a "
        "SoundHandleOpenAL that isn't registered!\"'");
    delete h;
}

} // namespace
