#include "screens/LevelEndScrBonus.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/RetroEndScr.h"
#include "shell/MimbleRumpusApp.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "level/GameMgr.h"
#include "model/IGameApp.h"
#include "progress/GameStats.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The application as a tally sees it: the hero, the mode, the best medal of
// the level, and the events the tally sends.
class TallyApp : public MimbleRumpusApp {
public:
    void onScreenEvent(const std::string& event) override { events.push_back(event); }
    int getLevelMedal() const override { return bestMedal; }

    std::vector<std::string> events;
    int bestMedal = MEDAL_NONE;
};

const char* const kFont = "<font face='f' image='img/f.png' height='12' spaceWidth='4' gap='1'>"
                          "<glyph char='48' a='1' b='6' c='1'/></font>";

const char* const kLayout
    = "<screen defaultAction='levelEndDone' cancelAction='retroEndDone'>"
      "<text font='fonts/f.xml' name='longChainCountText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='longChainBonusText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='totalScoreText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='heroRankText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='timeLeftText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='timeBonusText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='charBonusText' x='0' y='0'/>"
      "<text font='fonts/f.xml' name='medalPersonalBestText' x='0' y='0'/>"
      "<group name='longChainImageGroup' x='320' y='200'/>"
      "<group name='heroMedalGroup' x='0' y='0'><group name='medalImageGroup' x='0' y='0'/><text "
      "font='fonts/f.xml' name='medalLabel' x='0' y='0' string='0'/></group>"
      "<group name='bestMedalGroup' x='0' y='0'><group name='medalImageGroupSm' x='0' y='0'/><text "
      "font='fonts/f.xml' name='bestLabel' x='0' y='0' string='0'/></group>"
      "<group name='heroMedalHeader' x='0' y='0'><text font='fonts/f.xml' name='heroMedalHeaderLabel' x='0' "
      "y='0' string='0'/></group>"
      "<group name='newRecordTag' x='0' y='0'><text font='fonts/f.xml' name='newRecordTagLabel' x='0' y='0' "
      "string='0'/></group>"
      "<group name='perfectScoreTag' x='0' y='0'><text font='fonts/f.xml' name='perfectScoreTagLabel' x='0' "
      "y='0' string='0'/></group>"
      "<group name='heroPortraitGrp' x='0' y='0'/>"
      "</screen>";

// A frame time that adds up exactly, so that a timer lands on 0 and not
// a rounding error either side of it.
const float kFrame = 1.0f / 32.0f;

const char* const kSounds[]
    = { "menuBloop", "menuClick", "mimbleFreed1", "mimbleFreed3", "mimbleFreed6", "gmzOw1" };

// A tally over the in-memory engine, with themes whose sounds are recorded,
// a mimble picture of a given width and the medal pictures.
class TallyTest : public ::testing::Test {
protected:
    TallyTest()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        engine.addFile("layout.xml", kLayout);
        image("img/f.png", 16, 16);
        engine.addFile("fonts/f.xml", kFont);
        for (const char* name : kSounds)
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
        image("img/followBlueS.png", 40, 30);
        image("img/followGreenS.png", 24, 24);
        image("img/medalGold.png", 64, 64);
        image("img/medalSilverSm.png", 24, 24);
        image("img/medalGoldSm.png", 24, 24);
        image("res/monsters/gmZoog/gmzHeadNorth.jpg", 48, 48);
        image("res/story/Vaz.jpg", 120, 160);

        menuTheme = themeWith({ "menuBloop", "menuClick" });
        menuTheme->addImage("medalGold", "img/medalGold.png", true);
        menuTheme->addImage("medalSilverSm", "img/medalSilverSm.png", true);
        menuTheme->addImage("medalGoldSm", "img/medalGoldSm.png", true);
        mimbleTheme = themeWith({ "mimbleFreed1", "mimbleFreed3", "mimbleFreed6" });
        mimbleTheme->addImage("followBlueS", "img/followBlueS.png", true);
        mimbleTheme->addImage("followGreenS", "img/followGreenS.png", true);
        levelTheme = new GameTheme;
        levelTheme->addSound("gmzOw1", "sfx/gmzOw1.wav", 1, 1.0f, 1.0f, 0);
        app.setMenuTheme(menuTheme);
        IGameApp::setInstance(&app);

