#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Rect.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/Splat.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/UserMgr.h"
#include "io/LevelManifest.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "level/RetroGameMgr.h"
#include "model/GameGrid.h"
#include "objects/board/MimbleHome.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/FollowMimbleStates.h"
#include "progress/GameStats.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/LevelEndScrBonus.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/RetroEndScr.h"
#include "screens/StoryScr.h"
#include "support/RecordingSoundSystem.h"
#include "support/ScriptedPlayer.h"
#include "view/GameHudNormal.h"
#include "view/GameMusicClip.h"
#include "view/GameMusicPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace shelltest {
namespace {

// Frames of an exact length, so that a timer lands on 0 and not a rounding
// error either side of it.
const float kFrame = 1.0f / 32.0f;

// The shipped adventure opens with the garden's theme, its story, level 1,
// the first help page and level 2; later entries are looked up by path, since
// help pages come and go between the levels.
const int kIntro = 1;
const int kLevel1 = 2;
const int kHelp = 3;
const int kLevel2 = 4;
const char* const kNormalManifest = "res/levels/levelManifestNormal.xml";
const char* const kRetroManifest = "res/levels/levelManifestRetro.xml";

// The index of the shipped manifest's entry with the path; -1 for none.
int entryIndex(const char* manifestPath, const std::string& path)
{
    LevelManifest manifest;
    if (!manifest.load(manifestPath))
        return -1;
    for (int i = 0; i < manifest.getEntryCount(); ++i)
        if (manifest.getEntryPath(i) == path)
            return i;
    return -1;
}

// The number of the shipped manifest's last level.
int lastLevel(const char* manifestPath)
{
    LevelManifest manifest;
    int levels = 0;
    if (manifest.load(manifestPath))
        for (int i = 0; i < manifest.getEntryCount(); ++i)
            levels += manifest.getEntryKind(i) == LevelManifestEntry::LEVEL;
    return levels;
}

// The shell at its main menu with a player called Ann, a game a few events
// away.
class GameFlowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Silent: the sound library fades music by the wall clock, and the
        // walk waits for the menu music to end, which a hand-advanced frame
        // clock never lets happen.
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        m_audioDrivers = drivers ? drivers : "";
        m_hadAudioDrivers = drivers != nullptr;
        setenv("ALSOFT_DRIVERS", "none", 1);
        start();
        afterStart();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
    }
    // Before the themes load their sounds.
    virtual void afterStart() { }

    void TearDown() override
    {
        ShellTest::TearDown();
        if (m_hadAudioDrivers)
            setenv("ALSOFT_DRIVERS", m_audioDrivers.c_str(), 1);
        else
            unsetenv("ALSOFT_DRIVERS");
    }

    void send(const std::string& event) { m_app->onScreenEvent(event); }
    void step() { frame(kFrame); }
    // Frames until the main screens are idle and the last music has faded;
    // the load-level state handles its first entry in the frame in which
    // both are so.
    void stepUntilIdle()
    {
        GameMusicPlayer* music = m_app->getMusicPlayer();
        for (int i = 0; i < 300 && (m_app->getScreenMgr()->isBusy() || (music && music->isPlaying())); ++i)
            step();
    }

    template <class S> S* state() { return currentStateAs<S>(); }
    // Frames until the state is of type S; how many it took, -1 after a
    // minute of game time.
    template <class S> int runUntil()
    {
        for (int i = 0; i < 1920; ++i) {
            if (state<S>())
                return i;
            step();
        }
        return -1;
    }
    // A new adventure from its beginning with Dorid, past the opening story
    // up to the first level.
    void startAdventure()
    {
        send("newGame");
        send("heroChooseDorid");
        ASSERT_NE(state<LoadLevelState>(), nullptr);
        ASSERT_TRUE(leaveStory(kFrame));
        ASSERT_GT(runUntil<GameplayState>(), 0);
    }
    // Clears the level through the tally's own done action.
    void clearLevel()
    {
        send("gameLevelClear");
        ASSERT_NE(state<LevelEndState>(), nullptr);
        m_app->getScreens().getLevelEndNormal()->m_actionSignal.emit("levelEndDone");
    }
    GameStats* stats() { return m_app->getGameMgr()->getStats(); }
    // Frames until the game manager is in a state of type S; false after a
    // minute of game time.
    template <class S> bool runUntilGame()
    {
        for (int i = 0; i < 1920; ++i) {
            GameMgr* mgr = m_app->getGameMgr();
            if (mgr && dynamic_cast<S*>(mgr->getStateMgr().getCurrentState()))
                return true;
            step();
        }
        return false;
    }

    std::string m_audioDrivers;
    bool m_hadAudioDrivers = false;
    // Writes a file the engine reads while plain files are on.
    void writeFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories((m_dir / path).parent_path());
        std::ofstream(m_dir / path) << text;
    }
    void loadManifest(const std::string& text)
    {
        writeFile("manifest.xml", text);
        engine::Engine::getInstance()->setUsePlainFiles(true);
        ASSERT_TRUE(m_app->getLevelManifest().load("manifest.xml"));
        engine::Engine::getInstance()->setUsePlainFiles(false);
    }
};

TEST_F(GameFlowTest, ANewGameFromTheBeginningWalksThemeStoryThenLevelBehindTheMap)
{
    send("newGame");
    send("heroChooseDorid");
    auto* load = state<LoadLevelState>();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(m_app->getLevelNumber(), 0);
    EXPECT_EQ(m_app->getManifestIndex(), 0);
    // A story comes before the first level: the loading screen, not the map.
    EXPECT_FLOAT_EQ(load->getTimer(), 0.0f);

    // One entry a frame: the theme, then the story.
    stepUntilIdle();
    EXPECT_EQ(m_app->getManifestIndex(), kIntro);
    ASSERT_NE(m_app->getLevelTheme(), nullptr);
    step();
    ASSERT_NE(state<StoryScreenState>(), nullptr);
    StoryScr* story = m_app->getScreens().getStoryScreen();
    EXPECT_EQ(story->getStoryPath(), "res/story/Dorid/intro.xml");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), static_cast<GenericScreen*>(story));
    // The opening plays its pictures and lines; a key hurries each line and
    // answers the more button.
    int lines = 0;
    for (int i = 0; i < 1920 && state<StoryScreenState>(); ++i) {
        if (story->findItem("dlgMoreBtn")->isVisible()) {
            ++lines;
            m_engine->m_keyDownSignal.emit('a');
        }
        step();
        if (lines == 1 && story->getState() == StoryScr::STORY) {
            auto* main = dynamic_cast<engine::Container*>(story->findItem("mainScreen"));
            ASSERT_EQ(main->getChildren().size(), 1u);
            EXPECT_NE(dynamic_cast<engine::Image*>(main->getChildren()[0])->getSurface(), nullptr);
            EXPECT_EQ(dynamic_cast<TextItem*>(story->findItem("playerCaption"))->getString(), "Ann's medals");
        }
    }
    EXPECT_EQ(lines, 4);
    auto* next = state<LoadLevelState>();
    ASSERT_NE(next, nullptr) << "the story ended and the walk went on";
    EXPECT_EQ(story->getState(), StoryScr::IDLE);
    // A level follows: the map comes up for 1.5 s.
    EXPECT_FLOAT_EQ(next->getTimer(), 1.5f);
    EXPECT_EQ(m_app->getManifestIndex(), kLevel1);
    EXPECT_EQ(m_app->getLevelNumber(), 0);
    // The level is loaded in the first idle frame, under the theme loaded
    // before the story.
    stepUntilIdle();
    EXPECT_EQ(m_app->getLevelNumber(), 1);
    EXPECT_TRUE(next->isLevelLoaded());
    EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), "res/levels/garden/level01.xml");
    EXPECT_GT(m_app->getLevelTheme()->getFloorTileCount(), 0);
    // 1.5 s after the first idle frame the level is played.
    EXPECT_EQ(runUntil<GameplayState>(), 48);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(),
        static_cast<GenericScreen*>(m_app->getScreens().getGameScreen()));
    EXPECT_TRUE(m_app->isGameplayActive());
    // The level start stored the game as the saved game.
    EXPECT_EQ(m_app->getUserGameData()->getLastLevel(GAME_MODE_NORMAL), 1);
}

