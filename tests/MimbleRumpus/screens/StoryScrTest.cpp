#include "MimbleRumpus/story/StoryTestSupport.h"

#include "screens/StoryScr.h"
#include "story/StorySequence.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "KorvoShared/ButtonBase.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/TextTyper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace storytest {
namespace {

using Vec = engine::Vector2<float>;

// One hundredth of the entrance: 1.8 s / 100.
const float kStep = 0.018f;
// A sixteenth of a second, exact in binary: 29 of them run the 1.8 s clock
// out from either end (28 leave 0.05 s).
const float kFrame = 0.0625f;
const int kClockFrames = 29;

const char* const kOneEvent = "<story><sequence><event action='x'/></sequence></story>";

class StoryScrTest : public StoryTest {
protected:
    // Where the layout puts the moving items; the screen stands them in
    // their first pose as soon as it has its transitions.
    StoryScrTest()
        : m_rest { { "hose", { 66, -110 } }, { "hero", { 90, 120 } }, { "mainScreenParent", { 405, 188 } },
            { "sideScreenParent", { 90, 285 } } }
    {
    }

    // Steps of a hundredth of the entrance.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            frame(kStep);
    }

    Vec at(const char* name) { return item(name)->getPosition(); }
    Vec rest(const char* name) { return m_rest.at(name); }
    int count(const std::string& event) const
    {
        return static_cast<int>(std::count(host.events.begin(), host.events.end(), event));
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame(kFrame);
    }
    // The intro run out: the story is read and started in the last frame.
    void runIntro()
    {
        screen->startIntro();
        frames(kClockFrames - 1);
        ASSERT_EQ(screen->getState(), StoryScr::INTRO);
        frame(kFrame);
    }

    std::map<std::string, Vec> m_rest;
};

void expectNear(const Vec& actual, const Vec& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.y, expected.y, 0.05f);
}

TEST_F(StoryScrTest, TheEntranceReachesItsPosesOnTime)
{
    writeStory("<story><sequence><pause time='60'/></sequence></story>");
    screen->startIntro();
    EXPECT_EQ(screen->getState(), StoryScr::INTRO);
    const Vec hose = rest("hose");
    const Vec hero = rest("hero");
    const Vec main = rest("mainScreenParent");
    const Vec side = rest("sideScreenParent");
    // Clock values in hundredths, and where each item stands then.
    const struct {
        int clock;
        Vec hose, hero, heroScale, main, side;
    } poses[] = {
        { 0, { hose.x, hose.y - 150 }, { hero.x, hero.y - 130 }, { 0, 0 }, { main.x, -150 },
            { -200, side.y } },
        { 12, hose, { hero.x, hero.y - 130 }, { 0, 0 }, { main.x, -150 }, { -200, side.y } },
        { 23, { hose.x, hose.y - 40 }, { hero.x, hero.y - 130 }, { 0, 0 }, { main.x, -150 },
            { -200, side.y } },
        { 29, { hose.x, hose.y + 30 }, { hero.x, hero.y - 130 + 160 * 0.125f },
            { 0.2f + 0.2f * 5 / 35, 0.2f + 0.6f * 5 / 35 }, { main.x, -150 }, { -200, side.y } },
        { 36, { hose.x, hose.y + 30 * 2 / 9.0f }, { hero.x, hero.y + 30 },
            { 0.4f + 0.9f * 2 / 3.5f, 1 - 0.4f * 2 / 3.5f }, { main.x, -150 }, { -200, side.y } },
        // The hero lands at 0.7 s; at 0.99 s the hose is back up.
        { 39, hose, hero, { 1.3f - 0.3f * 1.5f / 2.5f, 0.6f + 0.4f * 1.5f / 2.5f }, { main.x, -150 },
            { -200, side.y } },
        { 55, { hose.x, hose.y - 150 }, hero, { 1, 1 }, { main.x, -150 }, { -200, side.y } },
        { 75, { hose.x, hose.y - 150 }, hero, { 1, 1 }, { main.x, main.y + 20 }, { -200, side.y } },
        // The main screen is in place at 1.44 s, the side screen at 1.8 s.
        { 80, { hose.x, hose.y - 150 }, hero, { 1, 1 }, main, { -200, side.y } },
        { 95, { hose.x, hose.y - 150 }, hero, { 1, 1 }, main, { side.x + 30, side.y } },
        { 100, { hose.x, hose.y - 150 }, hero, { 1, 1 }, main, side },
    };
    int clock = 0;
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.clock);
        steps(pose.clock - clock);
        clock = pose.clock;
        EXPECT_NEAR(screen->getClockValue(), pose.clock / 100.0f, 1e-4f);
        expectNear(at("hose"), pose.hose);
        expectNear(at("hero"), pose.hero);
        expectNear(item("hero")->getScale(), pose.heroScale);
        expectNear(at("mainScreenParent"), pose.main);
        expectNear(at("sideScreenParent"), pose.side);
    }
    // Once the clock has run out the story is read and started.
    frame(kFrame);
    EXPECT_EQ(screen->getState(), StoryScr::STORY);
    ASSERT_NE(screen->getSequence(), nullptr);
}

