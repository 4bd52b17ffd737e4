#include "DecodingEngine.h"
#include "ToolRun.h"

#include "Korvo/ArchiveLoader.h"
#include "Korvo/ArchiveToc.h"
#include "Korvo/Font.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SoundInputStreamAdapter.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/TextItem.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundHandleOpenAL.h"

#include <SDL/SDL_sound.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The data the build made: the archive and the splash files beside it.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors(); }

    // The archive's entry names that start with `prefix` and end with `suffix`.
    static std::vector<std::string> entries(const std::string& prefix, const std::string& suffix)
    {
        RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
        loader->openArchive(WOBBADOO_ARCHIVE);
        std::vector<std::string> names;
        for (const auto& item : loader->getToc()->getEntries()) {
            const std::string& name = item.second->name;
            if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0
                && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string bytes(const std::string& path)
    {
        RefPtr<engine::RandomAccessInputStream> stream = m_engine.openStream(path.c_str());
        std::string out;
        if (!stream)
            return out;
        char buffer[65536];
        for (int n; (n = stream->read(buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<size_t>(n));
        return out;
    }

    // 16-bit samples, decoded by SDL_sound as the game's sound system does.
    std::vector<int16_t> decode(const std::string& path, int& channels)
    {
        const std::string data = bytes(path);
        std::vector<int16_t> samples;
        Sound_AudioInfo wanted;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 0; // as the file has them
        wanted.rate = 44100;
        const std::string ext = path.substr(path.rfind('.') + 1);
        Sound_Sample* sample = Sound_NewSample(
            SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), ext.c_str(), &wanted, 65536);
        if (!sample) {
            ADD_FAILURE() << path << ": " << Sound_GetError();
            return samples;
        }
        // Chunk by chunk: Sound_DecodeAll grows its buffer a chunk at a time.
        while (!(sample->flags & (SOUND_SAMPLEFLAG_EOF | SOUND_SAMPLEFLAG_ERROR))) {
            const Uint32 size = Sound_Decode(sample);
            const auto* chunk = static_cast<const int16_t*>(sample->buffer);
            samples.insert(samples.end(), chunk, chunk + size / 2);
        }
        EXPECT_FALSE(sample->flags & SOUND_SAMPLEFLAG_ERROR) << path << ": " << Sound_GetError();
        EXPECT_EQ(sample->actual.format, AUDIO_S16SYS) << path;
        EXPECT_EQ(sample->actual.rate, 44100u) << path;
        channels = sample->actual.channels;
        Sound_FreeSample(sample);
        return samples;
    }

    tooltest::DecodingEngine m_engine;
};

int peakOf(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

// The largest jump from one sample to the next within a channel.
int largestStep(const std::vector<int16_t>& samples, int channels)
{
    int step = 0;
    for (size_t i = static_cast<size_t>(channels); i < samples.size(); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - static_cast<size_t>(channels)]));
    return step;
}

TEST_F(GameDataTest, TheArchiveHoldsTheFontsTheGameNames)
{
    for (const char* name :
        { "res/fonts/ArialNarrow14.xml", "res/fonts/dialog.xml", "res/fonts/levelClear.xml",
            "res/fonts/splat.xml", "res/fonts/bigHeader.xml", "res/fonts/menuTitle.xml",
            "res/fonts/menuButton.xml", "res/fonts/menuText.xml", "res/fonts/editor.xml" }) {
        engine::Font* font = m_engine.getFont(name);
        ASSERT_NE(font, nullptr) << name << ": " << m_engine.errors();
        ASSERT_NE(font->getImage(), nullptr) << name;
        for (const char ch : std::string("AZaz09!?,.:"))
            EXPECT_TRUE(font->hasGlyph(ch)) << name << " " << ch;
        // No text under 12 px on the 640 x 480 screen.
        EXPECT_GE(font->getLineHeight(), 12) << name;
    }
    EXPECT_EQ(m_engine.errors(), "");
}

// Each hero walks in four directions, one picture with its mask a frame.
TEST_F(GameDataTest, TheHeroesWalkFramesAreInTheArchive)
{
    for (const char* hero : { "Dorid", "Vurov", "Zuzar", "Rezu", "Vaz" }) {
        for (const char* dir : { "North", "East", "South", "West" }) {
            const std::string prefix = std::string("res/themes/mimbles/") + hero + dir;
            RefPtr<AnimImage> walk = new AnimImage();
            EXPECT_EQ(walk->load(prefix.c_str(), ".jpg", 0), 6) << prefix << ": " << m_engine.errors();
            EXPECT_TRUE(m_engine.exists(("res/themes/mimbles/_" + std::string(hero) + dir + "0.png").c_str()))
                << prefix;
        }
    }
    EXPECT_EQ(m_engine.errors(), "");
}

// Recipe and score through WAV and Ogg, the archive and the sound system.
TEST_F(GameDataTest, TheTestSoundsPlayThroughTheSoundSystem)
{
    simplesoundopenal::SimpleSoundOpenAL* sound = simplesoundopenal::SimpleSoundOpenAL::getInstance();
    ASSERT_NE(sound, nullptr) << "no OpenAL device";
    auto load = [&](const char* name, const char* path, bool music) {
        RefPtr<engine::RandomAccessInputStream> stream = m_engine.openStream(path);
        if (!stream)
            return false;
        RefPtr<SoundInputStreamAdapter> adapter = new SoundInputStreamAdapter(stream);
        return music ? sound->loadStream(name, adapter.get()) : sound->loadSound(name, adapter.get());
    };
    EXPECT_TRUE(load("blip", "res/sounds/testBlip.wav", false));
    EXPECT_TRUE(load("chime", "res/sounds/testChime.wav", false));
    EXPECT_TRUE(load("song", "res/music/test.ogg", true));
    EXPECT_EQ(sound->getSoundCount(), 3);

    // The song decodes whole: 64 steps of an eighth of a second, 8 s
    // of 16-bit mono.
    auto* song = static_cast<simplesoundopenal::SoundHandleOpenAL*>(sound->createSound("song", true, 0));
    ASSERT_NE(song, nullptr);
    song->play();
    ALint buffer = 0;
    alGetSourcei(song->getSource(), AL_BUFFER, &buffer);
    ALint size = 0;
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    EXPECT_EQ(size, 8 * 44100 * 2);
    song->destroy();
    delete sound;
}

// Every effect: at most -1 dBFS, and no click where it starts or stops (a
// loop instead runs from its last sample into its first as within itself).
TEST_F(GameDataTest, EffectsPeakUnderMinusOneDbfsWithoutClicks)
{
    ASSERT_NE(Sound_Init(), 0) << Sound_GetError();
    const std::vector<std::string> effects = entries("res/sounds/", ".wav");
    EXPECT_GE(effects.size(), 70u); // the game plays over seventy
    const int minusOneDbfs = static_cast<int>(std::lround(0.891 * 32767));
    const int quiet = 32767 / 100; // -40 dBFS
    for (const std::string& name : effects) {
        SCOPED_TRACE(name);
        int channels = 0;
        const std::vector<int16_t> s = decode(name, channels);
        ASSERT_EQ(channels, 1);
        ASSERT_FALSE(s.empty());
        EXPECT_LE(peakOf(s, 0, s.size()), minusOneDbfs);
        EXPECT_LE(s.size(), 2u * 44100u); // short: even the boss's end is under 2 s
        const bool loop = name.size() > 8 && name.compare(name.size() - 8, 8, "Loop.wav") == 0;
        if (loop) {
            EXPECT_LE(std::abs(s.back() - s.front()), largestStep(s, 1));
        } else {
            EXPECT_LE(std::abs(static_cast<int>(s.front())), quiet);
            EXPECT_LE(std::abs(static_cast<int>(s.back())), quiet);
        }
    }
    Sound_Quit();
}

// Every song: 60 to 90 s, its peaks held by the limiter near 0.5 (the
// encoding adds a little), and looping from its end back to its start
// without a click.
TEST_F(GameDataTest, MusicLoopsCleanlyUnderTheEffects)
{
    ASSERT_NE(Sound_Init(), 0) << Sound_GetError();
    const std::vector<std::string> songs = entries("res/music/", ".ogg");
    EXPECT_GE(songs.size(), 5u);
    for (const std::string& name : songs) {
        SCOPED_TRACE(name);
        int channels = 0;
        const std::vector<int16_t> s = decode(name, channels);
        ASSERT_GE(channels, 1);
        const double seconds = static_cast<double>(s.size()) / channels / 44100.0;
        if (name != "res/music/test.ogg") {
            EXPECT_GE(seconds, 60.0);
            EXPECT_LE(seconds, 90.0);
        }
        const int peak = peakOf(s, 0, s.size());
        EXPECT_LE(peak, static_cast<int>(0.65 * 32767));
        EXPECT_GE(peak, static_cast<int>(0.4 * 32767));
        // The seam's jump, each channel, against the song's own steps.
        for (int c = 0; c < channels; ++c)
            EXPECT_LE(std::abs(s[s.size() - static_cast<size_t>(channels - c)] - s[static_cast<size_t>(c)]),
                largestStep(s, channels));
    }
    Sound_Quit();
}

// Every sound or music file that a theme, layout or other data file names
// lies in the archive.
TEST_F(GameDataTest, EverySoundTheDataNamesIsInTheArchive)
{
    const std::vector<std::string> wavs = entries("res/sounds/", ".wav");
    const std::vector<std::string> oggs = entries("res/music/", ".ogg");
    std::set<std::string> present(wavs.begin(), wavs.end());
    present.insert(oggs.begin(), oggs.end());
    int mentions = 0;
    for (const std::string& file : entries("res/", ".xml")) {
        const std::string text = bytes(file);
        for (const char* folder : { "\"res/sounds/", "\"res/music/" }) {
            for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
                const size_t end = text.find('"', at + 1);
                const std::string path = text.substr(at + 1, end - at - 1);
                EXPECT_TRUE(present.count(path)) << file << " names " << path;
                ++mentions;
            }
        }
    }
    EXPECT_GT(mentions, 0);
}

