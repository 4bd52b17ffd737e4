#pragma once

#include "screens/IScreenHost.h"
#include "screens/StoryScr.h"

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sigslot.h"
#include "KorvoShared/FadeTransition.h"
#include "progress/UserGameData.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storytest {

// What a story screen asks of the application: the hero, its theme, the
// menu theme (whose sounds the stories play) and the player's progress.
class StoryHost : public IScreenHost, public sigslot::HasSlots {
public:
    std::string getString(const std::string& key) override
    {
        return key == "storyPlayerCaptionFormat" ? "%s's medals" : std::string();
    }
    void onScreenEvent(const std::string& event) override { events.push_back(event); }
    Theme* getMenuTheme() const override { return menuTheme.get(); }
    GameTheme* getBaseTheme() const override { return nullptr; }
    Theme* getHeroTheme() const override { return heroTheme.get(); }
    UserGameData* getUserGameData() const override { return user.get(); }
    bool isHeroLocked(const std::string&) const override { return false; }
    int getHeroUnlockMedals(const std::string&) const override { return 0; }
    const std::string& getHeroName() const override { return hero; }
    GameMode getGameMode() const override { return GAME_MODE_NORMAL; }
    int getLevelMedal() const override { return 0; }
    int getBossHeroBonus() const override { return 0; }
    int getRetroHeroBonus() const override { return 0; }

    std::string hero = "Dorid";
    RefPtr<Theme> heroTheme;
    RefPtr<Theme> menuTheme;
    RefPtr<UserGameData> user;
    std::vector<std::string> events;
};

// The items the story screen binds, at rest positions of their own, plus a
// container "side" that stories may fill.
const char* const kStoryLayout
    = "<screen>"
      "<image name='hose' file='img/hose.png' x='66' y='-110' pivot='upperleft'/>"
      "<group name='hero' x='90' y='120'/>"
      "<group name='sideScreenParent' x='90' y='285'>"
      "<text name='playerCaption' font='fonts/f.xml' string='?'/>"
      "<text name='bronzeCountText' font='fonts/f.xml' string='?'/>"
      "<text name='silverCountText' font='fonts/f.xml' string='?'/>"
      "<text name='goldCountText' font='fonts/f.xml' string='?'/>"
      "<text name='platinumCountText' font='fonts/f.xml' string='?'/></group>"
      "<group name='mainScreenParent' x='405' y='188'><group name='mainScreen'/>"
      "<group name='dialogPortrait'/>"
      "<imageButton name='dlgMoreBtn' upImg='img/more.png' overImg='img/more.png' x='150' y='118'"
      " action='dlgMoreClick'/></group>"
      "<group name='dialogText'><text name='placeholderText' font='fonts/f.xml' x='22' y='386'"
      " color='1, 0.5, 0.25' string='placeholder'/></group>"
      "<group name='side'/>"
      "</screen>";

// An in-memory engine with the story layout, a hero theme with the
// portraits, a menu theme with one sound, a scene theme with one picture,
// and a story screen on them that has not been shown yet.
class StoryTest : public ::testing::Test {
protected:
    StoryTest()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        sound.addSound("sfx/chime.wav");
        engine.addFile("sfx/chime.wav", "RIFF");
        for (const char* image :
            { "img/hose.png", "img/more.png", "img/lg.png", "img/dorid.png", "img/doc.png", "img/home.png" })
            engine.addImage(image, 16, 16);
        engine.addImage("img/f.png", 16, 16);
        engine.addFile("fonts/f.xml",
            "<font face='f' image='img/f.png' height='12' spaceWidth='4' gap='1'>"
            "<glyph char='65' a='1' b='6' c='1'/><glyph char='120' a='0' b='5' c='1'/></font>");
        engine.addFile("layouts/story.xml", kStoryLayout);
        engine.addFile("themes/hero.xml",
            "<theme><image name='heroStoryPortraitLg' fullPath='img/lg.png'/>"
            "<image name='DoridStoryPortrait' fullPath='img/dorid.png'/>"
            "<image name='DocStoryPortrait' fullPath='img/doc.png'/></theme>");
        engine.addFile("themes/menu.xml", "<theme><sound name='chime' fullPath='sfx/chime.wav'/></theme>");
        engine.addFile("themes/scenes.xml", "<theme><image name='home' fullPath='img/home.png'/></theme>");
        engine.addFile("layouts/scene.xml", "<screen><group name='inScene'/></screen>");

        host.heroTheme = new Theme;
        host.heroTheme->load("themes/hero.xml");
        host.menuTheme = new Theme;
        host.menuTheme->load("themes/menu.xml");
        host.user = new UserGameData;
        screen = new StoryScr(&host);
        EXPECT_TRUE(screen->load("layouts/story.xml")) << engine.errors();
        screen->initLayout();
        RefPtr<Transition> fade = new FadeTransition(0.4f);
        screen->setTransitions(fade, fade);
        screen->m_actionSignal.connect(&host, &StoryHost::onScreenEvent);
    }

    ~StoryTest() override
    {
        // The themes give their sounds back before the sound system goes.
        screen = nullptr;
        host.heroTheme = nullptr;
        host.menuTheme = nullptr;
        host.user = nullptr;
        engine.setSoundSystem(nullptr);
    }

    // A story file for the hero Dorid, chosen as the screen's next story.
    void writeStory(const std::string& body)
    {
        engine.addFile("res/story/Dorid/test.xml", body);
        ASSERT_TRUE(screen->setStoryFile("test.xml"));
    }

    void frame(float dt = 0.25f)
    {
        engine::UpdateContext context;
        context.dt = dt;
        screen->update(&context);
    }

    engine::Component* item(const char* name) { return screen->findItem(name); }

    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    StoryHost host;
    RefPtr<StoryScr> screen;
};

} // namespace storytest