TEST_F(StoryScrTest, TheExitPlaysTheEntranceBackwardsAndSaysDoneOnce)
{
    writeStory(kOneEvent);
    runIntro();
    ASSERT_EQ(screen->getState(), StoryScr::STORY);
    // The event lasts one frame; the sequence reports done in the next.
    frame(kFrame);
    ASSERT_EQ(screen->getState(), StoryScr::OUTRO);
    EXPECT_FLOAT_EQ(screen->getClockValue(), 1.0f);
    // 1.55 s on the clock: the side screen has gone, the main screen stays.
    frames(4);
    EXPECT_NEAR(screen->getClockValue(), 1.55f / 1.8f, 1e-5f);
    expectNear(at("sideScreenParent"), { -200, rest("sideScreenParent").y });
    expectNear(at("mainScreenParent"), rest("mainScreenParent"));
    expectNear(at("hose"), { rest("hose").x, rest("hose").y - 150 });
    // 0.05 s left: the hero hangs above its place again.
    frames(kClockFrames - 5);
    EXPECT_EQ(count("storyDone"), 0);
    expectNear(at("hero"), { rest("hero").x, rest("hero").y - 130 });
    expectNear(at("mainScreenParent"), { rest("mainScreenParent").x, -150 });
    frame(kFrame);
    EXPECT_EQ(screen->getClockValue(), 0.0f);
    EXPECT_EQ(screen->getState(), StoryScr::IDLE);
    EXPECT_EQ(count("storyDone"), 1);
    expectNear(at("hero"), { rest("hero").x, rest("hero").y - 130 });
    frames(20);
    EXPECT_EQ(count("storyDone"), 1);
}

TEST_F(StoryScrTest, KeysHurryTheStoryAndAnswerTheMoreButton)
{
    writeStory("<story><sequence><waitEvent preAction='showMoreButton' waitAction='dlgMoreClick'/>"
               "<waitEvent preAction='showMoreButton' waitAction='dlgMoreClick'/>"
               "<waitEvent waitAction='fastForwardStep'/><pause time='60'/></sequence></story>");
    runIntro();
    StorySequence* story = screen->getSequence();
    ASSERT_NE(story, nullptr);
    // The button shown: a key is a click too, and hides the button. Keys are
    // not sent on to the application.
    ASSERT_EQ(story->getIndex(), 0);
    EXPECT_TRUE(item("dlgMoreBtn")->isVisible());
    screen->onKey(' ');
    EXPECT_FALSE(item("dlgMoreBtn")->isVisible());
    frame(kFrame);
    ASSERT_EQ(story->getIndex(), 1);
    // A click on the button reaches the story and the application.
    host.events.clear();
    ASSERT_TRUE(item("dlgMoreBtn")->isVisible());
    dynamic_cast<ButtonBase*>(item("dlgMoreBtn"))->notifyClicked();
    EXPECT_FALSE(item("dlgMoreBtn")->isVisible());
    EXPECT_EQ(host.events, (std::vector<std::string> { "dlgMoreClick" }));
    frame(kFrame);
    ASSERT_EQ(story->getIndex(), 2);
    // With the button hidden a key only hurries.
    screen->onKey('a');
    frame(kFrame);
    ASSERT_EQ(story->getIndex(), 3);
    // The pause of a minute ends at the frame after a key.
    screen->onKey('a');
    frame(kFrame);
    EXPECT_TRUE(story->isDone());
    EXPECT_EQ(screen->getState(), StoryScr::OUTRO);
    EXPECT_EQ(host.events, (std::vector<std::string> { "dlgMoreClick" }));
    EXPECT_EQ(engine.errors(), "");
}