// The splash screen is read from plain files before the archive is used:
// its layout, fonts and pictures all lie beside the executable.
TEST_F(GameDataTest, TheSplashLoadsFromBesideTheExecutable)
{
    const fs::path before = fs::current_path();
    fs::current_path(fs::path(WOBBADOO_ARCHIVE).parent_path());
    m_engine.setUsePlainFiles(true);
    {
        RefPtr<ScreenLayout> splash = new ScreenLayout;
        EXPECT_TRUE(splash->load("splash/splashScreen.xml")) << m_engine.errors();
        auto* title = dynamic_cast<TextItem*>(splash->findItem("title"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(title->getFont(), nullptr);
        EXPECT_GT(title->getFont()->getTextWidth("Wobbadoo!"), 150);
        EXPECT_NE(splash->findItem("loadBar"), nullptr);
        EXPECT_NE(splash->findItem("background"), nullptr);
        engine::Surface* bar = m_engine.getImage("splash/loadBarFull.png");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getWidth(), 400);
        EXPECT_EQ(bar->getHeight(), 24);
        // Opaque in the middle, clear beyond the rounded corner.
        EXPECT_EQ(tooltest::DecodingEngine::pixel(bar, 200, 12).a, 255);
        EXPECT_EQ(tooltest::DecodingEngine::pixel(bar, 0, 0).a, 0);
    }
    m_engine.setUsePlainFiles(false);
    fs::current_path(before);
    EXPECT_EQ(m_engine.errors(), "");
}

} // namespace
