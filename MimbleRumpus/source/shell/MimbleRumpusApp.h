#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "KorvoShared/GenericApplication.h"
#include "io/LevelManifest.h"
#include "model/IGameApp.h"
#include "progress/UserGameData.h"
#include "screens/IScreenHost.h"
#include "shell/MimbleRumpusAppState.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>

class Editor;
class EditorScreen;
class GameMgr;
class LevelEndScrBonus;
class LevelEndScrNormal;
class RetroEndScr;
class StoryScr;
class GameMusicPlayer;
class GameScreen;
class GameStats;
class GameTheme;
class GenericScreen;
class GenericUserSelectScreen;
class HeroChooserScr;
class HighScoreScreen;
class MapScreen;
class MapScreenTrophy;
class MimbleRumpusGameOptions;
class MimbleRumpusOptionScreen;
class MonsterManifest;
class ParamEditDialog;
class ScreenMgr;
class Transition;
class StringTable;
class Theme;
class UrlLauncher;

namespace engine {
class Component;
class Container;
class Engine;
struct EngineConfig;
class Image;
class Scene;
struct UpdateContext;
} // namespace engine

// The game's application object: made once by the platform, it opens the
// display, builds the scene, starts sound and the user and score stores, and
// runs the program as a machine of top-level states (shell/*State*.h), to
// which it hands every frame, screen action and input event. It owns the
// long-lived screens, themes, manifests, options and the user's progress,
// holds the rules by which heroes and retro mode open, and answers what
// gameplay and the screens ask of it. The states work through its public
// operations.
class MimbleRumpusApp : public GenericApplication,
                        public IGameApp,
                        public IScreenHost,
                        public sigslot::HasSlots {
public:
    using StateManager = AbstractStateMgr<MimbleRumpusAppState>;

    MimbleRumpusApp();
    ~MimbleRumpusApp() override;

    // The application the platform made, for its tests and tools; null
    // before init and after destruction. States and screens are handed the
    // application (or its IScreenHost side) instead.
    static MimbleRumpusApp* getInstance() { return s_instance; }

    // The platform's entries.
    void getConfig(engine::EngineConfig& config) override;
    void init(engine::Engine* engine) override;
    void initEmbedded(engine::Engine* engine) override;
    void embeddedHook() override;
    void shutdown() override;

    // The text of the key in the menu string table.
    std::string getString(const std::string& key) override;
    // Stores a level's result and the saved game, and writes the unlocks it
    // brought into the statistics.
    void onLevelComplete(GameStats* stats) override;
    void onGameContinued(GameStats* stats) override;
    virtual void onUpdate(engine::UpdateContext* context);
    void onScreenEvent(const std::string& event) override;
    virtual void onFullscreenChanged();
    virtual void onActivate(bool gained);
    virtual void quit();
    // Opens the options' visit address in the desktop's browser; anything
    // but an http or https address is ignored.
    virtual void openUrl();
    virtual void onKeyDown(int keyCode);
    virtual void onKeyUp(int keyCode);
    virtual void onLeftButtonDown(const engine::Vector2<int>& position);
    virtual void onLeftButtonUp(const engine::Vector2<int>& position);
    virtual void onRightButtonDown(const engine::Vector2<int>& position);

    // What gameplay asks.
    void logGameEvent(
        int level, int seconds, const std::string& event, int value, const std::string& detail) override;
    Theme* getBaseThemeForGame() const override;
    bool areHelperArrowsEnabled() const override;
    int getLevelNumber() const override { return m_levelNumber; }
    const std::string& getHeroName() const override { return m_heroName; }
    GameMode getGameMode() const override { return m_gameMode; }
    bool isDebugBuild() const override { return false; }
    bool isGameplayActive() const override;
    int getLevelMedal() const override;
    Theme* getMenuTheme() const override { return m_menuTheme.get(); }
    void setMenuTheme(Theme* theme);
    GameTheme* getBaseTheme() const override { return m_baseTheme.get(); }
    Theme* getHeroTheme() const override { return m_heroTheme.get(); }
    MimbleRumpusGameOptions* getOptions() const { return m_options.get(); }
    UserGameData* getUserGameData() const override { return m_userGameData.get(); }

    // Hero rules: locks by the medals of both modes, speeds and bonuses.
    bool isHeroLocked(const std::string& hero) const override;
    // How many medals of the hero's row free him; 0 for a hero who is
    // always free. The rows' counts are set for 50 medal slots (25 levels in
    // each mode); with fewer slots they shrink in proportion, so that every
    // hero can be freed and the last still needs his medal on every slot.
    int getHeroUnlockMedals(const std::string& hero) const override;
    // Levels of both modes' manifests, one medal slot each; counted at
    // start-up.
    void setMedalSlotCount(int slots) { m_medalSlots = slots; }
    int getMedalSlotCount() const { return m_medalSlots; }
    static int countMedalSlots();
    static constexpr int kFullMedalSlots = 50;
    static constexpr const char* kNormalManifestPath = "res/levels/levelManifestNormal.xml";
    static constexpr const char* kRetroManifestPath = "res/levels/levelManifestRetro.xml";
    bool isRetroLocked() const;
    static float getHeroSpeedFactor(const std::string& hero);
    int getBossHeroBonus() const override;
    int getRetroHeroBonus() const override;
    // Opens the buttons of the level sets reached and queues the chooser.
    void showLevelSetChooser();

    // Start-up: makes the first of the shell's screens, themes and manifests
    // still missing and widens the load bar; false once every one exists.
    bool loadNextStartUpPart();
    // The number of parts loadNextStartUpPart makes.
    static const int START_UP_PART_COUNT = 26;

    // Hands over to the state, which the state manager owns from then on.
    void changeState(MimbleRumpusAppState* state);
    // Menu music, hero speed 1 and a new menu state.
    void showMainMenu();
    // A new game's manager: the running one is retired first (its HUD and
    // level-start screens go; one still held elsewhere is reported as a
    // leak and lives on until its holders let go), then a fresh one is made
    // on the game screen: the retro mode's own manager for that mode.
    void retireGameMgr();
    GameMgr* makeGameMgr(int mode);
    // The monster manifest; made empty when start-up has not made it yet.
    MonsterManifest* ensureMonsterManifest();
    MonsterManifest* getMonsterManifest() const { return m_monsterManifest.get(); }
    // The help page the level manifest shows next.
    void setHelpScreen(GenericScreen* screen);
    // The option screen shows the options as they stand now.
    void refreshOptionScreen();
    // The manifest walk: the entry after the current one (past the last, the
    // game ends and the menu comes back); the level before the current one
    // (the beginning of the manifest from level 1); the current entry again.
    void loadNextEntry();
    void loadPreviousLevel();
    void reloadCurrentEntry();
    // The run's score in the local table, the saved game cleared, the menu.
    void endGame();
    // Back to the menu from a level that did not load, its remains cleared.
    void failLevelLoad();
    // A new level theme from the file over the base theme, handed to the
    // game manager; false (reported) when the file did not load.
    bool loadLevelTheme(const std::string& path);
    void loadHeroTheme(const std::string& hero);
    // The running game's score and level number in the mode's local table;
    // true when it entered the table.
    bool addLocalHighScore(GameMode mode);
    // Posts the same score to the mode's online list.
    void postOnlineHighScore(GameMode mode);
    // The map converter: the path of the manifest entry of the level number
    // typed into its edit box, looked up in the mode's manifest.
    void checkMapConversion(int mode);
    void openMapConverter();

    // The level editor and its screen, made on the first visit and kept, so
    // that the level under edit waits for the next one.
    Editor* ensureEditor();
    Editor* getEditor() const { return m_editor.get(); }
    EditorScreen* getEditorScreen() const { return m_editorScreen.get(); }
    GenericScreen* getEditModeChooser() const { return m_editModeChooser.get(); }
    GenericScreen* getMapConverter() const { return m_mapConverter.get(); }
    // A level tried from the editor plays as this level number and manifest
    // index; it earns no progress, medal, score or saved game.
    bool isTryingLevel() const { return m_levelNumber == kTriedLevel; }
    // Back to the editor from a tried level, whichever way it ended.
    void endTriedLevel();
    // The level settings dialog over the editor, filled from its level;
    // its time buttons step the seconds, and an accepted dialog hands the
    // settings to the editor.
    void openLevelParams();
    void stepLevelParamsTime(int seconds);
    void applyLevelParams();
    GenericScreen* getLevelParamsDialog() const { return m_levelParamsDialog.get(); }
    // The settings dialog of the object the editor holds for it (a click on
    // a placed zoog, home, colour changer or power-up); an accepted dialog
    // hands the settings back to the editor.
    void openObjectParams();
    void applyObjectParams(bool accepted);
    ParamEditDialog* getObjectParamsDialog() const { return m_objectParamsDialog.get(); }

    // The desktop's browser; tests put a recording launcher here.
    void setUrlLauncher(std::unique_ptr<UrlLauncher> launcher);

    StateManager& getStateMgr() { return m_stateMgr; }
    MimbleRumpusAppState* getCurrentState() { return m_stateMgr.getCurrentState(); }
    engine::Scene* getScene() const { return m_scene.get(); }
    ScreenMgr* getScreenMgr() const { return m_screenMgr.get(); }
    engine::Container* getMenuBackground() const { return m_menuBackground.get(); }
    GenericScreen* getSplashScreen() const { return m_splashScreen.get(); }
    engine::Image* getLoadBar() const { return m_loadBar.get(); }
    int getLoadBarWidth() const { return m_loadBarWidth; }
    float getTime() const { return m_time; }
    GenericScreen* getMainMenu() const { return m_mainMenu.get(); }
    GenericScreen* getContinuePrompt() const { return m_continuePrompt.get(); }
    GenericScreen* getPostOnlinePrompt() const { return m_postOnlinePrompt.get(); }
    // Whether a score server is set: the online lists and posts need one.
    static bool hasScoreServer();
    // Offers the post only when a server is set; without one the prompt
    // says the score stays local and answers with an OK.
    void preparePostOnlinePrompt();
    // The pause menu and the leave dialog offer saving only in a real game:
    // a tried level only leaves.
    void prepareLeaveDialogs();
    GenericScreen* getUserDeleteConfirm() const { return m_userDeleteConfirm.get(); }
    GenericScreen* getNoMoreUsersNotice() const { return m_noMoreUsersNotice.get(); }
    GenericScreen* getHighScoreResetConfirm() const { return m_highScoreResetConfirm.get(); }
    // The names of the layout items found missing so far.
    std::set<std::string> getMissingItems() const;
    MimbleRumpusOptionScreen* getOptionScreen() const { return m_optionScreen.get(); }
    GenericUserSelectScreen* getUserSelect() const { return m_userSelect.get(); }
    GenericScreen* getUserEntry() const { return m_userEntry.get(); }
    GenericScreen* getAppQuitConfirm() const { return m_appQuitConfirm.get(); }
    GenericScreen* getRetroLockedNotice() const { return m_retroLockedNotice.get(); }
    HeroChooserScr* getHeroChooser() const { return m_heroChooser.get(); }
    GenericScreen* getLevelSetChooser() const { return m_levelSetChooser.get(); }
    GenericScreen* getRestorePrompt() const { return m_restorePrompt.get(); }
    GenericScreen* getPauseMenu() const { return m_pauseMenu.get(); }
    GenericScreen* getGameExitConfirm() const { return m_gameExitConfirm.get(); }
    HighScoreScreen* getHighScoreScreen() const { return m_highScoreScreen.get(); }
    MapScreenTrophy* getTrophyMap() const { return m_trophyMap.get(); }
    MapScreen* getMapScreen() const { return m_mapScreen.get(); }
    LevelManifest& getLevelManifest() { return m_levelManifest; }
    int getManifestIndex() const { return m_manifestIndex; }
    void setManifestIndex(int index) { m_manifestIndex = index; }
    void setStartLevel(int level) { m_startLevel = level; }
    GameMgr* getGameMgr() const { return m_gameMgr.get(); }
    GameMgr* getRetiredGameMgr() const { return m_retiredGameMgr.get(); }
    GameScreen* getGameScreen() const { return m_gameScreen.get(); }
    GameTheme* getLevelTheme() const { return m_levelTheme.get(); }
    Theme* getMimbleTheme() const { return m_mimbleTheme.get(); }
    GenericScreen* getLevelLoadScreen() const { return m_levelLoadScreen.get(); }
    GenericScreen* getHelpScreen() const { return m_helpScreen.get(); }
    StoryScr* getStoryScreen() const { return m_storyScreen.get(); }
    GenericScreen* getHeroUnlockNotice() const { return m_heroUnlockNotice.get(); }
    GenericScreen* getRetroUnlockNotice() const { return m_retroUnlockNotice.get(); }
    LevelEndScrNormal* getLevelEndNormal() const { return m_levelEndNormal.get(); }
    LevelEndScrBonus* getLevelEndBonus() const { return m_levelEndBonus.get(); }
    RetroEndScr* getRetroEnd() const { return m_retroEnd.get(); }
    StringTable* getStringTable() const { return m_menuStrings.get(); }
    GameMusicPlayer* getMusicPlayer() const { return m_musicPlayer.get(); }
    float getHeroSpeed() const { return m_heroSpeedFactor; }
    void setHeroSpeed(float factor) { m_heroSpeedFactor = factor; }
    int getStartLevel() const { return m_startLevel; }
    int getHighScoreFlag() const { return m_highScoreFlag; }
    void setHighScoreFlag(int flag) { m_highScoreFlag = flag; }
    void setGameMode(GameMode mode) { m_gameMode = mode; }
    void setLevelNumber(int level) { m_levelNumber = level; }
    void setHeroName(const std::string& hero) { m_heroName = hero; }
    // A layout item the shell uses; a missing one is reported once.
    engine::Component* findShellItem(GenericScreen* screen, const std::string& name);
    struct ShownItem {
        const char* name;
        bool shown;
    };
    // Shows or hides each named item; a hidden button takes no pointer.
    void showItems(GenericScreen* screen, std::initializer_list<ShownItem> items);

private:
    // Widens the splash screen's load bar to the fraction of its width.
    void setLoadBar(float fraction);
    // Makes a screen of type T from its layout, with its transitions, and
    // connects its actions to onScreenEvent unless told not to. A screen
    // that asks for texts or themes gets the application as its host.
    template <class T>
    T* makeScreen(
        RefPtr<T>& member, const char* layout, Transition* in, Transition* out, bool connect = true);
    // A tally screen: its own action handler first, then the application's.
    template <class T> T* makeTally(RefPtr<T>& member, const char* layout, Transition* fade);
    // Puts a plain popup built by build in place of the member when its
    // layout lacks what missing asks for, and says so once.
    template <class T>
    void standInIfUnusable(RefPtr<T>& member, const char* layout, Transition* in, Transition* out,
        std::string (*missing)(const GenericScreen&), void (*build)(GenericScreen&));
    static MimbleRumpusApp* s_instance;

    engine::Engine* m_engine; // the platform's; it outlives the application
    RefPtr<engine::Scene> m_scene;
    RefPtr<engine::Container> m_menuBackground;
    RefPtr<ScreenMgr> m_screenMgr;
    RefPtr<MimbleRumpusGameOptions> m_options;
    RefPtr<GenericScreen> m_splashScreen;
    RefPtr<engine::Image> m_loadBar;
    int m_loadBarWidth;
    int m_loadBarHeight;
    float m_time;
    RefPtr<GenericScreen> m_mainMenu;
    RefPtr<MimbleRumpusOptionScreen> m_optionScreen;
    RefPtr<GenericScreen> m_appQuitConfirm;
    RefPtr<GenericScreen> m_retroLockedNotice;
    RefPtr<GenericScreen> m_gameExitConfirm;
    RefPtr<GenericScreen> m_newUserEntry;
    RefPtr<HeroChooserScr> m_heroChooser;
    RefPtr<MapScreen> m_mapScreen;
    RefPtr<MapScreenTrophy> m_trophyMap;
    // Plain screens from their layouts until their own classes exist.
    RefPtr<GenericScreen> m_editModeChooser;
    RefPtr<GenericScreen> m_levelLoadScreen;
    RefPtr<GenericScreen> m_helpScreen;
    RefPtr<GenericScreen> m_continuePrompt;
    RefPtr<GenericScreen> m_postOnlinePrompt;
    RefPtr<GenericUserSelectScreen> m_userSelect;
    RefPtr<GenericScreen> m_userEntry;
    RefPtr<GenericScreen> m_mapConverter;
    RefPtr<EditorScreen> m_editorScreen;
    RefPtr<Editor> m_editor;
    RefPtr<GenericScreen> m_levelParamsDialog;
    RefPtr<ParamEditDialog> m_objectParamsDialog;
    // The dialog's seconds, and the level's type when it was opened.
    int m_paramsTime;
    std::string m_paramsType;
    RefPtr<GenericScreen> m_userDeleteConfirm;
    RefPtr<GenericScreen> m_restorePrompt;
    RefPtr<GenericScreen> m_pauseMenu;
    RefPtr<GenericScreen> m_levelSetChooser;
    RefPtr<GenericScreen> m_heroUnlockNotice;
    RefPtr<GenericScreen> m_retroUnlockNotice;
    RefPtr<GenericScreen> m_noMoreUsersNotice;
    RefPtr<StoryScr> m_storyScreen;
    RefPtr<LevelEndScrNormal> m_levelEndNormal;
    RefPtr<LevelEndScrBonus> m_levelEndBonus;
    RefPtr<RetroEndScr> m_retroEnd;
    RefPtr<Theme> m_menuTheme;
    RefPtr<GameTheme> m_baseTheme;
    RefPtr<GameTheme> m_levelTheme;
    RefPtr<Theme> m_mimbleTheme;
    RefPtr<StringTable> m_menuStrings;
    RefPtr<GameScreen> m_gameScreen;
    RefPtr<GameMgr> m_gameMgr;
    RefPtr<GameMgr> m_retiredGameMgr;
    RefPtr<MonsterManifest> m_monsterManifest;
    RefPtr<GameMusicPlayer> m_musicPlayer;
    LevelManifest m_levelManifest;
    int m_manifestIndex;
    int m_levelNumber;
    int m_startLevel;
    std::string m_heroName;
    RefPtr<Theme> m_heroTheme;
    GameMode m_gameMode;
    RefPtr<UserGameData> m_userGameData;
    float m_heroSpeedFactor;
    int m_highScoreFlag;
    int m_medalSlots;
    RefPtr<HighScoreScreen> m_highScoreScreen;
    RefPtr<GenericScreen> m_highScoreResetConfirm;
    StateManager m_stateMgr;

    std::unique_ptr<UrlLauncher> m_urlLauncher;
    // Layout items reported missing, by screen and name.
    std::set<std::pair<const GenericScreen*, std::string>> m_missingItems;
};
