#include "MimbleRumpus/story/StoryTestSupport.h"

#include "story/DialogAction.h"
#include "story/ImageAction.h"
#include "story/SoundAction.h"
#include "story/StorySequence.h"

#include "Korvo/Container.h"
#include "io/LevelManifest.h"
#include "model/HeroTable.h"
#include "support/RecordingSoundSystem.h"
#include "tools/DecodingEngine.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace storytest {
namespace {

// The scenes: one opening each chapter, and the one before the grand
// master's level.
const char* const kScenes[] = { "intro.xml", "ruins.xml", "finalBoss.xml" };

// The shipped story screen, themes and stories, for one hero at a time.
class ShippedStories : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.setSoundSystem(&sound);
        ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
        host.menuTheme = new Theme;
        ASSERT_NO_THROW(host.menuTheme->load("res/Themes/menuTheme.xml")) << engine.errors();
        host.user = new UserGameData;
        screen = new StoryScr(&host);
        ASSERT_TRUE(screen->load("res/screenLayouts/storyScreen.xml")) << engine.errors();
        screen->initLayout();
        RefPtr<Transition> fade = new FadeTransition(0.4f);
        screen->setTransitions(fade, fade);
        screen->m_actionSignal.connect(&host, &StoryHost::onScreenEvent);
    }
    void TearDown() override
    {
        screen = nullptr;
        host.heroTheme = nullptr;
        host.menuTheme = nullptr;
        host.user = nullptr;
        engine.setSoundSystem(nullptr);
    }

    void frame()
    {
        engine::UpdateContext context;
        context.dt = 1.0f / 30.0f;
        screen->update(&context);
    }

    tooltest::DecodingEngine engine;
    testsupport::RecordingSoundSystem sound;
    StoryHost host;
    RefPtr<StoryScr> screen;
};

TEST_F(ShippedStories, EveryStoryPlaysToItsEndWithAllItShows)
{
    std::set<std::string> played;
    for (const HeroRow& row : kHeroTable) {
        if (!row.storyShown)
            continue;
        const char* hero = row.name;
        host.hero = hero;
        host.heroTheme = new Theme;
        ASSERT_NO_THROW(host.heroTheme->load(std::string("res/Themes/heroTheme") + hero + ".xml"));
        for (const char* scene : kScenes) {
            SCOPED_TRACE(std::string(hero) + "/" + scene);
            engine.clearOutput();
            host.events.clear();
            ASSERT_TRUE(screen->setStoryFile(scene));
            screen->startIntro();
            int frames = 0;
            while (screen->getState() == StoryScr::INTRO && frames++ < 100)
                frame();
            ASSERT_EQ(screen->getState(), StoryScr::STORY) << engine.errors();
            StorySequence* story = screen->getSequence();
            ASSERT_NE(story->getTheme(), nullptr);
            int lines = 0;
            for (int i = 0; i < story->getActionCount(); ++i) {
                StoryAction* action = story->getAction(i);
                if (auto* dialog = dynamic_cast<DialogAction*>(action)) {
                    ++lines;
                    EXPECT_NE(host.heroTheme->getImage(dialog->getSpeaker() + "StoryPortrait"), nullptr)
                        << dialog->getSpeaker();
                    EXPECT_NE(dialog->getText(), DialogAction::DEFAULT_TEXT);
                    EXPECT_FALSE(dialog->getText().empty());
                } else if (auto* image = dynamic_cast<ImageAction*>(action)) {
                    EXPECT_NE(story->getTheme()->getImage(image->getImg()), nullptr) << image->getImg();
                    EXPECT_NE(dynamic_cast<engine::Container*>(screen->findItem(image->getDest())), nullptr)
                        << image->getDest();
                } else if (auto* effect = dynamic_cast<SoundAction*>(action)) {
                    played.insert(effect->getName());
                }
            }
            EXPECT_GE(lines, 3);
            // Played through by a player who presses a key whenever the
            // more button shows; it ends, and the screen says so once.
            for (frames = 0; frames < 3000 && host.events.empty(); ++frames) {
                if (screen->findItem("dlgMoreBtn")->isVisible())
                    screen->onKey('a');
                frame();
            }
            EXPECT_EQ(host.events, (std::vector<std::string> { "storyDone" }));
            EXPECT_EQ(engine.errors(), "");
            screen->clearStory();
        }
    }
    // The stories' sounds are the menu theme's, and they were heard.
    EXPECT_FALSE(played.empty());
    for (const std::string& name : played) {
        bool heard = false;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            heard = heard || (handle->name == name && handle->playing);
        EXPECT_TRUE(heard) << name;
    }
}

TEST_F(ShippedStories, TheAdventuresStoriesExistForEveryHeroWhoSeesThem)
{
    LevelManifest manifest;
    ASSERT_TRUE(manifest.load("res/levels/levelManifestNormal.xml"));
    int openings = 0;
    for (int i = 0; i < manifest.getEntryCount(); ++i) {
        if (manifest.getEntryKind(i) != LevelManifestEntry::STORY)
            continue;
        const std::string path = manifest.getEntryPath(i);
        SCOPED_TRACE(path);
        // A hero who sees no stories has none shipped.
        for (const HeroRow& row : kHeroTable)
            EXPECT_EQ(
                engine.exists(("res/story/" + std::string(row.name) + "/" + path).c_str()), row.storyShown)
                << row.name;
        ASSERT_GT(i, 0);
        ASSERT_LT(i + 1, manifest.getEntryCount());
        if (path == "finalBoss.xml") {
            // The grand master's scene, to his music, right before his level.
            EXPECT_EQ(manifest.getEntryStrParam(i), "finalBoss");
            EXPECT_EQ(manifest.getEntryKind(i + 1), LevelManifestEntry::LEVEL);
        } else {
            // A chapter's opening, right after the chapter's theme.
            ++openings;
            EXPECT_EQ(manifest.getEntryKind(i - 1), LevelManifestEntry::THEME);
        }
    }
    EXPECT_GE(openings, 2);
}

} // namespace
} // namespace storytest
