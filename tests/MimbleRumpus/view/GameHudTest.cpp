#include "level/GameMgr.h"
#include "progress/GameStats.h"
#include "view/GameHudNormal.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include "KorvoShared/DebugHud.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/Splat.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/Container.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "tools/DecodingEngine.h"

#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/SDLDrawContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kFont = "<font face='f' image='img/f.png' height='12' spaceWidth='4' gap='1'>"
                          "<glyph char='48' a='1' b='6' c='1'/></font>";

// Every item the HUD uses, the meter 60 x 12 pixels.
const char* const kFullLayout
    = "<screen>"
      "<group name='heroMimbleHudGroup' x='560' y='300'/>"
      "<text name='scoreText' font='fonts/f.xml' x='570' y='130' string='0'/>"
      "<text name='cloneCountText' font='fonts/f.xml' string='0'/>"
      "<text name='levelText' font='fonts/f.xml' string='0'/>"
      "<image name='specialMeter' file='img/meter.png'/>"
      "<group name='timerGroup'><text name='timerText' font='fonts/f.xml' string='0'/></group>"
      "<group name='bonusLetterGroup'>"
      "<image name='letter0' file='img/letter.png'/><image name='letter1' file='img/letter.png'/>"
      "<image name='letter2' file='img/letter.png'/><image name='letter3' file='img/letter.png'/>"
      "<image name='letter4' file='img/letter.png'/>"
      "</group>"
      "</screen>";

// A manager whose hero has a settable number of ability charges.
class ChargedGameMgr : public GameMgr {
public:
    ChargedGameMgr()
        : GameMgr(nullptr)
    {
    }
    int getHeroAbilityCharges() const override { return charges; }
    int charges = 0;
};

// A HUD over the in-memory engine, with a creature theme holding the hero's
// four portrait pictures and a level theme holding the warning sound.
class GameHud : public ::testing::Test {
protected:
    GameHud()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        image("img/f.png", 16, 16);
        engine.addFile("fonts/f.xml", kFont);
        engine.addFile("res/fonts/ArialNarrow14.xml", kFont);
        image("img/meter.png", 60, 12);
        image("img/letter.png", 20, 20);
        for (const char* dir : { "North", "East", "South", "West" })
            image(std::string("img/Dorid") + dir + ".png", 40, 40);
        engine.addFile("creatures.xml",
            "<theme basePath='img'>"
            "<image name='DoridNorth0' file='DoridNorth.png'/>"
            "<image name='DoridEast0' file='DoridEast.png'/>"
            "<image name='DoridSouth0' file='DoridSouth.png'/>"
            "<image name='DoridWest0' file='DoridWest.png'/>"
            "</theme>");
        engine.addFile("sfx/warn.wav", "RIFF");
        image("lvl/floorTile0.jpg", 40, 40);
        engine.addFile("level.xml",
            "<theme basePath='lvl'>"
            "<sound name='bonusWarningSound' fullPath='sfx/warn.wav' count='4'/></theme>");
        engine.addFile("hud.xml", kFullLayout);

        creatures = new Theme;
        creatures->load("creatures.xml");
        level = new GameTheme;
        level->load("level.xml");
        mgr = new ChargedGameMgr;
        mgr->setMimbleTheme(creatures);
        mgr->setTheme(level);
        app.strings["hudLevelTextFormat"] = "Level %d";
        app.strings["hudBonusTextFormat"] = "Bonus 100%%";
        srand(7);
    }
    ~GameHud() override
    {
        hud = nullptr;
        mgr = nullptr;
        engine.setSoundSystem(nullptr);
    }

    void image(const std::string& path, int width, int height)
    {
        engine.addImage(path, width, height);
        engine.addFile(path, "img");
    }
    void load(const std::string& path = "hud.xml")
    {
        hud = new GameHudNormal;
        hud->loadLayout(path, mgr->getStats(), mgr->getMimbleTheme(), mgr->getHudReadings());
    }
    void tick(float dt)
    {
        engine::UpdateContext context;
        context.dt = dt;
        hud->update(&context);
    }
    TextItem* text(const char* name) const { return dynamic_cast<TextItem*>(hud->findItem(name)); }
    int warnings() const
    {
        int plays = 0;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            plays += handle->name == "bonusWarningSound" ? handle->plays : 0;
        return plays;
    }

    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    testsupport::TestGameApp app;
    RefPtr<Theme> creatures;
    RefPtr<GameTheme> level;
    RefPtr<ChargedGameMgr> mgr;
    RefPtr<GameHudNormal> hud;
};