        mgr = new GameMgr(nullptr);
        mgr->setMimbleTheme(mimbleTheme);
        mgr->setTheme(levelTheme);
        stats = mgr->getStats();
    }
    ~TallyTest() override
    {
        mgr = nullptr;
        menuTheme = nullptr;
        mimbleTheme = nullptr;
        levelTheme = nullptr;
        engine.setSoundSystem(nullptr);
    }

    void image(const std::string& path, int width, int height)
    {
        engine.addImage(path, width, height);
        engine.addFile(path, "img");
    }
    RefPtr<Theme> themeWith(std::initializer_list<const char*> sounds)
    {
        RefPtr<Theme> theme = new Theme;
        for (const char* name : sounds)
            theme->addSound(name, std::string("sfx/") + name + ".wav", 4, 1.0f, 1.0f, 0);
        return theme;
    }

    template <class T> RefPtr<T> makeScreen()
    {
        RefPtr<T> screen = new T(&app);
        screen->init("layout.xml");
        return screen;
    }

    // Plays of each sound so far.
    std::map<std::string, int> plays() const
    {
        std::map<std::string, int> count;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            if (handle->plays > 0)
                count[handle->name] += handle->plays;
        return count;
    }
    int plays(const std::string& name) const
    {
        const auto all = plays();
        const auto it = all.find(name);
        return it == all.end() ? 0 : it->second;
    }

    void frame(TallyScreen* screen, float dt = kFrame)
    {
        // Every sound has finished by the next frame: its voice is free again.
        for (testsupport::RecordingSoundHandle* handle : sound.handles())
            handle->playing = false;
        engine::UpdateContext context;
        context.dt = dt;
        screen->update(&context);
    }
    // Frames until the screen's count state is of type S; the number of
    // frames it took, or -1 after ten seconds of frames.
    template <class S> int runUntil(TallyScreen* screen, float dt = kFrame)
    {
        for (int i = 0; i < 300; ++i) {
            if (dynamic_cast<S*>(screen->getCountState()))
                return i;
            frame(screen, dt);
        }
        return -1;
    }
    TextItem* text(TallyScreen* screen, const char* name)
    {
        return dynamic_cast<TextItem*>(screen->findItem(name));
    }
    std::string textOf(TallyScreen* screen, const char* name)
    {
        TextItem* item = text(screen, name);
        return item ? item->getString() : "<missing>";
    }
    bool visible(TallyScreen* screen, const char* name) { return screen->findItem(name)->isVisible(); }
    engine::Container* group(TallyScreen* screen, const char* name)
    {
        return dynamic_cast<engine::Container*>(screen->findItem(name));
    }

    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    TallyApp app;
    RefPtr<Theme> menuTheme;
    RefPtr<Theme> mimbleTheme;
    RefPtr<GameTheme> levelTheme;
    RefPtr<GameMgr> mgr;
    GameStats* stats = nullptr;
};

// The normal tally

TEST_F(TallyTest, RowOfSixAndOfTwelveMimbles)
{
    const float six[] = { -100, -60, -20, 20, 60, 100 };
    for (int i = 1; i <= 6; ++i)
        EXPECT_FLOAT_EQ(LevelEndScrNormal::rowPosition(i, 6, 40.0f), six[i - 1]) << i;
    // 480 pixels would be too wide: squeezed to 25 apart.
    for (int i = 1; i <= 12; ++i)
        EXPECT_FLOAT_EQ(
            LevelEndScrNormal::rowPosition(i, 12, 40.0f), -137.5f + 25.0f * static_cast<float>(i - 1))
            << i;
}

