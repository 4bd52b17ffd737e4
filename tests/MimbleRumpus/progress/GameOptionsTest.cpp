#include "io/StringTable.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/MimbleRumpusOptionScreen.h"

#include "KorvoShared/CheckBox.h"
#include "KorvoShared/GenericApplication.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/RefPtr.h"

#include "KorvoShared/StoreTestSupport.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace storetest;

struct GameOptions : ::testing::Test {
    fs::path value(const std::string& name) const { return store.userKey("Zentarium/Wobbadoo!") / name; }

    FreshStore store;
    HeadlessEngine engine;
};

TEST_F(GameOptions, AFreshStoreGivesTheSwitchesOnAndTheLinkHidden)
{
    RefPtr<MimbleRumpusGameOptions> options = new MimbleRumpusGameOptions("Wobbadoo!");
    options->load();
    EXPECT_TRUE(options->isMouseEnabled());
    EXPECT_TRUE(options->isTipsEnabled());
    EXPECT_TRUE(options->isHelperArrowsEnabled());
    EXPECT_FALSE(options->getShowLink());
    EXPECT_EQ(options->getVisitURL(), "");
    EXPECT_EQ(options->getILink(), "");
    EXPECT_EQ(options->getCrashDmpMsg(), "");
    EXPECT_EQ(options->getCrashNoDmpMsg(), "");
    EXPECT_EQ(options->getSaveSignOverride(), "");
    EXPECT_TRUE(options->isFullScreen());
}

TEST_F(GameOptions, RoundTripAndWhatIsNeverWritten)
{
    writeFile(value("CrashNoDmpMsg"), "It broke.");
    writeFile(value("ShowLink"), "2");
    writeFile(value("SaveSignOverride"), "letmein");
    RefPtr<MimbleRumpusGameOptions> options = new MimbleRumpusGameOptions("Wobbadoo!");
    options->load();
    EXPECT_EQ(options->getCrashNoDmpMsg(), "It broke.");
    EXPECT_EQ(options->getCrashDmpMsg(), "It broke.");
    EXPECT_TRUE(options->getShowLink());
    EXPECT_EQ(options->getSaveSignOverride(), "letmein");

    options->setMouseEnabled(false);
    options->setHelperArrowsEnabled(false);
    options->setVisitURL("https://example.org/wobbadoo");
    options->setILink("ilink");
    options->setMusicEnabled(false);
    ASSERT_TRUE(options->save());
    EXPECT_EQ(readFile(value("ShowLink")), "1");
    EXPECT_EQ(readFile(value("MouseEnabled")), "0");
    EXPECT_EQ(readFile(value("TipsEnabled")), "1");
    EXPECT_FALSE(fs::exists(value("CrashDmpMsg")));

    RefPtr<MimbleRumpusGameOptions> again = new MimbleRumpusGameOptions("Wobbadoo!");
    again->load();
    EXPECT_FALSE(again->isMouseEnabled());
    EXPECT_TRUE(again->isTipsEnabled());
    EXPECT_FALSE(again->isHelperArrowsEnabled());
    EXPECT_FALSE(again->isMusicEnabled());
    EXPECT_TRUE(again->getShowLink());
    EXPECT_EQ(again->getVisitURL(), "https://example.org/wobbadoo");
    EXPECT_EQ(again->getILink(), "ilink");
    EXPECT_EQ(again->getCrashNoDmpMsg(), "It broke.");
}

class TestApplication : public GenericApplication {
public:
    void getConfig(engine::EngineConfig&) override { }
    void init(engine::Engine*) override { }
    void initEmbedded(engine::Engine*) override { }
    void embeddedHook() override { }
    void shutdown() override { }
};

// The option screen read from a small layout file with real images.
struct OptionLayout : GameOptions {
    void SetUp() override
    {
        engine.setUsePlainFiles(true);
        testsupport::PngImage png;
        png.width = png.height = 2;
        png.data.assign(16, 200);
        writeFile(store.dir() / "box.png", testsupport::encodePng(png));
        writeFile(store.dir() / "font.xml",
            "<font face='t' image='" + (store.dir() / "box.png").string() + "' height='2' spaceWidth='1'/>");
        options->load();
        strings->setString("versionFormat", "Rev %s (100%%)");
    }