TEST_F(GameHud, ScoreRollsUpInStepsOf100Then50Then10)
{
    load();
    hud->setScore(0);
    hud->addScore(1000);
    EXPECT_EQ(hud->getTargetScore(), 1000);
    EXPECT_EQ(hud->getShownScore(), 0);

    // Gaps above 500 close by 100, above 100 by 50, the rest by 10.
    std::vector<int> expected;
    for (int s = 100; s <= 500; s += 100)
        expected.push_back(s);
    for (int s = 550; s <= 900; s += 50)
        expected.push_back(s);
    for (int s = 910; s <= 1000; s += 10)
        expected.push_back(s);
    std::vector<int> shown;
    for (size_t frame = 0; frame < expected.size() + 5; ++frame) {
        tick(1.0f / 30.0f);
        if (shown.empty() || shown.back() != hud->getShownScore())
            shown.push_back(hud->getShownScore());
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(text("scoreText")->getString(), "001,000");

    // The last step stops on the target rather than passing it.
    hud->addScore(5);
    tick(1.0f / 30.0f);
    EXPECT_EQ(hud->getShownScore(), 1005);
}

TEST_F(GameHud, ScoreStepsComeEveryHundredthOfASecond)
{
    load();
    hud->setScore(0);
    hud->addScore(50);
    // The first step comes with the first update after a change, however
    // short the frame.
    tick(0.001f);
    EXPECT_EQ(hud->getShownScore(), 10);
    tick(0.006f);
    EXPECT_EQ(hud->getShownScore(), 10);
    tick(0.005f);
    EXPECT_EQ(hud->getShownScore(), 20);
    // A long frame still moves one step only.
    tick(0.1f);
    EXPECT_EQ(hud->getShownScore(), 30);
}

TEST_F(GameHud, LoweredScoresShowAtOnceOrInOneStep)
{
    load();
    hud->setScore(800);
    EXPECT_EQ(text("scoreText")->getString(), "000,800");
    hud->setScore(100);
    EXPECT_EQ(hud->getShownScore(), 100);
    EXPECT_EQ(text("scoreText")->getString(), "000,100");

    hud->setScore(800);
    hud->addScore(-500);
    tick(1.0f / 30.0f);
    EXPECT_EQ(hud->getShownScore(), 300);
    EXPECT_EQ(text("scoreText")->getString(), "000,300");
}

TEST_F(GameHud, LivesShowAsTwoDigits)
{
    load();
    GameStats* stats = mgr->getStats();
    struct Case {
        int lives;
        const char* shown;
    };
    for (const Case& c : { Case { 3, "03" }, Case { 12, "12" }, Case { 0, "00" }, Case { 100, "100" } }) {
        stats->addLives(c.lives - stats->getLives());
        tick(1.0f / 30.0f);
        EXPECT_EQ(text("cloneCountText")->getString(), c.shown) << c.lives;
    }
}

TEST_F(GameHud, LevelTextComesFromTheStringTableAndNeverFromPrintf)
{
    load();
    app.levelNumber = 7;
    tick(0.0f);
    EXPECT_EQ(text("levelText")->getString(), "Level 7");

    mgr->setType("bonus");
    tick(0.0f);
    EXPECT_EQ(text("levelText")->getString(), "Bonus 100%");

    // Conversions a text from data might hold are shown as written.
    mgr->setType("normal");
    app.strings["hudLevelTextFormat"] = "%s%n L%d %d";
    tick(0.0f);
    EXPECT_EQ(text("levelText")->getString(), "%s%n L7 %d");
}

TEST_F(GameHud, TimerWarnsAsEachOfTheLastTenSecondsIsReached)
{
    load();
    auto* group = hud->findItem("timerGroup");
    auto* letters = hud->findItem("bonusLetterGroup");
    EXPECT_FALSE(group->isVisible());

    hud->showTimer(true);
    EXPECT_TRUE(group->isVisible());
    EXPECT_FALSE(letters->isVisible());
    struct Step {
        int seconds;
        int warningsSoFar;
    };
    for (const Step& s :
        { Step { 12, 0 }, Step { 11, 0 }, Step { 10, 1 }, Step { 10, 1 }, Step { 9, 2 }, Step { 0, 3 } }) {
        hud->setTimer(s.seconds);
        EXPECT_EQ(text("timerText")->getString(), std::to_string(s.seconds));
        EXPECT_EQ(warnings(), s.warningsSoFar) << s.seconds;
    }
    hud->setTimer(-3);
    EXPECT_EQ(text("timerText")->getString(), "0");
    EXPECT_EQ(warnings(), 4);

    // Hidden, the countdown never warns.
    hud->showTimer(false);
    EXPECT_FALSE(group->isVisible());
    EXPECT_TRUE(letters->isVisible());
    for (int seconds : { 12, 10, 9, 1 })
        hud->setTimer(seconds);
    EXPECT_EQ(warnings(), 4);
}

TEST_F(GameHud, SpecialMeterShowsElevenPixelsPerChargeUpToFive)
{
    load();
    auto* meter = dynamic_cast<engine::Image*>(hud->findItem("specialMeter"));
    ASSERT_NE(meter, nullptr);
    struct Case {
        int charges;
        int right;
    };
    for (const Case& c : { Case { 0, 0 }, Case { 1, 11 }, Case { 5, 55 }, Case { 7, 55 }, Case { -2, 0 } }) {
        mgr->charges = c.charges;
        tick(1.0f / 30.0f);
        EXPECT_TRUE(meter->getUseSourceRect());
        const engine::Rect<int>& r = meter->getSourceRect();
        EXPECT_EQ(r.left, 1) << c.charges;
        EXPECT_EQ(r.top, 0) << c.charges;
        EXPECT_EQ(r.right, c.right) << c.charges;
        EXPECT_EQ(r.bottom, 12) << c.charges;
    }
}

TEST_F(GameHud, LettersShowWhileTheGameHoldsThem)
{
    load();
    tick(0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(hud->findItem("letter" + std::to_string(i))->isVisible()) << i;
    mgr->getStats()->addLetter('U');
    mgr->getStats()->addLetter('R');
    tick(0.0f);
    std::set<int> shown;
    for (int i = 0; i < 5; ++i) {
        if (hud->findItem("letter" + std::to_string(i))->isVisible())
            shown.insert(i);
    }
    std::set<int> held;
    for (int i = 0; i < 5; ++i) {
        if (mgr->getStats()->hasLetter(i))
            held.insert(i);
    }
    EXPECT_EQ(held.size(), 2u);
    EXPECT_EQ(shown, held);
}

TEST_F(GameHud, PortraitHoldsTheHerosFourFacingsAndBobs)
{
    load();
    Selector* portrait = hud->getPortrait();
    ASSERT_NE(portrait, nullptr);
    ASSERT_EQ(portrait->getCount(), 4);
    const char* const names[] = { "DoridNorth0", "DoridEast0", "DoridSouth0", "DoridWest0" };
    for (int i = 0; i < 4; ++i) {
        auto* child = dynamic_cast<engine::Image*>(portrait->getChildren()[i]);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getSurface(), creatures->getImage(names[i])) << names[i];
    }
    EXPECT_EQ(portrait->getSelectedIndex(), GameHudNormal::PORTRAIT_SOUTH);
    engine::Component* group = hud->findItem("heroMimbleHudGroup");
    EXPECT_EQ(portrait->getParent(), group);

    // Two pixels down a quarter of the way through its two-second bob, back
    // at the half, two up at three quarters; never sideways.
    const struct {
        float dt;
        float y;
    } bob[] = { { 0.5f, 302.0f }, { 0.5f, 300.0f }, { 0.5f, 298.0f }, { 0.5f, 300.0f } };
    for (const auto& b : bob) {
        tick(b.dt);
        EXPECT_NEAR(group->getPosition().y, b.y, 0.01f);
        EXPECT_NEAR(group->getPosition().x, 560.0f, 0.01f);
    }
    EXPECT_EQ(hud->getHeroHudPosition(), group->getAbsolutePosition());
}

TEST_F(GameHud, PortraitGlancesAsideNowAndThen)
{
    const float dt = 0.01f;
    std::set<int> sides;
    for (unsigned seed : { 1u, 2u, 3u, 4u, 5u, 6u }) {
        srand(seed);
        load();
        Selector* portrait = hud->getPortrait();
        ASSERT_NE(portrait, nullptr);
        for (int glance = 0; glance < 3; ++glance) {
            // Facing the player for 3 to 8 seconds...
            float facing = 0.0f;
            while (portrait->getSelectedIndex() == GameHudNormal::PORTRAIT_SOUTH && facing < 20.0f) {
                tick(dt);
                facing += dt;
            }
            EXPECT_GE(facing, 3.0f);
            EXPECT_LE(facing, 8.0f + 2 * dt);
            const int side = portrait->getSelectedIndex();
            EXPECT_TRUE(side == GameHudNormal::PORTRAIT_EAST || side == GameHudNormal::PORTRAIT_WEST) << side;
            sides.insert(side);
            // ...then aside for 0.6 to 1.2 seconds.
            float aside = 0.0f;
            while (portrait->getSelectedIndex() == side && aside < 20.0f) {
                tick(dt);
                aside += dt;
            }
            EXPECT_GE(aside, 0.6f);
            EXPECT_LE(aside, 1.2f + 2 * dt);
            EXPECT_EQ(portrait->getSelectedIndex(), GameHudNormal::PORTRAIT_SOUTH);
        }
    }
    // Both ways over a few glances.
    EXPECT_EQ(sides.size(), 2u);
}

TEST_F(GameHud, DebugDisplayStartsHiddenAndToggles)
{
    unsetenv("WOBBADOO_DEBUG");
    load();
    DebugHud* debug = hud->getDebugHud();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->getParent(), hud.get());
    EXPECT_EQ(debug->getPosition(), engine::Vector2<float>(20.0f, 20.0f));
    EXPECT_FALSE(debug->isVisible());
    hud->toggleDebugHud();
    EXPECT_TRUE(debug->isVisible());
    hud->toggleDebugHud();
    EXPECT_FALSE(debug->isVisible());
}

