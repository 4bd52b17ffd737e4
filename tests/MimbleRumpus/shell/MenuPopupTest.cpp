#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/GameStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Scene.h"
#include "Korvo/Surface.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/UserMgr.h"
#include "level/GameMgr.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace shelltest {
namespace {

// The shell at its main menu with a player called Ann.
class MenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        addUser("Ann");
        ASSERT_TRUE(runToMenu());
    }

    void send(const std::string& event) { m_app->onScreenEvent(event); }

    // Sends the event, then lets the screens come to rest.
    void sendAndSettle(const std::string& event)
    {
        send(event);
        settle();
        frame();
        settle();
    }

    bool atMenu() { return currentStateAs<MenuState>() != nullptr; }
    PopupState* popup() { return currentStateAs<PopupState>(); }
};

TEST_F(MenuTest, TheMenuGreetsThePlayerWithMedalCounts)
{
    auto* name = dynamic_cast<TextItem*>(m_app->getScreens().getMainMenu()->findItem("welcomeMessageName"));
    auto* message = dynamic_cast<TextItem*>(m_app->getScreens().getMainMenu()->findItem("welcomeMessage"));
    auto* gold = dynamic_cast<TextItem*>(m_app->getScreens().getMainMenu()->findItem("goldCountText"));
    ASSERT_TRUE(name && message && gold);
    EXPECT_EQ(name->getString(), "Ann");
    EXPECT_EQ(message->getString(), m_app->getString("welcomeNewUser"));
    EXPECT_EQ(gold->getString(), "x00");

    UserGameData* data = m_app->getUserGameData();
    data->setMedal(GAME_MODE_NORMAL, 0, 3);
    data->setMedal(GAME_MODE_RETRO, 4, 3);
    data->raiseMaxLevel(GAME_MODE_NORMAL, 1);
    m_app->getStateMgr().changeState(new MenuState(m_app));
    EXPECT_EQ(message->getString(), m_app->getString("welcomeExistingUser"));
    EXPECT_EQ(gold->getString(), "x02");
    EXPECT_TRUE(m_app->getScreens().getMainMenu()->findItem("retroLockGrp")->isVisible());
}

TEST_F(MenuTest, ALockedHeroIsIgnoredAnOpenOneIsChosen)
{
    send("newGame");
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getHeroChooser());
    send("heroChooseZuzar");
    EXPECT_EQ(m_app->getHeroName(), "Dorid");
    EXPECT_FLOAT_EQ(m_app->getHeroSpeed(), 1.0f);
    EXPECT_TRUE(atMenu());
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getHeroChooser())
        << "the chooser stays";

    // An open hero starts the game from the beginning: the new game hands
    // over to the manifest walk at once.
    send("heroChooseVurov");
    EXPECT_EQ(m_app->getHeroName(), "Vurov");
    EXPECT_FLOAT_EQ(m_app->getHeroSpeed(), 1.05f);
    ASSERT_NE(currentStateAs<LoadLevelState>(), nullptr);
    ASSERT_NE(m_app->getGameMgr(), nullptr);
    EXPECT_FLOAT_EQ(m_app->getGameMgr()->getSpeedFactor(), 1.05f);
    EXPECT_EQ(m_app->getStartLevel(), 0);
    EXPECT_EQ(m_app->getLevelNumber(), 0);
}