    bool loadLayout(const std::string& boxes)
    {
        const std::string image = (store.dir() / "box.png").string();
        std::string xml = "<screen>";
        for (const char* name : { "mouseEnabledCheck", "tipsEnabledCheck", "helperArrowsCheck" }) {
            if (boxes.find(name) == std::string::npos)
                continue;
            const std::string action = std::string(name) == "mouseEnabledCheck" ? "toggleMouse"
                : std::string(name) == "tipsEnabledCheck"                       ? "toggleTips"
                                                                                : "toggleHelperArrows";
            xml += std::string("<checkBox name='") + name + "' action='" + action + "' uncheckedImg='" + image
                + "' checkedImg='" + image + "'/>";
        }
        xml += "<keyAction key='4' action='toggleMouse'/><keyAction key='5' action='toggleTips'/>"
               "<keyAction key='6' action='toggleHelperArrows'/>";
        xml += "<text name='revNumber' font='" + (store.dir() / "font.xml").string() + "'/></screen>";
        writeFile(store.dir() / "options.xml", xml);
        return screen->load((store.dir() / "options.xml").string());
    }
    CheckBox* box(const std::string& name) { return dynamic_cast<CheckBox*>(screen->findItem(name)); }

    TestApplication app;
    RefPtr<MimbleRumpusGameOptions> options = new MimbleRumpusGameOptions("Wobbadoo!");
    RefPtr<StringTable> strings = new StringTable;
    RefPtr<MimbleRumpusOptionScreen> screen = new MimbleRumpusOptionScreen;
};

TEST_F(OptionLayout, TheThreeBoxesShowAndStoreTheSwitches)
{
    ASSERT_TRUE(loadLayout("mouseEnabledCheck tipsEnabledCheck helperArrowsCheck"));
    options->setTipsEnabled(false);
    screen->setup(&app, options, strings);
    ASSERT_NE(box("tipsEnabledCheck"), nullptr);
    EXPECT_TRUE(box("mouseEnabledCheck")->isChecked());
    EXPECT_FALSE(box("tipsEnabledCheck")->isChecked());
    EXPECT_TRUE(box("helperArrowsCheck")->isChecked());
    auto* revision = dynamic_cast<TextItem*>(screen->findItem("revNumber"));
    ASSERT_NE(revision, nullptr);
    EXPECT_EQ(revision->getString(), "Rev Linux 1.0 (100%)");

    // A click toggles the box first; the option takes what the player sees
    // and is stored at once.
    box("tipsEnabledCheck")->notifyClicked();
    EXPECT_TRUE(options->isTipsEnabled());
    EXPECT_EQ(readFile(value("TipsEnabled")), "1");
    box("mouseEnabledCheck")->notifyClicked();
    EXPECT_FALSE(options->isMouseEnabled());
    EXPECT_EQ(readFile(value("MouseEnabled")), "0");
    box("helperArrowsCheck")->notifyClicked();
    EXPECT_FALSE(options->isHelperArrowsEnabled());
    EXPECT_EQ(readFile(value("HelperArrowsEnabled")), "0");
}

TEST_F(OptionLayout, TheKeysOfTheLayoutFlipTheBoxesToo)
{
    ASSERT_TRUE(loadLayout("mouseEnabledCheck tipsEnabledCheck helperArrowsCheck"));
    options->setTipsEnabled(false);
    screen->setup(&app, options, strings);
    struct Case {
        int key;
        const char* box;
        bool (MimbleRumpusGameOptions::*get)();
        const char* value;
    };
    const Case cases[] = {
        { '4', "mouseEnabledCheck", &MimbleRumpusGameOptions::isMouseEnabled, "MouseEnabled" },
        { '5', "tipsEnabledCheck", &MimbleRumpusGameOptions::isTipsEnabled, "TipsEnabled" },
        { '6', "helperArrowsCheck", &MimbleRumpusGameOptions::isHelperArrowsEnabled, "HelperArrowsEnabled" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const bool before = (options.get()->*c.get)();
        ASSERT_EQ(box(c.box)->isChecked(), before);
        screen->onKey(c.key);
        EXPECT_EQ((options.get()->*c.get)(), !before);
        EXPECT_EQ(box(c.box)->isChecked(), !before);
        EXPECT_EQ(readFile(value(c.value)), before ? "0" : "1");
        // A click after the key turns it back.
        box(c.box)->notifyClicked();
        EXPECT_EQ((options.get()->*c.get)(), before);
        EXPECT_EQ(box(c.box)->isChecked(), before);
    }
}

TEST_F(OptionLayout, AMissingBoxChangesAndSavesNothing)
{
    ASSERT_TRUE(loadLayout("mouseEnabledCheck"));
    screen->setup(&app, options, nullptr);
    screen->onButtonClicked("toggleTips");
    screen->onButtonClicked("toggleHelperArrows");
    EXPECT_TRUE(options->isTipsEnabled());
    EXPECT_FALSE(fs::exists(value("TipsEnabled")));
    EXPECT_FALSE(fs::exists(value("HelperArrowsEnabled")));
}

} // namespace