TEST_F(GameFlowTest, VazSeesNoStoryAndGoesStraightOnToTheMap)
{
    for (int i = 0; i < 50; ++i)
        m_app->getUserGameData()->setMedal(GAME_MODE_NORMAL, i, MEDAL_PLATINUM);
    send("newGame");
    send("heroChooseVaz");
    auto* load = state<LoadLevelState>();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(m_app->getHeroName(), "Vaz");
    EXPECT_FLOAT_EQ(load->getTimer(), 1.5f) << "the level is next: the map";
    stepUntilIdle();
    EXPECT_EQ(m_app->getManifestIndex(), kIntro);
    // Passed over in one frame, like a theme.
    step();
    EXPECT_EQ(m_app->getManifestIndex(), kLevel1);
    EXPECT_EQ(state<LoadLevelState>(), load);
    step();
    EXPECT_TRUE(load->isLevelLoaded());
    EXPECT_EQ(m_app->getLevelNumber(), 1);
    EXPECT_EQ(m_app->getScreens().getStoryScreen()->getState(), StoryScr::IDLE);
}

TEST_F(GameFlowTest, ANewGameAtALevelSetPreloadsItsThemeAndNumbersItsLevel)
{
    send("newGame");
    m_app->getUserGameData()->raiseMaxLevel(GAME_MODE_NORMAL, 11);
    send("chooseLevelSet3");
    ASSERT_NE(state<LoadLevelState>(), nullptr);
    EXPECT_EQ(m_app->getStartLevel(), 3);
    EXPECT_EQ(m_app->getManifestIndex(), entryIndex(kNormalManifest, "res/levels/garden/level03.xml"));
    EXPECT_EQ(m_app->getLevelNumber(), 2);
    ASSERT_NE(m_app->getLevelTheme(), nullptr);
    EXPECT_EQ(m_app->getLevelTheme()->getBasePath(), "res/levels/garden");
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getLevelNumber(), 3);
    EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), "res/levels/garden/level03.xml");
    EXPECT_EQ(m_app->getGameMgr()->getTheme(), m_app->getLevelTheme());

    // Level 11 opens the second chapter: its theme, not the first.
    m_app->getStateMgr().changeState(new MenuState(m_app));
    send("newGame");
    send("chooseLevelSet11");
    EXPECT_EQ(m_app->getLevelTheme()->getBasePath(), "res/levels/ruins");
    EXPECT_EQ(m_app->getManifestIndex(), entryIndex(kNormalManifest, "res/levels/ruins/level01.xml"));
    // The manager of the first game is set aside, held only by the
    // application until its next update.
    ASSERT_NE(m_app->getRetiredGameMgr(), nullptr);
    EXPECT_EQ(m_app->getRetiredGameMgr()->getRefCount(), 1);
    step();
    EXPECT_EQ(m_app->getRetiredGameMgr(), nullptr);
}

// A chapter's disc clicked to start a game is not still hovered when the
// chooser comes back after that game with the pointer elsewhere: neither
// grown nor lit, and the pointer's first move or click finds it afresh.
TEST_F(GameFlowTest, TheLevelSetChooserComesBackAfterAGameWithNothingHovered)
{
    m_app->getUserGameData()->raiseMaxLevel(GAME_MODE_NORMAL, 11);
    send("newGame");
    send("heroChooseDorid");
    settle();
    GenericScreen* chooser = m_app->getScreens().getLevelSetChooser();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), chooser);
    auto* garden = dynamic_cast<ImageButton*>(chooser->findItem("levelSet1"));
    ASSERT_NE(garden, nullptr);
    const engine::Vector2<float> base = garden->getScale();
    const engine::Vector2<float> centre = garden->getAbsolutePosition();
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);

    // Pointed at and clicked, as a player starts the garden's first level.
    movePointer(x, y);
    for (int i = 0; i < 32; ++i)
        step();
    ASSERT_EQ(garden->getState(), BUTTON_OVER);
    ASSERT_GT(garden->getScale().x, base.x);
    SDL_Event click {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = static_cast<Uint16>(x);
    click.button.y = static_cast<Uint16>(y);
    m_engine->handleEvent(click);
    click.type = SDL_MOUSEBUTTONUP;
    m_engine->handleEvent(click);
    ASSERT_NE(state<LoadLevelState>(), nullptr);
    ASSERT_TRUE(leaveStory(kFrame));
    ASSERT_GT(runUntil<GameplayState>(), 0);

    // Left without saving; a new adventure, its hero taken by Enter.
    send("gameExit");
    settle();
    send("gameExitNoSave");
    ASSERT_GE(runUntil<MenuState>(), 0);
    settle();
    movePointer(5, 5);
    send("newGame");
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getHeroChooser());
    sendKey(SDL_KEYDOWN, SDLK_RETURN);
    sendKey(SDL_KEYUP, SDLK_RETURN);
    settle();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), chooser);
    for (int i = 0; i < 32; ++i)
        step();
    EXPECT_EQ(garden->getState(), BUTTON_UP);
    EXPECT_EQ(garden->getScale(), base);
}

