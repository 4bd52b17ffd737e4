#include "view/GameMusicPlayer.h"
#include "view/GameMusicClip.h"

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SoundHandle.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class FadingSoundSystem;

// A voice whose armed fade-out runs on a clock the test advances by hand: a
// stopped voice with a fade-out plays on until the fade has run.
class FadingVoice : public simplesound::SoundHandle {
public:
    FadingVoice(const double* clock, std::string soundName)
        : name(std::move(soundName))
        , m_clock(clock)
    {
    }
    virtual ~FadingVoice() = default;

    void play() override
    {
        ++plays;
        playing = true;
        fadeEnd = -1.0;
    }
    void pause() override { playing = false; }
    void stop() override
    {
        ++stops;
        if (playing && fadeOutSeconds > 0.0f)
            fadeEnd = *m_clock + fadeOutSeconds;
        else
            playing = false;
    }
    void stopNow() override { playing = false; }
    void destroy() override { destroyed = true; }
    void setPitch(float) override { }
    float getPitch() override { return 1.0f; }
    void setPan(float) override { }
    float getPan() override { return 0.0f; }
    void setVolume(float v) override { volume = v; }
    float getVolume() override { return volume; }
    void setLooping(bool on) override { looping = on; }
    bool isLooping() override { return looping; }
    bool isPlaying() override
    {
        if (playing && fadeEnd >= 0.0 && *m_clock >= fadeEnd)
            playing = false;
        return playing;
    }
    void fadeIn(float seconds) override { fadeInSeconds = seconds; }
    void setFadeOut(float seconds) override { fadeOutSeconds = seconds; }

    const std::string name;
    bool playing = false;
    bool looping = false;
    bool destroyed = false;
    float volume = 1.0f;
    float fadeInSeconds = -1.0f;
    float fadeOutSeconds = 0.0f;
    double fadeEnd = -1.0;
    int plays = 0;
    int stops = 0;

private:
    const double* m_clock;
};

// Music known by name; the voices stay owned here so a test can look at
// destroyed ones too.
class FadingSoundSystem : public simplesound::SimpleSound {
public:
    bool isLoaded(const char* name) override { return m_known.count(name) != 0; }
    bool loadSound(const char*, simplesound::ISoundInputStream*) override { return false; }
    bool loadStream(const char*, simplesound::ISoundInputStream*) override { return false; }
    int getSoundCount() override { return static_cast<int>(m_known.size()); }
    void unloadUnused() override { }
    void unloadSound(const char*) override { }
    simplesound::SoundHandle* createSound(const char* name, bool, int group) override
    {
        if (!m_known.count(name) || noFreeVoice)
            return nullptr;
        voices.push_back(std::make_unique<FadingVoice>(&clock, name));
        voices.back()->setGroup(group);
        return voices.back().get();
    }
    void setMasterVolume(float) override { }
    float getMasterVolume() override { return 1.0f; }
    void stopAll() override { }
    void update(int) override { }

    void addMusic(const std::string& name) { m_known.insert(name); }
    std::vector<FadingVoice*> live() const
    {
        std::vector<FadingVoice*> out;
        for (const auto& v : voices)
            if (!v->destroyed)
                out.push_back(v.get());
        return out;
    }

    double clock = 0.0;
    bool noFreeVoice = false;
    std::vector<std::unique_ptr<FadingVoice>> voices;

private:
    std::set<std::string> m_known;
};

struct MusicPlayer : ::testing::Test {
    MusicPlayer()
    {
        engine.setSoundSystem(&sound);
        for (const char* name : { "music/a.ogg", "music/b.ogg", "music/c.ogg" })
            sound.addMusic(name);
    }
    ~MusicPlayer() override
    {
        player = nullptr;
        engine.setSoundSystem(nullptr);
    }

    // One frame of the given length on the hand clock.
    void frame(double seconds = 0.1)
    {
        sound.clock += seconds;
        engine::UpdateContext context;
        context.dt = static_cast<float>(seconds);
        player->onUpdate(&context);
    }
    std::string stateName()
    {
        GameMusicPlayer::GameMusicPlayerState* state = player->getCurrentState();
        if (dynamic_cast<GameMusicPlayer::PauseState*>(state))
            return "pause";
        if (dynamic_cast<GameMusicPlayer::PlayState*>(state))
            return "play";
        if (dynamic_cast<GameMusicPlayer::StoppingState*>(state))
            return "stopping";
        return "?";
    }

    testsupport::TestEngine engine;
    FadingSoundSystem sound;
    RefPtr<GameMusicClip> a = new GameMusicClip("music/a.ogg", 0.5f, 1.0f, 0.8f);
    RefPtr<GameMusicClip> b = new GameMusicClip("music/b.ogg", 0.25f, 2.0f, 0.6f);
    RefPtr<GameMusicClip> c = new GameMusicClip("music/c.ogg", 0.75f, 0.5f, 0.4f);
    RefPtr<GameMusicPlayer> player = new GameMusicPlayer;
};

