#include "KorvoShared/GenericOptionScreen.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/GenericApplication.h"
#include "KorvoShared/GenericGameOptions.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/RefPtr.h"
#include "SimpleSound/SimpleSound.h"

#include "StoreTestSupport.h"
#include "support/RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace storetest;
using simplesound::SOUND_GROUP_EFFECTS;
using simplesound::SOUND_GROUP_MUSIC;

class TestApplication : public GenericApplication {
public:
    void getConfig(engine::EngineConfig&) override { }
    void init(engine::Engine*) override { }
    void initEmbedded(engine::Engine*) override { }
    void embeddedHook() override { }
    void shutdown() override { }

    void setAvailable(bool sound, bool music)
    {
        m_soundAvailable = sound;
        m_musicAvailable = music;
    }
};

class CountingOptions : public GenericGameOptions {
public:
    CountingOptions()
        : GenericGameOptions("Zentarium", "Wobbadoo!")
    {
    }
    bool save() override
    {
        ++saves;
        return GenericGameOptions::save();
    }
    int saves = 0;
};

// Counts what reaches the virtual slot, as a game's screen would see it.
class CountingOptionScreen : public GenericOptionScreen {
public:
    void handleAction(const std::string& action) override
    {
        handled.push_back(action);
        GenericOptionScreen::handleAction(action);
    }
    std::vector<std::string> handled;
};

class OptionScreen : public ::testing::Test {
protected:
    OptionScreen()
    {
        m_engine.setSoundSystem(&m_sound);
        m_options->load();
    }
    ~OptionScreen() override { m_engine.setSoundSystem(nullptr); }

    // A box wired as the layout reader wires it: the layout listens under
    // the box's action.
    CheckBox* addBox(const std::string& name, const std::string& action)
    {
        RefPtr<CheckBox> box = new CheckBox;
        box->addListener(m_screen.get(), action);
        m_screen->addChild(box);
        m_screen->addItem(box, name);
        return box;
    }

    void addAllItems()
    {
        m_soundBox = addBox("soundOptionCheck", "toggleSound");
        m_musicBox = addBox("musicOptionCheck", "toggleMusic");
        m_fullScreenBox = addBox("fullScreenOptionCheck", "toggleFullScreen");
        RefPtr<TextItem> version = new TextItem;
        m_screen->addChild(version);
        m_screen->addItem(version, "VersionText");
        m_version = version;
    }

    fs::path value(const std::string& name) const { return m_store.userKey("Zentarium/Wobbadoo!") / name; }

    FreshStore m_store;
    HeadlessEngine m_engine;
    testsupport::RecordingSoundSystem m_sound;
    TestApplication m_app;
    RefPtr<CountingOptions> m_options = new CountingOptions;
    RefPtr<CountingOptionScreen> m_screen = new CountingOptionScreen;
    CheckBox* m_soundBox = nullptr;
    CheckBox* m_musicBox = nullptr;
    CheckBox* m_fullScreenBox = nullptr;
    TextItem* m_version = nullptr;
};

TEST_F(OptionScreen, InitShowsTheStateAndFollowsTheDisplayMode)
{
    addAllItems();
    m_app.setAvailable(true, false);
    m_options->setSoundEnabled(false);
    m_engine.fullscreen = true;
    m_options->setFullScreen(false);

    m_screen->init(&m_app, m_options);
    EXPECT_FALSE(m_soundBox->isChecked());
    EXPECT_TRUE(m_soundBox->isMouseEnabled());
    EXPECT_FLOAT_EQ(m_soundBox->getAlpha(), 1.0f);
    // Music cannot be used here: the box is dimmed and dead, the option kept.
    EXPECT_FALSE(m_musicBox->isChecked());
    EXPECT_FALSE(m_musicBox->isMouseEnabled());
    EXPECT_FLOAT_EQ(m_musicBox->getAlpha(), 0.8f);
    EXPECT_TRUE(m_options->isMusicEnabled());
    // The mode switched elsewhere reaches the box and the options.
    EXPECT_TRUE(m_fullScreenBox->isChecked());
    EXPECT_TRUE(m_options->isFullScreen());
    EXPECT_EQ(m_options->saves, 0);
    EXPECT_EQ(m_version->getString(), "Version Linux 1.0");
}