// A wait that nothing on the screen can answer would hold the story until
// Escape: it is reported once with the file and the element, and the story
// goes on as if it had been answered.
TEST_F(StoryScrTest, AWaitNothingCanAnswerIsReportedAndPlayedAsAnswered)
{
    const struct {
        const char* name;
        const char* wait;
        const char* report;
    } cases[] = {
        { "an unknown action", "<waitEvent preAction='showMoreButton' waitAction='dlgMoreClik'/>",
            "action 2, <waitEvent preAction=\"showMoreButton\" waitAction=\"dlgMoreClik\"/>: no key or "
            "button "
            "of the story screen sends \"dlgMoreClik\"; the story goes on\n" },
        { "the more button never shown", "<waitEvent waitAction='dlgMoreClick'/>",
            "action 2, <waitEvent preAction=\"\" waitAction=\"dlgMoreClick\"/>: the more button is not "
            "shown; "
            "the story goes on\n" },
        { "an empty wait", "<waitEvent/>",
            "action 2, <waitEvent preAction=\"\" waitAction=\"\"/>: it waits for no action; the story goes "
            "on\n" },
        { "the end of the story", "<waitEvent waitAction='storyDone'/>",
            "no key or button of the story screen sends \"storyDone\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearOutput();
        host.events.clear();
        writeStory(std::string("<story><sequence><event action='x'/>") + c.wait + "<event action='y'/>"
            + c.wait + "</sequence></story>");
        runIntro();
        StorySequence* story = screen->getSequence();
        ASSERT_NE(story, nullptr);
        // Each wait lasts the one frame an answered wait lasts.
        frames(4);
        EXPECT_TRUE(story->isDone());
        EXPECT_EQ(screen->getState(), StoryScr::OUTRO);
        const std::string errors = engine.errors();
        EXPECT_EQ(errors.rfind("Story res/story/Dorid/test.xml: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.report), std::string::npos) << errors;
        // The second wait is another element (action 4); played again, the
        // story says nothing more.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
        frames(kClockFrames);
        EXPECT_EQ(host.events, (std::vector<std::string> { "storyDone" }));
        screen->clearStory();
        screen->startIntro();
        frames(2 * kClockFrames + 4);
        EXPECT_EQ(engine.errors(), errors);
        EXPECT_EQ(count("storyDone"), 2);
    }
}

TEST_F(StoryScrTest, EscapeLeavesFromEveryStateAtOnce)
{
    writeStory("<story><sequence><pause time='60'/></sequence></story>");
    for (int state : { StoryScr::INTRO, StoryScr::STORY, StoryScr::OUTRO }) {
        SCOPED_TRACE(state);
        host.events.clear();
        // Input on starts the intro.
        screen->enableInput();
        frames(10);
        if (state != StoryScr::INTRO)
            frames(kClockFrames);
        if (state == StoryScr::OUTRO) {
            screen->startOutro();
            frames(5);
        }
        ASSERT_EQ(screen->getState(), state);
        screen->onKey(27);
        EXPECT_EQ(host.events, (std::vector<std::string> { "storyDone" }));
        EXPECT_EQ(screen->getState(), StoryScr::IDLE);
        // Back in the first pose, the fade-in to come, deaf until then.
        EXPECT_EQ(screen->getClockValue(), 0.0f);
        expectNear(item("hero")->getScale(), { 0, 0 });
        expectNear(at("mainScreenParent"), { rest("mainScreenParent").x, -150 });
        EXPECT_FALSE(item("dlgMoreBtn")->isVisible());
        frames(2 * kClockFrames);
        EXPECT_EQ(host.events.size(), 1u) << "nothing more once left";
        screen->clearStory();
    }
}

TEST_F(StoryScrTest, AnUnreadableStoryIsReportedOnceAndEndsTheScreen)
{
    engine.addFile("themes/broken.xml", "<theme><image file='x.png'/></theme>");
    const struct {
        const char* name;
        const char* body;
    } cases[] = {
        { "broken XML", "<story><sequence><dialog text='no end" },
        { "no sequence", "<story><dialog-ish/></story>" },
        { "an action before the sequence", "<story><pause/><sequence/></story>" },
        { "a broken theme", "<story><sequence theme='themes/broken.xml'><pause/></sequence></story>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.events.clear();
        engine.clearOutput();
        writeStory(c.body);
        runIntro();
        EXPECT_EQ(screen->getState(), StoryScr::OUTRO);
        EXPECT_NE(engine.errors().find("res/story/Dorid/test.xml"), std::string::npos) << engine.errors();
        const int opened = engine.openCount;
        frames(kClockFrames);
        EXPECT_EQ(engine.openCount, opened) << "read once, not every frame";
        EXPECT_EQ(host.events, (std::vector<std::string> { "storyDone" }));
        EXPECT_EQ(screen->getSequence(), nullptr);
    }
}

TEST_F(StoryScrTest, ASecondPlayDropsTheFirstStory)
{
    writeStory("<story><sequence theme='themes/scenes.xml'><image dest='mainScreen' img='home'/>"
               "<dialog speaker='Dorid' text='Again!'/><pause time='60'/></sequence></story>");
    runIntro();
    RefPtr<StorySequence> first = screen->getSequence();
    ASSERT_NE(first, nullptr);
    screen->playStory();
    ASSERT_NE(screen->getSequence(), nullptr);
    EXPECT_NE(screen->getSequence(), first.get());
    // The first one was stopped and cleared: only this test holds it.
    EXPECT_EQ(first->getActionCount(), 0);
    EXPECT_EQ(first->getRefCount(), 1);
    first = nullptr;
    // Cleared when the state is done with it; the picture goes too.
    screen->clearStory();
    EXPECT_TRUE(dynamic_cast<engine::Container*>(item("mainScreen"))->getChildren().empty());
    EXPECT_EQ(screen->getSequence()->getActionCount(), 0);
}

TEST_F(StoryScrTest, TheSceneShowsTheHeroAndThePlayersMedals)
{
    host.user->setMedal(GAME_MODE_NORMAL, 0, 1);
    host.user->setMedal(GAME_MODE_NORMAL, 1, 1);
    host.user->setMedal(GAME_MODE_NORMAL, 2, 1);
    host.user->setMedal(GAME_MODE_RETRO, 0, 1);
    host.user->setMedal(GAME_MODE_RETRO, 1, 1);
    host.user->setMedal(GAME_MODE_RETRO, 2, 4);
    screen->beginIn();
    const struct {
        const char* item;
        const char* text;
    } medals[] = { { "bronzeCountText", "x05" }, { "silverCountText", "x00" }, { "goldCountText", "x00" },
        { "platinumCountText", "x01" } };
    for (const auto& medal : medals)
        EXPECT_EQ(dynamic_cast<TextItem*>(item(medal.item))->getString(), medal.text) << medal.item;
    EXPECT_EQ(dynamic_cast<TextItem*>(item("playerCaption"))->getString(), "'s medals");
    auto* hero = dynamic_cast<engine::Container*>(item("hero"));
    ASSERT_EQ(hero->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Image*>(hero->getChildren()[0])->getSurface(),
        host.heroTheme->getImage("heroStoryPortraitLg"));
    // The typer took the placeholder's place, colour and indents; the
    // placeholder shows nothing.
    TextTyper* typer = screen->getTyper();
    ASSERT_NE(typer, nullptr);
    EXPECT_EQ(typer->getParent(), item("dialogText"));
    EXPECT_EQ(typer->getPosition(), item("placeholderText")->getPosition());
    EXPECT_FLOAT_EQ(typer->getColor().green, 0.5f);
    EXPECT_FLOAT_EQ(typer->getColor().blue, 0.25f);
    EXPECT_EQ(dynamic_cast<TextItem*>(item("placeholderText"))->getString(), "");
    // Posts: the more button and the speaker's portrait; others ignored.
    screen->post("showMoreButton", "");
    EXPECT_TRUE(item("dlgMoreBtn")->isVisible());
    screen->post("dialogStart", "Doc");
    auto* portrait = dynamic_cast<engine::Container*>(item("dialogPortrait"));
    ASSERT_EQ(portrait->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Image*>(portrait->getChildren()[0])->getSurface(),
        host.heroTheme->getImage("DocStoryPortrait"));
    // The shipped layout shrinks the portrait: it is filtered, not jagged.
    EXPECT_NE(portrait->getSmoothing(), 0);
    screen->post("dialogStart", "Stranger");
    ASSERT_EQ(portrait->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Image*>(portrait->getChildren()[0])->getSurface(), nullptr);
    screen->post("somethingElse", "Doc");
    EXPECT_EQ(portrait->getChildren().size(), 1u);
}

TEST_F(StoryScrTest, AStoryIsLookedUpUnderTheChosenHero)
{
    engine.addFile("res/story/Vaz/intro.xml", kOneEvent);
    host.hero = "Vaz";
    EXPECT_TRUE(screen->setStoryFile("intro.xml"));
    EXPECT_EQ(screen->getStoryPath(), "res/story/Vaz/intro.xml");
    host.hero = "Dorid";
    EXPECT_FALSE(screen->setStoryFile("intro.xml"));
    EXPECT_EQ(screen->getStoryPath(), "res/story/Vaz/intro.xml") << "unchanged";
}

TEST_F(StoryScrTest, MissingLayoutItemsAreReportedOnceEach)
{
    engine.addFile("layouts/bare.xml", "<screen><group name='mainScreen'/></screen>");
    engine.clearOutput();
    RefPtr<StoryScr> bare = new StoryScr(&host);
    bare->load("layouts/bare.xml");
    bare->initLayout();
    RefPtr<Transition> fade = new FadeTransition(0.4f);
    bare->setTransitions(fade, fade);
    writeStory(kOneEvent);
    ASSERT_TRUE(bare->setStoryFile("test.xml"));
    for (int round = 0; round < 2; ++round) {
        bare->beginIn();
        bare->startIntro();
        engine::UpdateContext context;
        context.dt = 0.25f;
        for (int i = 0; i < 20; ++i)
            bare->update(&context);
        bare->onKey('a');
        bare->clearStory();
    }
    const std::string errors = engine.errors();
    for (const char* name : { "mainScreenParent", "sideScreenParent", "hero", "hose", "dialogPortrait",
             "dlgMoreBtn", "placeholderText", "dialogText", "bronzeCountText", "silverCountText",
             "goldCountText", "platinumCountText" }) {
        const std::string quoted = std::string("\"") + name + "\"";
        const size_t first = errors.find(quoted);
        EXPECT_NE(first, std::string::npos) << name;
        EXPECT_EQ(errors.find(quoted, first + 1), std::string::npos) << name << " reported twice";
    }
    EXPECT_EQ(errors.find("\"mainScreen\""), std::string::npos);
    EXPECT_EQ(errors.find("\"playerCaption\""), std::string::npos) << "optional";
}

} // namespace
} // namespace storytest