TEST_F(TallyTest, NormalTallyCountsTheRunThenTheBonusThenRollsTheTotal)
{
    stats->addScore(10000, true);
    stats->recordRun(MC_BLUE, 12);
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    screen->start(mgr);
    EXPECT_EQ(screen->getBonus(), 2400);
    EXPECT_EQ(textOf(screen, "totalScoreText"), "10,000");
    EXPECT_EQ(textOf(screen, "longChainCountText"), "0");
    EXPECT_FALSE(visible(screen, "longChainBonusText"));
    for (const char* hidden : { "heroRankText", "heroMedalGroup", "bestMedalGroup", "heroMedalHeader",
             "newRecordTag", "perfectScoreTag" })
        EXPECT_FALSE(visible(screen, hidden)) << hidden;

    // The first mimble once a whole second has passed, then one every 0.15 s
    // (five frames).
    int frames = 0;
    while (group(screen, "longChainImageGroup")->getChildren().size() == 0 && frames < 100) {
        frame(screen);
        ++frames;
    }
    EXPECT_EQ(frames, 33);
    EXPECT_EQ(plays("menuBloop"), 1);
    EXPECT_EQ(textOf(screen, "longChainCountText"), "1");
    ASSERT_EQ(runUntil<LevelEndScrNormal::BonusCountState>(screen), 5 * 11);
    EXPECT_EQ(plays("menuBloop"), 12);
    EXPECT_EQ(textOf(screen, "longChainCountText"), "12");

    // Twelve blue mimbles squeezed into 300 pixels, each bobbing.
    engine::Container* row = group(screen, "longChainImageGroup");
    ASSERT_EQ(row->getChildren().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        engine::Component* mimble = row->getChildren()[i];
        EXPECT_FLOAT_EQ(mimble->getPosition().x, -137.5f + 25.0f * static_cast<float>(i));
        // Up to 5 pixels down, and bobbing 2 pixels either way.
        EXPECT_GE(mimble->getPosition().y, -2.0f);
        EXPECT_LE(mimble->getPosition().y, 7.0f);
        EXPECT_EQ(mimble->getModifiers().size(), 1u);
    }

    // The bonus pops in after 0.3 s, grows over 0.15 s and chimes once.
    EXPECT_TRUE(visible(screen, "longChainBonusText"));
    EXPECT_EQ(textOf(screen, "longChainBonusText"), "2,400");
    EXPECT_EQ(text(screen, "longChainBonusText")->getScale().x, 0.0f);
    // Popping in from nothing it is filtered, not nearest-sampled.
    EXPECT_NE(text(screen, "longChainBonusText")->getSmoothing(), 0);
    ASSERT_GT(runUntil<LevelEndScrNormal::ScoreCountState>(screen), 0);
    EXPECT_EQ(plays("mimbleFreed3"), 1);
    EXPECT_FLOAT_EQ(text(screen, "longChainBonusText")->getScale().x, 1.0f);

    // 10,000 to 12,400: 3 x 500, 4 x 100, 8 x 50, 10 x 10.
    const int clicksBefore = plays("menuClick");
    std::vector<int> shown;
    while (
        !dynamic_cast<LevelEndScrNormal::RankDisplayState*>(screen->getCountState()) && shown.size() < 200) {
        frame(screen);
        auto* count = dynamic_cast<LevelEndScrNormal::ScoreCountState*>(screen->getCountState());
        if (count && (shown.empty() || shown.back() != count->getRollUp().shown()))
            shown.push_back(count->getRollUp().shown());
    }
    EXPECT_EQ(plays("menuClick") - clicksBefore, 25);
    EXPECT_EQ(textOf(screen, "totalScoreText"), "12,400");
    // The statistics get the bonus only when the player goes on.
    EXPECT_EQ(stats->getScore(), 10000);
}