// Saved games name their hero by the speed factor alone; the ones players
// already have on disk must go on naming the same heroes.
TEST_F(GameFlowTest, RestoringASavedGameMapsTheSpeedFactorBackToItsHero)
{
    struct Case {
        const char* stored; // the factor as the store holds it
        float speed;
        const char* hero;
    };
    const Case cases[] = { { "1.450000", 1.45f, "Vaz" }, { "1.400000", 1.4f, "Rezu" },
        { "1.250000", 1.25f, "Zuzar" }, { "1.050000", 1.05f, "Vurov" }, { "1.000000", 1.0f, "Dorid" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        UserGameData* data = m_app->getUserGameData();
        data->setLastLevel(GAME_MODE_NORMAL, 2);
        data->setLastScore(GAME_MODE_NORMAL, 12340);
        data->setLastLifeCount(GAME_MODE_NORMAL, 2);
        // The record as an earlier game wrote it: the factor, and a last hero
        // that is always 0.
        UserInfo* user = UserMgr::getInstance()->getActiveUser();
        ASSERT_NE(user, nullptr);
        data->writeTo(*user);
        user->getValues().set("mode0LastSpeed", c.stored);
        user->getValues().set("mode0LastHero", "0");
        ASSERT_FALSE(data->readFrom(*user)) << "the saved game was kept";
        ASSERT_TRUE(data->hasSavedGame(GAME_MODE_NORMAL));
        m_app->getStateMgr().changeState(new MenuState(m_app));
        send("newGame");
        settle();
        EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getRestorePrompt());
        send("saveGameContinue");
        ASSERT_NE(state<LoadLevelState>(), nullptr);
        EXPECT_EQ(m_app->getHeroName(), c.hero);
        // With the hero's own theme.
        ASSERT_NE(m_app->getHeroTheme(), nullptr);
        EXPECT_EQ(m_app->getHeroTheme()->getImage("heroStoryPortraitLg"),
            engine::Engine::getInstance()->getImage((std::string("res/story/") + c.hero + "Lg.jpg").c_str()));
        EXPECT_FLOAT_EQ(m_app->getHeroSpeed(), c.speed);
        EXPECT_FLOAT_EQ(m_app->getGameMgr()->getSpeedFactor(), c.speed);
        EXPECT_EQ(stats()->getScore(), 12340);
        EXPECT_EQ(stats()->getLives(), 2);
        EXPECT_EQ(m_app->getManifestIndex(), kLevel2);
        EXPECT_EQ(m_app->getLevelNumber(), 1);
    }
    // A saved level the manifest does not hold starts from the beginning
    // without the saved statistics.
    m_app->getUserGameData()->setLastLevel(GAME_MODE_NORMAL, lastLevel(kNormalManifest) + 1);
    m_app->getStateMgr().changeState(new MenuState(m_app));
    send("newGame");
    send("saveGameContinue");
    EXPECT_EQ(m_app->getManifestIndex(), 0);
    EXPECT_EQ(m_app->getLevelNumber(), 0);
    EXPECT_EQ(stats()->getScore(), 0);
}

TEST_F(GameFlowTest, IsLevelNextLooksThroughThemesAndMissingStories)
{
    loadManifest("<levelManifest><theme path='t'/><story path='here.xml'/><level path='l1'/>"
                 "<story path='gone.xml'/><theme path='t'/><level path='l2'/><helpScreen path='h'/>"
                 "<level path='l3'/><bonus path='b'/><level path='l4'/></levelManifest>");
    writeFile("res/story/Dorid/here.xml", "<story/>");
    engine::Engine::getInstance()->setUsePlainFiles(true);
    RefPtr<LoadLevelState> load = new LoadLevelState(m_app);
    struct Case {
        const char* hero;
        int index;
        bool levelNext;
    };
    const Case cases[] = {
        { "Dorid", -1, false },
        { "Dorid", 0, false },
        { "Dorid", 1, false },
        { "Dorid", 2, true },
        { "Dorid", 3, true },
        { "Dorid", 4, true },
        { "Dorid", 6, false },
        { "Dorid", 8, false },
        { "Dorid", 9, true },
        { "Dorid", 10, false },
        // Vaz sees no stories at all.
        { "Vaz", 0, true },
        { "Vaz", 1, true },
    };
    for (const Case& c : cases) {
        m_app->setHeroName(c.hero);
        EXPECT_EQ(load->isLevelNext(c.index), c.levelNext) << c.hero << " " << c.index;
    }
    engine::Engine::getInstance()->setUsePlainFiles(false);
}

TEST_F(GameFlowTest, AMissingStoryPassesInOneFrameAndABonusLevelKeepsTheNumber)
{
    startAdventure();
    // Straight to a story between levels 2 and 3 that has no file.
    loadManifest("<levelManifest><theme path='res/levels/gardenTheme.xml'/>"
                 "<level path='res/levels/garden/level01.xml'/><level path='res/levels/garden/level02.xml'/>"
                 "<story path='story1.xml'/><level path='res/levels/garden/level03.xml'/></levelManifest>");
    const int story = 3;
    m_app->setManifestIndex(story);
    m_app->setLevelNumber(2);
    m_app->getStateMgr().changeState(new LoadLevelState(m_app));
    auto* load = state<LoadLevelState>();
    ASSERT_NE(load, nullptr);
    EXPECT_FLOAT_EQ(load->getTimer(), 1.5f) << "the level behind the story gets the map";
    stepUntilIdle();
    EXPECT_EQ(m_app->getManifestIndex(), story + 1);
    EXPECT_EQ(m_app->getLevelNumber(), 2);
    step();
    EXPECT_EQ(m_app->getLevelNumber(), 3);
    EXPECT_TRUE(load->isLevelLoaded());
}

TEST_F(GameFlowTest, ALevelThatDoesNotLoadReturnsToTheMenuWithTheReason)
{
    startAdventure();
    loadManifest("<levelManifest><level path='res/levels/none.xml'/></levelManifest>");
    m_app->setManifestIndex(0);
    m_app->setLevelNumber(0);
    testing::internal::CaptureStderr();
    m_app->getStateMgr().changeState(new LoadLevelState(m_app));
    ASSERT_GE(runUntil<MenuState>(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("res/levels/none.xml"), std::string::npos) << errors;
    EXPECT_NE(errors.find("could not be loaded"), std::string::npos) << errors;
    EXPECT_TRUE(m_app->getGameMgr()->getObjects().empty());
    EXPECT_EQ(m_app->getManifestIndex(), 0);

    // Past the end of the manifest: the menu.
    m_app->setManifestIndex(5);
    m_app->getStateMgr().changeState(new LoadLevelState(m_app));
    EXPECT_NE(state<MenuState>(), nullptr);
}

TEST_F(GameFlowTest, GameOverOffersContinueOnlyInTheNormalModeFromFiveThousand)
{
    struct Case {
        GameMode mode;
        int score;
        const char* prompt; // null: straight to the menu
    };
    const Case cases[] = {
        { GAME_MODE_NORMAL, 5000, "continue" },
        { GAME_MODE_NORMAL, 4999, "post" },
        { GAME_MODE_RETRO, 6000, "post" },
        { GAME_MODE_NORMAL, 0, nullptr },
        { GAME_MODE_RETRO, 0, nullptr },
    };
    startAdventure();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        m_app->getStateMgr().changeState(new GameplayState(m_app));
        m_app->setGameMode(c.mode);
        stats()->resetForGame();
        stats()->addScore(c.score, true);
        send("gameOver");
        if (!c.prompt) {
            EXPECT_NE(state<MenuState>(), nullptr);
            continue;
        }
        auto* popup = state<PopupState>();
        ASSERT_NE(popup, nullptr);
        settle();
        EXPECT_EQ(currentPopupScreen(),
            std::string(c.prompt) == "continue" ? m_app->getScreens().getContinuePrompt()
                                                : m_app->getScreens().getPostOnlinePrompt());
        EXPECT_NE(dynamic_cast<GameplayState*>(popup->getReturnState()), nullptr);
        send("postOnlineScoreNo");
        settle();
        frame();
        EXPECT_NE(state<MenuState>(), nullptr);
    }
}

