#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a layout file lets the player send: the actions of its buttons, and
// those of its keys, default (Enter) and cancel (Escape) actions.
struct Reachable {
    std::set<std::string> mouse;
    std::set<std::string> keyboard;
};

Reachable readLayout(const std::string& name)
{
    std::ifstream file(std::string(WOBBADOO_LAYOUT_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    Reachable result;
    const std::regex element("<(textButton|imageButton|checkBox|keyAction|screen)\\b([^>]*)>");
    const std::regex attribute("(\\w+)=\"([^\"]*)\"");
    for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e) {
        const std::string tag = (*e)[1];
        const std::string attributes = (*e)[2];
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a) {
            const std::string key = (*a)[1];
            const std::string value = (*a)[2];
            if (tag == "screen" && (key == "defaultAction" || key == "cancelAction") && !value.empty())
                result.keyboard.insert(value);
            else if (tag == "keyAction" && key == "action")
                result.keyboard.insert(value);
            else if (tag != "screen" && tag != "keyAction" && key == "action")
                result.mouse.insert(value);
        }
    }
    return result;
}

struct LayoutCase {
    const char* file;
    std::vector<std::string> both; // by mouse and by keyboard
    std::vector<std::string> mouseOnly; // a click or nothing
};

TEST(LayoutActions, EveryActionTheShellExpectsIsReachable)
{
    const LayoutCase cases[] = {
        { "mainMenu.xml",
            { "newGame", "newRetro", "displayTrophyMap", "scores", "options", "changeUser", "quit", "edit" },
            { "gameLink" } },
        { "appQuitConfirm.xml", { "appQuitFinal", "appQuitCancel" }, {} },
        { "gameExitConfirm.xml", { "gameExitYes", "gameExitNoSave", "gameExitNo" }, {} },
        { "continuePrompt.xml", { "appContinueYes", "appContinueNo" }, {} },
        { "postOnlinePrompt.xml", { "postOnlineScoreYes", "postOnlineScoreNo" }, {} },
        { "restoreGamePrompt.xml", { "saveGameContinue", "saveGameNoContinue" }, {} },
        { "retroLockedNotice.xml", { "retroLockedOK" }, {} },
        { "heroUnlockNotify.xml", { "heroUnlockOK" }, {} },
        { "retroUnlockNotify.xml", { "retroUnlockOK" }, {} },
        { "noMoreUserNotify.xml", { "noMoreUserOK" }, {} },
        { "userDeleteConfirm.xml", { "deleteUserConfirm", "deleteUserCancel" }, {} },
        { "highScoreResetConfirm.xml", { "highScoreResetConfirm", "highScoreResetCancel" }, {} },
        { "mapConverter.xml", { "mapConvertCheckNormal", "mapConvertCheckRetro", "mapConvertDone" }, {} },
        { "pauseMenu.xml", { "pauseResume", "pauseOptions", "pauseSaveQuit" }, {} },
        { "userSelect.xml", { "userSelectOk", "newUser", "deleteUser" }, {} },
        { "userEntry.xml", { "userEntryDone", "userEntryCancel" }, {} },
        { "newUserEntry.xml", { "nameEntryDone" }, {} },
        { "optionMenu.xml",
            { "done", "toggleSound", "toggleMusic", "toggleFullScreen", "toggleMouse", "toggleTips",
                "toggleHelperArrows" },
            {} },
        { "../helpScreens/helpMimbles.xml", { "helpScreenDone", "tipsToggle" }, {} },
        // One button per chapter, named after its first level.
        { "levelChooser.xml",
            { "chooseLevelSet1", "chooseLevelSet11", "chooseLevelSet21", "chooseLevelSet31",
                "levelChooseCancel" },
            {} },
        { "heroChooser.xml",
            { "heroChooseDorid", "heroChooseVurov", "heroChooseZuzar", "heroChooseRezu", "heroChooseVaz",
                "heroChooseCancel" },
            {} },
        { "highScoreScreen.xml",
            { "highScoreDone", "highScoreNormal", "highScoreRetro", "highScoreLocal", "highScoreGlobal",
                "highScoreReset" },
            {} },
        { "mapScreenTrophyLayout.xml",
            { "mapTrophyDone", "levelMapAdventure", "levelMapRetro", "mapPrevChapt", "mapNextChapt" }, {} },
        { "editModeChooser.xml", { "editTryModeNormal", "editTryModeRetro", "editTryCancel" }, {} },
        { "../themes/editor/objectParams.xml", { "editObjectParamsOk", "editObjectParamsCancel" },
            { "editObjectParamsPrev", "editObjectParamsNext" } },
        { "../themes/editor/levelParams.xml", { "editParamsOk", "editParamsCancel" },
            { "editParamsTimeDown", "editParamsTimeUp" } },
        { "../themes/editor/baseLayout.xml", {},
            { "editorNew", "editorSave", "editorLoad", "editorClear", "editChangeTheme", "editLevelParams",
                "editorPlay", "editorExit", "typePickLeft", "typePickRight", "editColorGreen",
                "editColorBlue", "editColorPurple", "editColorYellow" } },
        { "storyScreen.xml", {}, { "dlgMoreClick" } },
        { "levelEndNormal.xml", { "levelEndDone" }, {} },
        { "levelEndBonus.xml", { "levelEndDone" }, {} },
        { "gameEndRetro.xml", { "retroEndDone" }, {} },
        { "normalGameLayout.xml", {}, {} },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Reachable reachable = readLayout(c.file);
        for (const std::string& action : c.both) {
            EXPECT_EQ(reachable.mouse.count(action), 1u) << action << " by mouse";
            EXPECT_EQ(reachable.keyboard.count(action), 1u) << action << " by keyboard";
        }
        for (const std::string& action : c.mouseOnly)
            EXPECT_EQ(reachable.mouse.count(action), 1u) << action << " by mouse";
    }
    // Every tip page goes on and turns the tips off both ways, as the first
    // one does.
    int tips = 0;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::string(WOBBADOO_LAYOUT_DIR) + "/../helpScreens")) {
        const std::string name = "../helpScreens/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        const Reachable tip = readLayout(name);
        for (const char* action : { "helpScreenDone", "tipsToggle" }) {
            EXPECT_EQ(tip.mouse.count(action), 1u) << action << " by mouse";
            EXPECT_EQ(tip.keyboard.count(action), 1u) << action << " by keyboard";
        }
        ++tips;
    }
    EXPECT_GT(tips, 1);
    // The play screen pauses and leaves by keyboard; its buttons come with
    // the game's side panel.
    const Reachable game = readLayout("normalGameLayout.xml");
    EXPECT_EQ(game.keyboard, (std::set<std::string> { "gamePause", "gameExit" }));
    // The level map shows before every level and sends nothing of its own:
    // its pin editor takes Escape and the arrows itself.
    const Reachable map = readLayout("mapScreenLayout.xml");
    EXPECT_TRUE(map.mouse.empty());
    EXPECT_TRUE(map.keyboard.empty());
    // The story screen is left with Escape (the screen takes every key
    // itself); its one button answers the story.
    const Reachable story = readLayout("storyScreen.xml");
    EXPECT_EQ(story.keyboard, (std::set<std::string> { "storyDone" }));
    EXPECT_EQ(story.mouse, (std::set<std::string> { "dlgMoreClick" }));
}

