#pragma once

#include "level/BombBlast.h"
#include "level/BonusLetters.h"
#include "level/FallInPhase.h"
#include "level/GameState.h"
#include "level/LevelBanners.h"
#include "level/LevelChaseTargets.h"
#include "level/LevelObjects.h"
#include "level/LevelSteering.h"
#include "level/TailRules.h"
#include "model/GameDefs.h"
#include "world/IRunningLevel.h"
#include "world/Level.h"

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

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
class InOutFx;
class LetterPickup;
class MimbleBase;
class MimbleHome;
class ParticleSystem;
class SplatFactory;
class TextItem;
class Theme;
class WarpHole;
class ZoogBomb;
struct HudReadings;

// The gameplay controller of one running game: it owns the level on the game
// screen, files the level's objects into typed lists by kind, runs the
// level's state machine (LevelStates, PickupStates) and answers the calls of
// the hero, the tail, the monsters and the pickups (IRunningLevel). Steering,
// what shows over the board, the fall-in's timing, the bonus letters, the
// tail's rules (TailRules) and what the movers ask (LevelChaseTargets) are
// parts of their own.
//
// The rules are virtual so that the retro and colour-match managers can
// change them, and tests can watch them through a small double.
class GameMgr : public Level, public IRunningLevel, public IRunScores {
public:
    using GameState = LevelStates::GameState;
    using GameMgrStateMgr = LevelStates::GameMgrStateMgr;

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
    // Clears the old level and reads the new one (load/LevelLoader.h); the
    // state becomes the pause state whatever the outcome. False when the
    // file is unusable.
    bool loadLevel(const std::string& path);
    // Why the last loadLevel refused its file; empty after a load that worked.
    const std::string& getLoadProblem() const { return m_loadProblem; }
    // Once per frame while a level is loaded.
    void update(engine::UpdateContext* context) override;
    IRunningLevel* getRunningLevel() override { return this; }

    // The game speed factor, never below 1.0.
    virtual void setSpeedFactor(float factor);
    float getSpeedFactor() const override;
    // Called once the board is shown: the level's effects and sounds, then
    // the board set-up state.
    virtual void startLevel();
    // Pixels between tail links.
    float getTailSpacing() const override;
    // Points for each mimble of the level's longest freed run, paid at
    // the level's end.
    virtual int getChainBonusPerMimble() const;
    // A per-frame hook of the play frame for derived managers.
    virtual void onPlayUpdate(engine::UpdateContext* context);
    virtual int computeRating();
    // The level's medal for its score against the par: platinum at par, gold
    // from 80 %, silver from 65 %; the thresholds go into the statistics.
    int rateAgainstPar(int par);