TEST_F(MenuTest, EveryHeroBringsItsOwnThemeWithoutAnError)
{
    // Every hero open: 50 platinum medals.
    for (int i = 0; i < 50; ++i)
        m_app->getUserGameData()->setMedal(GAME_MODE_NORMAL, i, 4);
    const char* const heroes[] = { "Dorid", "Vurov", "Zuzar", "Rezu", "Vaz" };
    engine::Engine* engine = engine::Engine::getInstance();
    for (const char* hero : heroes) {
        SCOPED_TRACE(hero);
        m_app->getStateMgr().changeState(new MenuState(m_app));
        send("newGame");
        testing::internal::CaptureStderr();
        send(std::string("heroChoose") + hero);
        const std::string errors = testing::internal::GetCapturedStderr();
        // (The game's other content is not this test's business.)
        EXPECT_EQ(errors.find("Theme"), std::string::npos) << errors;
        ASSERT_NE(currentStateAs<LoadLevelState>(), nullptr);
        Theme* theme = m_app->getHeroTheme();
        ASSERT_NE(theme, nullptr);
        // The story scenes look up the hero's large portrait, and the
        // portrait of whoever speaks.
        engine::Surface* portrait = theme->getImage("heroStoryPortraitLg");
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait, engine->getImage((std::string("res/story/") + hero + "Lg.jpg").c_str()))
            << "the hero's own portrait";
        EXPECT_EQ(portrait->getWidth(), 160);
        for (const char* speaker : heroes) {
            engine::Surface* face = theme->getImage(std::string(speaker) + "StoryPortrait");
            ASSERT_NE(face, nullptr) << speaker;
            EXPECT_EQ(face, engine->getImage((std::string("res/story/") + speaker + ".jpg").c_str()))
                << speaker;
        }
    }
}

TEST_F(MenuTest, LevelSetChoicesStartAtTheBeginningOrAtAnOpenSet)
{
    // A manifest of 25 levels after a theme entry, read from a plain file.
    {
        std::ofstream manifest("manifest.xml");
        manifest << "<levelManifest><theme path='t'/>";
        for (int i = 1; i <= 25; ++i)
            manifest << "<level path='l" << i << "'/>";
        manifest << "</levelManifest>";
    }
    engine::Engine::getInstance()->setUsePlainFiles(true);
    ASSERT_TRUE(m_app->getLevelManifest().load("manifest.xml"));
    engine::Engine::getInstance()->setUsePlainFiles(false);
    ASSERT_GE(m_app->getLevelManifest().findLevelEntry(21), 1);
    m_app->getUserGameData()->raiseMaxLevel(GAME_MODE_NORMAL, 21);

    struct Case {
        const char* event;
        int startLevel; // -1: ignored, the menu stays with the start level as it was
    };
    const Case cases[] = {
        { "chooseLevelSet1", 0 },
        { "chooseLevelSetX", 0 },
        { "chooseLevelSet", 0 },
        { "chooseLevelSet21", 21 },
        { "chooseLevelSet22", -1 },
        { "chooseLevelSet30", -1 },
        { "chooseLevelSet11", 11 },
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A started game reads the mode's own manifest: the test's comes back.
        engine::Engine::getInstance()->setUsePlainFiles(true);
        ASSERT_TRUE(m_app->getLevelManifest().load("manifest.xml"));
        engine::Engine::getInstance()->setUsePlainFiles(false);
        m_app->getStateMgr().changeState(new MenuState(m_app));
        m_app->setStartLevel(11);
        send(c.event);
        EXPECT_EQ(m_app->getStartLevel(), c.startLevel < 0 ? 11 : c.startLevel);
        if (c.startLevel < 0)
            EXPECT_TRUE(atMenu());
        else
            EXPECT_NE(currentStateAs<LoadLevelState>(), nullptr);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(MenuTest, RetroWhileLockedShowsTheNoticeAndChangesNothing)
{
    m_app->setHeroName("Vurov");
    send("newRetro");
    ASSERT_NE(popup(), nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getRetroLockedNotice());
    EXPECT_EQ(m_app->getGameMode(), GAME_MODE_NORMAL);
    sendAndSettle("retroLockedOK");
    EXPECT_TRUE(atMenu());

    for (int i = 0; i < 15; ++i)
        m_app->getUserGameData()->setMedal(GAME_MODE_NORMAL, i, 2);
    send("newRetro");
    EXPECT_TRUE(atMenu());
    EXPECT_EQ(m_app->getGameMode(), GAME_MODE_RETRO);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getHeroChooser());
}

TEST_F(MenuTest, PopupsDimTheMainScreensUntilTheyAreBackInTheReturnState)
{
    ScreenMgr* main = m_app->getScreenMgr();
    send("options");
    auto* state = popup();
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(main->getColor().red, -0.2f);
    EXPECT_EQ(main->getColorMode(), 1);
    ScreenMgr* layer = PopupState::getPopupScreenMgr();
    EXPECT_EQ(layer->getParent(), static_cast<engine::Container*>(m_app->getScene()));
    settle();
    EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getOptionScreen()));

    send("done");
    EXPECT_TRUE(state->isClosing());
    // Still dimmed while the dialog goes out.
    frame();
    EXPECT_EQ(popup(), state);
    EXPECT_EQ(main->getColorMode(), 1);
    settle();
    frame();
    EXPECT_TRUE(atMenu());
    EXPECT_FLOAT_EQ(main->getColor().red, 0.0f);
    EXPECT_EQ(main->getColorMode(), 0);
    EXPECT_EQ(layer->getParent(), nullptr);
}

