#pragma once

#include "level/GameMgrBase.h"
#include "model/GameDefs.h"
#include "model/IChaseTargets.h"

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"

#include <string>
#include <vector>

namespace engine {
class Component;
class Container;
class Image;
} // namespace engine
namespace simplesound {
class SoundHandle;
}

class AutoSort;
class BurstingStringFx;
class CageSpawner;
class FollowMimble;
class GameHudNormal;
class GameScreen;
class GameStats;
class GenericScreen;
class GenericZoog;
class HeroMimble;
class LetterPickup;
class MimbleBase;
class InOutFx;
class ParticleSystem;
class Splat;
class SplatFactory;
class TextItem;
class Theme;
class WarpHole;
class ZoogBomb;

// The gameplay controller of one running game: it owns the level on the game
// screen, files the level's objects into its lists by category, runs the
// level's state machine and answers the calls of the hero, the tail, the
// monsters and the pickups.
//
// The callbacks are virtual so that tests of a single object can watch them
// through a small double, and the retro manager can change them.
class GameMgr : public GameMgrBase, public IChaseTargets {
public:
    // The base of every state of a level. The manager holds its states, so a
    // state keeps only a plain pointer back to it.
    class GameState : public AbstractState<GameMgr> {
    public:
        explicit GameState(GameMgr* mgr)
            : m_mgr(mgr)
        {
        }

        virtual void onBombFreed() { }
        virtual void onKeyDown(int) { }
        virtual void onKeyUp(int) { }
        virtual void onLeftButtonDown() { }
        virtual void onLeftButtonUp() { }
        virtual void onRightButtonDown() { }
        // Escape and P pause the game only in states that take game keys.
        virtual bool acceptsGameKeys() const { return true; }

        GameMgr* getMgr() const { return m_mgr; }

    protected:
        GameMgr* m_mgr;
    };

    // The level's state machine. Deaths, traps, pickup phases and a freed
    // bonus bomb change state through the guarded change, which allows one
    // such change per manager frame.
    class GameMgrStateMgr : public AbstractStateMgr<GameState> {
    public:
        using AbstractStateMgr<GameState>::changeState;

        // False, changing nothing, when a guarded change was made in this
        // frame already.
        bool changeStateGuarded(GameState* state);
        bool isGuardedChangeMade() const { return m_guardedChange; }
        // At the start of every manager frame.
        void clearGuard() { m_guardedChange = false; }

    private:
        bool m_guardedChange = false;
    };

    // Idles while a level is loaded and its board built; takes no game keys.
    class PauseState : public GameState {
    public:
        using GameState::GameState;
        bool acceptsGameKeys() const override { return false; }
    };

    // Shows the level-start screen, then brings the caged mimbles in one by
    // one (a click, Space or Enter brings the rest at once) and the monsters
    // spawner by spawner.
    class SetupBoardState : public GameState {
    public:
        explicit SetupBoardState(GameMgr* mgr);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;
        void onLeftButtonDown() override;

        int getPhase() const { return m_phase; }
        bool isSkipping() const { return m_skip; }

    private:
        void updateMimbles(engine::UpdateContext* context);
        void updateMonsters(engine::UpdateContext* context);

        int m_phase;
        GameObj* m_curMonster; // owned by the manager's lists
        FollowMimble* m_curFollower; // owned by the manager's lists
        size_t m_cagePos;
        size_t m_monsterPos;
        bool m_skip;
        bool m_allSpawned;
    };

    // The hero appears at the player spawner: the first time in a level it
    // is made and the count-in follows; after a lost life it is invincible
    // for a while and play goes on at once.
    class SpawnPlayerState : public GameState {
    public:
        explicit SpawnPlayerState(GameMgr* mgr);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;

        bool isFirstSpawn() const { return m_firstSpawn; }

    private:
        bool m_firstSpawn;
    };

    // "READY", "SET", "GO!" over 1.5 s; monsters stay paused.
    class PrePlayState : public GameState {
    public:
        explicit PrePlayState(GameMgr* mgr);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;

        float getTimeLeft() const { return m_timeLeft; }