// How far the pixels of a rectangle lie from their mean, on average: the
// contrast of what is drawn there.
double spread(const Picture& picture, int left, int top, int right, int bottom)
{
    double sum = 0.0;
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++count)
            sum += picture.at(x, y).r + picture.at(x, y).g + picture.at(x, y).b;
    const double mean = sum / count;
    double deviation = 0.0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            deviation += std::abs(picture.at(x, y).r + picture.at(x, y).g + picture.at(x, y).b - mean);
    return deviation / count;
}

// The tally is drawn over the level: what lies around its panel, the HUD
// column at the window's right edge included, goes under a dark veil and
// reads as background.
TEST_F(GameFlowTest, TheTallyVeilsTheLevelAroundItsPanel)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    const Picture level = drawFrame();
    send("gameLevelClear");
    ASSERT_NE(state<LevelEndState>(), nullptr);
    for (int i = 0; i < 40; ++i)
        step();
    const Picture tally = drawFrame();
    keepPicture(level, "tally-level");
    keepPicture(tally, "tally");
    // Right of the panel, and below it.
    const int strips[][4] = { { 604, 0, 640, 480 }, { 0, 444, 640, 480 } };
    for (const auto& r : strips) {
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]));
        const double before = spread(level, r[0], r[1], r[2], r[3]);
        ASSERT_GT(before, 5.0) << "nothing to veil";
        // Dimmed by half, or even by four fifths, the HUD's pieces still
        // read as pieces: the veil leaves only a trace of them.
        EXPECT_LT(spread(tally, r[0], r[1], r[2], r[3]), before * 0.1);
    }
}

// A run's points splats pop at its members' places, side by side; each
// stands clear of the others, so "300" beside "300" never reads "300300".
TEST_F(GameFlowTest, TheRunsPointsSplatsStandClearOfEachOther)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    GameMgr* mgr = m_app->getGameMgr();
    SplatFactory* factory = mgr->getBanners().getSplatFactory();
    ASSERT_NE(factory, nullptr);
    const engine::Vector2<float> at(200.0f, 200.0f);
    for (int i = 0; i < 3; ++i)
        mgr->showPointsSplat(300, engine::Vector2<float>(at.x + 20.0f * i, at.y), MC_GREEN);
    // A jewel's points far away are not moved.
    mgr->showPointsSplat(50, engine::Vector2<float>(at.x, at.y + 150.0f), MC_NONE);
    step();
    std::vector<Splat*> splats;
    for (engine::Component* child : factory->getChildren()) {
        if (auto* splat = dynamic_cast<Splat*>(child); splat && splat->hasDestination())
            splats.push_back(splat);
    }
    ASSERT_EQ(splats.size(), 4u);
    auto area = [](const Splat* s) {
        const float w = s->getBounds().getWidth() * s->getScale().x / 2.0f;
        const float h = s->getBounds().getHeight() * s->getScale().y / 2.0f;
        return engine::Rect<float>(
            s->getPosition().x - w, s->getPosition().y - h, s->getPosition().x + w, s->getPosition().y + h);
    };
    for (size_t i = 0; i < splats.size(); ++i) {
        ASSERT_GT(splats[i]->getBounds().getWidth(), 0.0f) << "the splat shows its points";
        for (size_t j = i + 1; j < splats.size(); ++j) {
            const engine::Rect<float> a = area(splats[i]);
            const engine::Rect<float> b = area(splats[j]);
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << i << " and " << j << " overlap";
        }
    }
    EXPECT_NEAR(splats[3]->getStartPosition().y, at.y + 150.0f, 0.01f);
}

// A help page covers the whole window, also after a story: where nothing
// is drawn the display keeps the last frame it showed, and the story's last
// picture stood around the page's panel.
TEST_F(GameFlowTest, AHelpPageAfterAStoryCoversTheWindow)
{
    startAdventure();
    const LevelManifest& manifest = m_app->getLevelManifest();
    int story = -1;
    for (int i = 0; i + 1 < manifest.getEntryCount() && story < 0; ++i) {
        if (manifest.getEntryKind(i) == LevelManifestEntry::STORY
            && manifest.getEntryKind(i + 1) == LevelManifestEntry::HELP_SCREEN)
            story = i;
    }
    ASSERT_GE(story, 0) << "no story followed by a help page";
    m_app->setManifestIndex(story);
    m_app->getStateMgr().changeState(new LoadLevelState(m_app));
    ASSERT_GE(runUntil<StoryScreenState>(), 0);
    for (int i = 0; i < 90; ++i)
        step();
    keepPicture(drawFrame(), "story-last-picture");
    ASSERT_TRUE(leaveStory(kFrame));
    ASSERT_GE(runUntil<HelpScreenState>(), 0);
    settle();
    step();
    const Picture overBlack = drawFrame(0.0f);
    const Picture overWhite = drawFrame(1.0f);
    keepPicture(overBlack, "story-then-help");
    int undrawn = 0;
    for (size_t i = 0; i < overBlack.pixels.size(); ++i)
        undrawn += colourDistance(overBlack.pixels[i], overWhite.pixels[i]) != 0;
    EXPECT_EQ(undrawn, 0) << "pixels no one draws keep the last frame";
}

TEST_F(GameFlowTest, TheTallyCreditsItsBonusOnceAndTheHelpPageLeadsToTheNextLevel)
{
    startAdventure();
    stats()->addScore(3000, true);
    stats()->recordRun(MC_GREEN, 4);
    send("gameLevelClear");
    auto* end = state<LevelEndState>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getTallyScreen(), m_app->getScreens().getLevelEndNormal());
    for (int i = 0; i < 20; ++i)
        step();
    // Drawn over the game screen: no longer masked away.
    EXPECT_EQ(m_app->getScreens().getLevelEndNormal()->getMask() & (engine::COMPONENT_MASK_HIDDEN | 4u), 0u);
    EXPECT_EQ(m_app->getScreens().getLevelEndNormal()->getTransState(), SCREEN_SHOWN);
    // The done action reaches the tally first, then the application; a
    // second one does nothing.
    m_app->getScreens().getLevelEndNormal()->m_actionSignal.emit("levelEndDone");
    m_app->getScreens().getLevelEndNormal()->m_actionSignal.emit("levelEndDone");
    EXPECT_EQ(stats()->getScore(), 3000 + 4 * 200);

    // The help page comes next while tips are on.
    ASSERT_NE(state<LoadLevelState>(), nullptr);
    EXPECT_EQ(m_app->getManifestIndex(), kHelp);
    ASSERT_GE(runUntil<HelpScreenState>(), 0);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getHelpScreen());
    // Ticking the box, by its key or a click, turns the tips off for good.
    auto* box = dynamic_cast<CheckBox*>(m_app->getScreens().getHelpScreen()->findItem("tipsEnabledCheck"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    m_engine->m_keyDownSignal.emit('T');
    EXPECT_TRUE(box->isChecked());
    box->notifyClicked();
    EXPECT_FALSE(box->isChecked());
    m_engine->m_keyDownSignal.emit('T');
    EXPECT_TRUE(box->isChecked());
    send("helpScreenDone");
    EXPECT_FALSE(m_app->getOptions()->isTipsEnabled());
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getLevelNumber(), 2);
    EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), "res/levels/garden/level02.xml");

    // With tips off the help page is passed over in one frame.
    m_app->setManifestIndex(kHelp);
    m_app->setLevelNumber(1);
    m_app->getStateMgr().changeState(new LoadLevelState(m_app));
    stepUntilIdle();
    EXPECT_EQ(m_app->getManifestIndex(), kLevel2);
}

