#pragma once

#include "progress/UserGameData.h"

#include <string>

class GameTheme;
class Theme;

// What the menu screens, maps and tallies ask of the application: texts,
// themes, the player's progress, the hero rules, and where their actions go.
// The application implements it and hands itself to the screens it makes;
// tests hand in a small double, so a screen is made without a running shell.
class IScreenHost {
public:
    virtual ~IScreenHost() = default;

    // The text of the key in the menu string table.
    virtual std::string getString(const std::string& key) = 0;
    // Hands a screen's action to the application's current state.
    virtual void onScreenEvent(const std::string& event) = 0;
    // The themes; null before start-up has loaded them.
    virtual Theme* getMenuTheme() const = 0;
    virtual GameTheme* getBaseTheme() const = 0;
    // The chosen hero's theme (the story portraits); null before a hero
    // was chosen.
    virtual Theme* getHeroTheme() const = 0;
    // The active user's progress; null before start-up made it.
    virtual UserGameData* getUserGameData() const = 0;
    // Whether the medals of both modes have not yet freed the hero.
    virtual bool isHeroLocked(const std::string& hero) const = 0;
    // How many medals free the hero; 0 for one who is always free.
    virtual int getHeroUnlockMedals(const std::string& hero) const = 0;
    // The running game: its hero, mode and the medal held for its level.
    virtual const std::string& getHeroName() const = 0;
    virtual GameMode getGameMode() const = 0;
    virtual int getLevelMedal() const = 0;
    // The bonus the hero earns for beating the boss, and at the retro end.
    virtual int getBossHeroBonus() const = 0;
    virtual int getRetroHeroBonus() const = 0;
};
