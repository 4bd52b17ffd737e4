#include "KorvoShared/GenericApplication.h"

#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "support/CountingSoundStream.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using simplesound::SOUND_GROUP_EFFECTS;
using simplesound::SOUND_GROUP_MUSIC;
using simplesoundopenal::SimpleSoundOpenAL;

class TestApplication : public GenericApplication {
public:
    void getConfig(engine::EngineConfig&) override { }
    void init(engine::Engine*) override { }
    void initEmbedded(engine::Engine*) override { }
    void embeddedHook() override { }
    void shutdown() override { }
};

// OpenAL Soft's null device (CTest sets ALSOFT_DRIVERS=null).
TEST(GenericApplication, StartSoundInstallsTheOpenALSystem)
{
    testsupport::TestEngine engine;
    TestApplication app;
    EXPECT_FALSE(app.isSoundAvailable());
    EXPECT_FALSE(app.isMusicAvailable());

    app.startSound();
    SimpleSoundOpenAL* sound = SimpleSoundOpenAL::getInstance();
    ASSERT_NE(sound, nullptr) << "no OpenAL device";
    EXPECT_EQ(engine::Engine::getSoundSystem(), sound);
    EXPECT_TRUE(app.isSoundAvailable());
    EXPECT_TRUE(app.isMusicAvailable());

    // A second start gets the same system back.
    app.startSound();
    EXPECT_EQ(engine::Engine::getSoundSystem(), sound);
    EXPECT_TRUE(app.isSoundAvailable());

    app.setSoundEnabled(false);
    EXPECT_EQ(sound->getGroupVolume(SOUND_GROUP_EFFECTS), 0.0f);
    EXPECT_EQ(sound->getGroupVolume(SOUND_GROUP_MUSIC), 1.0f);

    engine.setSoundSystem(nullptr);
    delete sound;
}

TEST(GenericApplication, StoppingSoundClosesTheDeviceOnce)
{
    testsupport::TestEngine engine;
    {
        TestApplication app;
        app.startSound();
        ASSERT_TRUE(SimpleSoundOpenAL::hasInstance()) << "no OpenAL device";
        SimpleSoundOpenAL* sound = SimpleSoundOpenAL::getInstance();
        // A sound still loaded and playing goes with the system.
        testsupport::SoundStreamCounts counts;
        ASSERT_TRUE(sound->loadSound(
            "beep", new testsupport::CountingSoundStream(testsupport::makeWav(1, 16, 44100, 4410), &counts)));
        sound->createSound("beep", false, 0)->play();
        app.stopSound();
        EXPECT_FALSE(SimpleSoundOpenAL::hasInstance());
        EXPECT_EQ(engine::Engine::getSoundSystem(), nullptr);
        EXPECT_FALSE(app.isSoundAvailable());
        app.stopSound(); // nothing left to stop
        EXPECT_FALSE(SimpleSoundOpenAL::hasInstance());
    }
    // Ending the application without stopping closes it too.
    {
        TestApplication app;
        app.startSound();
        ASSERT_TRUE(SimpleSoundOpenAL::hasInstance());
    }
    EXPECT_FALSE(SimpleSoundOpenAL::hasInstance());
    EXPECT_EQ(engine::Engine::getSoundSystem(), nullptr);
}

TEST(GenericApplication, SwitchesSetTheirOwnGroupOnly)
{
    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    engine.setSoundSystem(&sound);
    TestApplication app;

    sound.setGroupVolume(SOUND_GROUP_EFFECTS, 0.3f);
    sound.setGroupVolume(SOUND_GROUP_MUSIC, 0.6f);
    app.setSoundEnabled(false);
    EXPECT_EQ(sound.getGroupVolume(SOUND_GROUP_EFFECTS), 0.0f);
    EXPECT_EQ(sound.getGroupVolume(SOUND_GROUP_MUSIC), 0.6f);
    app.setSoundEnabled(true);
    EXPECT_EQ(sound.getGroupVolume(SOUND_GROUP_EFFECTS), 1.0f);

    app.setMusicEnabled(false);
    EXPECT_EQ(sound.getGroupVolume(SOUND_GROUP_MUSIC), 0.0f);
    EXPECT_EQ(sound.getGroupVolume(SOUND_GROUP_EFFECTS), 1.0f);
    app.setMusicEnabled(true);
    EXPECT_EQ(sound.getGroupVolume(SOUND_GROUP_MUSIC), 1.0f);
    // The switches leave the availability flags alone.
    EXPECT_FALSE(app.isSoundAvailable());
    EXPECT_FALSE(app.isMusicAvailable());
}

// OpenAL Soft reads its driver list once per process, so the child is a
// fresh process (threadsafe style re-runs this program) that finds no driver.
TEST(GenericApplicationDeathTest, WithoutAnAudioDeviceTheGameRunsSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "none-here", 1);
            bool ok = false;
            {
                testsupport::TestEngine engine;
                TestApplication app;
                app.startSound();
                app.setSoundEnabled(false);
                app.setMusicEnabled(true);
                ok = !app.isSoundAvailable() && !app.isMusicAvailable()
                    && engine::Engine::getSoundSystem() == nullptr;
            }
            std::error_code ignored;
            std::filesystem::remove_all(std::getenv("HOME"), ignored);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