TEST_F(TallyTest, RollUpNeverPassesATargetOffTheTens)
{
    TallyScreen::RollUp roll;
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    roll.begin(0, 1234);
    std::vector<int> steps;
    int last = 0;
    bool done = roll.update(screen, nullptr, 0.5f);
    for (int i = 0; i < 100 && !done; ++i) {
        steps.push_back(roll.shown() - last);
        last = roll.shown();
        EXPECT_LE(roll.shown(), 1234);
        done = roll.update(screen, nullptr, 0.02f);
    }
    steps.push_back(roll.shown() - last);
    EXPECT_TRUE(done);
    EXPECT_EQ(roll.shown(), 1234);
    // 500 while more than 1000 is left, 100 above 500, 50 above 100, then
    // 10 and a short last step.
    const std::vector<int> expected
        = { 500, 100, 100, 100, 50, 50, 50, 50, 50, 50, 50, 10, 10, 10, 10, 10, 10, 10, 10, 4 };
    EXPECT_EQ(steps, expected);

    // Nothing to add: done at once, without a click.
    const int clicks = plays("menuClick");
    roll.begin(500, 500);
    EXPECT_TRUE(roll.update(screen, nullptr, 1.0f));
    EXPECT_EQ(plays("menuClick"), clicks);
}

TEST_F(TallyTest, RetroModeCountsOneMimblePerFrameAtAHundredEach)
{
    app.setGameMode(GAME_MODE_RETRO);
    stats->recordRun(MC_GREEN, 6);
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    struct RetroMgr : GameMgr {
        RetroMgr()
            : GameMgr(nullptr)
        {
        }
        int getChainBonusPerMimble() const override { return 100; }
    };
    RefPtr<GameMgr> retro = new RetroMgr;
    retro->setMimbleTheme(mimbleTheme);
    retro->getStats()->recordRun(MC_GREEN, 6);
    screen->start(retro);
    EXPECT_EQ(screen->getBonus(), 600);
    ASSERT_EQ(runUntil<LevelEndScrNormal::BonusCountState>(screen), 33 + 5);
    EXPECT_EQ(group(screen, "longChainImageGroup")->getChildren().size(), 6u);
}