TEST_F(GameFlowTest, TheLastLevelLeadsToThePostScorePromptThenTheMenu)
{
    send("newGame");
    // The adventure's manifest is the game's once a new game is chosen.
    int lastLevel = 1;
    while (m_app->getLevelManifest().findLevelEntry(lastLevel + 1) > 0)
        ++lastLevel;
    EXPECT_GE(lastLevel, 20);
    m_app->getUserGameData()->raiseMaxLevel(GAME_MODE_NORMAL, lastLevel);
    send("chooseLevelSet" + std::to_string(lastLevel));
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getLevelNumber(), lastLevel);
    stats()->addScore(2000, true);
    clearLevel();
    auto* popup = state<PopupState>();
    ASSERT_NE(popup, nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getPostOnlinePrompt());
    // The tally has gone out.
    EXPECT_EQ(m_app->getScreens().getLevelEndNormal()->getTransState(), SCREEN_HIDDEN);
    send("postOnlineScoreNo");
    settle();
    frame();
    EXPECT_NE(state<MenuState>(), nullptr);
    EXPECT_FALSE(m_app->getUserGameData()->hasSavedGame(GAME_MODE_NORMAL));
}

TEST_F(GameFlowTest, AnUnlockNoticeComesBeforeTheNextLevel)
{
    startAdventure();
    // The level's record, made at its start, found no unlock; say this clear
    // brought one.
    send("gameLevelClear");
    stats()->setUnlockedHero("Zuzar");
    m_app->getScreens().getLevelEndNormal()->m_actionSignal.emit("levelEndDone");
    auto* popup = state<PopupState>();
    ASSERT_NE(popup, nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getHeroUnlockNotice());
    auto* congrats
        = dynamic_cast<TextItem*>(m_app->getScreens().getHeroUnlockNotice()->findItem("congratsText"));
    ASSERT_NE(congrats, nullptr);
    EXPECT_NE(congrats->getString().find("Zuzar"), std::string::npos);
    send("heroUnlockOK");
    settle();
    frame();
    // Back in the level end, which goes straight on to the help page.
    ASSERT_GE(runUntil<HelpScreenState>(), 0);
    EXPECT_EQ(m_app->getManifestIndex(), kHelp);
}

TEST_F(GameFlowTest, TheLastRetroLevelEndsInTheRetroTally)
{
    const int kLastRetroLevel = lastLevel(kRetroManifest);
    ASSERT_GT(kLastRetroLevel, 1);
    UserGameData* data = m_app->getUserGameData();
    for (int i = 0; i < 15; ++i)
        data->setMedal(GAME_MODE_NORMAL, i, 2);
    // A retro run saved before its last but one level, with Vurov.
    data->setLastLevel(GAME_MODE_RETRO, kLastRetroLevel - 1);
    data->setLastSpeed(GAME_MODE_RETRO, 1.03f);
    data->setLastScore(GAME_MODE_RETRO, 0);
    data->setLastLifeCount(GAME_MODE_RETRO, 3);
    ASSERT_TRUE(data->hasSavedGame(GAME_MODE_RETRO));
    send("newRetro");
    settle();
    send("saveGameContinue");
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getGameMode(), GAME_MODE_RETRO);
    // The retro mode plays by its own rules.
    EXPECT_NE(dynamic_cast<RetroGameMgr*>(m_app->getGameMgr()), nullptr);
    EXPECT_EQ(m_app->getHeroName(), "Vurov");
    EXPECT_EQ(m_app->getLevelNumber(), kLastRetroLevel - 1);
    clearLevel();
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getLevelNumber(), kLastRetroLevel);
    stats()->addScore(1000, true);
    clearLevel();
    ASSERT_NE(state<RetroEndState>(), nullptr);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(),
        static_cast<GenericScreen*>(m_app->getScreens().getRetroEnd()));
    const int before = stats()->getScore();
    m_app->getScreens().getRetroEnd()->m_actionSignal.emit("retroEndDone");
    EXPECT_EQ(stats()->getScore(), before + 25500);
    ASSERT_NE(state<PopupState>(), nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getPostOnlinePrompt());
    send("postOnlineScoreYes");
    settle();
    frame();
    EXPECT_NE(state<MenuState>(), nullptr);
}

TEST_F(GameFlowTest, LeavingAGameSavesItOrOffersToPostTheScore)
{
    startAdventure();
    settle();
    // Losing the focus pauses the game.
    send("blur");
    ASSERT_NE(state<PopupState>(), nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getPauseMenu());
    send("pauseResume");
    ASSERT_GE(runUntil<GameplayState>(), 0);
    EXPECT_TRUE(state<GameplayState>()->isStarted());

    // Save and quit: the progress record is the saved game.
    m_app->getUserGameData()->clearSavedGame(GAME_MODE_NORMAL);
    stats()->addScore(700, true);
    send("gameExit");
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getGameExitConfirm());
    send("gameExitYes");
    ASSERT_GE(runUntil<MenuState>(), 0);
    EXPECT_TRUE(m_app->getUserGameData()->hasSavedGame(GAME_MODE_NORMAL));
    EXPECT_EQ(m_app->getUserGameData()->getLastLevel(GAME_MODE_NORMAL), 1);
    EXPECT_EQ(m_app->getManifestIndex(), 0);

    // Quit without saving: a score to post comes first, none goes straight
    // back to the menu.
    for (const int score : { 700, 0 }) {
        SCOPED_TRACE(score);
        settle();
        send("newGame");
        send("saveGameNoContinue");
        send("heroChooseDorid");
        ASSERT_TRUE(leaveStory(kFrame));
        ASSERT_GT(runUntil<GameplayState>(), 0);
        stats()->addScore(score, true);
        send("gameExit");
        settle();
        send("gameExitNoSave");
        EXPECT_FALSE(m_app->getUserGameData()->hasSavedGame(GAME_MODE_NORMAL));
        settle();
        if (score > 0) {
            EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getPostOnlinePrompt());
            send("postOnlineScoreNo");
        }
        ASSERT_GE(runUntil<MenuState>(), 0);
    }
}