    private:
        float m_timeLeft;
    };

    // The play frame of a normal level.
    class PlayState : public GameState, public sigslot::HasSlots {
    public:
        explicit PlayState(GameMgr* mgr);
        void enter() override;
        void exit() override;
        void update(engine::UpdateContext* context) override;
        void onEvent(const std::string& event) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;
        void onLeftButtonDown() override;
        // The level is won.
        virtual void onAllMimblesFreed();

    protected:
        void playFrame(engine::UpdateContext* context);
        void steerByMouse(float dt);
    };

    // A bonus level's play frame, under its countdown.
    class PlayStateBonus : public PlayState {
    public:
        explicit PlayStateBonus(GameMgr* mgr);
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onBombFreed() override;
    };

    // A life is lost; the next state follows the hero's death animation.
    class KillHeroState : public GameState {
    public:
        KillHeroState(GameMgr* mgr, bool killedByMonster);
        void enter() override;
        void update(engine::UpdateContext* context) override;

        bool isKilledByMonster() const { return m_killedByMonster; }

    private:
        bool m_killedByMonster;
    };

    // "GAME OVER!": reports the lost game; "gameContinue" plays on with 5000
    // points less.
    class GameOverState : public GameState {
    public:
        explicit GameOverState(GameMgr* mgr);
        ~GameOverState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onEvent(const std::string& event) override;
        bool acceptsGameKeys() const override { return false; }

        BurstingStringFx* getTitle() const { return m_title.get(); }
        bool hasBurst() const { return m_burst; }

    private:
        RefPtr<BurstingStringFx> m_title;
        bool m_burst;
        float m_timeLeft;
        bool m_reported;
    };

    // "ALL CLEAR!": rates and reports the won level once.
    class LevelClearState : public GameState {
    public:
        explicit LevelClearState(GameMgr* mgr);
        ~LevelClearState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onEvent(const std::string& event) override;
        bool acceptsGameKeys() const override { return false; }

        BurstingStringFx* getTitle() const { return m_title.get(); }
        bool hasBurst() const { return m_burst; }

    private:
        RefPtr<BurstingStringFx> m_title;
        float m_timeLeft;
        bool m_burst;
        bool m_reported;
    };

    // "SORRY!": the bonus level's specials go off one by one, then the lost
    // level is reported once.
    class BonusFailedState : public GameState {
    public:
        explicit BonusFailedState(GameMgr* mgr);
        ~BonusFailedState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onEvent(const std::string& event) override;
        bool acceptsGameKeys() const override { return false; }

        int getPhase() const { return m_phase; }

    private:
        int m_phase;
        RefPtr<BurstingStringFx> m_title;
        float m_timeLeft;
        bool m_burst;
        bool m_reported;
    };

    // The pickup states: play stands still (only the followers move) while
    // a pickup's effect runs under its big title; then play goes on.

    // Breaks open, one every 0.2 s from the far end of the board towards the
    // hero, the cages of the caged followers of one colour that can reach
    // the tail's end; done once the last of them has broken out.
    class MimblePopState : public GameState {
    public:
        MimblePopState(GameMgr* mgr, MimbleColor color);
        ~MimblePopState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;

        MimbleColor getColor() const { return m_color; }
        InOutFx* getTitle() const { return m_title.get(); }

    private:
        MimbleColor m_color;
        float m_popTimer;
        RefPtr<InOutFx> m_title;
    };

    // The title of the fall-in, over one second; the phase itself runs on
    // in the play frame.
    class FallInState : public GameState {
    public:
        explicit FallInState(GameMgr* mgr);
        ~FallInState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;

        float getTimeLeft() const { return m_timeLeft; }
        InOutFx* getTitle() const { return m_title.get(); }

    private:
        float m_timeLeft;
        RefPtr<InOutFx> m_title;
    };

    // The auto-sort pickup recolours the tail link by link.
    class AutoSortState : public GameState {
    public:
        AutoSortState(GameMgr* mgr, AutoSort* pickup);
        ~AutoSortState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onKeyDown(int key) override;
        void onKeyUp(int key) override;

