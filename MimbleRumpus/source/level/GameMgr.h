#pragma once

#include "level/BombBlast.h"
#include "level/LevelChaseTargets.h"
#include "level/LevelFlow.h"
#include "level/TailRules.h"
#include "model/GameDefs.h"
#include "world/IRunningLevel.h"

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
// the hero, the tail, the monsters and the pickups (IRunningLevel). What its
// states use of it is their face, LevelFlow, which holds the parts: the
// steering, what shows over the board, the fall-in's timing, the bonus
// letters. The tail's rules (TailRules) and what the movers ask
// (LevelChaseTargets) are parts of their own.
//
// The rules are virtual so that the retro and colour-match managers can
// change them, and tests can watch them through a small double.
class GameMgr : public LevelFlow, public IRunningLevel, public IRunScores {
public:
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
    void onPlayUpdate(engine::UpdateContext* context) override;
    int computeRating() override;

    // Input from the application's gameplay state.
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);
    virtual void onLeftButtonDown(const engine::Vector2<int>& position);
    virtual void onLeftButtonUp(const engine::Vector2<int>& position);
    virtual void onRightButtonDown(const engine::Vector2<int>& position);

    // Charges of the hero's ability, as the HUD's meter shows them; 0
    // without a hero.
    virtual int getHeroAbilityCharges() const;
    // What the HUD reads of this level each frame; the readings hold the
    // manager.
    HudReadings getHudReadings();

    HeroMimble* createHero() override;
    HeroMimble* getHero() const override { return m_hero.get(); }
    FollowMimble* spawnFromDescriptor(CageSpawner* spawner) override;

    // Touches of the play frame; their default rules are the tail's
    // (TailRules).
    void onFollowerTouched(FollowMimble* follower) override;
    void onHeroAtHome(MimbleHome* home) override;
    void onMonsterTouch(GenericZoog* monster) override;
    void killHero(bool byMonster) override;
    bool isLevelCleared() override;
    void onFollowerHitByMonster(GenericZoog* monster, FollowMimble* follower) override;
    // Breaks the tail at the link and sends it back into a cage.
    void recageFollower(MimbleBase* link) override;
    // A bomb's blast centred there (BombBlast); onBombExploded hands over
    // the bomb's centre.
    void blastAt(const engine::Vector2<float>& centre, ZoogBomb* bomb)
    {
        BombBlast::blast(
            *this, m_lists, [this] { killHero(false); }, centre, bomb);
    }

    // Points and their splats. Points reach the statistics at once and the
    // HUD when their splat arrives there. Freed runs (TailRules) and jewels
    // show theirs here.
    void showPointsSplat(int points, const engine::Vector2<float>& position, MimbleColor color) override;
    void showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color) override;
    void showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position) override;
    void awardChainBonus(int mimbleCount, int color, const engine::Vector2<int>& cell) override;
    void onZoogZapped(GenericZoog* monster) override;
    void onZoogBombed(GenericZoog* monster) override;

    // What the board and the HUD show.
    GameScreen* getScreen() const override { return m_screen.get(); }
    GameHudNormal* getHud() const override { return m_banners.getHud(); }
    void rebuildBoard() override;
    // Starts or extends a screen shake.
    void shakeScreen(float duration, float amplitude) override;
    float getShakeTimeLeft() const { return m_shakeTime; }
    float getShakeAmplitude() const { return m_shakeAmplitude; }

    // Steering: false captures the mouse for steering, true releases it.
    void setMouseControl(bool release);
    const std::vector<int>& getDirectionQueue() const override { return m_steering.getDirectionQueue(); }

    // The game screen's command signal, and the application's direct calls
    // ("levelInterrupted", "gameContinue").
    void onScreenEvent(const std::string& event);
    // A death that found the frame's one state change taken waits for the
    // next frame.
    bool isKillPending() const { return m_killPending; }

protected:
    // The objects' calls (IRunningLevel): they reach them through
    // getRunningLevel, and test doubles extend them.
    void updateHeroColours() override;
    void chargeHero() override;
    void onHeroChargeEnded() override;
    void onHeroTrapped() override;
    void onSecretRevealed(const engine::Vector2<float>& position) override;
    void freezeMonsters() override;
    // The pickup phases enter their state through the guarded change.
    bool startFallIn() override;
    bool startAutoSort(AutoSort* pickup) override;
    bool startMimblePop(int color) override;
    void changeHeroColor(int color) override;
    void giveOneUp(const engine::Vector2<float>& position) override;
    void onJewelCollected(int points, const engine::Vector2<float>& position) override;
    void onLetterCollected(LetterPickup* letter) override;
    // The blast is centred on the bomb's collision shape.
    void onBombExploded(ZoogBomb* bomb) override;
    // A lit bomb mimble's fuse has burnt down: the current state decides.
    void onBombFreed() override;
    void addToLayer(int layer, engine::Component* component) override;

    // What the monsters' pursuing and fleeing movers ask of the level.
    IChaseTargets* getChaseTargets() override { return &m_chaseTargets; }

    // The level's medal for its score against the par: platinum at par, gold
    // from 80 %, silver from 65 %; the thresholds go into the statistics.
    int rateAgainstPar(int par);
    virtual void onHeroKilledByMonster(GameObj* monster);
    // Frees one run of same-coloured tail links at a home and scores it; the
    // run is emptied.
    virtual void freeMimbles(std::vector<MimbleBase*>& run);
    // An extra life, with its sounds and title.
    virtual void onOneUp();
    // The first state of a started level.
    virtual GameState* makeSetupState();
    GameState* makeSpawnPlayerState() override;
    // The state that plays the boss's death before the level counts as won.
    GameState* makeBossDeathState(GenericZoog* boss) override;
    virtual bool isBossDying(GenericZoog* boss);
    void addZoogLaughTime(float dt) override { m_tail.addLaughTime(dt); }
    float getZoogLaughTimer() const { return m_tail.getLaughTime(); }
    ParticleSystem* getThemeEffect() const { return m_themeFx.get(); }
    ParticleSystem* getUnderEffect() const { return m_underFx.get(); }

    // The screen shake of every frame: a random scroll offset while it runs.
    void updateShake(float dt);

    float m_speedFactor;
    std::string m_loadProblem;
    RefPtr<HeroMimble> m_hero;
    RefPtr<ParticleSystem> m_themeFx;
    RefPtr<ParticleSystem> m_underFx;
    float m_shakeTime;
    float m_shakeAmplitude;
    LevelChaseTargets m_chaseTargets;
    TailRules m_tail;
    bool m_killPending;
    bool m_killPendingByMonster;

private:
    void onLevelInterrupted();
    // Escape or P in a state that takes game keys: "gamePause" on the
    // screen's action signal.
    void handlePauseKey();
    // Enters the kill state through the guarded change; when the change of
    // this frame is taken, at the start of the next frame, so that a death
    // is never lost.
    void enterKillState(bool byMonster);
    void logGameEvent(const std::string& event, const std::string& monster);
};
