#include "DecodingEngine.h"
#include "ToolRun.h"

#include "Korvo/Font.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SoundInputStreamAdapter.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/TextItem.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundHandleOpenAL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The data the build made: the archive and the splash files beside it.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.addArchive(WOBBADOO_ARCHIVE)) << m_engine.errors();
    }

    tooltest::DecodingEngine m_engine;
};

TEST_F(GameDataTest, TheArchiveHoldsTheFontsTheGameNames)
{
    for (const char* name : {"res/fonts/ArialNarrow14.xml", "res/fonts/dialog.xml", "res/fonts/levelClear.xml",
                             "res/fonts/splat.xml", "res/fonts/bigHeader.xml", "res/fonts/menuTitle.xml",
                             "res/fonts/menuButton.xml", "res/fonts/menuText.xml", "res/fonts/editor.xml"}) {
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
    for (const char* hero : {"Dorid", "Vurov", "Zuzar", "Rezu", "Vaz"}) {
        for (const char* dir : {"North", "East", "South", "West"}) {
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