        InOutFx* getTitle() const { return m_title.get(); }

    private:
        RefPtr<AutoSort> m_pickup;
        RefPtr<InOutFx> m_title;
    };

    // The screen is held for the life of the manager; it may be null in
    // tests of objects that draw nothing.
    explicit GameMgr(GameScreen* screen);
    ~GameMgr() override;

    void setTheme(GameTheme* theme) override;
    // Files the object into the lists of its category.
    void addObject(GameObj* obj) override;
    // Breaks the tail links, then drops every object, effect and title of
    // the level.
    void clearLevel() override;
    void addDeco(Deco* deco) override;
    void removeDeco(Deco* deco) override;
    // Clears the old level and reads the new one; the state becomes the
    // pause state whatever the outcome. False when the file is unusable.
    bool loadLevel(const std::string& path) override;
    // Once per frame while a level is loaded.
    void update(engine::UpdateContext* context) override;

    // The game speed factor, never below 1.0.
    virtual void setSpeedFactor(float factor);
    virtual float getSpeedFactor() const;
    // Called once the board is shown: the level's effects and sounds, then
    // the board set-up state.
    virtual void startLevel();
    // Pixels between tail links.
    virtual float getTailSpacing() const;
    // Points for each mimble of the level's longest freed run, paid at
    // the level's end.
    virtual int getChainBonusPerMimble() const;
    // A per-frame hook of the play frame for derived managers.
    virtual void onPlayUpdate(engine::UpdateContext* context);
    virtual int computeRating();

