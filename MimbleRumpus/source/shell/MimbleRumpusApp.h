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
#include "shell/ShellEditor.h"
#include "shell/ShellScreens.h"

#include <memory>
#include <string>

class GameMgr;
class GameMusicPlayer;
class GameStats;
class GameTheme;
class MimbleRumpusGameOptions;
class MonsterManifest;
class ScreenMgr;
class StringTable;
class Theme;
class UrlLauncher;

namespace engine {
class Container;
class Engine;
struct EngineConfig;
class Scene;
struct UpdateContext;
} // namespace engine

// The game's application object: made once by the platform, it opens the
// display, builds the scene, starts sound and the user and score stores, and
// runs the program as a machine of top-level states (shell/*State*.h), to
// which it hands every frame, screen action and input event. It owns the
// themes, manifests, options and the user's progress, its screens (in
// ShellScreens) and the level editor (in ShellEditor), holds the rules by
// which heroes and retro mode open, and answers what gameplay and the
// screens ask of it. The states work through its public operations.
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

    // The shell's screens, prompts and notices, made at start-up.
    ShellScreens& getScreens() { return m_screens; }
    const ShellScreens& getScreens() const { return m_screens; }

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

    // The level editor, its dialogs and the map converter.
    ShellEditor& getShellEditor() { return m_editor; }
    // A level tried from the editor plays as this level number and manifest
    // index; it earns no progress, medal, score or saved game.
    bool isTryingLevel() const { return m_levelNumber == kTriedLevel; }
    // Back to the editor from a tried level, whichever way it ended.
    void endTriedLevel();

    // The desktop's browser; tests put a recording launcher here.
    void setUrlLauncher(std::unique_ptr<UrlLauncher> launcher);

    StateManager& getStateMgr() { return m_stateMgr; }
    MimbleRumpusAppState* getCurrentState() { return m_stateMgr.getCurrentState(); }
    engine::Scene* getScene() const { return m_scene.get(); }
    ScreenMgr* getScreenMgr() const { return m_screenMgr.get(); }
    engine::Container* getMenuBackground() const { return m_menuBackground.get(); }
    float getTime() const { return m_time; }
    // Whether a score server is set: the online lists and posts need one.
    static bool hasScoreServer();
    LevelManifest& getLevelManifest() { return m_levelManifest; }
    int getManifestIndex() const { return m_manifestIndex; }
    void setManifestIndex(int index) { m_manifestIndex = index; }
    void setStartLevel(int level) { m_startLevel = level; }
    GameMgr* getGameMgr() const { return m_gameMgr.get(); }
    GameMgr* getRetiredGameMgr() const { return m_retiredGameMgr.get(); }
    GameTheme* getLevelTheme() const { return m_levelTheme.get(); }
    Theme* getMimbleTheme() const { return m_mimbleTheme.get(); }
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

private:
    // Start-up's table makes the themes, texts, manifest and music too.
    friend struct ShellScreensTable;
    static MimbleRumpusApp* s_instance;

    engine::Engine* m_engine; // the platform's; it outlives the application
    RefPtr<engine::Scene> m_scene;
    RefPtr<engine::Container> m_menuBackground;
    RefPtr<ScreenMgr> m_screenMgr;
    RefPtr<MimbleRumpusGameOptions> m_options;
    float m_time;
    ShellScreens m_screens;
    ShellEditor m_editor;
    RefPtr<Theme> m_menuTheme;
    RefPtr<GameTheme> m_baseTheme;
    RefPtr<GameTheme> m_levelTheme;
    RefPtr<Theme> m_mimbleTheme;
    RefPtr<StringTable> m_menuStrings;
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
    StateManager m_stateMgr;

    std::unique_ptr<UrlLauncher> m_urlLauncher;
};
