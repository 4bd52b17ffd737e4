#pragma once

#include "game/GameMgrBase.h"

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <vector>

class GameScreen;
class GameStats;
class GenericZoog;
class HeroMimble;
class ZoogBomb;

// The gameplay controller of one running game: it owns the level on the game
// screen, files the level's objects, runs the level's states and answers the
// calls of the hero, the tail, the monsters and the pickups.
//
// The manager grows with the game: this is the part the level's objects call
// into. The callbacks are virtual so that tests of a single object can watch
// them through a small double.
class GameMgr : public GameMgrBase {
public:
    // The screen is held for the life of the manager; it may be null in
    // tests of objects that draw nothing.
    explicit GameMgr(GameScreen* screen);
    ~GameMgr() override;

    void addDeco(Deco* deco) override;
    void removeDeco(Deco* deco) override;

    GameScreen* getScreen() const { return m_screen.get(); }
    GameStats* getStats() const { return m_stats.get(); }

    // The game speed factor, never below 1.0.
    virtual void setSpeedFactor(float factor);
    virtual float getSpeedFactor() const;
    // Pixels between tail links.
    virtual float getTailSpacing() const;
    // Points for each mimble of the level's longest freed run, paid at
    // the level's end.
    virtual int getChainBonusPerMimble() const;
    // Charges of the hero's ability, as the HUD's meter shows them; 0
    // without a hero.
    virtual int getHeroAbilityCharges() const;
    // Directions the player holds, oldest first, newest last.
    std::vector<int>& getDirectionQueue() { return m_directionQueue; }

    // Makes the level's hero, keeps it and adds it to the level.
    virtual HeroMimble* createHero();
    // Null before createHero.
    HeroMimble* getHero() const { return m_hero.get(); }

    // Calls from the level's objects.
    virtual void chargeHero();
    virtual void onHeroChargeEnded();
    virtual void onHeroTrapped();
    virtual void rebuildBoard();
    virtual void onSecretRevealed(const engine::Vector2<float>& position);
    virtual void freezeMonsters();
    virtual void onZoogZapped(GenericZoog* monster);
    virtual void onZoogBombed(GenericZoog* monster);
    virtual void onBombExploded(ZoogBomb* bomb);

protected:
    RefPtr<GameScreen> m_screen;
    RefPtr<GameStats> m_stats;
    float m_speedFactor;
    std::vector<int> m_directionQueue;
    RefPtr<HeroMimble> m_hero;
};