// Every item of the main menu but the game link's badge in the corner lies
// on the backdrop's panel; a dialog over the menu is drawn over all of them.
TEST_F(MenuTest, TheMenuStaysOnItsPanelAndUnderItsDialogs)
{
    GenericScreen* menu = m_app->getScreens().getMainMenu();
    ASSERT_EQ(m_app->getScreenMgr()->getCurrentScreen(), menu);
    frame();
    const Picture shown = drawFrame();
    keepPicture(shown, "main-menu");
    menu->setVisible(false);
    const Picture backdrop = drawFrame();
    menu->setVisible(true);
    std::vector<engine::Rect<int>> exempt;
    if (engine::Component* link = menu->findItem("gameLinkBtn")) {
        const engine::Vector2<float> at = menu->getPosition() + menu->findItem("gameLinkGrp")->getPosition();
        const engine::Rect<float> b = link->getBounds();
        exempt.emplace_back(static_cast<int>(at.x + b.left) - 2, static_cast<int>(at.y + b.top) - 2,
            static_cast<int>(at.x + b.right) + 2, static_cast<int>(at.y + b.bottom) + 2);
    }
    EXPECT_EQ(changedOutside(shown, backdrop, kMenuPanel, exempt), 0) << "menu items off the panel";

    for (const char* event : { "options", "quit" }) {
        SCOPED_TRACE(event);
        sendAndSettle(event);
        ASSERT_NE(popup(), nullptr);
        frame();
        const Picture dialog = drawFrame();
        keepPicture(dialog, std::string("main-menu-") + event);
        // Nothing of the menu shows beside the dialog: with the menu gone
        // the picture is the same.
        menu->setVisible(false);
        const Picture alone = drawFrame();
        menu->setVisible(true);
        EXPECT_EQ(changedOutside(dialog, alone, engine::Rect<int>()), 0) << "the menu shows by the dialog";
        sendAndSettle(std::string(event) == "quit" ? "appQuitCancel" : "done");
        ASSERT_TRUE(atMenu());
    }
}

TEST_F(MenuTest, DialogsChainedFromThePauseMenuReturnToIt)
{
    // A popup of the pause menu, as the game opens it, over the menu.
    m_app->getStateMgr().changeState(
        new PopupState(m_app, m_app->getScreens().getPauseMenu(), m_app->getCurrentState()));
    settle();
    ASSERT_EQ(currentPopupScreen(), m_app->getScreens().getPauseMenu());
    struct Step {
        const char* event;
        GenericScreen* shown;
    };
    const Step steps[] = {
        { "pauseOptions", m_app->getScreens().getOptionScreen() },
        { "done", m_app->getScreens().getPauseMenu() },
        { "pauseSaveQuit", m_app->getScreens().getGameExitConfirm() },
        { "gameExitNo", m_app->getScreens().getPauseMenu() },
        { "pauseSaveQuit", m_app->getScreens().getGameExitConfirm() },
        { "gameExitNo", m_app->getScreens().getPauseMenu() },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        sendAndSettle(step.event);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(currentPopupScreen(), step.shown);
    }
    sendAndSettle("pauseResume");
    EXPECT_TRUE(atMenu());
}