    // Input from the application's gameplay state.
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);
    virtual void onLeftButtonDown(const engine::Vector2<int>& position);
    virtual void onLeftButtonUp(const engine::Vector2<int>& position);
    virtual void onRightButtonDown(const engine::Vector2<int>& position);

    // The in-game HUD and the score splats, once per game.
    virtual void createHud(const std::string& layoutPath);
    virtual void destroyHud();
    // Both level-start screens, once per game: the bonus one, then the
    // normal one.
    virtual void loadLevelStartScreens();
    virtual void showLevelStartBonus();
    virtual void showLevelStartNormal();
    virtual void clearLevelStartScreens();
    GameHudNormal* getHud() const { return m_hud.get(); }
    SplatFactory* getSplatFactory() const { return m_splatFactory.get(); }
    GenericScreen* getNormalLevelStartScreen() const { return m_normalLevelStartScreen.get(); }
    GenericScreen* getBonusLevelStartScreen() const { return m_bonusLevelStartScreen.get(); }
    GenericScreen* getCurrentLevelStartScreen() const { return m_curLevelStartScreen.get(); }
    InOutFx* getBonusTimerFx() const { return m_bonusTimerFx.get(); }
    // Charges of the hero's ability, as the HUD's meter shows them; 0
    // without a hero.
    virtual int getHeroAbilityCharges() const;

    // Makes the level's hero, keeps it and adds it to the level.
    virtual HeroMimble* createHero();
    // Null before createHero.
    HeroMimble* getHero() const { return m_hero.get(); }

    // A new follower for the cage spawner, in the level and popping in.
    virtual FollowMimble* spawnFromDescriptor(CageSpawner* spawner);

    // Touches of the play frame.
    virtual void onFollowerTouched(FollowMimble* follower);
    virtual void onHeroAtHome(GameObj* home);
    virtual void onMonsterTouch(GenericZoog* monster);
    virtual void onHeroKilledByMonster(GameObj* monster);
    // The hero dies; the kill state follows.
    virtual void killHero(bool byMonster);
    virtual bool isLevelCleared();
    // A deadly monster touched a loose follower.
    void onFollowerHitByMonster(GenericZoog* monster, FollowMimble* follower);
    // Breaks the tail at the link and sends it back into a cage.
    virtual void recageFollower(MimbleBase* link);
    // Frees one run of same-coloured tail links at a home and scores it; the
    // run is emptied.
    virtual void freeMimbles(std::vector<MimbleBase*>& run);
    // The hero recounts the colours in its tail.
    virtual void updateHeroColours();
    // The first other hole of the level with the same id, or null.
    virtual WarpHole* findWarpPartner(WarpHole* hole);

    // Points and their splats. Points reach the statistics at once and the
    // HUD when their splat arrives there.
    virtual void showPointsSplat(int points, const engine::Vector2<float>& position, MimbleColor color);
    virtual void showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color);
    virtual void showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position);
    virtual void awardChainBonus(int mimbleCount, int color, const engine::Vector2<int>& cell);
    // The callback of a points splat: its record's points go to the HUD.
    static void onScoreSplatArrived(void* record);

    // Calls from the level's objects.
    virtual void chargeHero();
    virtual void onHeroChargeEnded();
    virtual void onHeroTrapped();
    virtual void rebuildBoard();
    virtual void onSecretRevealed(const engine::Vector2<float>& position);
    virtual void freezeMonsters();
    // The pickup phases. Each enters its state through the guarded change
    // and answers false, changing nothing, when the frame's one change is
    // already taken: the pickup then stays on the board for the next frame.
    virtual bool startFallIn();
    virtual bool startAutoSort(AutoSort* pickup);
    virtual bool startMimblePop(int color);
    // Only the colour-match game acts on a colour changer.
    virtual void changeHeroColor(int color);
    // An extra life, with its sounds and title.
    virtual void onOneUp();
    // The trapped hero's bubble was collected.
    virtual void giveOneUp(const engine::Vector2<float>& position);
    virtual void onJewelCollected(int points, const engine::Vector2<float>& position);
    virtual void onLetterCollected(LetterPickup* letter);
    // A big title of the pickups at a position of the board, on layer 8,
    // reset to remove itself once it has played out; not yet playing. A
    // component behind the text goes in first.
    RefPtr<InOutFx> makePickupTitle(const std::string& text, const std::string& font,
        const engine::Vector2<float>& position, engine::Component* behind = nullptr);
    virtual void onZoogZapped(GenericZoog* monster);
    virtual void onZoogBombed(GenericZoog* monster);
    virtual void onBombExploded(ZoogBomb* bomb);
    // A bomb's blast centred there: a vulnerable hero within it dies, the
    // followers within it are thrown out of the tail, the monsters within it
    // are bombed. onBombExploded hands over the bomb's centre.
    void blastAt(const engine::Vector2<float>& centre, ZoogBomb* bomb);
    // A lit bomb mimble's fuse has burnt down: the current state decides.
    virtual void onBombFreed();

    // Lists, filled by category.
    void fileFollower(GameObj* obj);
    void unfileObject(GameObj* obj);
    void updateObjects(engine::UpdateContext* context);
    void removeFinishedObjects();
    void updateFollowers(engine::UpdateContext* context);
    void pauseMonsters();
    void resumeMonsters();
    void stopShrinkEffects();
    void onLevelInterrupted();
    bool isOnWarpHole(GameObj* obj);

    // Steering. The arrow keys 38, 39, 40, 37 are North, East, South, West.
    void pressDirectionKey(int key);
    void releaseDirectionKey(int key);
    void clearHeldKeys();
    // false: captures the mouse for steering; true: releases it.
    void setMouseControl(bool release);
    void warpMouseToCenter();
    // Mouse steering of one play frame; heroDir is the hero's direction
    // (4 standing), ignored without a hero.
    void steerByMouse(float dt, bool hasHero, int heroDir);
    // Escape or P in a state that takes game keys: "gamePause" on the
    // screen's action signal.
    void handlePauseKey();
    // Directions the player holds, oldest first, newest last.
    std::vector<int>& getDirectionQueue() { return m_directionQueue; }
    bool isDirectionHeld(int dir) const { return dir >= 0 && dir < 4 && m_heldDirs[dir]; }
    const engine::Vector2<int>& getSteeringCenter() const { return m_steeringCenter; }
    void setSteeringCenter(const engine::Vector2<int>& centre) { m_steeringCenter = centre; }

    // The game screen's command signal, and the application's direct calls
    // ("levelInterrupted", "gameContinue").
    void onScreenEvent(const std::string& event);

    // Starts or extends a screen shake.
    void shakeScreen(float duration, float amplitude);
    float getLevelTime() const { return m_levelTime; }
    void addLevelTime(float dt) { m_levelTime += dt; }

    // Enters the kill state through the guarded change; when the change of
    // this frame is taken, at the start of the next frame, so that a death
    // is never lost.
    void enterKillState(bool byMonster);
    bool isKillPending() const { return m_killPending; }

    GameMgrStateMgr& getStateMgr() { return m_stateMgr; }
    GameState* getCurrentState() { return m_stateMgr.getCurrentState(); }
    GameState* getPlayState() const { return m_playState.get(); }
    void setPlayState(GameState* state) { m_playState = state; }

    GameScreen* getScreen() const { return m_screen.get(); }
    GameStats* getStats() const { return m_stats.get(); }
    TextItem* getCountInText() const { return m_countInText.get(); }

    const std::vector<RefPtr<GameObj>>& getFollowers() const { return m_followers; }
    const std::vector<RefPtr<GameObj>>& getSpecialFollowers() const { return m_specialFollowers; }
    const std::vector<RefPtr<GameObj>>& getHomes() const { return m_homes; }
    const std::vector<RefPtr<GameObj>>& getMonsters() const { return m_monsters; }
    const std::vector<RefPtr<GameObj>>& getMonsterSpawners() const { return m_monsterSpawners; }
    const std::vector<RefPtr<GameObj>>& getCageSpawners() const { return m_cageSpawners; }
    const std::vector<RefPtr<GameObj>>& getPickups() const { return m_pickups; }
    const std::vector<RefPtr<GameObj>>& getColorChangers() const { return m_colorChangers; }
    const std::vector<RefPtr<GameObj>>& getProjectiles() const { return m_projectiles; }
    const std::vector<RefPtr<GameObj>>& getWarpHoles() const { return m_warpHoles; }

    float getShakeTimeLeft() const { return m_shakeTime; }
    float getShakeAmplitude() const { return m_shakeAmplitude; }
    bool isFallInRunning() const { return m_fallIn; }
    float getFallInTimeLeft() const { return m_fallInTime; }
    simplesound::SoundHandle* getShrinkLoop() const { return m_shrinkLoop; }
    simplesound::SoundHandle* getShrinkWarningLoop() const { return m_shrinkWarningLoop; }
    engine::Container* getArrowContainer() const { return m_arrowContainer.get(); }
    // 0 North, 1 South, 2 East, 3 West: the order they are made in.
    engine::Image* getSteeringArrow(int index) const;
    ParticleSystem* getThemeEffect() const { return m_themeFx.get(); }
    ParticleSystem* getUnderEffect() const { return m_underFx.get(); }
    float getLetterCountdown() const { return m_letterCountdown; }
    int getLettersSpawned() const { return m_lettersSpawned; }
    float getZoogLaughTimer() const { return m_zoogLaughTimer; }

    // A title of the level's end, on a layer of the screen.
    BurstingStringFx* makeTitle(const std::string& text, float letterDelay, float spacing, int layer,
        const engine::Vector2<float>& position);
    // Puts a component on a layer of the game screen, when there is one.
    void addToLayer(int layer, engine::Component* component);
    // A sound of the level theme, when there is one.
    void playLevelSound(const std::string& name);
    // An event for the application's current state.
    void sendAppEvent(const std::string& event);
    void logGameEvent(const std::string& event, const std::string& monster);
    // The HUD shows the statistics' score.
    void showScore();
    void heroLevelFinished();
    // What the monsters' pursuing and fleeing movers ask of the level.
    GameGrid* getChaseGrid() override;
    bool hasHero() const override;
    engine::Vector2<int> getHeroCell() const override;
    bool isHeroVisible() const override;
    void getTailLinkPositions(std::vector<engine::Vector2<float>>& positions) const override;

    // A bomb mimble is lit, a one-up released; nothing when it is going off.
    virtual void setOffSpecialFollower(GameObj* special);
    virtual GameState* makeSpawnPlayerState();
    // The first state of a started level.
    virtual GameState* makeSetupState();
    // The state that plays the boss's death before the level counts as won.
    virtual GameState* makeBossDeathState(GameObj* boss);
    virtual bool isBossDying(GameObj* boss);
    // Space or a click in play: the hero's ability, while gameplay runs.
    void useHeroAbility();
    // The HUD's bonus timer; a negative time hides it.
    void showTimer(int seconds);
    // The fall-in phase's countdown of the play frame.
    virtual void updateFallIn(float dt);
    // Places the level's bonus letters as play time passes.
    virtual void updateBonusLetters(float dt);
    // The level-start screen and the count-in text of a normal level.
    void prepareLevelStartScreen();