TEST_F(TallyTest, ALevelWithoutRunsShowsTheBossHeadAndPaysTheHeroBonus)
{
    app.setHeroName("Vaz");
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    screen->start(mgr);
    EXPECT_EQ(screen->getBonus(), 400000);
    ASSERT_EQ(runUntil<LevelEndScrNormal::BonusCountState>(screen), 33);
    EXPECT_EQ(textOf(screen, "longChainCountText"), "1");
    engine::Container* row = group(screen, "longChainImageGroup");
    ASSERT_EQ(row->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(row->getChildren()[0]->getScale().x, 1.5f);
    EXPECT_FLOAT_EQ(row->getChildren()[0]->getPosition().y, 6.0f);
    EXPECT_EQ(plays("gmzOw1"), 1);
    EXPECT_EQ(plays("menuBloop"), 0);
}

// The boss's level frees no run: the tally pays the hero's bonus for him,
// rolls it into the total and credits it on done.
TEST_F(TallyTest, TheBossBonusIsTheHerosRolledIntoTheTotalAndCreditedOnDone)
{
    const struct {
        const char* hero;
        int bonus;
        const char* total;
    } heroes[] = {
        { "Dorid", 150000, "162,345" },
        { "Vurov", 160000, "172,345" },
        { "Zuzar", 200000, "212,345" },
        { "Rezu", 300000, "312,345" },
        { "Vaz", 400000, "412,345" },
        { "Nobody", 150000, "162,345" },
    };
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    for (const auto& row : heroes) {
        SCOPED_TRACE(row.hero);
        stats->resetForGame();
        stats->addScore(12345, true);
        app.setHeroName(row.hero);
        screen->start(mgr);
        EXPECT_EQ(screen->getBonus(), row.bonus);
        // 500 points a frame: the roll-up takes a while.
        for (int i = 0;
             i < 2000 && !dynamic_cast<LevelEndScrNormal::RankDisplayState*>(screen->getCountState()); ++i)
            frame(screen);
        ASSERT_NE(dynamic_cast<LevelEndScrNormal::RankDisplayState*>(screen->getCountState()), nullptr);
        EXPECT_EQ(textOf(screen, "totalScoreText"), row.total);
        EXPECT_EQ(stats->getScore(), 12345);
        screen->onAction("levelEndDone");
        EXPECT_EQ(stats->getScore(), 12345 + row.bonus);
        EXPECT_EQ(stats->getLevelScore(), 12345);
    }
}

struct MedalCase {
    Medal earned;
    Medal previous;
    bool newRecord;
    bool perfect;
    const char* sound;
};

TEST_F(TallyTest, MedalTagsAndSoundsFollowTheRecord)
{
    const MedalCase cases[] = {
        { MEDAL_PLATINUM, MEDAL_GOLD, true, true, "mimbleFreed6" },
        { MEDAL_PLATINUM, MEDAL_PLATINUM, false, true, "mimbleFreed6" },
        { MEDAL_GOLD, MEDAL_GOLD, false, false, "mimbleFreed1" },
        { MEDAL_SILVER, MEDAL_NONE, true, false, "mimbleFreed6" },
        { MEDAL_BRONZE, MEDAL_SILVER, false, false, "mimbleFreed1" },
    };
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    for (const MedalCase& c : cases) {
        SCOPED_TRACE(c.earned * 10 + c.previous);
        // The previous medal comes from what the user holds for the level.
        app.setLevelNumber(1);
        app.bestMedal = c.previous;
        stats->resetForLevel();
        stats->recordRun(MC_BLUE, 2);
        stats->setMedal(c.earned);
        app.bestMedal = std::max(c.earned, c.previous);
        ASSERT_EQ(stats->getPreviousMedal(), c.previous);
        const auto before = plays();
        screen->start(mgr);
        ASSERT_GT(runUntil<LevelEndScrNormal::RankDisplayState>(screen), 0);
        EXPECT_EQ(textOf(screen, "heroRankText"), medalName(c.earned));
        EXPECT_TRUE(visible(screen, "heroMedalHeader"));
        EXPECT_EQ(textOf(screen, "medalPersonalBestText"), medalName(app.bestMedal) + ")");
        EXPECT_EQ(screen->findItem("heroMedalGroup")->getScale().x, 0.0f);
        EXPECT_NE(screen->findItem("heroMedalGroup")->getSmoothing(), 0);
        EXPECT_FALSE(visible(screen, "bestMedalGroup"));
        for (int i = 0; i < 30; ++i)
            frame(screen);
        auto* rank = dynamic_cast<LevelEndScrNormal::RankDisplayState*>(screen->getCountState());
        ASSERT_TRUE(rank && rank->isFinished());
        EXPECT_FLOAT_EQ(screen->findItem("heroMedalGroup")->getScale().x, 1.0f);
        EXPECT_TRUE(visible(screen, "bestMedalGroup"));
        EXPECT_EQ(visible(screen, "newRecordTag"), c.newRecord);
        EXPECT_EQ(visible(screen, "perfectScoreTag"), c.perfect);
        const auto after = plays();
        const int freed1 = (after.count("mimbleFreed1") ? after.at("mimbleFreed1") : 0)
            - (before.count("mimbleFreed1") ? before.at("mimbleFreed1") : 0);
        const int freed6 = (after.count("mimbleFreed6") ? after.at("mimbleFreed6") : 0)
            - (before.count("mimbleFreed6") ? before.at("mimbleFreed6") : 0);
        EXPECT_EQ(freed1 + freed6, 1);
        EXPECT_EQ(std::string(freed1 ? "mimbleFreed1" : "mimbleFreed6"), c.sound);
        screen->onAction("levelEndDone");
    }
    // The pictures of the gold medal and of the best: gold too, though the
    // store still says silver, since the best includes this play.
    app.bestMedal = MEDAL_SILVER;
    stats->setMedal(MEDAL_GOLD);
    screen->start(mgr);
    ASSERT_GT(runUntil<LevelEndScrNormal::RankDisplayState>(screen), 0);
    EXPECT_EQ(group(screen, "medalImageGroup")->getChildren().size(), 1u);
    EXPECT_EQ(textOf(screen, "medalPersonalBestText"), "Gold)");
    ASSERT_EQ(group(screen, "medalImageGroupSm")->getChildren().size(), 1u);
    auto* best = dynamic_cast<engine::Image*>(group(screen, "medalImageGroupSm")->getChildren()[0]);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->getSurface(), menuTheme->getImage("medalGoldSm"));
}

