#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "level/BonusLetters.h"
#include "level/FallInPhase.h"
#include "level/GameState.h"
#include "level/LevelBanners.h"
#include "level/LevelObjects.h"
#include "level/LevelSteering.h"
#include "world/Level.h"

#include <string>

namespace engine {
class Component;
struct UpdateContext;
} // namespace engine

class CageSpawner;
class FollowMimble;
class GameHudNormal;
class GameScreen;
class GameStats;
class GenericZoog;
class HeroMimble;
class MimbleHome;

// The running level as its states (LevelStates, BonusStates, PickupStates)
// see it: the level with its parts (the objects by kind, the state machine,
// the steering, what shows over the board, the fall-in, the bonus letters,
// the statistics and the clocks), the objects' updates, and the rules the
// states ask for, which the game manager (GameMgr) and its modes answer.
class LevelFlow : public Level {
public:
    using GameState = LevelStates::GameState;
    using GameMgrStateMgr = LevelStates::GameMgrStateMgr;

    // The screen (it may be null) is held for the life of the level; the
    // HUD loader makes each new HUD for the banners.
    LevelFlow(GameScreen* screen, LevelBanners::HudLoader loadHud);
    ~LevelFlow() override;

    // The parts.
    // The level's objects filed by kind.
    const LevelObjects& getLists() const { return m_lists; }
    // The state machine; one guarded change per frame.
    GameMgrStateMgr& getStateMgr() { return m_stateMgr; }
    // The play state the count-in and a respawn return to.
    GameState* getPlayState() const { return m_playState.get(); }
    void setPlayState(GameState* state) { m_playState = state; }
    LevelSteering& getSteering() { return m_steering; }
    const LevelSteering& getSteering() const { return m_steering; }
    // What shows over the board: the HUD, the splats, the titles and the
    // level-start screens.
    LevelBanners& getBanners() { return m_banners; }
    const LevelBanners& getBanners() const { return m_banners; }
    // The fall-in pickup's phase and the level's bonus letters.
    FallInPhase& getFallIn() { return m_fallIn; }
    const FallInPhase& getFallIn() const { return m_fallIn; }
    BonusLetters& getLetters() { return m_letters; }
    const BonusLetters& getLetters() const { return m_letters; }
    // The game's statistics, for the whole game.
    GameStats* getStats() const { return m_stats.get(); }
    // Seconds played of the level, count-in included.
    float getLevelTime() const { return m_levelTime; }
    void addLevelTime(float dt) { m_levelTime += dt; }
    // Seconds left of a bonus level.
    float getBonusCountdown() const { return m_bonusCountdown; }
    void setBonusCountdown(float seconds) { m_bonusCountdown = seconds; }

    // The objects.
    // Takes the object out of the lists of its kind (and off the spawner).
    void unfileObject(GameObj* obj);
    // Every object, once; those added meanwhile wait for the next frame.
    void updateObjects(engine::UpdateContext* context);
    // Objects that have finished leave the level and the screen.
    void removeFinishedObjects();
    void updateFollowers(engine::UpdateContext* context);
    void pauseMonsters();
    void resumeMonsters();
    // The fall-in stops and the hero's shrink effect with it.
    void stopShrinkEffects();
    // The hero's own end of the level (it stops and cheers).
    void heroLevelFinished();
    // Space or a click in play: the hero's ability, while gameplay runs.
    void useHeroAbility();
    // A bomb mimble is lit, a one-up released; false, changing nothing, when
    // it is going off already or is neither.
    bool setOffSpecialFollower(FollowMimble* special);
    // The fall-in phase's countdown of the play frame.
    void updateFallIn(float dt);

    // What the states show and send.
    // A sound of the level theme, when there is one.
    void playLevelSound(const std::string& name);
    // An event for the application's current state.
    void sendAppEvent(const std::string& event);
    // The HUD shows the statistics' score.
    void showScore();

    // The rules, which the manager and its modes answer.
    // Null before createHero.
    virtual HeroMimble* getHero() const = 0;
    // Makes the level's hero, keeps it and adds it to the level.
    virtual HeroMimble* createHero() = 0;
    // A new follower for the cage spawner, in the level and popping in.
    virtual FollowMimble* spawnFromDescriptor(CageSpawner* spawner) = 0;
    // The touches of the play frame.
    virtual void onFollowerTouched(FollowMimble* follower) = 0;
    virtual void onHeroAtHome(MimbleHome* home) = 0;
    virtual void onMonsterTouch(GenericZoog* monster) = 0;
    virtual void onFollowerHitByMonster(GenericZoog* monster, FollowMimble* follower) = 0;
    // The hero dies; the kill state follows.
    virtual void killHero(bool byMonster) = 0;
    virtual bool isLevelCleared() = 0;
    // The level's medal (1 to 4) for its score.
    virtual int computeRating() = 0;
    // A per-frame hook of the play frame.
    virtual void onPlayUpdate(engine::UpdateContext* context) = 0;
    // The state that spawns the hero, and the one that plays a boss's death.
    virtual GameState* makeSpawnPlayerState() = 0;
    virtual GameState* makeBossDeathState(GenericZoog* boss) = 0;
    // Play time that counts towards the zoogs' next laugh.
    virtual void addZoogLaughTime(float dt) = 0;
    // Starts or extends a shake of the board.
    virtual void shakeScreen(float duration, float amplitude) = 0;
    // Puts a component on a layer of the game screen, when there is one.
    virtual void addToLayer(int layer, engine::Component* component) = 0;
    // The in-game HUD; null before it is made.
    virtual GameHudNormal* getHud() const = 0;

protected:
    RefPtr<GameScreen> m_screen;
    RefPtr<GameStats> m_stats;
    float m_bonusCountdown;
    float m_levelTime;
    FallInPhase m_fallIn;
    BonusLetters m_letters;
    LevelObjects m_lists;
    LevelSteering m_steering;
    LevelBanners m_banners;
    RefPtr<GameState> m_playState;
    GameMgrStateMgr m_stateMgr;
};