TEST_F(OptionScreen, TogglesAreAppliedAndSavedOnce)
{
    addAllItems();
    m_app.setAvailable(true, true);
    m_screen->init(&m_app, m_options);
    m_screen->init(&m_app, m_options);
    ASSERT_TRUE(m_soundBox->isChecked());

    m_soundBox->notifyClicked();
    EXPECT_EQ(m_screen->handled, (std::vector<std::string> { "toggleSound" })) << "connected once";
    EXPECT_FALSE(m_options->isSoundEnabled());
    EXPECT_EQ(m_sound.getGroupVolume(SOUND_GROUP_EFFECTS), 0.0f);
    EXPECT_EQ(m_sound.getGroupVolume(SOUND_GROUP_MUSIC), 1.0f);
    EXPECT_EQ(m_options->saves, 1);
    EXPECT_EQ(readFile(value("SoundEnabled")), "0");
    EXPECT_EQ(readFile(value("MusicEnabled")), "1");

    m_musicBox->notifyClicked();
    EXPECT_FALSE(m_options->isMusicEnabled());
    EXPECT_EQ(m_sound.getGroupVolume(SOUND_GROUP_MUSIC), 0.0f);

    m_fullScreenBox->notifyClicked();
    EXPECT_TRUE(m_options->isFullScreen());
    EXPECT_EQ(m_engine.fullscreenRequests, (std::vector<bool> { true }));
    EXPECT_EQ(readFile(value("FullScreen")), "1");
    EXPECT_EQ(m_options->saves, 3);

    // Anything else changes and saves nothing.
    m_screen->onButtonClicked("back");
    EXPECT_EQ(m_options->saves, 3);
    EXPECT_FALSE(m_options->isSoundEnabled());
}

TEST_F(OptionScreen, AMappedKeyFlipsTheBoxAndTheOptionAsAClickDoes)
{
    addAllItems();
    m_app.setAvailable(true, false);
    m_screen->addKeyAction('1', "toggleSound");
    m_screen->addKeyAction('2', "toggleMusic");
    m_screen->addKeyAction('3', "toggleFullScreen");
    m_screen->init(&m_app, m_options);
    ASSERT_TRUE(m_soundBox->isChecked());

    // The key sends the box's action without clicking it: the box follows.
    m_screen->onKey('1');
    EXPECT_FALSE(m_options->isSoundEnabled());
    EXPECT_FALSE(m_soundBox->isChecked());
    EXPECT_EQ(m_sound.getGroupVolume(SOUND_GROUP_EFFECTS), 0.0f);
    EXPECT_EQ(readFile(value("SoundEnabled")), "0");
    // Click and key take turns without falling out of step.
    m_soundBox->notifyClicked();
    EXPECT_TRUE(m_options->isSoundEnabled());
    EXPECT_TRUE(m_soundBox->isChecked());
    m_screen->onKey('1');
    EXPECT_FALSE(m_options->isSoundEnabled());
    EXPECT_FALSE(m_soundBox->isChecked());
    m_screen->onKey('1');
    EXPECT_TRUE(m_options->isSoundEnabled());
    EXPECT_TRUE(m_soundBox->isChecked());
    EXPECT_EQ(readFile(value("SoundEnabled")), "1");
    EXPECT_EQ(m_options->saves, 4);

    // Music this machine cannot play: its key does nothing either.
    m_screen->onKey('2');
    EXPECT_TRUE(m_options->isMusicEnabled());
    EXPECT_FALSE(m_musicBox->isChecked());
    EXPECT_EQ(m_options->saves, 4);

    m_screen->onKey('3');
    EXPECT_TRUE(m_options->isFullScreen());
    EXPECT_TRUE(m_fullScreenBox->isChecked());
    EXPECT_EQ(m_engine.fullscreenRequests, (std::vector<bool> { true }));
    EXPECT_EQ(readFile(value("FullScreen")), "1");
}

TEST_F(OptionScreen, MissingItemsAreSkipped)
{
    m_screen->init(&m_app, m_options);
    m_screen->onButtonClicked("toggleSound");
    m_screen->onButtonClicked("toggleFullScreen");
    EXPECT_EQ(m_screen->handled.size(), 2u);
    EXPECT_EQ(m_options->saves, 0);
    EXPECT_TRUE(m_options->isSoundEnabled());
    EXPECT_TRUE(m_engine.fullscreenRequests.empty());
}

} // namespace

TEST_F(OptionScreen, TheSoundDeviceSleepsWhileEffectsAndMusicAreBothOff)
{
    addAllItems();
    m_app.setAvailable(true, true);
    m_screen->init(&m_app, m_options);
    const struct {
        const char* click;
        bool paused;
    } steps[] = {
        { "sound", false }, // effects off, music on
        { "music", true }, // both off
        { "sound", false }, // effects on again
        { "sound", true },
        { "music", false }, // music on again
        { "music", true },
    };
    for (const auto& step : steps) {
        (std::string(step.click) == "sound" ? m_soundBox : m_musicBox)->notifyClicked();
        EXPECT_EQ(m_sound.isDevicePaused(), step.paused)
            << step.click << " now " << (m_options->isSoundEnabled() ? "effects on" : "effects off") << ", "
            << (m_options->isMusicEnabled() ? "music on" : "music off");
    }
    std::vector<std::string> device;
    for (const std::string& line : m_sound.log)
        if (line.find("Device") != std::string::npos)
            device.push_back(line);
    EXPECT_EQ(device,
        (std::vector<std::string> {
            "pauseDevice", "resumeDevice", "pauseDevice", "resumeDevice", "pauseDevice" }));
}