    // Input from the application's gameplay state.
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);
    virtual void onLeftButtonDown(const engine::Vector2<int>& position);
    virtual void onLeftButtonUp(const engine::Vector2<int>& position);
    virtual void onRightButtonDown(const engine::Vector2<int>& position);

    // What shows over the board: the HUD, the splats, the titles and the
    // level-start screens.
    LevelBanners& getBanners() { return m_banners; }
    const LevelBanners& getBanners() const { return m_banners; }
    GameHudNormal* getHud() const override { return m_banners.getHud(); }
    // Charges of the hero's ability, as the HUD's meter shows them; 0
    // without a hero.
    virtual int getHeroAbilityCharges() const;
    // What the HUD reads of this level each frame; the readings hold the
    // manager.
    HudReadings getHudReadings();

    // Makes the level's hero, keeps it and adds it to the level.
    virtual HeroMimble* createHero();
    // Null before createHero.
    HeroMimble* getHero() const override { return m_hero.get(); }

    // A new follower for the cage spawner, in the level and popping in.
    virtual FollowMimble* spawnFromDescriptor(CageSpawner* spawner);

    // Touches of the play frame; their default rules are the tail's
    // (TailRules).
    virtual void onFollowerTouched(FollowMimble* follower);
    virtual void onHeroAtHome(MimbleHome* home);
    virtual void onMonsterTouch(GenericZoog* monster);
    virtual void onHeroKilledByMonster(GameObj* monster);
    // The hero dies; the kill state follows.
    virtual void killHero(bool byMonster);
    virtual bool isLevelCleared();
    // A deadly monster touched a loose follower.
    void onFollowerHitByMonster(GenericZoog* monster, FollowMimble* follower);
    // Breaks the tail at the link and sends it back into a cage.
    void recageFollower(MimbleBase* link) override;
    // Frees one run of same-coloured tail links at a home and scores it; the
    // run is emptied.
    virtual void freeMimbles(std::vector<MimbleBase*>& run);
    void updateHeroColours() override;

    // Points and their splats. Points reach the statistics at once and the
    // HUD when their splat arrives there.
    // Freed runs (TailRules) and jewels show theirs here.
    void showPointsSplat(int points, const engine::Vector2<float>& position, MimbleColor color) override;
    void showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color) override;
    void showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position) override;
    void awardChainBonus(int mimbleCount, int color, const engine::Vector2<int>& cell) override;

    // Calls from the level's objects (IRunningLevel).
    void chargeHero() override;
    void onHeroChargeEnded() override;
    void onHeroTrapped() override;
    void rebuildBoard() override;
    void onSecretRevealed(const engine::Vector2<float>& position) override;
    void freezeMonsters() override;
    // The pickup phases enter their state through the guarded change.
    bool startFallIn() override;
    bool startAutoSort(AutoSort* pickup) override;
    bool startMimblePop(int color) override;
    void changeHeroColor(int color) override;
    // An extra life, with its sounds and title.
    virtual void onOneUp();
    void giveOneUp(const engine::Vector2<float>& position) override;
    void onJewelCollected(int points, const engine::Vector2<float>& position) override;
    void onLetterCollected(LetterPickup* letter) override;
    void onZoogZapped(GenericZoog* monster) override;
    void onZoogBombed(GenericZoog* monster) override;
    // The blast is centred on the bomb's collision shape.
    void onBombExploded(ZoogBomb* bomb) override;
    // A bomb's blast centred there (BombBlast); onBombExploded hands over
    // the bomb's centre.
    void blastAt(const engine::Vector2<float>& centre, ZoogBomb* bomb)
    {
        BombBlast::blast(
            *this, m_lists, [this] { killHero(false); }, centre, bomb);
    }
    // A lit bomb mimble's fuse has burnt down: the current state decides.
    void onBombFreed() override;

    // The level's objects by kind.
    void unfileObject(GameObj* obj);
    void updateObjects(engine::UpdateContext* context);
    void removeFinishedObjects();
    void updateFollowers(engine::UpdateContext* context);
    void pauseMonsters();
    void resumeMonsters();
    void stopShrinkEffects();
    void onLevelInterrupted();
    const LevelObjects& getLists() const { return m_lists; }

    // Steering (LevelSteering).
    LevelSteering& getSteering() { return m_steering; }
    const LevelSteering& getSteering() const { return m_steering; }
    // false: captures the mouse for steering; true: releases it.
    void setMouseControl(bool release);
    // Escape or P in a state that takes game keys: "gamePause" on the
    // screen's action signal.
    void handlePauseKey();
    const std::vector<int>& getDirectionQueue() const override { return m_steering.getDirectionQueue(); }

    // The game screen's command signal, and the application's direct calls
    // ("levelInterrupted", "gameContinue").
    void onScreenEvent(const std::string& event);

    // Starts or extends a screen shake.
    void shakeScreen(float duration, float amplitude) override;
    float getLevelTime() const { return m_levelTime; }
    void addLevelTime(float dt) { m_levelTime += dt; }
    void addZoogLaughTime(float dt) { m_tail.addLaughTime(dt); }
    float getBonusCountdown() const { return m_bonusCountdown; }
    void setBonusCountdown(float seconds) { m_bonusCountdown = seconds; }

    // Enters the kill state through the guarded change; when the change of
    // this frame is taken, at the start of the next frame, so that a death
    // is never lost.
    void enterKillState(bool byMonster);
    bool isKillPending() const { return m_killPending; }

    GameMgrStateMgr& getStateMgr() { return m_stateMgr; }
    GameState* getPlayState() const { return m_playState.get(); }
    void setPlayState(GameState* state) { m_playState = state; }

    GameScreen* getScreen() const override { return m_screen.get(); }
    GameStats* getStats() const { return m_stats.get(); }

    float getShakeTimeLeft() const { return m_shakeTime; }
    float getShakeAmplitude() const { return m_shakeAmplitude; }
    ParticleSystem* getThemeEffect() const { return m_themeFx.get(); }
    ParticleSystem* getUnderEffect() const { return m_underFx.get(); }
    // The fall-in pickup's phase and the level's bonus letters.
    FallInPhase& getFallIn() { return m_fallIn; }
    const FallInPhase& getFallIn() const { return m_fallIn; }
    BonusLetters& getLetters() { return m_letters; }
    const BonusLetters& getLetters() const { return m_letters; }
    float getZoogLaughTimer() const { return m_tail.getLaughTime(); }

    void addToLayer(int layer, engine::Component* component) override;
    // A sound of the level theme, when there is one.
    void playLevelSound(const std::string& name);
    // An event for the application's current state.
    void sendAppEvent(const std::string& event);
    void logGameEvent(const std::string& event, const std::string& monster);
    // The HUD shows the statistics' score.
    void showScore();
    void heroLevelFinished();
    // What the monsters' pursuing and fleeing movers ask of the level.
    IChaseTargets* getChaseTargets() override { return &m_chaseTargets; }

    // A bomb mimble is lit, a one-up released; false, changing nothing, when
    // it is going off already or is neither.
    virtual bool setOffSpecialFollower(FollowMimble* special);
    virtual GameState* makeSpawnPlayerState();
    // The first state of a started level.
    virtual GameState* makeSetupState();
    // The state that plays the boss's death before the level counts as won.
    virtual GameState* makeBossDeathState(GenericZoog* boss);
    virtual bool isBossDying(GenericZoog* boss);
    // Space or a click in play: the hero's ability, while gameplay runs.
    void useHeroAbility();
    // The fall-in phase's countdown of the play frame.
    virtual void updateFallIn(float dt);

protected:
    // The screen shake of every frame: a random scroll offset while it runs.
    void updateShake(float dt);

    RefPtr<GameScreen> m_screen;
    float m_bonusCountdown;
    float m_levelTime;
    float m_speedFactor;
    std::string m_loadProblem;
    RefPtr<HeroMimble> m_hero;
    RefPtr<GameStats> m_stats;
    RefPtr<ParticleSystem> m_themeFx;
    RefPtr<ParticleSystem> m_underFx;
    float m_shakeTime;
    float m_shakeAmplitude;
    FallInPhase m_fallIn;
    BonusLetters m_letters;
    LevelObjects m_lists;
    LevelSteering m_steering;
    LevelBanners m_banners;
    LevelChaseTargets m_chaseTargets;
    TailRules m_tail;
    RefPtr<GameState> m_playState;
    GameMgrStateMgr m_stateMgr;
    bool m_killPending;
    bool m_killPendingByMonster;
};
