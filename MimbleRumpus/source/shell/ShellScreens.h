#pragma once

#include "Korvo/RefPtr.h"

#include <initializer_list>
#include <set>
#include <string>
#include <utility>

class GameScreen;
class GenericScreen;
class GenericUserSelectScreen;
class HeroChooserScr;
class HighScoreScreen;
class LevelManifest;
class LevelEndScrBonus;
class LevelEndScrNormal;
class MapScreen;
class MapScreenTrophy;
class MimbleRumpusApp;
class MimbleRumpusOptionScreen;
class RetroEndScr;
class StoryScr;
class Theme;

namespace engine {
class Component;
class Image;
} // namespace engine

// The shell's long-lived screens, prompts and notices, and the splash
// screen's load bar. Start-up makes them from one table (ShellScreens.cpp):
// each row a screen, its layout, its transitions and the share of the load
// bar shown once its part is made; the application's themes, texts,
// manifest and music have their rows in the same table, in the order they
// load.
class ShellScreens {
public:
    ShellScreens();
    ~ShellScreens();
    ShellScreens(const ShellScreens&) = delete;
    ShellScreens& operator=(const ShellScreens&) = delete;

    // The splash screen, its actions going to the application, and the load
    // bar in its "loadBar" item, empty; made before anything else.
    void makeSplash(MimbleRumpusApp& app);
    // Makes the table's first part still missing (its screens, or one of the
    // application's start-up files) and widens the load bar to the part's
    // share; false once every part exists.
    bool makeNextPart(MimbleRumpusApp& app);
    // The number of parts the table makes.
    static const int kPartCount = 26;
    // Lets go of every screen.
    void clear();

    GenericScreen* getSplashScreen() const { return m_splashScreen.get(); }
    engine::Image* getLoadBar() const { return m_loadBar.get(); }
    GenericScreen* getMainMenu() const { return m_mainMenu.get(); }
    GenericScreen* getContinuePrompt() const { return m_continuePrompt.get(); }
    GenericScreen* getPostOnlinePrompt() const { return m_postOnlinePrompt.get(); }
    GenericUserSelectScreen* getUserSelect() const { return m_userSelect.get(); }
    GenericScreen* getUserEntry() const { return m_userEntry.get(); }
    GenericScreen* getUserDeleteConfirm() const { return m_userDeleteConfirm.get(); }
    GenericScreen* getMapConverter() const { return m_mapConverter.get(); }
    MimbleRumpusOptionScreen* getOptionScreen() const { return m_optionScreen.get(); }
    GenericScreen* getLevelSetChooser() const { return m_levelSetChooser.get(); }
    GenericScreen* getRestorePrompt() const { return m_restorePrompt.get(); }
    GenericScreen* getAppQuitConfirm() const { return m_appQuitConfirm.get(); }
    GenericScreen* getGameExitConfirm() const { return m_gameExitConfirm.get(); }
    GenericScreen* getRetroLockedNotice() const { return m_retroLockedNotice.get(); }
    GenericScreen* getHeroUnlockNotice() const { return m_heroUnlockNotice.get(); }
    GenericScreen* getRetroUnlockNotice() const { return m_retroUnlockNotice.get(); }
    GenericScreen* getNoMoreUsersNotice() const { return m_noMoreUsersNotice.get(); }
    GameScreen* getGameScreen() const { return m_gameScreen.get(); }
    HighScoreScreen* getHighScoreScreen() const { return m_highScoreScreen.get(); }
    GenericScreen* getHighScoreResetConfirm() const { return m_highScoreResetConfirm.get(); }
    HeroChooserScr* getHeroChooser() const { return m_heroChooser.get(); }
    GenericScreen* getPauseMenu() const { return m_pauseMenu.get(); }
    StoryScr* getStoryScreen() const { return m_storyScreen.get(); }
    GenericScreen* getEditModeChooser() const { return m_editModeChooser.get(); }
    MapScreen* getMapScreen() const { return m_mapScreen.get(); }
    GenericScreen* getLevelLoadScreen() const { return m_levelLoadScreen.get(); }
    MapScreenTrophy* getTrophyMap() const { return m_trophyMap.get(); }
    LevelEndScrNormal* getLevelEndNormal() const { return m_levelEndNormal.get(); }
    RetroEndScr* getRetroEnd() const { return m_retroEnd.get(); }
    LevelEndScrBonus* getLevelEndBonus() const { return m_levelEndBonus.get(); }
    // The help page the level manifest shows next.
    GenericScreen* getHelpScreen() const { return m_helpScreen.get(); }
    void setHelpScreen(GenericScreen* screen);