TEST_F(GameHud, DebugOutputSwitchedOnShowsTheDebugDisplay)
{
    setenv("WOBBADOO_DEBUG", "1", 1);
    load();
    unsetenv("WOBBADOO_DEBUG");
    DebugHud* debug = hud->getDebugHud();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->isVisible());
    // Drawn with the HUD, frame time included.
    engine::UpdateContext context;
    context.dt = 1.0f / 30.0f;
    hud->update(&context);
    EXPECT_EQ(debug->getFrameTimeText()->getString().rfind("Frame: ", 0), 0u);
    hud->toggleDebugHud();
    EXPECT_FALSE(debug->isVisible());
}

TEST_F(GameHud, ALayoutThatDoesNotLoadThrows)
{
    engine.addFile("broken.xml", "<screen><text name='a'");
    for (const char* path : { "broken.xml", "missing.xml" }) {
        RefPtr<GameHudNormal> broken = new GameHudNormal;
        try {
            broken->loadLayout(path, mgr->getStats(), mgr->getMimbleTheme(), mgr->getHudReadings());
            ADD_FAILURE() << path << " loaded";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "HUD parse error") << path;
        }
    }
}

TEST_F(GameHud, MissingItemsAreReportedOnceAndTheRestWorks)
{
    // No portrait group, countdown group or letters; the creature theme
    // lacks one facing.
    engine.addFile("thin.xml",
        "<screen><text name='scoreText' font='fonts/f.xml' string='0'/>"
        "<text name='timerText' font='fonts/f.xml' string='0'/></screen>");
    engine.addFile(
        "creatures.xml", "<theme basePath='img'><image name='DoridSouth0' file='DoridSouth.png'/></theme>");
    creatures->load("creatures.xml");
    // Nor is there a font for the debug display.
    engine.removeFile("res/fonts/ArialNarrow14.xml");
    engine.clearOutput();
    load("thin.xml");
    const std::string errors = engine.errors();
    for (const char* item :
        { "heroMimbleHudGroup", "timerGroup", "letter0", "letter1", "letter2", "letter3", "letter4" }) {
        const std::string what = std::string("thin.xml has no item ") + item + ";";
        EXPECT_NE(errors.find(what), std::string::npos) << item;
        EXPECT_EQ(errors.find(what), errors.rfind(what)) << item;
    }
    // Optional items are not reported.
    for (const char* item : { "cloneCountText", "levelText", "specialMeter", "bonusLetterGroup" })
        EXPECT_EQ(errors.find(item), std::string::npos) << item;
    EXPECT_EQ(hud->getPortrait(), nullptr);
    EXPECT_NE(errors.find("no debug display"), std::string::npos);
    EXPECT_EQ(hud->getDebugHud(), nullptr);
    hud->toggleDebugHud();

    hud->setPosition(492.0f, 0.0f);
    hud->setScore(0);
    hud->addScore(30);
    hud->showTimer(true);
    hud->setTimer(5);
    hud->setTimer(4);
    mgr->charges = 3;
    mgr->getStats()->addLetter('U');
    for (int frame = 0; frame < 400; ++frame)
        tick(1.0f / 30.0f);
    EXPECT_EQ(text("scoreText")->getString(), "000,030");
    EXPECT_EQ(text("timerText")->getString(), "4");
    // The countdown is not shown without its group, so it never warns.
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(hud->getHeroHudPosition(), engine::Vector2<float>(492.0f, 0.0f));
    EXPECT_EQ(engine.errors(), errors);
}