// The texts of a layout file, in file order.
std::vector<std::string> textsOf(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    std::vector<std::string> texts;
    const std::regex element("<text\\b[^>]*\\bstring=\"([^\"]*)\"");
    for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e)
        texts.push_back((*e)[1]);
    return texts;
}

// A new player meets the first help page after the first level: it names the
// keys of play beside the arrows, as the play screen and the level take them.
TEST(LayoutActions, TheFirstHelpPageExplainsTheKeysOfPlay)
{
    const std::string data = std::string(WOBBADOO_LAYOUT_DIR) + "/../../";
    std::ifstream manifest(data + "res/levels/levelManifestNormal.xml");
    std::stringstream text;
    text << manifest.rdbuf();
    const std::string xml = text.str();
    std::smatch help;
    ASSERT_TRUE(std::regex_search(xml, help, std::regex("<helpScreen\\b[^>]*\\bpath=\"([^\"]*)\"")));
    std::string page;
    for (const std::string& line : textsOf(data + help[1].str()))
        page += line + "\n";
    ASSERT_FALSE(page.empty()) << help[1];

    const Reachable game = readLayout("normalGameLayout.xml");
    ASSERT_EQ(game.keyboard.count("gamePause"), 1u);
    ASSERT_EQ(game.keyboard.count("gameExit"), 1u);
    const struct {
        const char* key;
        const char* what;
    } keys[] = { { "Space", "dash" }, { "P", "pause" }, { "X", "leave" }, { "Arrow", "steer" } };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // The key and what it does, on one line.
        EXPECT_TRUE(std::regex_search(
            page, std::regex(std::string("\\b") + k.key + "\\b[^\\n]*\\b" + k.what, std::regex::icase)))
            << page;
    }
}

// The software renderer picks texels of a picture drawn at another size
// unless the picture asks for smoothing, so a panel or meter a layout
// stretches comes out jagged there without it (OpenGL filters it anyway).
TEST(LayoutPictures, EveryStretchedPictureAsksForSmoothing)
{
    const std::regex image("<image\\b([^>]*)>");
    const std::regex attribute("(\\w+)=\"([^\"]*)\"");
    int stretched = 0;
    for (const auto& entry :
        std::filesystem::recursive_directory_iterator(std::string(WOBBADOO_LAYOUT_DIR) + "/..")) {
        if (entry.path().extension() != ".xml")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string xml = text.str();
        for (std::sregex_iterator e(xml.begin(), xml.end(), image), end; e != end; ++e) {
            const std::string attributes = (*e)[1];
            std::string name;
            std::string smoothType;
            bool scaled = false;
            for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a) {
                const std::string key = (*a)[1];
                const std::string value = (*a)[2];
                if (key == "name")
                    name = value;
                else if (key == "smoothType")
                    smoothType = value;
                else if ((key == "scaleX" || key == "scaleY") && std::strtof(value.c_str(), nullptr) != 1.0f)
                    scaled = true;
            }
            if (!scaled)
                continue;
            ++stretched;
            EXPECT_EQ(smoothType, "smoothAll") << entry.path().filename().string() << ": " << name;
        }
    }
    // The HUD's meter, full and empty, the hero chooser's panel and the
    // two maps' status panels at least.
    EXPECT_GE(stretched, 7);
}

} // namespace