TEST_F(MusicPlayer, AClipStartsLoopingWithItsOwnFadesAndVolume)
{
    EXPECT_EQ(stateName(), "pause");
    EXPECT_FALSE(player->isPlaying());
    player->playClip(nullptr);
    EXPECT_EQ(stateName(), "pause");

    player->playClip(a);
    EXPECT_EQ(stateName(), "play");
    EXPECT_TRUE(player->isPlaying());
    frame(); // play -> stopping (nothing to fade)
    frame(); // the clip starts
    ASSERT_EQ(sound.live().size(), 1u);
    FadingVoice* voice = sound.live()[0];
    EXPECT_EQ(voice->name, "music/a.ogg");
    EXPECT_EQ(voice->getGroup(), simplesound::SOUND_GROUP_MUSIC);
    EXPECT_TRUE(voice->looping);
    EXPECT_TRUE(voice->playing);
    EXPECT_EQ(voice->fadeInSeconds, 0.5f);
    EXPECT_EQ(voice->fadeOutSeconds, 1.0f);
    EXPECT_EQ(voice->volume, 0.8f);
    EXPECT_EQ(player->getCurrentClip(), a.get());
    EXPECT_EQ(stateName(), "play");
}

TEST_F(MusicPlayer, OnlyTheNewestClipPlaysAfterTheOldOneHasFadedOut)
{
    player->playClip(a);
    frame();
    frame();
    FadingVoice* first = sound.live().at(0);

    // Three requests in one frame while a plays.
    player->playClip(b);
    player->playClip(c);
    player->playClip(b);
    frame();
    EXPECT_EQ(stateName(), "stopping");
    EXPECT_EQ(first->stops, 1);
    // a's own fade-out is one second: nothing new starts before it ends.
    for (int i = 0; i < 9; ++i) {
        frame();
        EXPECT_EQ(sound.voices.size(), 1u) << "frame " << i;
        EXPECT_TRUE(first->playing);
    }
    frame(0.2);
    EXPECT_TRUE(first->destroyed);
    ASSERT_EQ(sound.live().size(), 1u);
    EXPECT_EQ(sound.live()[0]->name, "music/b.ogg");
    EXPECT_EQ(sound.live()[0]->fadeInSeconds, 0.25f);
    EXPECT_EQ(player->getQueueLength(), 0u);
    EXPECT_EQ(stateName(), "play");
    // c was never started.
    EXPECT_EQ(sound.voices.size(), 2u);
}

TEST_F(MusicPlayer, TheSameClipAgainFadesOutAndStartsFromTheBeginning)
{
    player->playClip(a);
    frame();
    frame();
    player->playClip(a);
    frame();
    frame(1.5);
    ASSERT_EQ(sound.voices.size(), 2u);
    EXPECT_TRUE(sound.voices[0]->destroyed);
    EXPECT_EQ(sound.voices[1]->name, "music/a.ogg");
    EXPECT_TRUE(sound.voices[1]->playing);
    EXPECT_EQ(sound.voices[1]->stops, 0);
}

TEST_F(MusicPlayer, StopFadesOutAndForgetsTheQueue)
{
    player->playClip(a);
    frame();
    frame();
    player->playClip(b);
    player->stop();
    EXPECT_EQ(stateName(), "stopping");
    EXPECT_EQ(player->getQueueLength(), 0u);
    EXPECT_TRUE(player->isPlaying()); // the fade-out still sounds
    frame(1.5);
    EXPECT_EQ(stateName(), "pause");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(sound.live().empty());
    EXPECT_EQ(sound.voices.size(), 1u);
}

TEST_F(MusicPlayer, StopWhilePausedKeepsTheSoundForResume)
{
    player->playClip(a);
    frame();
    frame();
    FadingVoice* voice = sound.live().at(0);
    // The current sound ending by itself pauses the player.
    voice->playing = false;
    frame();
    EXPECT_EQ(stateName(), "pause");
    player->stop();
    EXPECT_EQ(voice->stops, 1);
    EXPECT_EQ(player->getCurrentSound(), voice);
    EXPECT_EQ(stateName(), "pause");
    const int plays = voice->plays;
    player->resume();
    EXPECT_EQ(stateName(), "play");
    EXPECT_TRUE(voice->playing);
    EXPECT_EQ(voice->plays, plays + 1);
}

TEST_F(MusicPlayer, AClipWithoutASoundIsDroppedAndTheNextRequestPlays)
{
    RefPtr<GameMusicClip> missing = new GameMusicClip("music/none.ogg", 0.1f, 0.1f, 1.0f);
    player->playClip(missing);
    frame();
    frame();
    EXPECT_EQ(stateName(), "pause");
    EXPECT_EQ(player->getCurrentClip(), nullptr);
    EXPECT_TRUE(sound.voices.empty());

    sound.noFreeVoice = true;
    player->playClip(a);
    frame();
    frame();
    EXPECT_EQ(stateName(), "pause");

    sound.noFreeVoice = false;
    player->playClip(b);
    frame();
    frame();
    EXPECT_EQ(stateName(), "play");
    ASSERT_EQ(sound.live().size(), 1u);
    EXPECT_EQ(sound.live()[0]->name, "music/b.ogg");
}

TEST_F(MusicPlayer, DestroyingThePlayerCutsTheMusicWithoutAFade)
{
    player->playClip(a);
    frame();
    frame();
    FadingVoice* voice = sound.live().at(0);
    player = nullptr;
    EXPECT_TRUE(voice->destroyed);
    EXPECT_EQ(voice->fadeOutSeconds, 0.0f);
}

} // namespace