// A level tried from the editor stores no medal: its best is the one this
// play earned, as on a level's first clear, never "None" beside an empty
// place for the medal's picture.
TEST_F(TallyTest, ATriedLevelsBestIsTheMedalItEarned)
{
    app.setLevelNumber(MimbleRumpusApp::kTriedLevel);
    app.bestMedal = MEDAL_NONE;
    stats->resetForLevel();
    stats->recordRun(MC_BLUE, 2);
    stats->setMedal(MEDAL_SILVER);
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    screen->start(mgr);
    ASSERT_GT(runUntil<LevelEndScrNormal::RankDisplayState>(screen), 0);
    EXPECT_EQ(textOf(screen, "heroRankText"), "Silver");
    EXPECT_EQ(textOf(screen, "medalPersonalBestText"), "Silver)");
    EXPECT_EQ(group(screen, "medalImageGroupSm")->getChildren().size(), 1u);
    screen->onAction("levelEndDone");
    app.setLevelNumber(0);
}

TEST_F(TallyTest, DoneCreditsTheBonusOnceAndSendsTheMostImportantEvent)
{
    stats->addScore(5000, true);
    stats->recordRun(MC_BLUE, 5);
    stats->setUnlockedHero("Zuzar");
    stats->setRetroUnlocked(true);
    RefPtr<LevelEndScrNormal> screen = makeScreen<LevelEndScrNormal>();
    // Before any tally: nothing.
    screen->m_actionSignal.emit("levelEndDone");
    EXPECT_TRUE(app.events.empty());

    screen->start(mgr);
    for (int i = 0; i < 40; ++i)
        frame(screen);
    ASSERT_GT(group(screen, "longChainImageGroup")->getChildren().size(), 0u);
    // In the middle of the count, through the layout's own action.
    screen->m_actionSignal.emit("somethingElse");
    EXPECT_EQ(stats->getScore(), 5000);
    screen->m_actionSignal.emit("levelEndDone");
    EXPECT_EQ(stats->getScore(), 6000);
    EXPECT_EQ(stats->getLevelScore(), 5000);
    EXPECT_EQ(app.events, std::vector<std::string> { "levelEndScrDoneRetroUnlock" });
    EXPECT_EQ(group(screen, "longChainImageGroup")->getChildren().size(), 0u);
    EXPECT_EQ(screen->getGameMgr(), nullptr);
    // The count stops where it was.
    const std::string count = textOf(screen, "longChainCountText");
    for (int i = 0; i < 60; ++i)
        frame(screen);
    EXPECT_EQ(textOf(screen, "longChainCountText"), count);
    screen->m_actionSignal.emit("levelEndDone");
    EXPECT_EQ(stats->getScore(), 6000);
    EXPECT_EQ(app.events.size(), 1u);

    // Hero only, then nothing unlocked.
    stats->setRetroUnlocked(false);
    screen->start(mgr);
    screen->onAction("levelEndDone");
    stats->setUnlockedHero("");
    screen->start(mgr);
    screen->onAction("levelEndDone");
    EXPECT_EQ(app.events,
        (std::vector<std::string> {
            "levelEndScrDoneRetroUnlock", "levelEndScrDoneHeroUnlock", "levelEndScrDone" }));
}

