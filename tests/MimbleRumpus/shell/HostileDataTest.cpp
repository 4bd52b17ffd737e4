// The whole game on damaged data and an unusable settings store: each case
// repacks the shipped archive with one entry changed (or breaks one folder of
// the store), starts the game and plays on from the menu. Nothing may end the
// program, and the player always has a way on.
#include "MimbleRumpus/shell/ShellFixture.h"

#include "shell/GameStates.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/Engine.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/GenericUserSelectScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "objects/board/CageSpawner.h"
#include "objects/board/MonsterSpawner.h"
#include "screens/LevelEndScrNormal.h"
#include "support/ArchiveFixture.h"
#include "view/GameScreen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// A case's name as the name of its test.
template <class Case> std::string caseName(const testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

const char* const kHud = "res/screenLayouts/normalGameHUD.xml";
const char* const kFirstLevel = "res/levels/garden/level01.xml";
const char* const kManifest = "res/levels/levelManifestNormal.xml";
const char* const kUserSelect = "res/screenLayouts/userSelect.xml";
const char* const kUserEntry = "res/screenLayouts/userEntry.xml";

// The shipped entries, read once per test program.
const testsupport::ArchiveEntries& shippedEntries()
{
    static const testsupport::ArchiveEntries s_entries = testsupport::readArchive(WOBBADOO_ARCHIVE);
    return s_entries;
}

std::string shipped(const std::string& name)
{
    for (const auto& entry : shippedEntries())
        if (entry.first == name)
            return entry.second;
    ADD_FAILURE() << "no shipped entry " << name;
    return std::string();
}

std::string firstHalf(const std::string& text)
{
    return text.substr(0, text.size() / 2);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The first level with more elements at the end of its object list.
std::string firstLevelWith(int count, const std::string& element)
{
    std::string objects;
    for (int i = 0; i < count; ++i)
        objects
            += "<" + element + " cellLoc='" + std::to_string(i % 6) + "," + std::to_string(i / 6 % 5) + "'/>";
    return replaced(shipped(kFirstLevel), "</objectList>", objects + "</objectList>");
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The shell on a silent sound system with the archive repacked: the
// menu music is faded by the wall clock, which a hand-advanced frame clock
// would wait on for ever.
class RepackedGameTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        m_hadAudioDrivers = drivers != nullptr;
        m_audioDrivers = drivers ? drivers : "";
        setenv("ALSOFT_DRIVERS", "none", 1);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        if (m_hadAudioDrivers)
            setenv("ALSOFT_DRIVERS", m_audioDrivers.c_str(), 1);
        else
            unsetenv("ALSOFT_DRIVERS");
    }

    // The game's archive with the entry's text in place of the shipped one.
    void repack(const std::string& name, const std::string& text)
    {
        testsupport::ArchiveEntries entries = shippedEntries();
        for (auto& entry : entries)
            if (entry.first == name)
                entry.second = text;
        std::ofstream(m_dir / "Wobbadoo.rzq", std::ios::binary | std::ios::trunc)
            << testsupport::buildArchive(entries);
    }

    void send(const std::string& event) { m_app->onScreenEvent(event); }
    template <class S> S* state() { return currentStateAs<S>(); }
    // Frames until the application state is of type S; false after a minute
    // of game time.
    template <class S> bool runUntil()
    {
        for (int i = 0; i < 1800; ++i) {
            if (state<S>())
                return true;
            frame();
        }
        return false;
    }
    // Frames until the game manager's state is of type S.
    template <class S> bool runUntilGame()
    {
        for (int i = 0; i < 1800; ++i) {
            GameMgr* mgr = m_app->getGameMgr();
            if (state<GameplayState>() && mgr && dynamic_cast<S*>(mgr->getStateMgr().getCurrentState()))
                return true;
            if (state<MenuState>() && i > 0)
                return false;
            frame();
        }
        return false;
    }

    void key(int code) { engine::Engine::getInstance()->m_keyDownSignal.emit(code); }
    void type(const std::string& text)
    {
        for (char c : text)
            engine::Engine::getInstance()->m_charSignal.emit(c);
    }
    // Lets the popup's screens come to rest and answers the one on show.
    GenericScreen* popupAtRest()
    {
        settle();
        frame();
        settle();
        return currentPopupScreen();
    }

    // From the user list that a game without players opens, by keyboard
    // alone: a new player called name, then the menu.
    void makePlayerByKeyboard(const std::string& name)
    {
        ASSERT_TRUE(runUntil<PopupState>());
        ASSERT_EQ(popupAtRest(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
        key('N');
        ASSERT_EQ(popupAtRest(), m_app->getScreens().getUserEntry());
        type(name);
        key(13);
        ASSERT_EQ(popupAtRest(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
        key(13);
        settle();
        ASSERT_TRUE(runToMenu());
        UserInfo* active = UserMgr::getInstance()->getActiveUser();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->getName(), name);
    }

    std::string m_audioDrivers;
    bool m_hadAudioDrivers = false;
};

// One damaged entry of the game's data, and what becomes of the first level.
struct LevelCase {
    const char* name;
    const char* entry;
    std::function<std::string()> text;
    // Whether the level is played; otherwise it is refused back to the menu.
    bool plays;
    std::string message;
    std::function<void(GameMgr&)> check;
};

std::ostream& operator<<(std::ostream& out, const LevelCase& c)
{
    return out << c.name;
}

size_t countOf(GameMgr& mgr, int category)
{
    size_t count = 0;
    for (const RefPtr<GameObj>& obj : mgr.getObjects())
        count += obj->getClassInfo().category == category ? 1 : 0;
    return count;
}

class DamagedLevelData : public RepackedGameTest, public testing::WithParamInterface<LevelCase> { };

TEST_P(DamagedLevelData, TheFirstLevelPlaysOrIsRefusedWithTheReason)
{
    const LevelCase& c = GetParam();
    repack(c.entry, c.text());
    start();
    addUser("Ann");
    ASSERT_TRUE(runToMenu());
    testing::internal::CaptureStderr();
    send("newGame");
    send("heroChooseDorid");
    // Past the opening story, as a player would.
    leaveStory();
    const bool played = runUntilGame<LevelStates::PlayState>();
    if (!played) {
        EXPECT_TRUE(runUntil<MenuState>());
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(played, c.plays) << errors;
    EXPECT_EQ(occurrences(errors, c.message), 1u) << errors;
    if (played && c.check)
        c.check(*m_app->getGameMgr());
}

INSTANTIATE_TEST_SUITE_P(Hostile, DamagedLevelData,
    testing::Values(LevelCase { "HudEmptied", kHud, [] { return std::string(); }, true,
                        "HUD layout res/screenLayouts/normalGameHUD.xml does not load",
                        [](GameMgr& mgr) { EXPECT_EQ(mgr.getHud(), nullptr); } },
        LevelCase { "HudTruncated", kHud, [] { return firstHalf(shipped(kHud)); }, true,
            "the game goes on without a HUD", nullptr },
        LevelCase { "BoardOffsetFarBelow", kFirstLevel,
            [] {
                return replaced(shipped(kFirstLevel), "gridOffset='126,106'", "gridOffset='126,2000000000'");
            },
            false, "at offset (126,2000000000) does not fit in 4096 x 4096 pixels; level refused", nullptr },
        LevelCase { "BoardOffsetFarAbove", kFirstLevel,
            [] {
                return replaced(shipped(kFirstLevel), "gridOffset='126,106'", "gridOffset='126,-2000000000'");
            },
            false, "at offset (126,-2000000000) does not fit", nullptr },
        LevelCase { "ChapterWithoutTheme", kManifest,
            [] {
                return replaced(shipped(kManifest),
                    "<theme path=\"res/levels/gardenTheme.xml\" strParam=\"The Garden\"/>", "");
            },
            true,
            "comes before any theme in res/levels/levelManifestNormal.xml; it is drawn with the base theme",
            [](GameMgr& mgr) {
                ASSERT_NE(mgr.getScreen(), nullptr);
                EXPECT_NE(mgr.getScreen()->getFloorSurface(), nullptr);
            } },
        LevelCase { "FiveThousandCages", kFirstLevel,
            [] { return firstLevelWith(5000, "cageSpawner color='Green'"); }, true, "more than 64 cages",
            [](GameMgr& mgr) { EXPECT_EQ(countOf(mgr, CAT_CAGE_SPAWNER), 64u); } },
        LevelCase { "ThreeHundredMonsterSpawners", kFirstLevel,
            [] { return firstLevelWith(300, "monsterSpawner type='SimpleZoog'"); }, true,
            "more than 16 monster spawners",
            [](GameMgr& mgr) { EXPECT_EQ(countOf(mgr, CAT_MONSTER_SPAWNER), 16u); } }),
    caseName<LevelCase>);

// A level manifest with nothing to play: "New game" says which manifest it
// is and leaves the player at the menu, where a game can be started again.
struct ManifestCase {
    const char* name;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const ManifestCase& c)
{
    return out << c.name;
}

class ManifestWithoutLevels : public RepackedGameTest, public testing::WithParamInterface<ManifestCase> { };

TEST_P(ManifestWithoutLevels, NewGameSaysWhichManifestAndStaysAtTheMenu)
{
    const ManifestCase& c = GetParam();
    repack(kManifest, c.text);
    start();
    addUser("Ann");
    ASSERT_TRUE(runToMenu());
    testing::internal::CaptureStderr();
    send("newGame");
    send("heroChooseDorid");
    bool menu = false;
    bool played = false;
    for (int i = 0; i < 120 && !menu; ++i) {
        frame();
        played = played || state<GameplayState>() || state<StoryScreenState>() || state<HelpScreenState>();
        menu = i > 0 && state<MenuState>() && !m_app->getScreenMgr()->isBusy();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(menu) << errors;
    EXPECT_FALSE(played) << errors;
    EXPECT_EQ(occurrences(errors,
                  "Level manifest res/levels/levelManifestNormal.xml has no level to play; back "
                  "to the menu.\n"),
        1u)
        << errors;
    // Asked again, it says so again: each "New game" is the player's.
    testing::internal::CaptureStderr();
    send("newGame");
    send("heroChooseDorid");
    frame();
    EXPECT_EQ(occurrences(testing::internal::GetCapturedStderr(), "has no level to play"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ManifestWithoutLevels,
    testing::Values(ManifestCase { "Empty", "<levelManifest/>" },
        ManifestCase { "OnlyThemeStoryAndHelp",
            "<levelManifest><theme path=\"res/levels/gardenTheme.xml\" strParam=\"The Garden\"/>"
            "<story path=\"intro.xml\"/><helpScreen path=\"res/helpScreens/helpMimbles.xml\"/>"
            "<levl path=\"res/levels/garden/level01.xml\"/></levelManifest>" },
        ManifestCase { "NotAManifest", "<levelManifest><level path=" }),
    caseName<ManifestCase>);

// A player popup's layout damaged, and a game without players: the popup
// says once that it stands in and is worked by keyboard alone.
struct PopupCase {
    const char* name;
    const char* entry;
    std::function<std::string()> text;
};

std::ostream& operator<<(std::ostream& out, const PopupCase& c)
{
    return out << c.name;
}

class DamagedPopupLayout : public RepackedGameTest, public testing::WithParamInterface<PopupCase> { };

TEST_P(DamagedPopupLayout, APlainPopupStandsInAndTheKeysLeadToTheMenu)
{
    const PopupCase& c = GetParam();
    repack(c.entry, c.text());
    testing::internal::CaptureStderr();
    start();
    makePlayerByKeyboard("Bo");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "a plain popup stands in"), 1u) << errors;
    EXPECT_NE(errors.find(std::string("The screen layout ") + c.entry), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Hostile, DamagedPopupLayout,
    testing::Values(PopupCase { "UserSelectEmptied", kUserSelect, [] { return std::string(); } },
        PopupCase { "UserSelectTruncated", kUserSelect, [] { return firstHalf(shipped(kUserSelect)); } },
        PopupCase { "UserSelectListOfNoRows", kUserSelect,
            [] { return replaced(shipped(kUserSelect), "height=\"160\"", "height=\"-99999999999\""); } },
        PopupCase { "UserSelectListOffTheScreen", kUserSelect,
            [] { return replaced(shipped(kUserSelect), "x=\"200\" y=\"130\"", "x=\"1e30\" y=\"-7\""); } },
        PopupCase { "UserSelectWithoutKeys", kUserSelect,
            [] {
                return replaced(
                    replaced(shipped(kUserSelect), "<keyAction key=\"n\" action=\"newUser\"/>", ""),
                    "defaultAction=\"userSelectOk\"", "defaultAction=\"12345\"");
            } },
        PopupCase { "UserEntryEmptied", kUserEntry, [] { return std::string(); } },
        PopupCase { "UserEntryTruncated", kUserEntry, [] { return firstHalf(shipped(kUserEntry)); } },
        PopupCase { "UserEntryOfNoLetters", kUserEntry,
            [] { return replaced(shipped(kUserEntry), "strLen=\"16\"", "strLen=\"-2147483648\""); } },
        PopupCase { "UserEntryWithoutReason", kUserEntry,
            [] { return replaced(shipped(kUserEntry), "name=\"reasonText\"", "name=\"note\""); } },
        PopupCase { "UserEntryWithoutCancel", kUserEntry,
            [] {
                return replaced(shipped(kUserEntry), "cancelAction=\"userEntryCancel\"", "cancelAction=\"\"");
            } }),
    caseName<PopupCase>);

// A name box that would take more than a name may have takes no more: the
// rest is not typed, and the dialog says why.
TEST_F(RepackedGameTest, ALongerNameBoxStopsAtTheLongestName)
{
    repack(kUserEntry, replaced(shipped(kUserEntry), "strLen=\"16\"", "strLen=\"40\""));
    start();
    ASSERT_TRUE(runUntil<PopupState>());
    ASSERT_EQ(popupAtRest(), static_cast<GenericScreen*>(m_app->getScreens().getUserSelect()));
    key('N');
    GenericScreen* entry = m_app->getScreens().getUserEntry();
    ASSERT_EQ(popupAtRest(), entry);
    type("12345678901234567890");
    EXPECT_EQ(dynamic_cast<EditBox*>(entry->findItem("nameEntry"))->getText(), "1234567890123456");
    EXPECT_EQ(dynamic_cast<TextItem*>(entry->findItem("reasonText"))->getString(),
        "A name has at most 16 characters.");
}

// A folder of the settings store that is no folder: the player is made all
// the same, the game says once where and why it cannot save, and a game is
// played without saving.
struct StoreCase {
    const char* name;
    // Below the store's root folder.
    const char* folder;
    bool link;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const StoreCase& c)
{
    return out << c.name;
}

class BrokenSettingsStore : public RepackedGameTest, public testing::WithParamInterface<StoreCase> { };

TEST_P(BrokenSettingsStore, ThePlayerIsMadeAndPlaysWithoutSaving)
{
    const StoreCase& c = GetParam();
    const fs::path root = m_dir / "config/Wobbadoo/Registry";
    const fs::path folder = c.folder[0] ? root / c.folder : root;
    fs::create_directories(folder.parent_path());
    if (c.link) {
        fs::create_directories(m_dir / "elsewhere");
        fs::create_directory_symlink(m_dir / "elsewhere", folder);
    } else {
        std::ofstream(folder) << "not a folder";
    }
    testing::internal::CaptureStderr();
    start();
    makePlayerByKeyboard("Bo");
    send("newGame");
    send("heroChooseDorid");
    // Past the opening story, as a player would.
    leaveStory();
    const bool played = runUntilGame<LevelStates::PlayState>();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(played) << errors;
    EXPECT_EQ(occurrences(errors, "Settings cannot be saved in "), 1u) << errors;
    EXPECT_NE(errors.find("Settings cannot be saved in " + folder.string() + ": " + c.why), std::string::npos)
        << errors;
    EXPECT_TRUE(UserMgr::getInstance()->getActiveUser()->isUnsaved());
    // Nothing was written through the link.
    EXPECT_TRUE(!fs::exists(m_dir / "elsewhere") || fs::is_empty(m_dir / "elsewhere"));
}

INSTANTIATE_TEST_SUITE_P(Hostile, BrokenSettingsStore,
    testing::Values(StoreCase { "StoreIsAFile", "", false, "it is a file, not a folder" },
        StoreCase { "UsersFolderIsAFile", "HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/users", false,
            "it is a file, not a folder" },
        StoreCase { "UsersFolderIsALinkOut", "HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/users", true,
            "it is a link, and the settings store follows none" },
        StoreCase { "PlayersFolderIsAFile", "HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/users/Bo", false,
            "it is a file, not a folder" },
        StoreCase { "PlayersFolderIsALinkOut", "HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/users/Bo",
            true, "it is a link, and the settings store follows none" }),
    caseName<StoreCase>);

// The disk fills up, or the settings folder turns read-only, while the game
// runs: each save says where and why it failed (once for each folder), the
// player plays on through the tally to the next level, and once the store
// can be written again the progress is saved.
struct WriteFailureCase {
    const char* name;
    int error;
};

std::ostream& operator<<(std::ostream& out, const WriteFailureCase& c)
{
    return out << c.name;
}

class UnwritableStore : public RepackedGameTest, public testing::WithParamInterface<WriteFailureCase> {
protected:
    void TearDown() override
    {
        sdldriver::RegistryKey::failWritesForTesting(0);
        RepackedGameTest::TearDown();
    }
};

TEST_P(UnwritableStore, ThePlayerIsToldOnceAndPlaysOn)
{
    const WriteFailureCase& c = GetParam();
    start();
    makePlayerByKeyboard("Bo");
    sdldriver::RegistryKey::failWritesForTesting(c.error);
    testing::internal::CaptureStderr();
    send("newGame");
    send("heroChooseDorid");
    leaveStory();
    const bool played = runUntilGame<LevelStates::PlayState>();
    const std::string first = played ? m_app->getGameMgr()->getLevelFile() : std::string();
    send("gameLevelClear");
    const bool tallied = runUntil<LevelEndState>();
    if (tallied)
        m_app->getScreens().getLevelEndNormal()->m_actionSignal.emit("levelEndDone");
    bool next = false;
    for (int i = 0; i < 1800 && !next; ++i) {
        if (state<HelpScreenState>() && !m_app->getScreenMgr()->isBusy())
            send("helpScreenDone");
        GameMgr* mgr = m_app->getGameMgr();
        next = state<GameplayState>() && mgr && mgr->getLevelFile() != first;
        frame();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(played) << errors;
    EXPECT_TRUE(tallied) << errors;
    EXPECT_TRUE(next) << errors;
    const std::string users
        = (m_dir / "config/Wobbadoo/Registry/HKEY_CURRENT_USER/Software/Zentarium/Wobbadoo!/users/Bo")
              .string();
    EXPECT_EQ(
        occurrences(errors, "Settings cannot be saved in " + users + ": " + std::strerror(c.error) + "\n"),
        1u)
        << errors;
    EXPECT_NE(errors.find("Progress of user Bo could not be saved"), std::string::npos) << errors;

    sdldriver::RegistryKey::failWritesForTesting(0);
    EXPECT_TRUE(m_app->getUserGameData()->save());
}

INSTANTIATE_TEST_SUITE_P(Hostile, UnwritableStore,
    testing::Values(WriteFailureCase { "DiskFull", ENOSPC }, WriteFailureCase { "ReadOnlyFolder", EROFS }),
    caseName<WriteFailureCase>);

// A settings folder the game cannot make its store in (a read-only disk) at
// the very first start: the player is told the folder and the real reason
// once, and plays without saving.
class ReadOnlySettingsFolder : public RepackedGameTest {
protected:
    void TearDown() override
    {
        sdldriver::RegistryKey::failWritesForTesting(0);
        RepackedGameTest::TearDown();
    }
};

TEST_F(ReadOnlySettingsFolder, ThePlayerIsToldTheRealReasonOnceAndPlays)
{
    sdldriver::RegistryKey::failWritesForTesting(EROFS);
    testing::internal::CaptureStderr();
    start();
    makePlayerByKeyboard("Bo");
    send("newGame");
    send("heroChooseDorid");
    leaveStory();
    const bool played = runUntilGame<LevelStates::PlayState>();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(played) << errors;
    EXPECT_EQ(occurrences(errors, "Settings cannot be saved in "), 1u) << errors;
    EXPECT_NE(errors.find("Settings cannot be saved in " + (m_dir / "config").string() + ": "
                  + std::strerror(EROFS) + "\n"),
        std::string::npos)
        << errors;
    EXPECT_EQ(errors.find(std::strerror(ENOENT)), std::string::npos) << errors;
    EXPECT_TRUE(UserMgr::getInstance()->getActiveUser()->isUnsaved());
}

} // namespace
} // namespace shelltest