TEST_F(GameHud, AMissingPortraitPictureIsReportedAndLeftBlank)
{
    engine.addFile(
        "creatures.xml", "<theme basePath='img'><image name='DoridSouth0' file='DoridSouth.png'/></theme>");
    creatures->load("creatures.xml");
    engine.clearOutput();
    load();
    const std::string errors = engine.errors();
    for (const char* name : { "DoridNorth0", "DoridEast0", "DoridWest0" })
        EXPECT_NE(errors.find(std::string("portrait image ") + name), std::string::npos) << name;
    EXPECT_EQ(errors.find("DoridSouth0"), std::string::npos);
    Selector* portrait = hud->getPortrait();
    ASSERT_NE(portrait, nullptr);
    ASSERT_EQ(portrait->getCount(), 4);
    EXPECT_EQ(dynamic_cast<engine::Image*>(portrait->getChildren()[0])->getSurface(), nullptr);
    for (int frame = 0; frame < 600; ++frame)
        tick(1.0f / 30.0f);
    EXPECT_EQ(engine.errors(), errors);
}

} // namespace

namespace {

// The real layouts, splats and pictures, as the build packed them.
class GameHudData : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors(); }

    tooltest::DecodingEngine engine;
    testsupport::TestGameApp app;
};

TEST_F(GameHudData, TheHudLayoutHoldsEveryItemForEachHero)
{
    RefPtr<Theme> creatures = new Theme;
    creatures->load("res/Themes/mimbleTheme.xml");
    RefPtr<GameMgr> mgr = new GameMgr(nullptr);
    mgr->setMimbleTheme(creatures);
    for (const char* hero : { "Dorid", "Vurov", "Zuzar", "Rezu", "Vaz" }) {
        SCOPED_TRACE(hero);
        app.heroName = hero;
        RefPtr<GameHudNormal> hud = new GameHudNormal;
        hud->loadLayout("res/screenLayouts/normalGameHUD.xml", mgr->getStats(), mgr->getMimbleTheme(),
            mgr->getHudReadings());
        EXPECT_EQ(engine.errors(), "");

        for (const char* name : { "scoreText", "cloneCountText", "levelText", "timerText", "letter0",
                 "letter1", "letter2", "letter3", "letter4" }) {
            auto* text = dynamic_cast<TextItem*>(hud->findItem(name));
            ASSERT_NE(text, nullptr) << name;
            EXPECT_NE(text->getFont(), nullptr) << name;
        }
        for (const char* name : { "heroMimbleHudGroup", "timerGroup", "bonusLetterGroup" })
            EXPECT_NE(dynamic_cast<engine::Container*>(hud->findItem(name)), nullptr) << name;
        // The points splats fly to the score.
        EXPECT_EQ(hud->findItem("scoreText")->getPosition(), engine::Vector2<float>(570.0f, 130.0f));

        Selector* portrait = hud->getPortrait();
        ASSERT_NE(portrait, nullptr);
        ASSERT_EQ(portrait->getCount(), 4);
        for (int i = 0; i < 4; ++i) {
            auto* facing = dynamic_cast<engine::Image*>(portrait->getChildren()[i]);
            ASSERT_NE(facing, nullptr);
            ASSERT_NE(facing->getSurface(), nullptr) << i;
            EXPECT_EQ(facing->getSurface()->getWidth(), 64);
        }
        // The portraits differ by facing and by hero.
        EXPECT_NE(dynamic_cast<engine::Image*>(portrait->getChildren()[0])->getSurface(),
            dynamic_cast<engine::Image*>(portrait->getChildren()[2])->getSurface());
        // The lives icon is the playing hero's head, the portrait's front
        // view at the icon's size.
        auto* lives = dynamic_cast<engine::Image*>(hud->findItem("livesIcon"));
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(lives->getSurface(), creatures->getImage(std::string(hero) + "South0"));
        EXPECT_NEAR(static_cast<float>(lives->getSurface()->getWidth()) * lives->getScale().x, 28.0f, 0.5f);
        hud->setScore(0);
    }
}