TEST_F(TallyTest, AMissingLayoutLeavesTheTallyWorking)
{
    RefPtr<LevelEndScrNormal> screen = new LevelEndScrNormal(&app);
    screen->init("no/such/layout.xml");
    stats->recordRun(MC_BLUE, 3);
    screen->start(mgr);
    for (int i = 0; i < 200; ++i)
        frame(screen);
    EXPECT_NE(dynamic_cast<LevelEndScrNormal::RankDisplayState*>(screen->getCountState()), nullptr);
    screen->onAction("levelEndDone");
    EXPECT_EQ(stats->getScore(), 600);
}

// The bonus-level tally

TEST_F(TallyTest, BonusClockOfSixtyFiveSecondsPaysThirtyTwoThousandFiveHundred)
{
    stats->addScore(1000, true);
    stats->setLevelTime(65.99f);
    stats->setMedal(MEDAL_GOLD);
    RefPtr<LevelEndScrBonus> screen = makeScreen<LevelEndScrBonus>();
    screen->start(mgr);
    EXPECT_EQ(screen->getBonus(), 32500);
    EXPECT_FALSE(visible(screen, "timeBonusText"));
    EXPECT_FALSE(visible(screen, "heroMedalGroup"));
    EXPECT_EQ(textOf(screen, "totalScoreText"), "1,000");

    frame(screen);
    EXPECT_TRUE(visible(screen, "timeLeftText"));
    EXPECT_EQ(textOf(screen, "timeLeftText"), "0:00:00");
    // After a second, one second of the clock a frame up to 65.
    ASSERT_EQ(runUntil<LevelEndScrBonus::BonusCountState>(screen), 32 + 64);
    EXPECT_EQ(textOf(screen, "timeLeftText"), "0:01:05");
    EXPECT_EQ(plays("menuClick"), 65);
    EXPECT_EQ(textOf(screen, "timeBonusText"), "0");
    // Half a second, then 130 steps of 250.
    ASSERT_EQ(runUntil<LevelEndScrBonus::ScoreCountState>(screen), 17 + 129);
    EXPECT_EQ(textOf(screen, "timeBonusText"), "32,500");
    EXPECT_EQ(plays("menuClick"), 65 + 130);
    ASSERT_GT(runUntil<LevelEndScrBonus::MedalDisplayState>(screen), 0);
    EXPECT_EQ(textOf(screen, "totalScoreText"), "33,500");
    EXPECT_EQ(textOf(screen, "heroRankText"), "Gold");
    EXPECT_EQ(group(screen, "medalImageGroup")->getChildren().size(), 1u);
    // The medal pops in from nothing: filtered, not nearest-sampled.
    EXPECT_NE(screen->findItem("heroMedalGroup")->getSmoothing(), 0);
    for (int i = 0; i < 30; ++i)
        frame(screen);
    EXPECT_FLOAT_EQ(screen->findItem("heroMedalGroup")->getScale().x, 1.0f);
    EXPECT_EQ(plays("mimbleFreed6"), 1);
    EXPECT_EQ(plays("mimbleFreed1"), 0);
}

TEST_F(TallyTest, BonusClockUnderASecondClicksOnceForEachCount)
{
    stats->setLevelTime(0.6f);
    stats->setMedal(MEDAL_PLATINUM);
    RefPtr<LevelEndScrBonus> screen = makeScreen<LevelEndScrBonus>();
    screen->start(mgr);
    EXPECT_EQ(screen->getBonus(), 0);
    ASSERT_EQ(runUntil<LevelEndScrBonus::BonusCountState>(screen), 33);
    EXPECT_EQ(plays("menuClick"), 1);
    EXPECT_EQ(textOf(screen, "timeLeftText"), "0:00:00");
    ASSERT_EQ(runUntil<LevelEndScrBonus::ScoreCountState>(screen), 17);
    EXPECT_EQ(plays("menuClick"), 2);
    EXPECT_EQ(runUntil<LevelEndScrBonus::MedalDisplayState>(screen), 1);
    EXPECT_EQ(plays("menuClick"), 2);
    for (int i = 0; i < 30; ++i)
        frame(screen);
    // The other way round from the normal tally.
    EXPECT_EQ(plays("mimbleFreed1"), 1);
    EXPECT_EQ(plays("mimbleFreed6"), 0);
}