    // Whether the screen covers the whole window, so that the menu backdrop
    // behind it can go.
    bool coversWindow(const GenericScreen* screen) const;

    // A layout item the shell uses; a missing one is reported once.
    engine::Component* findItem(GenericScreen* screen, const std::string& name);
    // The names of the layout items found missing so far.
    std::set<std::string> getMissingItems() const;
    struct ShownItem {
        const char* name;
        bool shown;
    };
    // Shows or hides each named item; a hidden button takes no pointer.
    void showItems(GenericScreen* screen, std::initializer_list<ShownItem> items);

    // Offers the post only when a score server is set; without one the
    // prompt says the score stays local and answers with an OK.
    void preparePostOnlinePrompt(bool online);
    // The pause menu and the leave dialog offer saving only in a real game:
    // a tried level only leaves.
    void prepareLeaveDialogs(bool tried);
    // The level-set chooser opens the buttons of the sets up to maxLevel
    // that the manifest holds, in the menu theme's pictures.
    void prepareLevelSetChooser(int maxLevel, const LevelManifest& manifest, Theme* menuTheme);

private:
    friend struct ShellScreensTable;
    // Widens the load bar to the fraction of its width.
    void setLoadBar(float fraction);

    RefPtr<GenericScreen> m_splashScreen;
    RefPtr<engine::Image> m_loadBar;
    int m_loadBarWidth;
    int m_loadBarHeight;
    RefPtr<GenericScreen> m_mainMenu;
    RefPtr<GenericScreen> m_continuePrompt;
    RefPtr<GenericScreen> m_postOnlinePrompt;
    RefPtr<GenericUserSelectScreen> m_userSelect;
    RefPtr<GenericScreen> m_userEntry;
    RefPtr<GenericScreen> m_userDeleteConfirm;
    RefPtr<GenericScreen> m_mapConverter;
    RefPtr<MimbleRumpusOptionScreen> m_optionScreen;
    RefPtr<GenericScreen> m_levelSetChooser;
    RefPtr<GenericScreen> m_restorePrompt;
    RefPtr<GenericScreen> m_appQuitConfirm;
    RefPtr<GenericScreen> m_gameExitConfirm;
    RefPtr<GenericScreen> m_retroLockedNotice;
    RefPtr<GenericScreen> m_heroUnlockNotice;
    RefPtr<GenericScreen> m_retroUnlockNotice;
    RefPtr<GenericScreen> m_noMoreUsersNotice;
    RefPtr<GenericScreen> m_newUserEntry;
    RefPtr<GameScreen> m_gameScreen;
    RefPtr<HighScoreScreen> m_highScoreScreen;
    RefPtr<GenericScreen> m_highScoreResetConfirm;
    RefPtr<HeroChooserScr> m_heroChooser;
    RefPtr<GenericScreen> m_pauseMenu;
    RefPtr<StoryScr> m_storyScreen;
    RefPtr<GenericScreen> m_editModeChooser;
    RefPtr<MapScreen> m_mapScreen;
    RefPtr<GenericScreen> m_levelLoadScreen;
    RefPtr<MapScreenTrophy> m_trophyMap;
    RefPtr<LevelEndScrNormal> m_levelEndNormal;
    RefPtr<RetroEndScr> m_retroEnd;
    RefPtr<LevelEndScrBonus> m_levelEndBonus;
    RefPtr<GenericScreen> m_helpScreen;
    // Layout items reported missing, by screen and name.
    std::set<std::pair<const GenericScreen*, std::string>> m_missingItems;
};