// The real HUD over the play screen's backdrop, drawn by the software
// renderer: one more lit cell of the meter per charge, none without.
TEST_F(GameHudData, TheSoftwareRendererShowsOneMeterCellPerCharge)
{
    RefPtr<Theme> creatures = new Theme;
    creatures->load("res/Themes/mimbleTheme.xml");
    RefPtr<ChargedGameMgr> mgr = new ChargedGameMgr;
    mgr->setMimbleTheme(creatures);
    RefPtr<engine::Container> root = new engine::Container;
    RefPtr<GenericScreen> game = new GenericScreen;
    ASSERT_TRUE(game->load("res/screenLayouts/normalGameLayout.xml"));
    root->addChild(game);
    RefPtr<GameHudNormal> hud = new GameHudNormal;
    hud->loadLayout(
        "res/screenLayouts/normalGameHUD.xml", mgr->getStats(), mgr->getMimbleTheme(), mgr->getHudReadings());
    root->addChild(hud);

    RefPtr<sdldriver::EngineSurface> target = new sdldriver::EngineSurface;
    target->allocate(640, 480);
    for (int charges : { 0, 3, 5 }) {
        SCOPED_TRACE(charges);
        mgr->charges = charges;
        engine::UpdateContext context;
        root->update(&context);
        RefPtr<sdldriver::SDLDrawContext> dc = new sdldriver::SDLDrawContext(target.get());
        root->draw(dc.get());
        // The meter lies at (510, 356) in the layout, drawn twice its size; a
        // lit cell is a bright teal, an empty one dark.
        for (int cell = 0; cell < 5; ++cell) {
            const sdldriver::Pixel p
                = tooltest::DecodingEngine::pixel(target.get(), 510 + 2 * (5 + 11 * cell), 356 + 2 * 8);
            EXPECT_EQ(p.g > 120, cell < charges) << "cell " << cell << " g " << int(p.g);
        }
    }
    EXPECT_EQ(engine.errors(), "");
}