TEST_F(GameFlowTest, ANewGameRunsItsLevelThroughTheManagerWithItsHudAndCountIn)
{
    startAdventure();
    GameMgr* mgr = m_app->getGameMgr();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(dynamic_cast<RetroGameMgr*>(mgr), nullptr);
    EXPECT_NE(mgr->getHud(), nullptr);
    ASSERT_NE(mgr->getBanners().getNormalLevelStartScreen(), nullptr);
    // The level was started: its start screen is up and the board builds.
    EXPECT_EQ(mgr->getBanners().getCurrentLevelStartScreen(), mgr->getBanners().getNormalLevelStartScreen());
    GameMgr::GameState* first = mgr->getStateMgr().getCurrentState();
    ASSERT_NE(first, nullptr);
    bool ready = false;
    for (int i = 0; i < 1920 && !ready; ++i) {
        step();
        ready = mgr->getBanners().getCountInText()
            && mgr->getBanners().getCountInText()->getString() == "READY";
    }
    EXPECT_TRUE(ready);
    EXPECT_NE(mgr->getStateMgr().getCurrentState(), first);
    EXPECT_EQ(m_app->getGameMgr(), mgr);
}

// The picture's bounds in the coordinates of the container that holds
// `top`, which holds the picture.
engine::Rect<float> boundsAround(engine::Component* picture, engine::Component* top)
{
    picture->updateBounds();
    engine::Rect<float> r = picture->getBounds();
    for (engine::Component* c = picture->getParent(); c; c = c->getParent()) {
        r.offset(c->getX(), c->getY());
        if (c == top)
            break;
    }
    return r;
}

// "READY", "SET" and "GO!" show while the level's banner slides away and
// never over it, each in a colour of the game's own, not a pure primary.
TEST_F(GameFlowTest, TheCountInStaysClearOfTheLevelBannerInTheGamesColours)
{
    startAdventure();
    GameMgr* mgr = m_app->getGameMgr();
    ASSERT_NE(mgr, nullptr);
    GenericScreen* banner = mgr->getBanners().getNormalLevelStartScreen();
    ASSERT_NE(banner, nullptr);
    engine::Component* picture = banner->findItem("levelStartBanner");
    ASSERT_NE(picture, nullptr);
    std::vector<std::string> shown;
    int besideTheBanner = 0;
    for (int i = 0; i < 1920 && !dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState());
         ++i) {
        step();
        TextItem* text = mgr->getBanners().getCountInText();
        if (!text || text->getString().empty())
            continue;
        const std::string word = text->getString();
        if (shown.empty() || shown.back() != word)
            shown.push_back(word);
        const engine::Color& c = text->getColor();
        const auto pure = [](float v) { return v <= 0.0f || v >= 1.0f; };
        EXPECT_FALSE(pure(c.red) && pure(c.green) && pure(c.blue))
            << word << " in " << c.red << ", " << c.green << ", " << c.blue;
        if (!banner->isVisible() || !picture->isVisible())
            continue;
        ++besideTheBanner;
        text->updateBounds();
        const engine::Rect<float> words = text->getBounds();
        const engine::Rect<float> board = boundsAround(picture, banner);
        EXPECT_FALSE(words.intersects(board))
            << word << " at " << words.top << ".." << words.bottom << " over the banner at " << board.top
            << ".." << board.bottom << ", frame " << i;
    }
    EXPECT_EQ(shown, (std::vector<std::string> { "READY", "SET", "GO!" }));
    // The banner was still on its way out while the count-in began.
    EXPECT_GT(besideTheBanner, 0);
}

TEST_F(GameFlowTest, TheMouseIsCapturedInPlayAndReleasedOnPauseAndOnQuitting)
{
    startAdventure();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    send("gamePause");
    ASSERT_NE(state<PopupState>(), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    settle();
    send("pauseResume");
    ASSERT_GE(runUntil<GameplayState>(), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Keys held when the pause came are forgotten on the way back.
    EXPECT_TRUE(m_app->getGameMgr()->getDirectionQueue().empty());

    send("gameExit");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    settle();
    send("gameExitYes");
    ASSERT_GE(runUntil<MenuState>(), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // Shutting down from inside a level lets go of the pointer too.
    settle();
    send("newGame");
    send("saveGameNoContinue");
    send("heroChooseDorid");
    ASSERT_TRUE(leaveStory(kFrame));
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    m_app->shutdown();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// P, then Escape while the pause menu is still fading in (or not even taken
// in by its layer yet): Escape does what it does on the menu, and play goes
// on.
TEST_F(GameFlowTest, EscapeWhileThePauseMenuFadesInResumesPlay)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    GenericScreen* pause = m_app->getScreens().getPauseMenu();
    ASSERT_NE(pause, nullptr);
    // 0.28 s is still inside the menu's fade of 0.4 s.
    for (int frames : { 0, 1, 4, 9 }) {
        SCOPED_TRACE(std::to_string(frames) + " frames after P");
        settle();
        sendKey(SDL_KEYDOWN, SDLK_p);
        sendKey(SDL_KEYUP, SDLK_p);
        ASSERT_NE(state<PopupState>(), nullptr);
        for (int i = 0; i < frames; ++i)
            step();
        ASSERT_NE(pause->getTransState(), SCREEN_SHOWN) << "the menu had come in already";
        sendKey(SDL_KEYDOWN, SDLK_ESCAPE);
        sendKey(SDL_KEYUP, SDLK_ESCAPE);
        ASSERT_GE(runUntil<GameplayState>(), 0) << "still paused";
        EXPECT_NE(dynamic_cast<LevelStates::PlayState*>(m_app->getGameMgr()->getStateMgr().getCurrentState()),
            nullptr);
    }
}

// A new game opened at a later chapter fades from the map into its first
// level under "Level:31" alone: the bonus banner, made with the game and put
// away, never shows while the game screen comes in.
TEST_F(GameFlowTest, TheFadeIntoAChaptersFirstLevelShowsNoBonusBanner)
{
    send("newGame");
    m_app->getUserGameData()->raiseMaxLevel(GAME_MODE_NORMAL, 31);
    send("chooseLevelSet31");
    ASSERT_NE(state<LoadLevelState>(), nullptr);
    GenericScreen* game = m_app->getScreens().getGameScreen();
    ASSERT_NE(game, nullptr);
    int fading = 0;
    for (int i = 0; i < 1920 && !(game->getParent() && game->getTransState() == SCREEN_SHOWN); ++i) {
        step();
        if (!game->getParent() || game->getTransState() != SCREEN_SHOWING)
            continue;
        ++fading;
        const LevelBanners& banners = m_app->getGameMgr()->getBanners();
        GenericScreen* bonus = banners.getBonusLevelStartScreen();
        ASSERT_NE(bonus, nullptr);
        EXPECT_FALSE(bonus->isVisible() && bonus->getAlpha() > 0.0f)
            << "\"Bonus Level!\" at opacity " << bonus->getAlpha() << ", frame " << fading << " of the fade";
        ASSERT_NE(banners.getLevelHeaderText(), nullptr);
        EXPECT_EQ(banners.getLevelHeaderText()->getString(), "Level:31");
    }
    EXPECT_GT(fading, 0) << "the game screen never faded in";
    EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), "res/levels/caves/level01.xml");
}

TEST_F(GameFlowTest, ALeftGameLeavesItsManagerToItsLastHolder)
{
    startAdventure();
    settle();
    RefPtr<GameMgr> old = m_app->getGameMgr();
    send("gameExit");
    settle();
    send("gameExitYes");
    ASSERT_GE(runUntil<MenuState>(), 0);
    settle();
    send("newGame");
    send("saveGameNoContinue");
    send("heroChooseDorid");
    ASSERT_NE(m_app->getGameMgr(), old.get());
    step();
    // Neither the HUD nor the level-start screens keep the old one alive.
    EXPECT_EQ(m_app->getRetiredGameMgr(), nullptr);
    EXPECT_EQ(old->getRefCount(), 1);
}

TEST_F(GameFlowTest, KeysInPlaySteerTheHeroThroughTheApplication)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    GameMgr* mgr = m_app->getGameMgr();
    HeroMimble* hero = mgr->getHero();
    ASSERT_NE(hero, nullptr);
    const engine::Vector2<int> start = hero->getCellLoc();
    // The first open way out of the spawn cell, with its arrow key.
    struct Way {
        engine::Vector2<int> delta;
        int key;
    };
    const Way ways[] = { { { 1, 0 }, 39 }, { { 0, 1 }, 40 }, { { -1, 0 }, 37 }, { { 0, -1 }, 38 } };
    const Way* way = nullptr;
    for (const Way& w : ways) {
        if (mgr->getGrid()->getEdgeType(start, start + w.delta) == EDGE_OPEN) {
            way = &w;
            break;
        }
    }
    ASSERT_NE(way, nullptr) << "the spawn cell is walled in";
    const engine::Vector2<int> target = start + way->delta;

    // Nothing moves without a key.
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_EQ(hero->getCellLoc(), start);

    // The engine's key signal reaches the hero through the application, the
    // gameplay state and the game manager.
    m_engine->m_keyDownSignal.emit(way->key);
    EXPECT_FALSE(mgr->getDirectionQueue().empty());
    int frames = 0;
    while (hero->getCellLoc() != target && frames < 120) {
        step();
        ++frames;
    }
    EXPECT_EQ(hero->getCellLoc(), target) << "after " << frames << " frames";
    m_engine->m_keyUpSignal.emit(way->key);
    EXPECT_TRUE(mgr->getDirectionQueue().empty());

    // Keys pressed in a popup do not reach the level.
    send("gamePause");
    ASSERT_NE(state<PopupState>(), nullptr);
    m_engine->m_keyDownSignal.emit(way->key);
    EXPECT_TRUE(mgr->getDirectionQueue().empty());
    m_engine->m_keyUpSignal.emit(way->key);
}