TEST_F(TallyTest, BonusDoneDuringTheClockCreditsTheWholeBonusAndNeverTheRetroEvent)
{
    stats->setLevelTime(37.9f);
    stats->setRetroUnlocked(true);
    RefPtr<LevelEndScrBonus> screen = makeScreen<LevelEndScrBonus>();
    screen->start(mgr);
    for (int i = 0; i < 40; ++i)
        frame(screen);
    screen->m_actionSignal.emit("levelEndDone");
    screen->m_actionSignal.emit("levelEndDone");
    EXPECT_EQ(stats->getScore(), 18500);
    EXPECT_EQ(app.events, std::vector<std::string> { "levelEndScrDone" });

    stats->setUnlockedHero("Rezu");
    screen->start(mgr);
    screen->onAction("levelEndDone");
    EXPECT_EQ(app.events.back(), "levelEndScrDoneHeroUnlock");
    EXPECT_EQ(LevelEndScrBonus::wholeSeconds(std::nanf("")), 0);
    EXPECT_EQ(LevelEndScrBonus::wholeSeconds(-3.0f), 0);
}

// The retro tally

TEST_F(TallyTest, RetroEndPopsTheHeroBonusThenRollsUp)
{
    app.setHeroName("Vaz");
    stats->addScore(1000, true);
    RefPtr<RetroEndScr> screen = makeScreen<RetroEndScr>();
    screen->start(mgr);
    EXPECT_EQ(screen->getBonus(), 150000);
    EXPECT_EQ(group(screen, "heroPortraitGrp")->getChildren().size(), 1u);
    EXPECT_EQ(textOf(screen, "charBonusText"), "150,000");
    // Shown at once, but at scale 0 until the pause is over.
    EXPECT_TRUE(visible(screen, "charBonusText"));
    EXPECT_EQ(text(screen, "charBonusText")->getScale().x, 0.0f);
    EXPECT_NE(text(screen, "charBonusText")->getSmoothing(), 0);
    frame(screen);
    // Two seconds' pause, then the pop over 0.25 s, without a sound.
    ASSERT_EQ(runUntil<RetroEndScr::ScoreCountState>(screen), 63 + 8);
    EXPECT_FLOAT_EQ(text(screen, "charBonusText")->getScale().x, 1.0f);
    EXPECT_TRUE(plays().empty());
    for (int i = 0; i < 400; ++i)
        frame(screen);
    EXPECT_EQ(textOf(screen, "totalScoreText"), "151,000");
    const int clicks = plays("menuClick");
    // 298 x 500, 5 x 100, 8 x 50, 10 x 10; nothing after the target.
    EXPECT_EQ(clicks, 298 + 5 + 8 + 10);
    frame(screen);
    EXPECT_EQ(plays("menuClick"), clicks);
}

TEST_F(TallyTest, RetroDoneDuringThePauseCreditsOnce)
{
    RefPtr<RetroEndScr> screen = makeScreen<RetroEndScr>();
    screen->start(mgr);
    EXPECT_EQ(screen->getBonus(), 25000);
    frame(screen);
    screen->m_actionSignal.emit("levelEndDone");
    EXPECT_EQ(stats->getScore(), 0);
    screen->m_actionSignal.emit("retroEndDone");
    screen->m_actionSignal.emit("retroEndDone");
    EXPECT_EQ(stats->getScore(), 25000);
    EXPECT_EQ(screen->getStats(), nullptr);
    EXPECT_TRUE(app.events.empty());
}

} // namespace