TEST_F(GameHudData, TheMeterPictureHasOneCellPerElevenPixels)
{
    engine::Surface* meter = engine.getImage("res/hud/specialMeter.png");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getWidth(), 56);
    const int middle = meter->getHeight() / 2;
    // Each charge widens the shown part to 11 x charges: cell i fills
    // x = 1 + 11 i .. 10 + 11 i, and nothing shows at the cut.
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_GT(tooltest::DecodingEngine::pixel(meter, 5 + 11 * cell, middle).a, 200);
        EXPECT_LT(tooltest::DecodingEngine::pixel(meter, 11 + 11 * cell, middle).a, 60);
    }
    EXPECT_LT(tooltest::DecodingEngine::pixel(meter, 0, middle).a, 60);
}

TEST_F(GameHudData, TheLevelStartScreensHoldTheirItems)
{
    struct Case {
        const char* file;
        std::vector<const char*> items;
    };
    const Case cases[] = {
        { "res/screenLayouts/levelStartNormal.xml", { "readyText", "levelTitleText", "levelHeaderText" } },
        { "res/screenLayouts/levelStartNormalBonus.xml",
            { "readyText", "levelTitleText", "timerTextStart", "timerTextEnd" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RefPtr<GenericScreen> screen = new GenericScreen;
        ASSERT_TRUE(screen->load(c.file));
        for (const char* name : c.items) {
            auto* text = dynamic_cast<TextItem*>(screen->findItem(name));
            ASSERT_NE(text, nullptr) << name;
            EXPECT_NE(text->getFont(), nullptr) << name;
        }
    }
    // The bonus time flies from the board into the HUD's column.
    RefPtr<GenericScreen> bonus = new GenericScreen;
    ASSERT_TRUE(bonus->load("res/screenLayouts/levelStartNormalBonus.xml"));
    EXPECT_LT(bonus->findItem("timerTextStart")->getPosition().x, 492.0f);
    EXPECT_GT(bonus->findItem("timerTextEnd")->getPosition().x, 492.0f);

    RefPtr<GenericScreen> game = new GenericScreen;
    ASSERT_TRUE(game->load("res/screenLayouts/normalGameLayout.xml"));
    EXPECT_NE(game->findItem("gameBackdrop"), nullptr);
    EXPECT_EQ(engine.errors(), "");
}

TEST_F(GameHudData, EverySplatTheGameNamesIsDefinedAndShows)
{
    RefPtr<SplatFactory> factory = new SplatFactory;
    ASSERT_TRUE(factory->load("res/splats/scoreSplats.xml"));
    for (const char* name : { "scoreSplat", "comboBg", "comboText", "counterSplat", "zoogZapSplat",
             "popSplat", "retroScoreSplat" }) {
        SCOPED_TRACE(name);
        Splat* splat = factory->spawn(name, 200.0f, 200.0f, nullptr, nullptr);
        ASSERT_NE(splat, nullptr);
        if (std::string(name) != "comboBg")
            splat->setText("123");
        EXPECT_EQ(splat->getChildren().size(), 1u);
        EXPECT_GT(splat->getBounds().getWidth(), 0.0f);
    }
    Splat* zap = factory->spawn("zoogZapSplat", 100.0f, 100.0f, nullptr, nullptr);
    ASSERT_TRUE(zap->hasDestination());
    EXPECT_EQ(zap->getDestination(), engine::Vector2<float>(570.0f, 130.0f));
    EXPECT_EQ(engine.errors(), "");
}

// The combo text is read while it rises: solid for the first half of its
// life, over a flash behind it that stays faint.
TEST_F(GameHudData, TheComboTextStaysSolidWhileItIsRead)
{
    RefPtr<SplatFactory> factory = new SplatFactory;
    ASSERT_TRUE(factory->load("res/splats/scoreSplats.xml"));
    RefPtr<Splat> text = factory->spawn("comboText", 200.0f, 200.0f, nullptr, nullptr);
    RefPtr<Splat> flash = factory->spawn("comboBg", 200.0f, 200.0f, nullptr, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(text->getAlpha(), 1.0f) << "solid from the start, never brighter";
    engine::UpdateContext context;
    context.dt = 1.0f / 30.0f;
    for (int frame = 1; frame <= 18; ++frame) {
        SCOPED_TRACE(frame);
        text->update(&context);
        flash->update(&context);
        EXPECT_GE(text->getAlpha(), 0.99f);
        EXPECT_LE(flash->getAlpha(), 0.5f);
    }
}

} // namespace