// Keys from the engine, as the player gives them: a tap within one frame
// and a key pressed while the pause menu is still going out after "Resume"
// each walk the hero one cell.
TEST_F(GameFlowTest, ATapAndAKeyRightAfterResumeSteerTheHero)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    GameMgr* mgr = m_app->getGameMgr();
    HeroMimble* hero = mgr->getHero();
    ASSERT_NE(hero, nullptr);
    struct Way {
        engine::Vector2<int> delta;
        int key;
    };
    const Way ways[] = { { { 1, 0 }, 39 }, { { 0, 1 }, 40 }, { { -1, 0 }, 37 }, { { 0, -1 }, 38 } };
    // The first open way out of the hero's cell.
    auto wayOut = [&]() -> const Way* {
        const engine::Vector2<int> at = hero->getCellLoc();
        for (const Way& w : ways) {
            if (mgr->getGrid()->getEdgeType(at, at + w.delta) == EDGE_OPEN)
                return &w;
        }
        return nullptr;
    };
    // Frames until the hero stands in the cell; false after four seconds.
    auto reaches = [&](const engine::Vector2<int>& cell) {
        for (int i = 0; i < 128; ++i) {
            if (hero->getCellLoc() == cell)
                return true;
            step();
        }
        return false;
    };

    // The hero stands, done with its spawn, and waits for a key.
    for (int i = 0; i < 30; ++i)
        step();
    const Way* way = wayOut();
    ASSERT_NE(way, nullptr) << "the spawn cell is walled in";
    engine::Vector2<int> target = hero->getCellLoc() + way->delta;
    m_engine->m_keyDownSignal.emit(way->key);
    m_engine->m_keyUpSignal.emit(way->key);
    EXPECT_TRUE(reaches(target)) << "a tap within one frame";

    send("gamePause");
    settle();
    ASSERT_NE(state<PopupState>(), nullptr);
    way = wayOut();
    ASSERT_NE(way, nullptr);
    target = hero->getCellLoc() + way->delta;
    send("pauseResume");
    ASSERT_TRUE(state<PopupState>() && state<PopupState>()->isClosing());
    m_engine->m_keyDownSignal.emit(way->key);
    ASSERT_GE(runUntil<GameplayState>(), 0);
    EXPECT_TRUE(reaches(target)) << "a key pressed as the pause menu goes";
    m_engine->m_keyUpSignal.emit(way->key);
}

TEST_F(GameFlowTest, ContinueAndInterruptReachTheGameManager)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    GameMgr* mgr = m_app->getGameMgr();
    stats()->addScore(12000, true);
    // Every life lost: the manager reports the game over, and with 5000
    // points or more the continue prompt asks.
    for (int lives = 0; lives < 10 && !state<PopupState>(); ++lives) {
        ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
        m_app->getScreens().getGameScreen()->m_actionSignal.emit("killHero");
        for (int i = 0; i < 1920 && state<GameplayState>()
             && !dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState());
             ++i)
            step();
    }
    ASSERT_NE(state<PopupState>(), nullptr);
    ASSERT_NE(dynamic_cast<LevelStates::GameOverState*>(mgr->getStateMgr().getCurrentState()), nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getContinuePrompt());

    // "appContinueYes" hands "gameContinue" to the manager: 5000 points less,
    // three lives, and the hero comes back into the same level.
    send("appContinueYes");
    EXPECT_EQ(stats()->getScore(), 7000);
    EXPECT_EQ(stats()->getLives(), 3);
    EXPECT_NE(dynamic_cast<LevelStates::SpawnPlayerState*>(mgr->getStateMgr().getCurrentState()), nullptr);
    ASSERT_GE(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getGameMgr(), mgr);
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    ASSERT_NE(mgr->getHero(), nullptr);
    EXPECT_TRUE(mgr->getHero()->isActive());

    // Leaving the level from the exit confirmation hands "levelInterrupted"
    // to the manager, which ends the hero's level.
    settle();
    send("gameExit");
    settle();
    send("gameExitYes");
    EXPECT_NE(dynamic_cast<HeroMimble::LevelFinishedState*>(mgr->getHero()->getState()), nullptr);
    ASSERT_GE(runUntil<MenuState>(), 0);
}