protected:
    // A splat that carries points to the HUD; without one the points go
    // there at once. Null when the splat could not be made.
    Splat* spawnScoreSplat(
        const std::string& name, int points, const engine::Vector2<float>& position, const std::string& text);
    // A splat that only shows; an empty text keeps the definition's.
    Splat* spawnSplat(
        const std::string& name, const engine::Vector2<float>& position, const std::string& text);
    // The screen shake of every frame: a random scroll offset while it runs.
    void updateShake(float dt);
    void removeFromLists(std::vector<RefPtr<GameObj>>& list, GameObj* obj);
    // Takes the looping shrink sounds from the level theme, stopping and
    // dropping those of an earlier level.
    void takeShrinkSounds();
    void dropShrinkSounds();

    engine::Vector2<int> m_steeringCenter;
    RefPtr<GameScreen> m_screen;
    float m_bonusCountdown;
    float m_zoogLaughTimer;
    float m_levelTime;
    float m_letterCountdown;
    int m_lettersSpawned;
    float m_speedFactor;
    // Handles of the theme's sound pools: the theme they came from is held
    // while they are, so they stay valid however the theme is replaced.
    simplesound::SoundHandle* m_shrinkLoop;
    simplesound::SoundHandle* m_shrinkWarningLoop;
    RefPtr<Theme> m_shrinkTheme;
    RefPtr<HeroMimble> m_hero;
    RefPtr<GameHudNormal> m_hud;
    RefPtr<GameStats> m_stats;
    RefPtr<GenericScreen> m_curLevelStartScreen;
    RefPtr<GenericScreen> m_normalLevelStartScreen;
    RefPtr<GenericScreen> m_bonusLevelStartScreen;
    RefPtr<TextItem> m_countInText;
    RefPtr<TextItem> m_levelHeaderText;
    RefPtr<TextItem> m_levelTitleText;
    RefPtr<ParticleSystem> m_themeFx;
    RefPtr<ParticleSystem> m_underFx;
    float m_shakeTime;
    float m_shakeAmplitude;
    bool m_fallIn;
    float m_fallInTime;
    RefPtr<SplatFactory> m_splatFactory;
    std::vector<int> m_directionQueue;
    bool m_heldDirs[4];
    std::vector<RefPtr<GameObj>> m_cageSpawners;
    std::vector<RefPtr<GameObj>> m_followers;
    std::vector<RefPtr<GameObj>> m_homes;
    std::vector<RefPtr<GameObj>> m_monsters;
    std::vector<RefPtr<GameObj>> m_monsterSpawners;
    std::vector<RefPtr<GameObj>> m_pickups;
    std::vector<RefPtr<GameObj>> m_warpHoles;
    std::vector<RefPtr<GameObj>> m_specialFollowers;
    std::vector<RefPtr<GameObj>> m_projectiles;
    std::vector<RefPtr<GameObj>> m_colorChangers;
    RefPtr<InOutFx> m_bonusTimerFx;
    RefPtr<TextItem> m_bonusTimerText;
    RefPtr<engine::Container> m_arrowContainer;
    RefPtr<engine::Image> m_arrowNorth;
    RefPtr<engine::Image> m_arrowSouth;
    RefPtr<engine::Image> m_arrowEast;
    RefPtr<engine::Image> m_arrowWest;
    RefPtr<GameState> m_playState;
    GameMgrStateMgr m_stateMgr;
    bool m_killPending;
    bool m_killPendingByMonster;
};
