#pragma once

#include "Korvo/Vector2.h"

#include <vector>

namespace engine {
class Component;
}

class AutoSort;
class GameHudNormal;
class GameScreen;
class GenericZoog;
class HeroMimble;
class IChaseTargets;
class LetterPickup;
class ZoogBomb;
class MimbleBase;

// What the level's objects ask of the level being played: its pace, its hero
// and the player's steering, and the events they report (pickups taken,
// monsters zapped, a secret found). The game manager answers; the objects
// reach it through their manager's getRunningLevel, which is null outside
// play (the level editor), and hold it as a plain pointer since the manager
// outlives its objects.
class IRunningLevel {
public:
    virtual ~IRunningLevel() = default;

    // The game speed factor, never below 1.0: movers and timers scale by it.
    virtual float getSpeedFactor() const = 0;
    // Pixels between tail links.
    virtual float getTailSpacing() const = 0;
    // Null before the level's hero is made.
    virtual HeroMimble* getHero() const = 0;
    // Directions the player holds, oldest first, newest last.
    virtual const std::vector<int>& getDirectionQueue() const = 0;
    // What the pursuing and fleeing movers ask of this level.
    virtual IChaseTargets* getChaseTargets() = 0;
    // The screen the level is shown on; null when nothing is drawn.
    virtual GameScreen* getScreen() const = 0;
    // The in-game HUD; null before it is made.
    virtual GameHudNormal* getHud() const = 0;
    // Puts a component on a layer of the game screen, when there is one.
    virtual void addToLayer(int layer, engine::Component* component) = 0;

    // The hero recounts the colours in its tail.
    virtual void updateHeroColours() = 0;
    // A wall changed: the board's picture is built again.
    virtual void rebuildBoard() = 0;
    virtual void onSecretRevealed(const engine::Vector2<float>& position) = 0;
    virtual void onHeroChargeEnded() = 0;
    // The hero was caught in a trap: it dies, without a monster.
    virtual void onHeroTrapped() = 0;
    virtual void onZoogZapped(GenericZoog* monster) = 0;
    virtual void onZoogBombed(GenericZoog* monster) = 0;
    // A monster's bomb went off where its collision shape is.
    virtual void onBombExploded(ZoogBomb* bomb) = 0;
    // Starts or extends a shake of the board.
    virtual void shakeScreen(float duration, float amplitude) = 0;
    // A lit bomb mimble's fuse has burnt down.
    virtual void onBombFreed() = 0;
    // Breaks the tail at the link and sends it back into a cage (a monster's
    // shot hit it).
    virtual void recageFollower(MimbleBase* link) = 0;

    // Pickup effects.
    virtual void chargeHero() = 0;
    virtual void freezeMonsters() = 0;
    // Only the colour-match game acts on a colour changer.
    virtual void changeHeroColor(int color) = 0;
    // The pickup phases. Each answers false, changing nothing, when the
    // frame's one state change is already taken: the pickup then stays on
    // the board for the next frame.
    virtual bool startFallIn() = 0;
    virtual bool startAutoSort(AutoSort* pickup) = 0;
    virtual bool startMimblePop(int color) = 0;
    // The trapped hero's bubble was collected.
    virtual void giveOneUp(const engine::Vector2<float>& position) = 0;
    virtual void onJewelCollected(int points, const engine::Vector2<float>& position) = 0;
    virtual void onLetterCollected(LetterPickup* letter) = 0;
    virtual void showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position) = 0;
    virtual void awardChainBonus(int mimbleCount, int color, const engine::Vector2<int>& cell) = 0;
};