TEST_F(MenuTest, QuitAsksFirst)
{
    sendAndSettle("quit");
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getAppQuitConfirm());
    send("quit"); // the menu's own key while the dialog is up
    EXPECT_NE(popup(), nullptr);
    sendAndSettle("appQuitCancel");
    EXPECT_TRUE(atMenu());

    sendAndSettle("quit");
    SDL_Event pending;
    EXPECT_EQ(SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_QUITMASK), 0);
    send("appQuitFinal");
    EXPECT_EQ(SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_QUITMASK), 1);
}

TEST_F(MenuTest, TheGameLinkOpensOnlyWebAddresses)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        { "http://", true },
        { "https://example.org/", true },
        { "http:/", false },
        { "", false },
        { "ftp://example.org", false },
        { "file:///etc/passwd", false },
        { "HTTP://example", false },
        { "-x http://a", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_openedUrls.clear();
        m_app->getOptions()->setVisitURL(c.url);
        send("gameLink");
        EXPECT_EQ(m_openedUrls, c.opened ? std::vector<std::string> { c.url } : std::vector<std::string> {});
    }
}

TEST_F(MenuTest, TheHighScoreFlagShowsScoresOnceOnTheNextMenu)
{
    m_app->setHighScoreFlag(2);
    m_app->getStateMgr().changeState(new MenuState(m_app));
    EXPECT_EQ(m_app->getHighScoreFlag(), 0);
    settle();
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getHighScoreScreen());
    sendAndSettle("highScoreDone");
    EXPECT_EQ(m_app->getScreenMgr()->getCurrentScreen(), m_app->getScreens().getMainMenu());
}

// The shell at start-up without any player.
class NoUserTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
    }
};

TEST_F(NoUserTest, TheUserListComesBackUntilAPlayerExists)
{
    for (int i = 0; i < 2000 && !currentStateAs<PopupState>(); ++i)
        frame();
    ASSERT_NE(currentStateAs<PopupState>(), nullptr);
    settle();
    EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));

    // OK without a player: the list stays.
    m_app->onScreenEvent("userSelectOk");
    EXPECT_FALSE(currentStateAs<PopupState>()->isClosing());

    // An empty name adds nobody.
    m_app->onScreenEvent("newUser");
    settle();
    EXPECT_EQ(currentPopupScreen(), m_app->getScreens().getUserEntry());
    m_app->onScreenEvent("userEntryDone");
    settle();
    EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
    EXPECT_EQ(UserMgr::getInstance()->getUserCount(), 0);

    m_app->onScreenEvent("newUser");
    settle();
    auto* box = dynamic_cast<EditBox*>(m_app->getScreens().getUserEntry()->findItem("nameEntry"));
    ASSERT_NE(box, nullptr);
    box->setText("Bo");
    m_app->onScreenEvent("userEntryDone");
    settle();
    EXPECT_EQ(UserMgr::getInstance()->getUserCount(), 1);
    EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
    m_app->onScreenEvent("userSelectOk");
    settle();
    frame();
    ASSERT_TRUE(runToMenu());
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NE(currentStateAs<MenuState>(), nullptr) << "a player exists: no more list";
    EXPECT_EQ(m_app->getUserGameData()->getUserName(), "Bo");
}