// The game flow heard through a sound system that records its voices; a
// stopped voice is silent at once.
class GameMusicTest : public GameFlowTest {
protected:
    void afterStart() override { m_engine->setSoundSystem(&m_sound); }
    void TearDown() override
    {
        // The handles the themes hold go back to m_sound, which outlives
        // the application; the engine forgets it first.
        if (m_engine)
            m_engine->setSoundSystem(nullptr);
        GameFlowTest::TearDown();
    }
    bool playing(const std::string& name)
    {
        for (testsupport::RecordingSoundHandle* handle : m_sound.handles()) {
            if (handle->name == name && handle->playing)
                return true;
        }
        return false;
    }

    testsupport::RecordingSoundSystem m_sound;
};

TEST_F(GameMusicTest, AContinueAfterTheGameOverBringsTheLevelsMusicBack)
{
    startAdventure();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    auto* play = state<GameplayState>();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getLevelClip(), nullptr);
    const std::string music = play->getLevelClip()->getPath();
    step();
    EXPECT_TRUE(playing(music)) << music;

    GameMgr* mgr = m_app->getGameMgr();
    stats()->addScore(12000, true);
    for (int lives = 0; lives < 10 && !state<PopupState>(); ++lives) {
        ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
        m_app->getScreens().getGameScreen()->m_actionSignal.emit("killHero");
        for (int i = 0; i < 1920 && state<GameplayState>()
             && !dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState());
             ++i)
            step();
    }
    ASSERT_NE(state<PopupState>(), nullptr);
    settle();
    ASSERT_EQ(currentPopupScreen(), m_app->getScreens().getContinuePrompt());
    EXPECT_FALSE(playing(music)) << "the game over stops the level's music";

    send("appContinueYes");
    ASSERT_GE(runUntil<GameplayState>(), 0);
    ASSERT_TRUE(runUntilGame<LevelStates::PlayState>());
    step();
    EXPECT_TRUE(playing(music)) << "the level goes on with its music";
}

// The garden's bonus level, reached after the garden's last level and
// played by the scripted player: won, it is tallied by the bonus tally and
// the ruins follow; lost, it is passed over.
class BonusFlowTest : public GameFlowTest {
protected:
    void startBonusLevel()
    {
        startAdventure();
        // The next chapter's help pages would wait for a key; the tips'
        // own test shows them.
        m_app->getOptions()->setTipsEnabled(false);
        const int bonus = entryIndex(kNormalManifest, "res/levels/garden/bonus.xml");
        ASSERT_GT(bonus, 0);
        m_app->setManifestIndex(bonus);
        m_app->setLevelNumber(10);
        m_app->getStateMgr().changeState(new LoadLevelState(m_app));
        ASSERT_GT(runUntil<GameplayState>(), 0);
        GameMgr* mgr = m_app->getGameMgr();
        ASSERT_EQ(mgr->getLevelFile(), "res/levels/garden/bonus.xml");
        ASSERT_EQ(mgr->getType(), "bonus");
        EXPECT_EQ(m_app->getLevelNumber(), 10) << "a bonus level has no number";
        m_player = std::make_unique<testsupport::ScriptedPlayer>(mgr);
    }

    // Frames with the player thinking before each until the test holds or
    // the seconds are over; whether a tally was shown on the way.
    bool playUntil(const std::function<bool()>& done, float seconds, bool& tallied)
    {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (done())
                return true;
            tallied = tallied || state<LevelEndState>() != nullptr;
            // The next chapter's story is left as a player would.
            auto* story = state<StoryScreenState>();
            if (story && story->isStarted()
                && m_app->getScreens().getStoryScreen()->getTransState() == SCREEN_SHOWN)
                m_engine->m_keyDownSignal.emit(27);
            if (state<GameplayState>() && m_app->getGameMgr())
                m_player->think(kFrame);
            step();
        }
        return done();
    }

    std::string report() const
    {
        std::string text = "goal: " + m_player->getGoal();
        for (const std::string& line : m_player->getLog())
            text += "\n  " + line;
        return text;
    }

    std::unique_ptr<testsupport::ScriptedPlayer> m_player;
};

TEST_F(BonusFlowTest, AWonBonusLevelIsTalliedByItsTimeLeftThenTheNextChapterStarts)
{
    startBonusLevel();
    GameMgr* mgr = m_app->getGameMgr();
    bool tallied = false;
    ASSERT_TRUE(playUntil([this] { return state<LevelEndState>() != nullptr; }, 120.0f, tallied)) << report();
    EXPECT_EQ(state<LevelEndState>()->getTallyScreen(),
        static_cast<GenericScreen*>(m_app->getScreens().getLevelEndBonus()));
    EXPECT_NE(dynamic_cast<LevelStates::LevelClearState*>(mgr->getStateMgr().getCurrentState()), nullptr);
    // The clock stopped where the level was won; the tally pays 500 a second.
    const int secondsLeft = static_cast<int>(stats()->getLevelTime());
    EXPECT_GT(secondsLeft, 0);
    EXPECT_LT(secondsLeft, mgr->getTime());
    const int score = stats()->getScore();
    m_app->getScreens().getLevelEndBonus()->m_actionSignal.emit("levelEndDone");
    EXPECT_EQ(stats()->getScore(), score + 500 * secondsLeft);
    ASSERT_TRUE(leaveStory(kFrame));
    ASSERT_GT(runUntil<GameplayState>(), 0);
    EXPECT_EQ(m_app->getGameMgr()->getLevelFile(), "res/levels/ruins/level01.xml");
    EXPECT_EQ(m_app->getLevelNumber(), 11);
    EXPECT_EQ(m_app->getLevelTheme()->getBasePath(), "res/levels/ruins");
}

TEST_F(BonusFlowTest, ALostBonusLevelSetsItsBombsOffThenIsPassedOverWithoutATally)
{
    startBonusLevel();
    GameMgr* mgr = m_app->getGameMgr();
    ASSERT_TRUE(runUntilGame<LevelStates::PlayStateBonus>());
    // Walked straight onto a bomb.
    engine::Vector2<int> bomb(-1, -1);
    for (const RefPtr<FollowMimble>& special : mgr->getLists().getSpecialFollowers())
        if (dynamic_cast<BombMimble*>(special.get()))
            bomb = special->getCellLoc();
    ASSERT_NE(bomb.x, -1);
    m_player->setDestination(bomb);
    bool tallied = false;
    bool sorry = false;
    const bool passed = playUntil(
        [&] {
            sorry = sorry
                || dynamic_cast<LevelStates::BonusFailedState*>(mgr->getStateMgr().getCurrentState())
                    != nullptr;
            return m_app->getGameMgr()->getLevelFile() == "res/levels/ruins/level01.xml"
                && state<GameplayState>() != nullptr;
        },
        60.0f, tallied);
    ASSERT_TRUE(passed) << report();
    EXPECT_TRUE(sorry);
    EXPECT_FALSE(tallied);
    EXPECT_EQ(m_app->getLevelNumber(), 11);
}

} // namespace
} // namespace shelltest