// Names typed into the new player's dialog, Enter after each: a refused
// name keeps the dialog open with the name in its box and the reason under
// it, and makes no player and no folder in the settings store; a good one
// makes the player, exactly as typed, and goes back to the list.
TEST_F(NoUserTest, TheNewPlayerDialogSaysWhyANameIsRefused)
{
    struct Case {
        std::string typed;
        // The reason shown; empty when the name is taken.
        std::string why;
    };
    const std::string tooLong = "A name has at most 16 characters.";
    const Case cases[] = {
        { "..", "A name cannot begin with a dot." },
        { ".", "A name cannot begin with a dot." },
        { ".journal", "A name cannot begin with a dot." },
        { ".tmp-1-2-3", "A name cannot begin with a dot." },
        { "a/b", "A name cannot hold / or \\." },
        { "a\\b", "A name cannot hold / or \\." },
        { "activeUser", "That name is the game's own: choose another." },
        { "ACTIVEUSER", "That name is the game's own: choose another." },
        { "  ", "A name cannot be only spaces." },
        { "Ann", "" },
        { "ann", "There is already a player called Ann." },
        { "%s%n", "" },
        { "Abcdefghijklmnop", "" },
    };
    const std::filesystem::path users
        = m_dir / "config/Wobbadoo/Registry/HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/users";
    const auto folders = [&users] {
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(users, ignored))
            if (entry.is_directory())
                names.insert(entry.path().filename().string());
        return names;
    };

    for (int i = 0; i < 2000 && !currentStateAs<PopupState>(); ++i)
        frame();
    ASSERT_NE(currentStateAs<PopupState>(), nullptr);
    settle();
    GenericScreen* entry = m_app->getScreens().getUserEntry();
    auto* box = dynamic_cast<EditBox*>(entry->findItem("nameEntry"));
    auto* reason = dynamic_cast<TextItem*>(entry->findItem("reasonText"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(reason, nullptr);
    std::set<std::string> made;
    UserMgr* mgr = UserMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (currentPopupScreen() != entry) {
            ASSERT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
            sendKey(SDL_KEYDOWN, SDLK_n);
            settle();
            ASSERT_EQ(currentPopupScreen(), entry);
            EXPECT_EQ(reason->getString(), "");
        }
        box->setText("");
        typeKeys(c.typed);
        EXPECT_EQ(box->getText(), c.typed);
        sendKey(SDL_KEYDOWN, SDLK_RETURN);
        settle();
        if (c.why.empty()) {
            made.insert(c.typed);
            EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
            EXPECT_GE(mgr->findUser(c.typed), 0);
        } else {
            EXPECT_EQ(currentPopupScreen(), entry);
            EXPECT_EQ(reason->getString(), c.why);
            EXPECT_EQ(box->getText(), c.typed) << "kept to be mended";
            EXPECT_EQ(mgr->findUser(c.typed), -1);
        }
        EXPECT_EQ(mgr->getUserCount(), static_cast<int>(made.size()));
        EXPECT_EQ(folders(), made);
    }

    // Twenty digits: the box holds the sixteen a name may have and says so
    // at the seventeenth; the player made is what the box showed.
    ASSERT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
    sendKey(SDL_KEYDOWN, SDLK_n);
    settle();
    ASSERT_EQ(currentPopupScreen(), entry);
    box->setText("");
    typeKeys("1234567890123456");
    EXPECT_EQ(reason->getString(), "");
    typeKeys("7890");
    EXPECT_EQ(box->getText(), "1234567890123456");
    EXPECT_EQ(reason->getString(), tooLong);
    sendKey(SDL_KEYDOWN, SDLK_RETURN);
    settle();
    EXPECT_EQ(currentPopupScreen(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
    EXPECT_GE(mgr->findUser("1234567890123456"), 0);
    made.insert("1234567890123456");
    EXPECT_EQ(folders(), made);
}

TEST_F(NoUserTest, AClosedListWithoutAPlayerOpensAgain)
{
    for (int i = 0; i < 2000 && !currentStateAs<PopupState>(); ++i)
        frame();
    auto* first = currentStateAs<PopupState>();
    ASSERT_NE(first, nullptr);
    settle();
    first->close();
    settle();
    frame();
    // Back in the menu, which opens the list again once the screens rest.
    for (int i = 0; i < 100 && !currentStateAs<PopupState>(); ++i)
        frame();
    EXPECT_NE(currentStateAs<PopupState>(), nullptr);
}

} // namespace
} // namespace shelltest
